// The step of the iteration far from the solution, where a balance's species hold more
// than a thousand times its total or less than a thousandth of it, and the ionic strength
// estimated from the totals giving way to the species at convergence.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "model/ops.h"
#include "fixture.h"

namespace {

using solver_test::blank_model;
using solver_test::carbonate_at_ph8;
using solver_test::set_coef;
using solver_test::set_species;

// The root of the increasing function f on [lo, hi] in log10 x, by bisection.
double log_root(const std::function<double(double)>& f, double lo, double hi) {
    for (int k = 0; k < 200; ++k) {
        const double mid = 0.5 * (lo + hi);
        if (f(std::pow(10.0, mid)) > 0.0) hi = mid;
        else lo = mid;
    }
    return 0.5 * (lo + hi);
}

// One component A (uncharged, no coefficients) with its free species and the complex
// A_n of log K `logk`, whose mass-balance coefficient is n.
std::unique_ptr<model::Model> polymer(int n, double logk, double total, double log_guess) {
    auto m = blank_model();
    m->n_comp = 1;
    m->comp_id.set(1, 950);
    m->comp_total(1) = total;
    m->comp_log_activity(1) = log_guess;
    m->comp_activity(1) = std::pow(10.0, log_guess);
    m->n_type(1) = 1;
    m->n_type(2) = 1;
    set_species(*m, 1, 950, "A", 0.0, 0.0f);
    set_coef(*m, 1, 1, 1.0);
    set_species(*m, 2, 9509500, "A_N", logk, 0.0f);
    set_coef(*m, 2, 1, n);
    m->is_flag = 1;
    m->max_iter = 40;
    model::POINTER(*m);
    return m;
}

// Far from balance the first step closes it: x + n K x^n = T, the activity at once within
// the 1e-3 of ln(sum / T) to which one step solves it, whether the start holds far too much
// (a complex of order 4 at 10^6 times the total, where the Newton step on the activity would
// take a quarter off per iteration) or far too little (10^-24 of the total).
TEST(StepControl, FarFromBalanceTheFirstStepClosesTheBalance) {
    struct Case { const char* what; int n; double logk, total, log_guess; };
    const Case cases[] = {
        {"too much, order 4", 4, 20.0, 1.0e-6, -5.0},
        {"too little, order 2", 2, 8.0, 1.0e-3, -30.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double k = std::pow(10.0, c.logk);
        const double root = log_root([&](double x) { return x + c.n * k * std::pow(x, c.n) - c.total; }, -40.0, 0.0);
        auto one = polymer(c.n, c.logk, c.total, c.log_guess);
        one->max_iter = 1;  // the error after the first step leaves its result
        model::SOLVE(*one);
        EXPECT_EQ(one->error_no, 13);
        EXPECT_NEAR(one->comp_log_activity(1), root, 1.0e-3);

        auto all = polymer(c.n, c.logk, c.total, c.log_guess);
        model::SOLVE(*all);
        ASSERT_EQ(all->error_no, 0);
        EXPECT_LE(all->iter, 5);
        EXPECT_NEAR(all->comp_log_activity(1), root, 1.0e-5);
    }
}

// Within a factor of a thousand the Newton step on the activity is taken as before: the
// first step of x + 4 K x^4 = T from x0 is x0 - f(x0) / f'(x0).
TEST(StepControl, NearBalanceThePlainNewtonStep) {
    const double k = 1.0e20, t = 1.0e-6, x0 = std::pow(10.0, -6.3);
    const double f = x0 + 4.0 * k * std::pow(x0, 4) - t;
    ASSERT_LT((f + t) / t, 1.0e3);
    const double fp = 1.0 + 16.0 * k * std::pow(x0, 3);
    auto m = polymer(4, 20.0, t, -6.3);
    m->max_iter = 1;
    model::SOLVE(*m);
    EXPECT_NEAR(m->comp_activity(1), x0 - f / fp, 1.0e-12 * x0);
}

// Two components whose balances are both dominated by one complex A2B3 at the start (2e12
// times the total of A, 3e9 times that of B): the balances are closed one at a time, and
// the iteration converges in a few steps to the solution found by nested bisection.
TEST(StepControl, BalancesSharingTheirLargestComplexConverge) {
    auto m = blank_model();
    m->n_comp = 2;
    m->n_type(1) = 2;
    m->n_type(2) = 2;
    const double total[] = {1.0e-6, 1.0e-3};
    const int ids[] = {950, 180};
    for (int j = 1; j <= 2; ++j) {
        m->comp_id.set(j, ids[j - 1]);
        m->comp_total(j) = total[j - 1];
        m->comp_log_activity(j) = std::log10(total[j - 1]);
        m->comp_activity(j) = total[j - 1];
        set_species(*m, j, ids[j - 1], "FREE", 0.0, 0.0f);
        set_coef(*m, j, j, 1.0);
    }
    set_species(*m, 3, 9501800, "AB", 3.0, 0.0f);
    set_coef(*m, 3, 1, 1.0);
    set_coef(*m, 3, 2, 1.0);
    set_species(*m, 4, 9501801, "A2B3", 27.0, 0.0f);
    set_coef(*m, 4, 1, 2.0);
    set_coef(*m, 4, 2, 3.0);
    m->is_flag = 1;
    m->max_iter = 40;
    model::POINTER(*m);
    model::SOLVE(*m);
    ASSERT_EQ(m->error_no, 0);
    EXPECT_LE(m->iter, 10);

    // b from its balance for each a, and a from its own: both increasing in log a.
    const double k1 = 1.0e3, k2 = 1.0e27;
    auto b_of = [&](double a) {
        return std::pow(10.0, log_root([&](double b) { return b + k1 * a * b + 3.0 * k2 * a * a * b * b * b - total[1]; },
                                       -30.0, 0.0));
    };
    const double log_a = log_root(
        [&](double a) {
            const double b = b_of(a);
            return a + k1 * a * b + 2.0 * k2 * a * a * b * b * b - total[0];
        },
        -30.0, 0.0);
    EXPECT_NEAR(m->comp_log_activity(1), log_a, 1.0e-4);
    EXPECT_NEAR(m->comp_log_activity(2), std::log10(b_of(std::pow(10.0, log_a))), 1.0e-4);
}

// A balance with negative terms (H+ with OH-) has no log form: a start far from it takes
// the Newton step on the activity (here H+ from 1e-12 with a total of 1e-3).
TEST(StepControl, ABalanceWithNegativeTermsTakesThePlainStep) {
    auto m = blank_model();
    m->n_comp = 1;
    m->comp_id.set(1, 330);
    m->comp_total(1) = 1.0e-3;
    m->comp_activity(1) = 1.0e-12;
    m->comp_log_activity(1) = -12.0;
    m->n_type(1) = 1;
    m->n_type(2) = 1;
    set_species(*m, 1, 330, "H+", 0.0, 0.0f);
    set_coef(*m, 1, 1, 1.0);
    set_species(*m, 2, 3300020, "OH-", -14.0, 0.0f);
    set_coef(*m, 2, 1, -1.0);
    m->is_flag = 1;
    m->max_iter = 1;
    model::POINTER(*m);
    model::SOLVE(*m);
    EXPECT_EQ(m->error_no, 13);
    // f = h - 1e-14/h - 1e-3 = -0.01001, f' = 1 + 1e-14/h^2 = 1e10 + 1: h - f/f' > 0.
    const double h = 1.0e-12, f = h - 1.0e-14 / h - 1.0e-3, fp = 1.0 + 1.0e-14 / (h * h);
    EXPECT_NEAR(m->comp_activity(1), h - f / fp, 1e-9 * (h - f / fp));
}

// The carbonate water at pH 8 with the ionic strength computed, entering with the estimate
// from the totals already taken.
std::unique_ptr<model::Model> carbonate_with_estimate(double total, double estimate) {
    auto m = carbonate_at_ph8(total, total / 200.0);
    m->is_flag = 0;
    m->dh_a = 0.5108;
    m->dh_b = 0.3287;
    m->is_estimate = estimate;
    m->is_from_totals = 'y';
    model::KCSAVE(*m);
    return m;
}

// Converged with the estimate while the species give an ionic strength of at most 4: the
// iteration goes on with the species' own, and ends consistent with it. Beyond 4 the
// estimate stays, and the report says so.
TEST(StepControl, TheEstimateOfTheIonicStrengthGivesWayToTheSpeciesAtConvergence) {
    auto dilute = carbonate_with_estimate(5.0e-2, 0.15);
    model::SOLVE(*dilute);
    ASSERT_EQ(dilute->error_no, 0);
    EXPECT_EQ(dilute->is_from_totals, 'n');
    const double I = 0.5 * (4.0 * dilute->spec_conc(1) + dilute->spec_conc(2));
    EXPECT_NEAR(dilute->ionic_strength, I, 1e-4 * I);
    const double s = std::sqrt(I);
    EXPECT_NEAR(dilute->spec_log_gamma(1), -0.5108 * 4.0 * (s / (1.0 + s) - 0.24 * I), 1e-5);

    auto brine = carbonate_with_estimate(10.0, 20.0);
    model::SOLVE(*brine);
    ASSERT_EQ(brine->error_no, 0);
    EXPECT_EQ(brine->is_from_totals, 'y');
    EXPECT_EQ(brine->ionic_strength, 20.0);
    EXPECT_GT(0.5 * (4.0 * brine->spec_conc(1) + brine->spec_conc(2)), 4.0);
}

}  // namespace
