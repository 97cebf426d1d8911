// Sodium sulfate solutions whose ionic strength crosses 4 molal, where the activity step
// falls back on the estimate from the totals: every problem converges within the default
// iteration limit, and the report says which ionic strength it used.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "run_case.h"

namespace {

using integration::ProblemSpec;
using integration::Result;

const char* const kEstimateLine =
    "0     (ESTIMATE FROM THE TOTALS; ACTIVITY EQUATIONS USED BEYOND THEIR RANGE)";

using Concentrated = integration::DatabaseTest;

TEST_F(Concentrated, SodiumSulfateSeriesAcrossFourMolalConverges) {
    int fallbacks = 0;
    for (int k = 0; k <= 7; ++k) {
        const double c = 2.3 + 0.1 * k;  // mol/kg of Na2SO4
        ProblemSpec p;
        p.options = "0000000000000";  // imbalance checked, 40 iterations, I computed
        p.components = {{330, 0.0, -7.0}, {500, 2.0 * c, -0.5}, {732, c, -1.0}};
        p.blocks = {{3, {{330, 7.0}}}};
        const Result r = integration::run_problem(integration::problem_text(p), {{500, 2.0 * c}, {732, c}});
        ASSERT_EQ(r.status, 0) << c << " mol/kg\n" << r.report;
        EXPECT_EQ(r.error_count, 0);
        for (const auto& [id, err] : r.balance_error) EXPECT_LT(err, 1e-4) << c << " component " << id;
        const double estimate = 0.5 * (2.0 * c + 4.0 * c);  // from the totals
        const bool says_estimate = r.report.find(kEstimateLine) != std::string::npos;
        std::printf("Na2SO4 %.1f mol/kg: I = %.3f, %d iterations, %s\n", c, r.ionic_strength, r.iterations,
                    says_estimate ? "estimate from the totals" : "computed from the species");
        if (says_estimate) {
            ++fallbacks;
            EXPECT_NEAR(r.ionic_strength, estimate, 1e-9 * estimate) << c;
        } else {
            EXPECT_LE(r.ionic_strength, 4.0) << c;
        }
    }
    EXPECT_GT(fallbacks, 0);
    EXPECT_LT(fallbacks, 8);
}

}  // namespace
