// Constants away from 25 degrees C when the problem changes them: a gas fixed at a partial
// pressure (its log K shifted by -log10 P) and a user's own log K of a complex keep their
// change at every temperature, and gases follow their aqueous species.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "run_case.h"

namespace {

using integration::ProblemSpec;
using integration::Result;

constexpr int kCalcite = 5015000;
constexpr int kCo2Gas = 3301403;
constexpr int kH2co3 = 3301401;
constexpr int kH2sGas = 3307302;
constexpr int kH2s = 3307300;
constexpr int kCaHco3 = 1501400;

using OpenSystem = integration::DatabaseTest;

// Reference A4: pure water with calcite (10 mol) and CO2(g) at 10^-3.5 atm. H+, Ca+2 and
// CO3-2 are components with total 0; CO2(g) is fixed with its log K raised by 3.5.
TEST_F(OpenSystem, CalciteAndCarbonDioxideFollowThePeerFrom0To99C) {
    struct Row { double t, ph, ca, log_co2; };
    const Row reference[] = {
        {0.0, 8.328, 7.431e-04, -4.608},
        {25.0, 8.279, 4.934e-04, -4.968},
        {60.0, 8.285, 2.919e-04, -5.284},
        {99.0, 8.295, 1.921e-04, -5.476},
    };
    const double co2_logk = integration::database_logk(kCo2Gas) + 3.5;
    for (const Row& ref : reference) {
        ProblemSpec p;
        p.temp_c = ref.t;
        p.components = {{330, 0.0, -8.3}, {150, 0.0, -3.4}, {140, 0.0, -5.1}};
        p.blocks = {{3, {{kCo2Gas, co2_logk}}}, {4, {{kCalcite, 0.0, 0.0, 10.0}}}};
        const Result r = integration::run_problem(integration::problem_text(p), {});
        ASSERT_EQ(r.status, 0) << r.report;
        const double ph = -r.comp_log_activity.at(330);
        const double ca = integration::dissolved_total(r, 150);
        std::printf("t = %4.0f C: pH %.3f (peer %.3f), Ca %.4e (peer %.4e, %+.1f %%)\n", ref.t, ph,
                    ref.ph, ca, ref.ca, 100.0 * (ca / ref.ca - 1.0));
        EXPECT_NEAR(ph, ref.ph, 0.02) << "t = " << ref.t;
        EXPECT_NEAR(ca / ref.ca, 1.0, 0.03) << "t = " << ref.t;
        EXPECT_NEAR(r.log_activity.at(kH2co3), ref.log_co2, 0.02) << "t = " << ref.t;
    }
}

// H2S(g) at 10^-2 atm over a water at pH 5: log a(H2S) - log P is the source's Henry
// constant (log K -0.997, delta H -4.57 kcal/mol) at every temperature.
TEST_F(OpenSystem, HydrogenSulfideGasFollowsItsAqueousSpecies) {
    const double gas_logk = integration::database_logk(kH2sGas) + 2.0;
    for (double t : {10.0, 25.0, 60.0, 90.0}) {
        ProblemSpec p;
        p.temp_c = t;
        p.components = {{330, 0.0, -5.0}, {730, 0.0, -6.0}, {500, 1.0e-3, -3.0}, {180, 1.0e-3, -3.0}};
        p.blocks = {{3, {{330, 5.0}, {kH2sGas, gas_logk}}}};
        const Result r = integration::run_problem(integration::problem_text(p), {});
        ASSERT_EQ(r.status, 0) << r.report;
        const double tk = t + 273.15;
        const double henry = -0.997 + 4.57 / (0.00198719 * std::log(10.0)) * (1.0 / tk - 1.0 / 298.15);
        EXPECT_NEAR(r.log_activity.at(kH2s) + 2.0, henry, 0.003) << "t = " << t;
    }
}

// A user's log K of CaHCO3+ one unit above the database acts at every temperature: the
// ratio a(CaHCO3+) / (a(Ca+2) a(CO3-2) a(H+)) is ten times that of the unchanged problem
// (within the rounding of the database value to four decimals).
TEST_F(OpenSystem, AUsersConstantOfAComplexActsAtEveryTemperature) {
    const double logk = integration::database_logk(kCaHco3);
    for (double t : {5.0, 25.0, 70.0}) {
        ProblemSpec p;
        p.temp_c = t;
        p.components = {{330, 0.0, -7.8}, {150, 2.0e-3, -3.0}, {140, 3.0e-3, -3.0}, {500, 2.0e-3, -3.0}};
        p.blocks = {{3, {{330, 7.8}}}};
        const Result plain = integration::run_problem(integration::problem_text(p), {});
        p.blocks.push_back({2, {{kCaHco3, logk + 1.0}}});
        const Result changed = integration::run_problem(integration::problem_text(p), {});
        ASSERT_EQ(plain.status, 0) << plain.report;
        ASSERT_EQ(changed.status, 0) << changed.report;
        const auto effective_logk = [](const Result& r) {
            return r.log_activity.at(kCaHco3) - r.log_activity.at(150) - r.log_activity.at(140) -
                   r.log_activity.at(330);
        };
        EXPECT_NEAR(effective_logk(changed) - effective_logk(plain), 1.0, 0.5e-4) << "t = " << t;
    }
}

}  // namespace
