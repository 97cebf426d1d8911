// Sweep series on the installation database: zinc on hydrous ferric oxide (diffuse
// layer) over pH, with the spreadsheet import file, and a copper-carbonate water whose pH
// series must give the answers of the single problems.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "run_case.h"

namespace {

constexpr int kZinc = 950;
constexpr int kPsi0 = 813;

class Series : public ::testing::Test {
protected:
    void SetUp() override {
        if (!integration::database_available()) GTEST_SKIP() << "installation database not built";
    }
};

TEST_F(Series, ZincSorptionOnFerricOxideRisesWithPh) {
    const integration::Run run = integration::run_file(
        integration::read_text(std::string(EXAMPLES_DIR) + "/ZNHFO.DAT"), {}, "ZNSORB.PRN");
    ASSERT_EQ(run.status, 0) << run.report;
    ASSERT_EQ(run.reports.size(), 5u);
    const double ph[] = {5.0, 6.0, 6.5, 7.0, 8.0};
    double previous = -1.0;
    for (std::size_t k = 0; k < run.reports.size(); ++k) {
        const integration::Result& r = run.reports[k];
        EXPECT_NEAR(-r.comp_log_activity.at(330), ph[k], 1e-9);
        const double f = r.sorbed_fraction(kZinc);
        EXPECT_GT(f, previous) << "pH " << ph[k];
        previous = f;

        // Gouy-Chapman: the charge of the adsorbed species per area equals
        // 0.117388 sqrt(I) sinh(F psi0 / 2RT) at 25 degrees C, psi0 from the potential term.
        double charge = 0.0;  // mol of surface charge per kg
        for (const auto& [id, conc] : r.molality)
            if (id >= 8110000 && id <= 8599999) charge += r.coef.at(id).at(kPsi0) * conc;
        const double sigma = charge * 96487.0 / (0.089 * 600.0);
        const double rt_f = 8.314 * 298.16 / 96487.0;
        const double psi0 = -std::log(10.0) * rt_f * r.comp_log_activity.at(kPsi0);
        EXPECT_NEAR(sigma, 0.117388 * std::sqrt(r.ionic_strength) * std::sinh(psi0 / (2.0 * rt_f)),
                    1e-4 * std::fabs(sigma) + 1e-9)
            << "pH " << ph[k];
    }
    // Dzombak and Morel: trace zinc on ferric oxide is almost unsorbed at pH 5 and almost
    // entirely sorbed at pH 8, with the edge in between.
    EXPECT_LT(run.reports.front().sorbed_fraction(kZinc), 0.05);
    EXPECT_GT(run.reports.back().sorbed_fraction(kZinc), 0.95);

    // One import row per sweep: date, time, 330 and the pH, then zinc's three percentages.
    std::istringstream rows(run.import_file);
    std::string row;
    int n = 0;
    while (std::getline(rows, row)) {
        ASSERT_GE(row.size(), 51u) << row;
        char expect[16];
        std::snprintf(expect, sizeof expect, "330 %6.2f 950", ph[n]);
        EXPECT_EQ(row.substr(16, 14), expect) << row;
        const double sorbed = std::stod(row.substr(37, 7));
        EXPECT_NEAR(sorbed, 100.0 * run.reports[static_cast<std::size_t>(n)].sorbed_fraction(kZinc), 0.051);
        ++n;
    }
    EXPECT_EQ(n, 5);
}

// A copper-carbonate water; `sweep` adds a pH series 4 to 10 in steps of 1.
std::string copper_water(double ph, bool sweep) {
    char h[80];
    std::snprintf(h, sizeof h, "    330  %9.4f     0.0000\n", ph);
    std::string p =
        "Copper in a carbonate water\n"
        "Cu 1.0E-5, total carbonate 2.0E-3, sodium 2.0E-3 mol/kg\n"
        "25.00 MOLAL  0.000  0.00000E+00\n";
    p += sweep ? "0 0 1 0 2 0 0 0 0 0 1 0 0 \nACTIVITY   330  7\n  1.00\n"
               : "0 0 1 0 2 0 0 0 0 0 0 0 0 \n";
    p += "0   0   0\n"
         "    330  0.000E+00   -7.00 y\n"
         "    231  1.000E-05   -5.00 y\n"
         "    140  2.000E-03   -3.00 y\n"
         "    500  2.000E-03   -3.00 y\n"
         "  \n"
         "  3   1\n";
    p += h;
    p += "  \n  \n";
    return p;
}

TEST_F(Series, PhSweepGivesTheAnswersOfTheSingleProblems) {
    const std::map<int, double> totals = {{231, 1.0e-5}, {140, 2.0e-3}, {500, 2.0e-3}};
    const integration::Run series = integration::run_file(copper_water(4.0, true), totals);
    ASSERT_EQ(series.status, 0) << series.report;
    ASSERT_EQ(series.reports.size(), 7u);
    for (int k = 0; k < 7; ++k) {
        const double ph = 4.0 + k;
        const integration::Run single = integration::run_file(copper_water(ph, false), totals);
        ASSERT_EQ(single.status, 0) << single.report;
        ASSERT_EQ(single.reports.size(), 1u);
        const integration::Result& a = series.reports[static_cast<std::size_t>(k)];
        const integration::Result& b = single.reports.front();
        EXPECT_NEAR(-a.comp_log_activity.at(330), ph, 1e-9);
        EXPECT_NEAR(a.ionic_strength / b.ionic_strength, 1.0, 1e-4) << "pH " << ph;
        for (const auto& [id, la] : b.log_activity) {
            if (la < -30.0) continue;  // negligible species
            ASSERT_TRUE(a.log_activity.count(id)) << id;
            EXPECT_NEAR(a.log_activity.at(id), la, 1e-4) << "pH " << ph << " species " << id;
        }
        for (const auto& [id, err] : a.balance_error) EXPECT_LT(err, 1e-4) << "pH " << ph << " component " << id;
    }
}

}  // namespace
