// The Newton-Raphson iteration: incidence lists, the update, convergence on small
// problems with closed-form or independently computed solutions, and its errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "common/clock.h"
#include "model/ops.h"
#include "fixture.h"

namespace {

using solver_test::blank_model;
using solver_test::carbonate_at_ph8;
using solver_test::set_coef;
using solver_test::set_species;

int display6_calls = 0;
std::string calls;  // operations called from SOLVE, in order
void count_display(model::Model&, int mode) {
    if (mode == 6) {
        ++display6_calls;
        calls += "D ";
    }
}

}  // namespace

// Recording stand-ins of the operations of other groups that SOLVE calls.
namespace model {
void ALKCOR(Model&) { calls += "ALK "; }
void ADSSETUP(Model&) { calls += "SET "; }
void ADSCHRG(Model&) { calls += "CHG "; }
void ADSDIFF(Model&) { calls += "DIF "; }
void ADSJACOB(Model&) { calls += "JAC "; }
// A ligand species takes a fixed share of the first component's total.
void COMPOSIT(Model& m, int i, double& log_c) {
    calls += "LIG" + std::to_string(i) + " ";
    log_c = std::log10(0.25 * m.comp_total(1));
}
}  // namespace model

namespace {

// Acetic acid: H+ and Ac- unknown, with OH- and HAc.
std::unique_ptr<model::Model> acetic_acid(double t_h, double t_ac) {
    auto m = blank_model();
    m->n_comp = 2;
    m->comp_id.set(1, 330);
    m->comp_total(1) = t_h;
    m->comp_activity(1) = 1.0e-4;
    m->comp_log_activity(1) = -4.0;
    m->comp_id.set(2, 100);
    m->comp_total(2) = t_ac;
    m->comp_activity(2) = t_ac;
    m->comp_log_activity(2) = std::log10(t_ac);
    m->n_type(1) = 2;
    m->n_type(2) = 2;
    set_species(*m, 1, 330, "H+", 0.0, 1.0f);
    set_coef(*m, 1, 1, 1.0);
    set_species(*m, 2, 100, "AC-", 0.0, -1.0f);
    set_coef(*m, 2, 2, 1.0);
    set_species(*m, 3, 3300020, "OH-", -14.0, -1.0f);
    set_coef(*m, 3, 1, -1.0);
    set_species(*m, 4, 3301000, "HAC", 4.76, 0.0f);
    set_coef(*m, 4, 1, 1.0);
    set_coef(*m, 4, 2, 1.0);
    m->is_flag = 1;
    model::POINTER(*m);
    return m;
}

// Every unknown component's mass balance closes within the solver's own tolerance.
void expect_mass_balance(const model::Model& m) {
    for (int j = 1; j <= m.n_unknown; ++j) {
        double sum = 0.0, scale = std::fabs(m.comp_total(j));
        for (int i = 1; i <= m.n_diss(); ++i) {
            sum += m.stoich(i, j) * m.spec_conc(i);
            scale = std::max(scale, std::fabs(m.stoich(i, j) * m.spec_conc(i)));
        }
        EXPECT_LE(std::fabs(sum - m.comp_total(j)), 1.0e-4 * scale) << "component " << j;
    }
}

TEST(Pointer, ListsOnlyUnknownComponentsAndRealCoefficients) {
    auto m = carbonate_at_ph8(1.0e-3, 1.0e-3);
    set_coef(*m, 1, 1, 1.0);
    m->stoich(3, 1) = 0.5e-8;  // below the threshold
    model::POINTER(*m);
    EXPECT_EQ(m->n_unknown, 1);
    EXPECT_EQ(m->spec_ncomp(2), 1);  // H+ (the fixed position) is not listed
    EXPECT_EQ(m->spec_comp_list(2, 1), 1);
    EXPECT_EQ(m->spec_ncomp(3), 0);
    ASSERT_EQ(m->comp_nspec(1), 2);
    EXPECT_EQ(m->comp_spec_list(1, 1), 1);
    EXPECT_EQ(m->comp_spec_list(1, 2), 2);
}

TEST(Newx, StepsAndTheirSafeguards) {
    struct Case { double x, step, new_x, new_log; };
    const Case cases[] = {
        {1.0e-3, 0.9e-3, 1.0e-4, -4.0},  // ordinary step
        {1.0e-3, 3.0e-3, 1.0e-4, -4.0},  // negative: one tenth of the old activity
        // No positive activity left: zero (the step equals the activity to the last bit),
        // below the smallest number, or not a number; one tenth of the old activity as well.
        {1.0e-3, 1.0e-3, 1.0e-4, -4.0},
        {1.0e-300, 1.0e-300 - 1.0e-310, 1.0e-301, -301.0},
        {1.0e-3, std::nan(""), 1.0e-4, -4.0},
    };
    for (const Case& c : cases) {
        auto m = blank_model();
        m->hooks.display = count_display;
        display6_calls = 0;
        m->n_unknown = 1;
        m->comp_activity(1) = c.x;
        m->comp_resid(1) = c.step;
        m->comp_log_activity(1) = 7.0;
        model::NEWX(*m);
        EXPECT_NEAR(m->comp_activity(1), c.new_x, 1e-12 * c.new_x) << c.step;
        EXPECT_NEAR(m->comp_log_activity(1), c.new_log, 1e-9) << c.step;
        EXPECT_EQ(display6_calls, 1);
    }
}

// With the pH from the charge balance the first step of a pass that would leave an
// activity not positive is cut to a tenth as above; from the second on, the step goes in
// the logarithms, X exp(-dX/X), the whole of it shortened alike so that no activity
// changes by more than a factor 100.
TEST(Newx, WithTheChargeBalanceRepeatedCutsTakeTheStepInLogarithms) {
    auto m = blank_model();
    m->flag6 = 1;
    m->n_unknown = 2;
    m->n_comp = 2;
    m->comp_id.set(1, 330);
    m->comp_id.set(2, 140);
    struct Case {
        const char* what;
        double step_h, step_c;  // dX of H+ (activity 1e-7) and CO3-2 (1e-5)
        double new_h, new_c;
    };
    const double e = std::exp(1.0);
    const Case cases[] = {
        {"first cut: a tenth", 0.5e-7, 3.0e-5, 0.5e-7, 1.0e-6},
        // dX/X of CO3-2 is 3, within ln 100: X exp(-0.5) and X exp(-3)
        {"second: in logarithms", 0.5e-7, 3.0e-5, 1.0e-7 / std::sqrt(e), 1.0e-5 / (e * e * e)},
        // dX/X of 10 for CO3-2, beyond ln 100 = 4.605: both scaled by 0.4605
        {"shortened alike", -1.0e-7, 10.0e-5, 1.0e-7 * std::pow(e, std::log(100.0) / 10.0), 1.0e-5 / 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m->comp_activity(1) = 1.0e-7;
        m->comp_activity(2) = 1.0e-5;
        m->comp_resid(1) = c.step_h;
        m->comp_resid(2) = c.step_c;
        model::NEWX(*m);
        EXPECT_NEAR(m->comp_activity(1), c.new_h, 1e-12 * c.new_h);
        EXPECT_NEAR(m->comp_activity(2), c.new_c, 1e-12 * c.new_c);
        EXPECT_NEAR(m->comp_log_activity(2), std::log10(c.new_c), 1e-12);
    }
}

TEST(Solve, CarbonateAtFixedPhAgainstTheClosedForm) {
    const double total = 1.0e-3;
    auto m = carbonate_at_ph8(total, 1.0e-4);
    fio::StringSink out;
    m->io.output = &out;
    common::FixedClock clock({2026, 3, 4, 10, 20, 30, 40});
    m->io.clock = &clock;
    model::SOLVE(*m);
    ASSERT_EQ(m->error_no, 0);
    const double co3 = total / (1.0 + std::pow(10.0, 2.33) + std::pow(10.0, 0.68));
    EXPECT_NEAR(m->spec_conc(1), co3, 1e-6 * co3);
    EXPECT_NEAR(m->spec_conc(2), co3 * std::pow(10.0, 2.33), 1e-6 * co3 * 213.8);
    EXPECT_NEAR(m->spec_conc(3), co3 * std::pow(10.0, 0.68), 1e-6 * co3 * 4.8);
    EXPECT_NEAR(m->comp_activity(2), 1.0e-8, 0.0);  // the fixed position is not touched
    expect_mass_balance(*m);

    // PART 3 banner, time stamp, header, then one line per iteration out of balance
    ASSERT_GE(out.records.size(), 10u);
    EXPECT_EQ(out.records[0], "1");
    EXPECT_EQ(out.records[3],
              " ______________________________ PART 3 of OUTPUT FILE ___________________________");
    EXPECT_NE(out.records[4].find("PC CORVANE"), std::string::npos);
    EXPECT_EQ(out.records[7], " PARAMETERS OF THE COMPONENT MOST OUT OF BALANCE:");
    EXPECT_EQ(out.records[8],
              "0     ITER      NAME       TOTAL MOL    DIFF FXN   LOG ACTVTY    RESIDUAL");
    // iteration 0 with the guess 1.0e-4: CO3-2 1.0e-4, HCO3- 2.138e-2, H2CO3 4.786e-4, so
    // Y = 2.1958e-2 - 1.0e-3 and the tolerance 1.0e-4 x 2.138e-2
    EXPECT_EQ(out.records[9], "       0   CO3-2           1.000E-03   2.096E-02    -4.00000    2.096E-02");
}

TEST(Solve, AceticAcidAgainstBisection) {
    const double t = 1.0e-3;
    auto m = acetic_acid(t, t);
    model::SOLVE(*m);
    ASSERT_EQ(m->error_no, 0);
    // h + K h Ac - Kw / h = T(H) with Ac = T(Ac) / (1 + K h), solved by bisection in log h
    const double K = std::pow(10.0, 4.76), Kw = 1.0e-14;
    double lo = -10.0, hi = -1.0;
    for (int k = 0; k < 200; ++k) {
        const double mid = 0.5 * (lo + hi), h = std::pow(10.0, mid);
        const double f = h + K * h * t / (1.0 + K * h) - Kw / h - t;
        (f > 0.0 ? hi : lo) = mid;
    }
    const double h = std::pow(10.0, 0.5 * (lo + hi));
    EXPECT_NEAR(m->comp_activity(1), h, 1e-6 * h);
    EXPECT_NEAR(m->comp_activity(2), t / (1.0 + K * h), 1e-6 * t);
    expect_mass_balance(*m);
    EXPECT_GE(m->iter, 3);
}

TEST(Solve, ComputedIonicStrengthIsConsistentAtConvergence) {
    auto m = carbonate_at_ph8(5.0e-2, 1.0e-3);
    m->is_flag = 0;
    m->dh_a = 0.5108;
    m->dh_b = 0.3287;
    model::KCSAVE(*m);
    model::SOLVE(*m);
    ASSERT_EQ(m->error_no, 0);
    EXPECT_EQ(m->is_flag, 0);  // released again if it was frozen
    expect_mass_balance(*m);
    const double I = 0.5 * (4.0 * m->spec_conc(1) + m->spec_conc(2));
    const double s = std::sqrt(I);
    const double davies = s / (1.0 + s) - 0.24 * I;
    EXPECT_NEAR(m->ionic_strength, I, 1e-4 * I);
    EXPECT_NEAR(m->spec_log_gamma(1), -0.5108 * 4.0 * davies, 1e-5);
    EXPECT_NEAR(m->spec_log_gamma(3), 0.1 * I, 1e-6);
    for (int i = 1; i <= 3; ++i) EXPECT_DOUBLE_EQ(m->spec_logk(i), m->kc_base(i) - m->spec_log_gamma(i));
}

// One Newton step of A and B with the complexes AB (log K 2) and AB2 (log K 3), against
// the Jacobian written out by hand: the step stops at the second turn (max_iter 1).
TEST(Solve, OneStepWithTheJacobianByHand) {
    auto m = blank_model();
    m->n_comp = 2;
    m->n_type(1) = 2;
    m->n_type(2) = 2;
    m->is_flag = 1;  // no activity coefficients
    const double total[] = {1.0e-3, 2.0e-3}, x[] = {5.0e-4, 1.0e-3};
    const int ids[] = {150, 732};
    for (int j = 1; j <= 2; ++j) {
        m->comp_id.set(j, ids[j - 1]);
        m->comp_total(j) = total[j - 1];
        m->comp_activity(j) = x[j - 1];
        m->comp_log_activity(j) = std::log10(x[j - 1]);
        set_species(*m, j, ids[j - 1], "FREE", 0.0, 0.0f);
        set_coef(*m, j, j, 1.0);
    }
    set_species(*m, 3, 1507320, "AB", 2.0, 0.0f);
    set_coef(*m, 3, 1, 1.0);
    set_coef(*m, 3, 2, 1.0);
    set_species(*m, 4, 1507321, "AB2", 3.0, 0.0f);
    set_coef(*m, 4, 1, 1.0);
    set_coef(*m, 4, 2, 2.0);
    model::POINTER(*m);
    m->max_iter = 1;
    model::SOLVE(*m);
    EXPECT_EQ(m->error_no, 13);

    const double a = x[0], b = x[1], k1 = 100.0, k2 = 1000.0;
    const double fa = a + k1 * a * b + k2 * a * b * b - total[0];
    const double fb = b + k1 * a * b + 2.0 * k2 * a * b * b - total[1];
    const double jaa = 1.0 + k1 * b + k2 * b * b, jab = k1 * a + 2.0 * k2 * a * b;
    const double jba = k1 * b + 2.0 * k2 * b * b, jbb = 1.0 + k1 * a + 4.0 * k2 * a * b;
    const double det = jaa * jbb - jab * jba;
    const double step_a = (fa * jbb - jab * fb) / det, step_b = (jaa * fb - jba * fa) / det;
    ASSERT_GT(a - step_a, 0.0);
    ASSERT_GT(b - step_b, 0.0);
    EXPECT_NEAR(m->comp_activity(1), a - step_a, 1e-9 * a);
    EXPECT_NEAR(m->comp_activity(2), b - step_b, 1e-9 * b);
}

TEST(Solve, AnExactGuessStillTakesThreeSteps) {
    const double total = 1.0e-3;
    const double co3 = total / (1.0 + std::pow(10.0, 2.33) + std::pow(10.0, 0.68));
    auto m = carbonate_at_ph8(total, co3);
    model::SOLVE(*m);
    EXPECT_EQ(m->error_no, 0);
    EXPECT_EQ(m->iter, 3);
}

TEST(Solve, ErrorsOfTheIteration) {
    auto none = carbonate_at_ph8(1.0e-3, 1.0e-3);
    none->n_type(3) = 2;  // every component fixed
    none->n_type(1) = 0;
    model::SOLVE(*none);
    EXPECT_EQ(none->error_no, 12);

    auto zero = carbonate_at_ph8(1.0e-3, 1.0e-3);
    zero->comp_activity(1) = 0.0;
    model::SOLVE(*zero);
    EXPECT_EQ(zero->error_no, 10);
    EXPECT_EQ(zero->iter, 0);

    fio::StringSink out;
    auto slow = acetic_acid(1.0e-3, 1.0e-3);
    slow->comp_activity(1) = 1.0e-10;  // far from the solution
    slow->comp_log_activity(1) = -10.0;
    slow->io.output = &out;
    slow->max_iter = 2;
    model::SOLVE(*slow);
    EXPECT_EQ(slow->error_no, 13);
    EXPECT_EQ(slow->iter, 3);
    // the line of the third iteration (numbered 2) is written before the error
    EXPECT_EQ(out.records.back().substr(0, 9), "       2 ");
}

TEST(Solve, ResultsThatAreNotNumbersDoNotConverge) {
    // A total and guess so large that the complexes overflow: the residuals become
    // infinite, then the step is no number. Without the check the iteration would pass
    // the convergence test with NaN everywhere.
    struct Case {
        double total;
        double is_fixed;
        double log_gamma;  // of HCO3-
    };
    for (const Case c : {Case{1.0e306, 0.0, 0.0}, Case{1.0e-3, -5.994, 0.0}, Case{1.0e-3, 0.0, 400.0}}) {
        SCOPED_TRACE(c.total);
        auto m = carbonate_at_ph8(c.total, c.total);
        m->ionic_strength = c.is_fixed;  // a negative ionic strength is no result either
        m->spec_log_gamma(2) = c.log_gamma;  // nor an activity coefficient of 1e400
        fio::StringSink out;
        m->io.output = &out;
        model::SOLVE(*m);
        EXPECT_EQ(m->error_no, 13);
        EXPECT_LE(m->iter, 3);
        // The line names the component that left the numbers.
        EXPECT_EQ(out.records.back().substr(8, 15), "   CO3-2       ") << out.joined();
    }
}

TEST(Solve, TheLineNamesTheLargestExcessOverTheTolerance) {
    // component 1: Y = 0.6 against a tolerance of about 1.0; component 2: Y = 0.1 against 1.1e-4
    auto m = blank_model();
    fio::StringSink out;
    m->io.output = &out;
    m->n_comp = 2;
    m->n_type(1) = 2;
    const double total[] = {1.0e4, 1.0}, guess[] = {1.0e4 + 0.6, 1.1};
    for (int j = 1; j <= 2; ++j) {
        m->comp_id.set(j, 100 + j);
        m->comp_total(j) = total[j - 1];
        m->comp_activity(j) = guess[j - 1];
        m->comp_log_activity(j) = std::log10(guess[j - 1]);
        set_species(*m, j, 100 + j, j == 1 ? "FIRST" : "SECOND", 0.0, 0.0f);
        set_coef(*m, j, j, 1.0);
    }
    m->is_flag = 1;
    m->max_iter = 0;
    model::POINTER(*m);
    model::SOLVE(*m);
    EXPECT_EQ(m->error_no, 13);
    EXPECT_EQ(out.records.back().substr(0, 23), "       0   SECOND      ");
}

TEST(Solve, ScaleOfTheConvergenceTest) {
    // after the first test (max_iter 0 stops there): tolerance 1.0e-4 x scale; with the
    // guess 1.0e-4 the largest term is HCO3- at 10^-1.67
    struct Case { int ads_class; double solid; int psid_comp; double total; double tol; };
    const Case cases[] = {
        {0, 0.0, 0, 1.0e-3, 1.0e-4 * std::pow(10.0, -1.67)},
        {3, 1.0, 1, 1.0e-3, 1.0e-7},   // d-plane component: the species are not consulted
        {3, 1.0, 1, 0.0, 1.0e-14},     // and a zero total gets the floor 1.0e-10
        {3, 0.0, 1, 1.0e-3, 1.0e-4 * std::pow(10.0, -1.67)},  // slot not in use
        {2, 1.0, 1, 1.0e-3, 1.0e-4 * std::pow(10.0, -1.67)},  // not a triple layer
    };
    for (const Case& c : cases) {
        auto m = carbonate_at_ph8(c.total, 1.0e-4);
        m->ads_class = c.ads_class;
        m->surf_solid(2) = c.solid;
        m->surf_psid_comp(2) = c.psid_comp;
        m->max_iter = 0;
        model::SOLVE(*m);
        EXPECT_EQ(m->error_no, 13);
        EXPECT_NEAR(m->resid_tol(1), c.tol, 1e-9 * c.tol) << c.ads_class << " " << c.total;
    }
}

TEST(Solve, OrderOfTheCallsInAnIteration) {
    auto m = carbonate_at_ph8(1.0e-3, 1.0e-4);
    m->hooks.display = count_display;
    m->ads_class = 3;
    m->carb_flag = 1;
    m->max_iter = 1;
    calls.clear();
    model::SOLVE(*m);
    EXPECT_EQ(m->error_no, 13);
    EXPECT_EQ(calls, "SET ALK CHG DIF JAC D ALK CHG DIF JAC ");
    EXPECT_EQ(m->entry_count, 1);

    // a later pass of the same problem: no alkalinity correction, no diffuse layer for class 2
    // (a budget of 0 iterations of its own stops it after the first)
    m->error_no = 0;
    m->ads_class = 2;
    m->max_iter = 0;
    calls.clear();
    model::SOLVE(*m);
    EXPECT_EQ(m->entry_count, 2);
    EXPECT_EQ(calls, "SET CHG JAC ");
}

TEST(Solve, LigandSpeciesTakeTheirConcentrationFromTheLigandOperation) {
    auto m = carbonate_at_ph8(1.0e-3, 1.0e-4);
    m->n_type(2) = 3;  // H2CO3 becomes a ligand species 1450001 (mass-balance row only)
    m->n_type(3) = 1;
    set_species(*m, 5, 330, "H+", 8.0, 1.0f);
    set_coef(*m, 5, 2, 1.0);
    set_species(*m, 4, 1450001, "LIGAND", 0.0, 0.0f);
    m->stoich(4, 1) = 1.0;
    model::POINTER(*m);
    calls.clear();
    model::SOLVE(*m);
    ASSERT_EQ(m->error_no, 0);
    EXPECT_NE(calls.find("LIG4"), std::string::npos);
    EXPECT_NEAR(m->spec_conc(4), 0.25e-3, 1e-15);
    // the rest of the total is shared by CO3-2, HCO3- and H2CO3
    const double co3 = 0.75e-3 / (1.0 + std::pow(10.0, 2.33) + std::pow(10.0, 0.68));
    EXPECT_NEAR(m->spec_conc(1), co3, 1e-6 * co3);
}

TEST(Solve, FrozenIonicStrengthIsReleasedBeforeReturning) {
    auto m = acetic_acid(1.0e-3, 1.0e-3);
    m->comp_activity(1) = 1.0e-12;  // a poor start: many steps
    m->comp_log_activity(1) = -12.0;
    m->is_flag = 0;
    m->dh_a = 0.5108;
    m->dh_b = 0.3287;
    model::KCSAVE(*m);
    model::SOLVE(*m);
    ASSERT_EQ(m->error_no, 0);
    EXPECT_GT(m->iter, 13);
    EXPECT_EQ(m->is_flag, 0);
    EXPECT_EQ(m->is_frozen, 'n');
    expect_mass_balance(*m);
}

TEST(Solve, LogConcentrationsStopAtMinus100) {
    auto m = carbonate_at_ph8(1.0e-3, 1.0e-3);
    m->spec_logk(3) = -200.0;
    model::SOLVE(*m);
    ASSERT_EQ(m->error_no, 0);
    EXPECT_EQ(m->spec_log_conc(3), -100.0);
    EXPECT_EQ(m->spec_conc(3), 1.0e-100);
}

// The coefficients are frozen after the thirteenth step of an entry, not before, and stay
// as they were while frozen. The poor start below needs more than 15 steps.
TEST(Solve, IonicStrengthFreezesAfterThirteenSteps) {
    struct Case { int max_iter; int is_flag; char is_frozen; };
    const Case cases[] = {{12, 0, 'n'}, {13, 1, 'y'}, {14, 1, 'y'}};
    double frozen_is = -1.0;
    for (const Case& c : cases) {
        auto m = acetic_acid(1.0e-3, 1.0e-3);
        m->comp_activity(1) = 1.0e-30;
        m->comp_log_activity(1) = -30.0;
        m->is_flag = 0;
        m->dh_a = 0.5108;
        m->dh_b = 0.3287;
        m->max_iter = c.max_iter;
        model::KCSAVE(*m);
        model::SOLVE(*m);
        SCOPED_TRACE(c.max_iter);
        EXPECT_EQ(m->error_no, 13);
        EXPECT_EQ(m->iter, c.max_iter + 1);
        EXPECT_EQ(m->is_flag, c.is_flag);
        EXPECT_EQ(m->is_frozen, c.is_frozen);
        if (c.is_frozen != 'y') continue;
        if (frozen_is < 0.0) frozen_is = m->ionic_strength;
        EXPECT_EQ(m->ionic_strength, frozen_is);  // not recomputed after the freeze
    }
}

}  // namespace
