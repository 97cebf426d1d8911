// Waters that did not converge, or converged with another carbonate than their alkalinity
// gives: carbon as carbonate alkalinity at a fixed pH (acid soft water, an alkaline water
// with borate, silicate and phosphate, a brown water with fulvic acid, sea water, an anoxic
// water from plain guesses), and the pH from the charge balance (fresh, anoxic with redox
// couples, uranyl, alkaline and with possible solids). Each is checked at its converged
// state by hand, from the molalities of its species and the records of the database: the
// alkalinity of the species (the carbonate factors of THERMO, 2 for CO3-2, and ALK.DBS)
// is the given one, and the sum of z m over the dissolved species closes, each within the
// solver's relative residual of 1e-4 of its scale. And the refusals: an alkalinity below
// what the species other than carbonate carry (the same water with no carbon carries
// more), and alkalinity with the pH from the charge balance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "common/files.h"
#include "common/records.h"
#include "run_case.h"

namespace fs = std::filesystem;

namespace {

using integration::Result;

constexpr double kRelative = 1e-4;  // the solver's relative residual
constexpr int kCarbonate = 140;

std::string fixture(const char* name) {
    return integration::read_text((fs::path(ALKCHARGE_DIR) / name).string());
}

// The database's charge and alkalinity of every species, from the records.
struct SpeciesData {
    std::map<int, double> charge;      // species ID -> z
    std::map<int, double> alkalinity;  // species ID -> eq/mol
};

const SpeciesData& species_data() {
    static const SpeciesData data = [] {
        SpeciesData d;
        common::UnformattedFile thermo;
        if (thermo.load(fs::path(DATABASE_DIR) / "THERMO.UNF", "THERMO.UNF"))
            for (const common::ThermoRecord& rec : thermo.records()) {
                d.charge[rec.id] = rec.z;
                if (rec.alk != 0.0) d.alkalinity[rec.id] = rec.alk;
            }
        std::ifstream comp(fs::path(DATABASE_DIR) / "COMP.DBS");
        for (std::string line; std::getline(comp, line);) {
            std::istringstream f(line);
            int id = 0;
            std::string name;
            double z = 0.0;
            if (f >> id >> name >> z) d.charge[id] = z;
        }
        d.alkalinity[kCarbonate] = 2.0;  // the free carbonate ion
        std::ifstream alk(fs::path(DATABASE_DIR) / "ALK.DBS");
        for (std::string line; std::getline(alk, line);) {
            std::istringstream f(line);
            int id = 0;
            double factor = 0.0;
            if (f >> id >> factor && id != 0) d.alkalinity[id] += factor;
        }
        return d;
    }();
    return data;
}

// The given alkalinity, eq/kg: twice the CO3-2 total of the problem file.
double given_alkalinity(const std::string& problem) {
    std::istringstream in(problem);
    for (std::string line; std::getline(in, line);) {
        std::istringstream f(line);
        int id = 0;
        double total = 0.0;
        if (f >> id >> total && id == kCarbonate) return 2.0 * total;
    }
    ADD_FAILURE() << "no CO3-2 in the problem";
    return 0.0;
}

// Sum of f m over the dissolved species, and the largest |f m|.
double alkalinity_of(const Result& r, double& largest) {
    double sum = 0.0;
    largest = 0.0;
    for (const auto& [id, m] : r.molality) {
        auto f = species_data().alkalinity.find(id);
        if (f == species_data().alkalinity.end()) continue;
        sum += f->second * m;
        largest = std::fmax(largest, std::fabs(f->second * m));
    }
    return sum;
}

bool converged(const Result& r) { return r.status == 0 && r.report.find("ERROR CODE") == std::string::npos; }

using AlkalinityWaters = integration::DatabaseTest;

TEST_F(AlkalinityWaters, ConvergeToTheirGivenAlkalinity) {
    for (const char* file : {"ALK_SOFT.DAT", "ALK_ALKALINE.DAT", "ALK_ORGANIC.DAT", "ALK_SEA.DAT", "ALK_ANOXIC_N.DAT"}) {
        SCOPED_TRACE(file);
        const std::string problem = fixture(file);
        const Result r = integration::run_problem(problem, {});
        ASSERT_TRUE(converged(r)) << r.report;
        double largest = 0.0;
        const double alkalinity = alkalinity_of(r, largest);
        const double given = given_alkalinity(problem);
        // The scale of the carbonate balance: the carbon total, or the largest term of
        // the alkalinity.
        const double scale = std::fmax(integration::dissolved_total(r, kCarbonate), largest);
        std::printf("%-17s alkalinity %.6e of %.6e eq/kg, off by %.1e of the scale\n", file, alkalinity, given,
                    std::fabs(alkalinity - given) / scale);
        EXPECT_LE(std::fabs(alkalinity - given), kRelative * scale);
        EXPECT_EQ(r.report.find("ESTIMATE FROM THE TOTALS"), std::string::npos);
    }
}

TEST_F(AlkalinityWaters, ChargeBalanceWatersCloseTheirBalance) {
    for (const char* file : {"CB_FRESH.DAT", "CB_ANOXIC.DAT", "CB_URANYL.DAT", "CB_ALKALINE_N.DAT", "CB_SOLIDS_N.DAT"}) {
        SCOPED_TRACE(file);
        const Result r = integration::run_problem(fixture(file), {});
        ASSERT_TRUE(converged(r)) << r.report;
        double sum = 0.0, largest = 0.0;
        for (const auto& [id, m] : r.molality) {
            const double zm = species_data().charge.at(id) * m;
            sum += zm;
            largest = std::fmax(largest, std::fabs(zm));
        }
        std::printf("%-17s pH %.3f, sum of z m %.2e of the largest %.2e\n", file, -r.comp_log_activity.at(330), sum,
                    largest);
        EXPECT_LE(std::fabs(sum), kRelative * largest);
        EXPECT_EQ(r.report.find("ESTIMATE FROM THE TOTALS"), std::string::npos);
    }
}

// A fresh water at pH 8.49 and 62 degrees C whose alkalinity is below what its OH- and
// silicate carry: no carbonate total gives it. Refused with both figures; the same water
// with almost no carbon (a total of 1e-12 mol/kg) carries more than the given alkalinity.
TEST_F(AlkalinityWaters, AnAlkalinityBelowTheOtherSpeciesIsRefused) {
    const std::string problem = fixture("ALK_SHORT.DAT");
    const Result r = integration::run_problem(problem, {});
    EXPECT_NE(r.report.find("ERROR CODE:  E-ALK  15"), std::string::npos) << r.report;
    const double given = given_alkalinity(problem);
    char line[120];
    std::snprintf(line, sizeof line, " The alkalinity given, %10.3E eq/kg, is less than the", given);
    EXPECT_NE(r.report.find(line), std::string::npos) << r.report;

    // The same water, its carbon a total of 1e-12 mol/kg.
    std::string no_carbon;
    std::istringstream in(problem);
    int k = 0;
    for (std::string l; std::getline(in, l); ++k) {
        if (k == 3) l[0] = '0';  // option 1: total carbon
        std::istringstream f(l);
        int id = 0;
        double total = 0.0;
        if (f >> id >> total && id == kCarbonate) l = "    140 1.0000E-12  -12.00 y";
        no_carbon += l + "\n";
    }
    const Result bare = integration::run_problem(no_carbon, {});
    ASSERT_TRUE(converged(bare)) << bare.report;
    double largest = 0.0;
    const double carried = alkalinity_of(bare, largest);
    std::printf("without carbon the water carries %.4e eq/kg, against %.4e given\n", carried, given);
    EXPECT_GT(carried, given);
}

// With the pH from the charge balance the alkalinity fixes no pH: the problem is refused
// at once, and the run goes on with the next problem.
TEST_F(AlkalinityWaters, AlkalinityWithThePhFromTheChargeBalanceIsRefused) {
    const integration::Run run = integration::run_file(fixture("ALK_CHARGE.DAT") + fixture("ALK_SOFT.DAT"), {});
    EXPECT_NE(run.report.find("ERROR CODE:  E-ALK  14"), std::string::npos) << run.report;
    EXPECT_EQ(run.reports.size(), 1u);  // the soft water after it
    EXPECT_LT(run.report.find("E-ALK  14"), run.report.find("alk-soft water 2"));
}

}  // namespace
