/*
 * Composes problem text, runs the model on it in a temporary folder, and turns the model state and
 * the written report into values a test can compare. run_file puts the database and the problem in
 * that folder, calls CORVANE with a callback that appends one Result per call, then reads the
 * files back and deletes the folder. run_problem reduces such a run to its last Result. run_file
 * has to be called from inside a running test, because the folder name comes from the current
 * test's info.
 */
#include "run_case.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "common/clock.h"
#include "common/console.h"
#include "common/files.h"
#include "common/records.h"
#include "model/driver/driver.h"
#include "model/model_state.h"

namespace fs = std::filesystem;

namespace integration {

namespace {

// run_file copies each of these with the throwing form of copy_file, so a database folder that
// lacks one ends the run with an exception before the model starts.
const char* const kDatabaseFiles[] = {"THERMO.UNF", "TYPE6.UNF", "COMP.DBS", "COMPLIG.DBS",
                                      "ALK.DBS",    "ANALYT.DBS", "ERROR.DBS"};

// Saturation indices from PART 6: lines "   <ID> <name> <SI> [..".
std::map<int, double> parse_si(const std::string& report) {
    std::map<int, double> si;
    // The scan goes from the first PART 6 to the end of the report. With several listings a later
    // value replaces an earlier one of the same ID, while an ID found only in an earlier listing
    // stays.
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

// With CORVANE_KEEP_REPORTS naming a folder, the problem file and the report of every run
// are copied there as TEST_NAME.N.DAT and .OUT (N counting the runs of a test), so that
// the reports of two builds can be compared.
void keep_files(const fs::path& dir) {
    static int runs = 0;
    static std::string last_test;
    const char* keep = std::getenv("CORVANE_KEEP_REPORTS");
    if (!keep || !*keep) return;
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(t->test_suite_name()) + "." + t->name();
    // The count restarts whenever the test name changes: two runs in test A and one in B give A.1,
    // A.2 and B.1.
    runs = name == last_test ? runs + 1 : 1;
    last_test = name;
    const std::string stem = name + "." + std::to_string(runs);
    fs::create_directories(keep);
    // The copies report through ec instead of throwing, so a run that wrote no COROUT.OUT still
    // goes on to its own checks.
    std::error_code ec;
    fs::copy_file(dir / "CORIN.DAT", fs::path(keep) / (stem + ".DAT"), fs::copy_options::overwrite_existing, ec);
    fs::copy_file(dir / "COROUT.OUT", fs::path(keep) / (stem + ".OUT"), fs::copy_options::overwrite_existing, ec);
}

}  // namespace

std::string problem_text(const ProblemSpec& p) {
    std::string out;
    char line[160];
    out += p.title + "\n" + p.title + "\n";
    std::snprintf(line, sizeof line, "%5.2f MOLAL %6.3f  0.00000E+00\n", p.temp_c, p.is_fixed);
    out += line;
    for (char digit : p.options) {
        out += digit;
        out += ' ';
    }
    out += "\n" + p.adsorption + "\n";
    for (const ProblemSpec::Component& c : p.components) {
        // %10.3E keeps four significant digits: 1.23456e-3 is written as 1.235E-03. A caller that
        // passes the unrounded total to run_file sees that difference, about 4e-4, in
        // balance_error.
        std::snprintf(line, sizeof line, "%7d %10.3E %7.2f %c\n", c.id, c.total, c.log_guess, c.refine);
        out += line;
    }
    out += "  \n";
    for (const ProblemSpec::Block& b : p.blocks) {
        std::snprintf(line, sizeof line, "%3d %3d\n", b.type, static_cast<int>(b.entries.size()));
        out += line;
        for (const ProblemSpec::Entry& e : b.entries) {
            // Only type 4 entries carry a fourth column, the amount of the solid.
            if (b.type == 4)
                std::snprintf(line, sizeof line, "%7d  %9.4f  %9.4f  %10.3E\n", e.id, e.logk, e.dh, e.amount);
            else
                std::snprintf(line, sizeof line, "%7d  %9.4f  %9.4f\n", e.id, e.logk, e.dh);
            out += line;
        }
    }
    // The added lines need their own final newline, or the closing line of blanks joins the last
    // of them.
    out += "  \n" + p.added + "  \n";
    return out;
}

double database_logk(int species_id) {
    common::UnformattedFile thermo;
    // An unreadable file gives 0.0 without a test failure, whereas an ID missing from a loaded
    // file records one.
    if (!thermo.load(fs::path(DATABASE_DIR) / "THERMO.UNF", "THERMO.UNF")) return 0.0;
    for (const common::ThermoRecord& rec : thermo.records())
        if (rec.id == species_id) return rec.logk;
    ADD_FAILURE() << "species " << species_id << " is not in THERMO.UNF";
    return 0.0;
}

double dissolved_total(const Result& r, int comp_id) {
    double sum = 0.0;
    for (const auto& [id, conc] : r.molality) {
        // coef holds only nonzero coefficients, so a species without the component has no entry
        // and adds nothing.
        auto it = r.coef.find(id);
        if (it != r.coef.end() && it->second.count(comp_id)) sum += it->second.at(comp_id) * conc;
    }
    return sum;
}

bool database_available() { return fs::exists(fs::path(DATABASE_DIR) / "THERMO.UNF"); }

std::string read_text(const std::string& path) {
    std::string s;
    common::load_file(path, s);
    return s;
}

Run run_file(const std::string& problem, const std::map<int, double>& totals,
             const std::string& import_name, const DatabaseText& replaced,
             const std::function<void(const fs::path&)>& prepare,
             const std::function<void(const model::Model&)>& observe) {
    Run run;
    // One folder per test and process: several builds may run the same tests at once.
    const fs::path dir = fs::temp_directory_path() /
                         ("corvane_run_" + std::string(::testing::UnitTest::GetInstance()
                                                           ->current_test_info()->name()) +
                          "_" + std::to_string(::getpid()));
    // copy_file without an overwrite option throws when its target exists, so a folder left by an
    // interrupted run must go first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* f : kDatabaseFiles) fs::copy_file(fs::path(DATABASE_DIR) / f, dir / f);
    // Written after the copies, so that a replacement truncates the installed file of the same
    // name.
    for (const auto& [name, text] : replaced) std::ofstream(dir / name, std::ios::binary | std::ios::trunc) << text;
    std::ofstream(dir / "CORIN.DAT", std::ios::binary) << problem;
    if (prepare) prepare(dir);

    common::ScriptedConsole console;
    common::FixedClock clock({2026, 12, 22, 10, 0, 0, 0});
    run.status = model::CORVANE(dir, console, clock, [&](const model::Model& m) {
        Result r;
        r.ionic_strength = m.ionic_strength;
        r.iterations = m.iter;
        r.error_count = m.error_count;
        const int n_diss = m.n_diss();
        for (int j = 1; j <= m.n_comp; ++j) r.comp_log_activity[m.comp_id(j)] = m.comp_log_activity(j);
        for (int i = 1; i <= n_diss; ++i) {
            if (r.log_activity.count(m.spec_id(i))) continue;  // first entry of an ID
            r.log_activity[m.spec_id(i)] = m.spec_log_conc(i) + m.spec_log_gamma(i);
            r.molality[m.spec_id(i)] = m.spec_conc(i);
            for (int j = 1; j <= m.n_comp; ++j)
                if (m.stoich(i, j) != 0.0) r.coef[m.spec_id(i)][m.comp_id(j)] = m.stoich(i, j);
        }
        // Species of one type lie next to each other, so the first index and the count give the
        // range; a count of 0 skips the loop.
        const int s6 = m.first_of_type(6);
        for (int i = s6; i < s6 + m.n_type(6); ++i) r.excluded_log[m.spec_id(i)] = m.spec_log_conc(i);
        const int s4 = m.first_of_type(4);
        for (int i = s4; i < s4 + m.n_type(4); ++i) r.solid_amount[m.spec_id(i)] = m.spec_conc(i);
        // Every listed component: dissolved species plus finite solids against its total.
        for (const auto& [id, total] : totals) {
            const int j = model::IADX(m, id);
            // A listed component that the model does not hold gets no balance_error entry, so a
            // lookup has to allow for its absence.
            if (j == 0) continue;
            double sum = 0.0;
            for (int i = 1; i <= n_diss; ++i) sum += m.stoich(i, j) * m.spec_conc(i);
            for (int i = s4; i < s4 + m.n_type(4); ++i) sum += m.stoich(i, j) * m.spec_conc(i);
            // Relative to the given total, which must be above zero: a sum of 1.0002e-3 against
            // 1.0e-3 gives 2e-4.
            r.balance_error[id] = std::fabs(sum - total) / total;
        }
        run.reports.push_back(std::move(r));
        if (observe) observe(m);
    });
    run.screen = console.output;
    // Has to come before remove_all, which deletes the files it copies.
    keep_files(dir);
    run.report = read_text((dir / "COROUT.OUT").string());
    run.report.erase(std::remove(run.report.begin(), run.report.end(), '\r'), run.report.end());
    if (!import_name.empty()) run.import_file = read_text((dir / import_name).string());
    const std::map<int, double> si = parse_si(run.report);
    for (Result& r : run.reports) r.si = si;  // the listing of the last report
    fs::remove_all(dir);
    return run;
}

Result run_problem(const std::string& problem, const std::map<int, double>& totals,
                   const DatabaseText& replaced) {
    Run run = run_file(problem, totals, "", replaced);
    // When nothing converged, the maps stay empty and only status and report are filled in below.
    Result r = run.reports.empty() ? Result() : run.reports.back();
    r.status = run.status;
    r.report = run.report;
    return r;
}

double Result::sorbed_fraction(int comp_id) const {
    double sorbed = 0.0, all = 0.0;
    for (const auto& [id, conc] : molality) {
        auto it = coef.find(id);
        if (it == coef.end() || !it->second.count(comp_id)) continue;
        const double amount = it->second.at(comp_id) * conc;
        all += amount;
        // Adsorbed species are told apart by ID range alone. With 3e-4 of a component in that
        // range and 1e-4 outside it, the fraction is 0.75; a sum of zero or less gives 0.
        if (id >= 8110000 && id <= 8599999) sorbed += amount;
    }
    return all > 0.0 ? sorbed / all : 0.0;
}

}  // namespace integration
