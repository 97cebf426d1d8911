// Ionic strength, activity coefficients and the activity correction of log K.
#include <gtest/gtest.h>

#include <cmath>

#include "model/ops.h"
#include "fixture.h"

namespace {

using solver_test::blank_model;
using solver_test::set_coef;
using solver_test::set_species;

constexpr double A = 0.5108;
constexpr double B = 0.3287;

std::unique_ptr<model::Model> fixed_is_model(double I, int gamma_method) {
    auto m = blank_model();
    m->dh_a = A;
    m->dh_b = B;
    m->is_flag = 1;
    m->is_fixed = I;
    m->gamma_method = gamma_method;
    return m;
}

TEST(Actvty, CoefficientsByHand) {
    struct Case {
        int type;  // 2 dissolved, 4 finite solid
        int id;
        float z, dha, dhb;
        int gamma_method;
        double I;
        double log_gamma;
    };
    const Case cases[] = {
        // Davies: -A z^2 (sqrt I / (1 + sqrt I) - 0.24 I)
        {2, 1000001, 2.0f, 0.0f, 0.0f, 0, 0.01, -0.18084177454545455},
        {2, 1000001, 1.0f, 0.0f, 0.0f, 0, 0.01, -0.04521044363636364},
        {2, 1000001, 1.0f, 0.0f, 0.0f, 0, 0.1, -0.11046206986822313},
        // extended Debye-Hueckel: b I - A z^2 sqrt I / (1 + B a sqrt I)
        {2, 1000001, 1.0f, 4.0f, 0.1f, 0, 0.01, 0.1f * 0.01 - 0.044144412627708844 - 0.001},
        // with Davies asked for all, the ion size is ignored
        {2, 1000001, 1.0f, 4.0f, 0.1f, 1, 0.01, -0.04521044363636364},
        // neutral dissolved, no ion size: 0.1 I; with an ion size: b I
        {2, 1000001, 0.0f, 0.0f, 0.0f, 0, 0.01, 0.001},
        {2, 1000001, 0.0f, 3.0f, 0.2f, 0, 0.01, 0.2f * 0.01},
        // a neutral solid gets 0
        {4, 5000001, 0.0f, 0.0f, 0.0f, 0, 0.01, 0.0},
        // a charged solid follows Davies like any species
        {4, 5000001, 2.0f, 0.0f, 0.0f, 0, 0.01, -0.18084177454545455},
        // no ionic strength, no correction
        {2, 1000001, 2.0f, 4.5f, 0.0f, 0, 0.0, 0.0},
        // water, surface components and adsorbed species keep their value
        {2, 2, 0.0f, 0.0f, 0.0f, 0, 0.01, 0.5},
        {2, 813, 1.0f, 0.0f, 0.0f, 0, 0.01, 0.5},
        {2, 8110001, 1.0f, 0.0f, 0.0f, 0, 0.01, 0.5},
    };
    for (const Case& c : cases) {
        auto m = fixed_is_model(c.I, c.gamma_method);
        m->n_type(c.type) = 1;
        set_species(*m, 1, c.id, "S", 0.0, c.z);
        m->spec_dha(1) = c.dha;
        m->spec_dhb(1) = c.dhb;
        m->spec_log_gamma(1) = 0.5;  // to see what is left alone
        model::ACTVTY(*m);
        EXPECT_NEAR(m->spec_log_gamma(1), c.log_gamma, 1e-12)
            << "type " << c.type << " id " << c.id << " z " << c.z << " a " << c.dha << " I " << c.I;
        EXPECT_EQ(m->ionic_strength, c.I);
    }
}

// Na+, Cl- and SO4-2 as components, an adsorbed cation and a neutral pair.
std::unique_ptr<model::Model> computed_is_model() {
    auto m = blank_model();
    m->dh_a = A;
    m->dh_b = B;
    m->is_flag = 0;
    m->n_comp = 3;
    m->n_type(1) = 3;
    m->n_type(2) = 2;
    const int ids[] = {500, 180, 732};
    const float z[] = {1.0f, -1.0f, -2.0f};
    for (int j = 1; j <= 3; ++j) {
        m->comp_id.set(j, ids[j - 1]);
        m->comp_log_activity(j) = -3.0;
        m->comp_activity(j) = 1.0e-3;
        set_species(*m, j, ids[j - 1], "ION", 0.0, z[j - 1]);
        set_coef(*m, j, j, 1.0);
    }
    set_species(*m, 4, 8115000, "SORBED", 3.0, 1.0f);  // 1 mol/kg, never counted
    set_coef(*m, 4, 1, 1.0);
    set_species(*m, 5, 5007320, "NASO4", 1.0, -1.0f);  // 10^(1 - 3 - 3) = 1.0e-5
    set_coef(*m, 5, 1, 1.0);
    set_coef(*m, 5, 3, 1.0);
    model::POINTER(*m);
    model::KCSAVE(*m);
    return m;
}

TEST(Actvty, IonicStrengthFromTheCurrentActivities) {
    auto m = computed_is_model();
    model::ACTVTY(*m);
    // before the correction: 1e-3 each ion, 1e-5 of the pair
    EXPECT_NEAR(m->ionic_strength, 0.5 * (1e-3 + 1e-3 + 4e-3 + 1e-5), 1e-15);
    EXPECT_NEAR(m->spec_conc(5), 1.0e-5, 1e-18);
}

TEST(Actvty, IonicStrengthAboveFourFallsBackToTheEstimate) {
    auto m = computed_is_model();
    m->comp_log_activity(1) = 1.0;  // 10 mol/kg of Na+
    m->is_estimate = 0.1;
    model::ACTVTY(*m);
    EXPECT_EQ(m->ionic_strength, 0.1);
    EXPECT_NEAR(m->spec_log_gamma(1), -0.11046206986822313, 1e-12);
}

// Once the computed value has exceeded 4 molal the estimate stays until the solver gives it
// up at convergence, so that the iteration cannot flip between the two; a new problem
// starts afresh.
TEST(Actvty, TheFallbackStaysTakenUntilTheNextProblem) {
    auto m = computed_is_model();
    m->is_estimate = 7.8;
    m->comp_log_activity(1) = 1.0;  // 10 mol/kg of Na+: above 4
    model::ACTVTY(*m);
    EXPECT_EQ(m->ionic_strength, 7.8);
    EXPECT_EQ(m->is_from_totals, 'y');
    m->comp_log_activity(1) = 0.0;  // the species alone would now give less than 4
    model::ACTVTY(*m);
    EXPECT_EQ(m->ionic_strength, 7.8);
    model::INIT(*m);
    EXPECT_EQ(m->is_from_totals, 'n');
}

TEST(Actvty, RepeatedCallsSubtractOneCoefficientFromTheBase) {
    auto m = computed_is_model();
    m->comp_log_activity(1) = 1.0;  // the estimate keeps the ionic strength at 0.1
    m->is_estimate = 0.1;
    for (int call = 0; call < 3; ++call) model::ACTVTY(*m);
    EXPECT_NEAR(m->spec_logk(1), 0.0 + 0.11046206986822313, 1e-12);  // z = 1
    EXPECT_NEAR(m->spec_logk(3), 0.0 + 4 * 0.11046206986822313, 1e-12);  // z = -2
    EXPECT_NEAR(m->spec_logk(5), 1.0 + 0.11046206986822313, 1e-12);
    EXPECT_EQ(m->spec_logk(4), 3.0);  // adsorbed: no coefficient
}

// computed_is_model with a neutral pair of Na+ and Cl- of log K `logk` as species 6, whose
// concentration is left at 7 mol/kg from before.
std::unique_ptr<model::Model> with_neutral_pair(double logk) {
    auto m = computed_is_model();
    m->n_type(2) = 3;
    set_species(*m, 6, 5001800, "NACL", logk, 0.0f);
    set_coef(*m, 6, 1, 1.0);
    set_coef(*m, 6, 2, 1.0);
    m->spec_conc(6) = 7.0;
    m->n_unknown = 3;
    model::POINTER(*m);
    model::KCSAVE(*m);
    return m;
}

// A species without charge adds nothing to the ionic strength, unless its concentration
// is not a number; its concentration is brought up to date whenever it is to be seen.
TEST(Actvty, NeutralSpeciesInTheIonicStrength) {
    const double ions = 0.5 * (1e-3 + 1e-3 + 4e-3 + 1e-5);
    {
        auto m = with_neutral_pair(1.0);  // 10^(1 - 3 - 3) = 1e-5 mol/kg
        model::ACTVTY(*m);
        EXPECT_NEAR(m->ionic_strength, ions, 1e-15);
        EXPECT_EQ(m->spec_log_conc(6), -5.0);
    }
    {
        auto m = with_neutral_pair(400.0);  // 10^394: no number, and neither is 0 times it
        model::ACTVTY(*m);
        EXPECT_TRUE(std::isnan(m->ionic_strength));
    }
    struct Shown {
        const char* why;
        int debug_select;
        int zero_activity;  // unknown whose activity is 0 (the next iteration stops), 0 none
    };
    for (const Shown& c : {Shown{"debug print", 1, 0}, Shown{"zero activity", 0, 2}}) {
        auto m = with_neutral_pair(1.0);
        fio::StringSink out;
        m->io.output = &out;
        m->debug_select = c.debug_select;
        if (c.zero_activity > 0) m->comp_activity(c.zero_activity) = 0.0;
        model::ACTVTY(*m);
        EXPECT_NEAR(m->spec_conc(6), 1.0e-5, 1e-18) << c.why;
        EXPECT_NEAR(m->ionic_strength, ions, 1e-15) << c.why;
    }
}

TEST(Kcorr, WithAFixedIonicStrengthSubtractsFromTheCurrentValue) {
    auto m = fixed_is_model(0.01, 0);
    m->n_type(1) = 1;
    set_species(*m, 1, 500, "NA+", 2.0, 1.0f);
    m->spec_log_gamma(1) = -0.05;
    m->kc_base(1) = 7.0;  // not used with a fixed ionic strength
    model::KCORR(*m);
    EXPECT_NEAR(m->spec_logk(1), 2.05, 1e-14);
}

TEST(Actvty, DebugPrintOfTheCoefficients) {
    auto m = fixed_is_model(0.01, 0);
    fio::StringSink out;
    m->io.output = &out;
    m->debug_select = 1;
    m->iter = 4;
    m->n_comp = 1;
    m->n_type(1) = 1;
    m->comp_id.set(1, 500);
    m->comp_activity(1) = 1.0e-3;
    set_species(*m, 1, 500, "NA+", 0.0, 1.0f);
    m->spec_conc(1) = 2.0e-3;
    m->comp_resid(1) = -1.5e-9;
    model::ACTVTY(*m);
    ASSERT_EQ(out.records.size(), 5u);
    EXPECT_EQ(out.records[0], "0DEBUG PRINT IN SUBROUTINE ACTVTY");
    EXPECT_EQ(out.records[1], "0           XMU =    0.0100000000");
    EXPECT_EQ(out.records[2], "0     ITER =     4");
    EXPECT_EQ(out.records[4],
              "       1       500    1.000E-03       500     -0.04521    2.000E-03   -1.500E-09");
}

}  // namespace
