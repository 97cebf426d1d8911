// Starting guesses for the redox couples the database adds to those of the guess formulas:
// waters whose plain guesses lie dozens of decades from the answer converge within the
// default 40 iterations, to the answer the same problem reaches without improved guesses
// and with 500 iterations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "run_case.h"

namespace {

using integration::ProblemSpec;
using integration::Result;

// The problem with every guess kept as given ('n') and 500 iterations allowed.
ProblemSpec plain_guesses(ProblemSpec p) {
    for (ProblemSpec::Component& c : p.components) c.refine = 'n';
    p.options[4] = '4';
    return p;
}

void expect_same_answer(const ProblemSpec& p, const char* what) {
    const Result improved = integration::run_problem(integration::problem_text(p), {});
    const Result plain = integration::run_problem(integration::problem_text(plain_guesses(p)), {});
    ASSERT_EQ(improved.status, 0) << what << "\n" << improved.report;
    ASSERT_EQ(plain.status, 0) << what << "\n" << plain.report;
    std::printf("%s: %d iterations with improved guesses, %d with the plain ones\n", what, improved.iterations,
                plain.iterations);
    EXPECT_LE(improved.iterations, 40) << what;
    for (const auto& [id, la] : plain.comp_log_activity)
        EXPECT_NEAR(improved.comp_log_activity.at(id), la, 1e-3) << what << ", component " << id;
}

using RedoxGuesses = integration::DatabaseTest;

// NaCl 1e-3 with nitrogen 1e-5 given as NO3-, NO2- and NH4+ components with total 0, both
// nitrogen couples, pe 0.593 and pH 6.97 fixed: nearly all nitrogen is N2 at equilibrium.
TEST_F(RedoxGuesses, NitrogenWaterConvergesFromPlainGuesses) {
    ProblemSpec p;
    p.components = {{330, 0.0, -6.97}, {1, 0.0, -0.59}, {500, 1.0e-3, -3.0}, {180, 1.0e-3, -3.0},
                    {492, 1.0e-5, -5.0}, {491, 0.0, -9.0},  {490, 0.0, -9.0}};
    p.blocks = {{3, {{330, 6.97}, {1, 0.593}, {4904910}, {4914920}}}};
    expect_same_answer(p, "nitrogen water");
}

// U(VI) 1e-6 given as UO2+2 with U+4 a component of total 0, the couple fixed, pe -6 at
// pH 7: the uranium is U(OH)4.
TEST_F(RedoxGuesses, UraniumAtLowPeConvergesFromPlainGuesses) {
    ProblemSpec p;
    p.components = {{330, 0.0, -7.0},    {1, 0.0, 6.0},    {500, 1.0e-3, -3.0},
                    {180, 1.0e-3, -3.0}, {892, 1.0e-6, -3.0}, {890, 0.0, -9.0}};
    p.blocks = {{3, {{330, 7.0}, {1, -6.0}, {8908920}}}};
    expect_same_answer(p, "uranium water");
}

}  // namespace
