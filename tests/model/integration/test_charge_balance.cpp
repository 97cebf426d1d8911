// pH from the charge balance (option 6): the H+ row of the Newton system is the sum of
// z c over the dissolved species. The peer's figures for a carbonate water (reference A5),
// the report's own speciated balance for an acid and an alkaline water, and the problems
// in which the option cannot apply.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "run_case.h"

namespace {

using integration::ProblemSpec;
using integration::Result;

constexpr const char* kChargeOption = "0010010000000";  // imbalance allowed, option 6 = 1

// The percent difference of the speciated charge balance, as the report prints it.
double speciated_imbalance(const std::string& report) {
    const std::size_t at = report.find("Charge Balance: SPECIATED");
    if (at == std::string::npos) return -1.0;
    const std::string key = "PERCENT DIFFERENCE =";
    const std::size_t p = report.find(key, at);
    return p == std::string::npos ? -1.0 : std::strtod(report.c_str() + p + key.size(), nullptr);
}

ProblemSpec charge_balanced(double temp_c, double ph_guess, std::vector<ProblemSpec::Component> comps) {
    ProblemSpec p;
    p.temp_c = temp_c;
    p.options = kChargeOption;
    p.components = {{330, 0.0, -ph_guess}};
    p.components.insert(p.components.end(), comps.begin(), comps.end());
    return p;
}

using ChargeBalance = integration::DatabaseTest;

// Reference A5: Ca 2.0, Mg 1.0, Na 1.0, Cl 1.0, S(6) 1.0, C(4) 5.0 mmol/kgw.
TEST_F(ChargeBalance, CarbonateWaterFollowsThePeerAt25And10C) {
    struct Row { double t, ph, ionic, ca, hco3, co2, so4; };
    const Row reference[] = {
        {25.0, 6.896, 0.009997, -2.916, -2.452, -2.997, -3.276},
        {10.0, 7.011, 0.01015, -2.907, -2.450, -2.997, -3.256},
    };
    for (const Row& ref : reference) {
        const ProblemSpec p = charge_balanced(ref.t, 7.0,
                                              {{150, 2.0e-3, -3.0}, {460, 1.0e-3, -3.0}, {500, 1.0e-3, -3.0},
                                               {180, 1.0e-3, -3.0}, {732, 1.0e-3, -3.0}, {140, 5.0e-3, -5.0}});
        const Result r = integration::run_problem(integration::problem_text(p), {});
        ASSERT_EQ(r.status, 0) << r.report;
        const double ph = -r.comp_log_activity.at(330);
        std::printf("A5 at %.0f C: pH %.3f (peer %.3f), speciated imbalance %.2e %%\n", ref.t, ph, ref.ph,
                    speciated_imbalance(r.report));
        EXPECT_NEAR(ph, ref.ph, 0.01) << ref.t;
        EXPECT_NEAR(r.ionic_strength / ref.ionic, 1.0, 0.02) << ref.t;
        EXPECT_NEAR(r.log_activity.at(150), ref.ca, 0.02) << ref.t;
        EXPECT_NEAR(r.log_activity.at(3301400), ref.hco3, 0.02) << ref.t;
        EXPECT_NEAR(r.log_activity.at(3301401), ref.co2, 0.02) << ref.t;
        EXPECT_NEAR(r.log_activity.at(732), ref.so4, 0.02) << ref.t;
        EXPECT_NE(r.report.find("\n  pH computed from the charge balance.\n"), std::string::npos);
    }
}

TEST_F(ChargeBalance, AcidSulfateAndSodaWatersAreNeutralInTheirOwnReport) {
    struct Case { const char* what; double ph_low, ph_high; ProblemSpec p; };
    const Case cases[] = {
        {"acid sulfate water", 2.5, 2.7,
         charge_balanced(25.0, 3.0, {{732, 1.1e-2, -2.0}, {500, 1.0e-2, -2.0}, {150, 2.0e-3, -3.0},
                                     {460, 1.0e-3, -3.0}, {280, 1.0e-3, -3.0}})},
        {"soda water", 9.8, 10.1,
         charge_balanced(25.0, 9.0, {{500, 1.5e-2, -2.0}, {140, 1.0e-2, -2.0}, {180, 1.0e-3, -3.0}})},
        // the charged humic sites and their complexes count in the balance too
        {"water with natural organic matter", 6.5, 7.1,
         charge_balanced(25.0, 7.0, {{150, 1.0e-3, -3.0}, {500, 1.0e-3, -3.0}, {180, 1.0e-3, -3.0},
                                     {140, 2.0e-3, -3.0}, {231, 1.0e-6, -7.0}, {145, 5.0e-4, -4.0}})},
    };
    for (const Case& c : cases) {
        const Result r = integration::run_problem(integration::problem_text(c.p), {});
        ASSERT_EQ(r.status, 0) << c.what << "\n" << r.report;
        const double ph = -r.comp_log_activity.at(330);
        const double imbalance = speciated_imbalance(r.report);
        std::printf("%s: pH %.3f, speciated imbalance %.2e %%\n", c.what, ph, imbalance);
        EXPECT_GT(ph, c.ph_low) << c.what;
        EXPECT_LT(ph, c.ph_high) << c.what;
        EXPECT_GE(imbalance, 0.0) << c.what;
        EXPECT_LT(imbalance, 0.01) << c.what;
    }
}

// Pure water under CO2(g) at 10^-3.5 atm, carbonate listed before H+ so that the gas would
// take H+ as the component it replaces if H+ were not kept for the charge balance; the H+
// total of the file (1e-3, which would make it an acid) is not used. By hand (HCO3- = H+;
// log K1 -6.352, Henry -1.468): pH = (6.352 + 1.468 + 3.5) / 2 = 5.660.
TEST_F(ChargeBalance, RainUnderTheAtmosphereKeepsItsPhFromTheBalance) {
    ProblemSpec p;
    p.options = kChargeOption;
    p.components = {{140, 0.0, -5.0}, {330, 1.0e-3, -5.0}};
    p.blocks = {{3, {{3301403, integration::database_logk(3301403) + 3.5}}}};
    const Result r = integration::run_problem(integration::problem_text(p), {});
    ASSERT_EQ(r.status, 0) << r.report;
    EXPECT_NEAR(-r.comp_log_activity.at(330), 5.660, 0.005);
    EXPECT_LT(speciated_imbalance(r.report), 0.01);
}

// The option cannot apply with an adsorbing surface, a fixed pH or without H+: an input
// error (5) naming the line of the options, and the run ends.
TEST_F(ChargeBalance, ContradictoryProblemsAreInputErrors) {
    const std::vector<ProblemSpec::Component> water = {{500, 1.0e-3, -3.0}, {180, 1.0e-3, -3.0}};
    ProblemSpec surface = charge_balanced(25.0, 7.0, water);
    surface.adsorption = "1   1   1\n1.000E+00  600.00 0.000 0.000 81";
    ProblemSpec fixed_ph = charge_balanced(25.0, 7.0, water);
    fixed_ph.blocks = {{3, {{330, 7.0}}}};
    ProblemSpec no_hydrogen = charge_balanced(25.0, 7.0, water);
    no_hydrogen.components.erase(no_hydrogen.components.begin());
    for (const ProblemSpec* p : {&surface, &fixed_ph, &no_hydrogen}) {
        const Result r = integration::run_problem(integration::problem_text(*p), {});
        EXPECT_NE(r.status, 0) << r.report;
        EXPECT_NE(r.report.find("An error has occurred at line   4 of the input file."), std::string::npos)
            << r.report;
        EXPECT_NE(r.report.find("E-INPUT 5"), std::string::npos) << r.report;
    }
}

}  // namespace
