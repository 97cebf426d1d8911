#include "run_case.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "common/clock.h"
#include "common/console.h"
#include "common/files.h"
#include "model/driver/driver.h"
#include "model/model_state.h"

namespace fs = std::filesystem;

namespace integration {

namespace {

const char* const kDatabaseFiles[] = {"THERMO.UNF", "TYPE6.UNF", "COMP.DBS", "COMPLIG.DBS",
                                      "ALK.DBS",    "ANALYT.DBS", "ERROR.DBS"};

// Saturation indices from PART 6: lines "   <ID> <name> <SI> [..".
std::map<int, double> parse_si(const std::string& report) {
    std::map<int, double> si;
    const std::size_t part6 = report.find("PART 6 of OUTPUT FILE");
    if (part6 == std::string::npos) return si;
    std::istringstream in(report.substr(part6));
    std::string line;
    while (std::getline(in, line)) {
        if (line.find('[') == std::string::npos || line.size() < 30) continue;
        std::istringstream f(line);
        int id = 0;
        std::string name;
        double value = 0.0;
        if (f >> id >> name >> value) si[id] = value;
    }
    return si;
}

}  // namespace

bool database_available() { return fs::exists(fs::path(DATABASE_DIR) / "THERMO.UNF"); }

std::string read_text(const std::string& path) {
    std::string s;
    common::load_file(path, s);
    return s;
}

Result run_problem(const std::string& problem, const std::map<int, double>& totals) {
    Result r;
    const fs::path dir = fs::temp_directory_path() /
                         ("corvane_run_" + std::string(::testing::UnitTest::GetInstance()
                                                           ->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* f : kDatabaseFiles) fs::copy_file(fs::path(DATABASE_DIR) / f, dir / f);
    std::ofstream(dir / "CORIN.DAT", std::ios::binary) << problem;

    common::ScriptedConsole console;
    common::FixedClock clock({2026, 12, 22, 10, 0, 0, 0});
    r.status = model::CORVANE(dir, console, clock, [&](const model::Model& m) {
        r.ionic_strength = m.ionic_strength;
        r.iterations = m.iter;
        r.error_count = m.error_count;
        const int n_diss = m.n_diss();
        for (int i = 1; i <= n_diss; ++i) {
            if (r.log_activity.count(m.spec_id(i))) continue;  // first entry of an ID
            r.log_activity[m.spec_id(i)] = m.spec_log_conc(i) + m.spec_log_gamma(i);
            r.molality[m.spec_id(i)] = m.spec_conc(i);
        }
        const int s6 = m.first_of_type(6);
        for (int i = s6; i < s6 + m.n_type(6); ++i) r.excluded_log[m.spec_id(i)] = m.spec_log_conc(i);
        const int s4 = m.first_of_type(4);
        for (int i = s4; i < s4 + m.n_type(4); ++i) r.solid_amount[m.spec_id(i)] = m.spec_conc(i);
        // Every listed component: dissolved species plus finite solids against its total.
        for (const auto& [id, total] : totals) {
            const int j = model::IADX(m, id);
            if (j == 0) continue;
            double sum = 0.0;
            for (int i = 1; i <= n_diss; ++i) sum += m.stoich(i, j) * m.spec_conc(i);
            for (int i = s4; i < s4 + m.n_type(4); ++i) sum += m.stoich(i, j) * m.spec_conc(i);
            r.balance_error[id] = std::fabs(sum - total) / total;
        }
    });
    r.report = read_text((dir / "COROUT.OUT").string());
    r.report.erase(std::remove(r.report.begin(), r.report.end(), '\r'), r.report.end());
    r.si = parse_si(r.report);
    fs::remove_all(dir);
    return r;
}

}  // namespace integration
