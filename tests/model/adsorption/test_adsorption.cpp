// The electrostatic adsorption operations: set-up constants, charges and potentials, the
// diffuse-layer residual term, the Newton terms and the parameters block of the report.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/ops.h"

namespace {

using model::Model;

// Values at 298.16 K with R = 8.314 J/(mol K) and F = 96487 C/mol, worked by hand.
constexpr double THETA_25 = 0.025691567154124392;   // R T / F, V
constexpr double LAMBDA_25 = 0.05915701954474229;   // ln(10) R T / F, V
constexpr double KAPPA_25 = 19.461638793791238;     // F / (2 R T), 1/V
constexpr double A_25 = 0.117388;                   // diffuse-layer coefficient at 25 C

// Surfaces in slots 1 and 3 (slot 2 empty): components 811, 813, 814, 815 at positions
// 1 .. 4 and 831, 833, 834, 835 at 5 .. 8. a S / F is 0.001 for slot 1 and 0.002 for slot 3.
std::unique_ptr<Model> two_surfaces(int ads_class) {
    auto m = std::make_unique<Model>();
    m->tiny = 1.0e-30;
    m->ads_class = ads_class;
    m->temp_c = 25.0;
    m->temp_k = 298.16;
    m->dl_coef = A_25;
    m->ionic_strength = 0.01;
    const int ids[] = {811, 813, 814, 815, 831, 833, 834, 835};
    m->n_comp = 8;
    m->n_unknown = 8;
    for (int j = 1; j <= 8; ++j) {
        m->comp_id.set(j, ids[j - 1]);
        m->comp_activity(j) = 1.0;
        m->comp_log_activity(j) = 0.0;
        m->comp_total(j) = 99.0;  // whatever the problem gave: to be overwritten
    }
    m->surf_solid(1) = 1.0;
    m->surf_area(1) = 96.487;
    m->surf_solid(3) = 2.0;
    m->surf_area(3) = 96.487;
    m->surf_c1(1) = m->surf_c1(3) = 1.0;
    m->surf_c2(1) = m->surf_c2(3) = 0.2;
    model::ADSSETUP(*m);
    return m;
}

void set_log_activity(Model& m, int j, double log_x) {
    m.comp_log_activity(j) = log_x;
    m.comp_activity(j) = std::pow(10.0, log_x);
}

TEST(AdsSetup, ConstantsConversionAndPotentialComponents) {
    auto m = two_surfaces(3);
    EXPECT_NEAR(m->ads_theta, THETA_25, 1e-15);
    EXPECT_NEAR(m->ads_lambda, LAMBDA_25, 1e-15);
    EXPECT_NEAR(m->ads_kappa, KAPPA_25, 1e-11);
    EXPECT_NEAR(m->ads_g(1), 0.001, 1e-15);
    EXPECT_NEAR(m->ads_g(3), 0.002, 1e-15);
    EXPECT_EQ(m->ads_p0(1), 2);
    EXPECT_EQ(m->ads_pb(1), 3);
    EXPECT_EQ(m->ads_pd(1), 4);
    EXPECT_EQ(m->surf_psid_comp(1), 4);
    EXPECT_EQ(m->ads_p0(3), 6);
    EXPECT_EQ(m->surf_psid_comp(3), 8);
    EXPECT_EQ(m->ads_g(2), 0.0);  // the empty slot
    EXPECT_EQ(m->ads_p0(2), 0);
    EXPECT_EQ(m->surf_psid_comp(2), 0);
}

TEST(AdsSetup, ThermalConstantsOnlyAtTheFirstPassAndNoOuterPlanesOutsideTheTripleLayer) {
    auto m = two_surfaces(2);
    EXPECT_EQ(m->ads_pb(1), 0);
    EXPECT_EQ(m->ads_pd(1), 0);
    EXPECT_EQ(m->surf_psid_comp(1), 0);
    m->iter = 4;  // a later pass of the same problem
    m->temp_k = 350.0;
    m->surf_solid(1) = 3.0;
    model::ADSSETUP(*m);
    EXPECT_NEAR(m->ads_lambda, LAMBDA_25, 1e-15);
    EXPECT_NEAR(m->ads_g(1), 0.003, 1e-15);  // the conversion is renewed at every pass
}

TEST(AdsCharge, ConstantCapacitance) {
    struct Case { double log_x, c1, psi0; };
    const Case cases[] = {
        {0.0, 1.0, 0.0},              // activity 1: no potential, no charge
        {-1.0, 1.2, LAMBDA_25},       // one decade below 1: psi0 = Lambda
        {2.0, 0.5, -2.0 * LAMBDA_25},
    };
    for (const Case& c : cases) {
        auto m = two_surfaces(2);
        m->surf_c1(1) = c.c1;
        set_log_activity(*m, 2, c.log_x);
        model::ADSCHRG(*m);
        EXPECT_NEAR(m->surf_psi0(1), c.psi0, 1e-14) << c.log_x;
        EXPECT_NEAR(m->surf_sig0(1), c.c1 * c.psi0, 1e-14) << c.log_x;
        EXPECT_NEAR(m->comp_total(2), 0.001 * c.c1 * c.psi0, 1e-16) << c.log_x;
        EXPECT_EQ(m->comp_total(3), 99.0);  // not a potential of this model
    }
}

TEST(AdsCharge, DiffuseLayerAtTwentyFiveDegreesAndIonicStrengthOneHundredth) {
    // sigma0 = A sqrt(I) sinh(kappa psi0) = 0.0117388 sinh(kappa psi0); kappa psi0 is
    // -(ln 10 / 2) log X, so sinh is (10^(d/2) - 10^(-d/2)) / 2 for d = -log X.
    struct Case { double log_x, sig0; };
    const Case cases[] = {
        {0.0, 0.0},
        {-1.0, 0.0117388 * 1.4230249470757708},  // (sqrt 10 - 1/sqrt 10) / 2
        {-2.0, 0.0117388 * 4.95},                // (10 - 0.1) / 2
        {2.0, -0.0117388 * 4.95},
    };
    for (const Case& c : cases) {
        auto m = two_surfaces(4);
        set_log_activity(*m, 6, c.log_x);  // slot 3
        model::ADSCHRG(*m);
        EXPECT_NEAR(m->surf_sig0(3), c.sig0, 1e-10) << c.log_x;
        EXPECT_NEAR(m->comp_total(6), 0.002 * c.sig0, 1e-13) << c.log_x;
        EXPECT_NEAR(m->comp_total(2), 0.0, 1e-20);  // slot 1 at activity 1
    }
}

// Slot 1 at psi0 = 2 Lambda, psib = Lambda / 2, psid = -Lambda / 2 with C1 = 1, C2 = 0.2.
void tilt_triple_layer(Model& m) {
    set_log_activity(m, 2, -2.0);
    set_log_activity(m, 3, -0.5);
    set_log_activity(m, 4, 0.5);
}

TEST(AdsCharge, TripleLayerChargesBalance) {
    auto m = two_surfaces(3);
    tilt_triple_layer(*m);
    model::ADSCHRG(*m);
    EXPECT_NEAR(m->surf_psi0(1), 2.0 * LAMBDA_25, 1e-14);
    EXPECT_NEAR(m->surf_psib(1), 0.5 * LAMBDA_25, 1e-14);
    EXPECT_NEAR(m->surf_psid(1), -0.5 * LAMBDA_25, 1e-14);
    EXPECT_NEAR(m->surf_sig0(1), 1.5 * LAMBDA_25, 1e-14);
    EXPECT_NEAR(m->surf_sigd(1), -0.2 * LAMBDA_25, 1e-14);
    EXPECT_NEAR(m->surf_sigb(1), -1.3 * LAMBDA_25, 1e-14);
    EXPECT_NEAR(m->comp_total(2), 0.001 * 1.5 * LAMBDA_25, 1e-16);
    EXPECT_NEAR(m->comp_total(3), -0.001 * 1.3 * LAMBDA_25, 1e-16);
    EXPECT_NEAR(m->comp_total(4), -0.001 * 0.2 * LAMBDA_25, 1e-16);
    for (int k : {1, 3})
        EXPECT_NEAR(m->surf_sig0(k) + m->surf_sigb(k) + m->surf_sigd(k), 0.0, 1e-16) << k;
}

TEST(AdsDiff, ConvergedTripleLayerStateClosesEveryPlane) {
    // A converged state made by hand: the adsorbed species carry, per litre, the charges
    // g sigma0 and g sigmab in the 0- and b-plane, and in the d-plane the capacitor charge
    // plus the diffuse charge g A sqrt(I) sinh(kappa psid), with
    // sinh(kappa psid) = (10^(-1/4) - 10^(1/4)) / 2 = -0.6079690 for psid = -Lambda / 2.
    const double g = 0.001, lam = LAMBDA_25;
    const double diffuse = g * 0.0117388 * (-0.6079690424242868);
    const double species_charge[] = {g * 1.5 * lam, g * -1.3 * lam, g * -0.2 * lam + diffuse};
    auto m = two_surfaces(3);
    tilt_triple_layer(*m);
    model::ADSCHRG(*m);
    for (int p = 0; p < 3; ++p) m->comp_resid(2 + p) = species_charge[p] - m->comp_total(2 + p);
    model::ADSDIFF(*m);
    for (int p = 0; p < 3; ++p) EXPECT_NEAR(m->comp_resid(2 + p), 0.0, 1e-15) << p;
    EXPECT_NEAR(m->surf_sig0(1) + m->surf_sigb(1) + m->surf_sigd(1), 0.0, 1e-16);
}

// Residuals of the potential components with no adsorbed species: -T(p), and for the
// triple layer the diffuse-layer term.
std::vector<double> potential_residuals(Model& m) {
    model::ADSCHRG(m);
    for (int j = 1; j <= m.n_comp; ++j) m.comp_resid(j) = -m.comp_total(j);
    model::ADSDIFF(m);
    std::vector<double> y(9, 0.0);
    for (int j = 1; j <= m.n_comp; ++j) y[j] = m.comp_resid(j);
    return y;
}

TEST(AdsJacob, TermsAreTheDerivativesOfTheChargeBalances) {
    for (int cls : {2, 3, 4}) {
        auto m = two_surfaces(cls);
        const double log_x[] = {0.0, -1.3, -0.4, 0.7, 0.0, 0.9, 0.2, -0.6};
        for (int j = 1; j <= 8; ++j) set_log_activity(*m, j, log_x[j - 1]);
        model::ADSCHRG(*m);
        model::ADSJACOB(*m);
        for (int c = 1; c <= 8; ++c) {
            const double x = m->comp_activity(c), h = 1e-6 * x;
            set_log_activity(*m, c, std::log10(x + h));
            const std::vector<double> up = potential_residuals(*m);
            set_log_activity(*m, c, std::log10(x - h));
            const std::vector<double> down = potential_residuals(*m);
            set_log_activity(*m, c, std::log10(x));
            for (int r = 1; r <= 8; ++r) {
                const double numeric = (up[r] - down[r]) / (2.0 * h);
                EXPECT_NEAR(m->jacobian(r, c), numeric, 1e-7 * (std::fabs(numeric) + 1e-4))
                    << "class " << cls << " Z(" << r << "," << c << ")";
            }
        }
    }
}

TEST(AdsOperations, NothingHappensWithoutAnElectrostaticModel) {
    for (int cls : {0, 1}) {
        auto m = two_surfaces(cls);
        set_log_activity(*m, 2, -1.0);
        m->comp_resid(4) = 0.5;
        fio::StringSink out;
        m->io.output = &out;
        model::ADSCHRG(*m);
        model::ADSDIFF(*m);
        model::ADSJACOB(*m);
        model::ADSPRINT(*m);
        EXPECT_EQ(m->comp_total(2), 99.0) << cls;
        EXPECT_EQ(m->comp_resid(4), 0.5) << cls;
        EXPECT_EQ(m->jacobian(2, 2), 0.0) << cls;
        EXPECT_TRUE(out.records.empty()) << cls;
    }
}

TEST(AdsOperations, MissingPotentialComponentLeavesTheSlotAlone) {
    auto m = two_surfaces(3);
    m->n_comp = 6;  // 834 and 835 of slot 3 are not in the problem
    m->n_unknown = 6;
    model::ADSSETUP(*m);
    set_log_activity(*m, 6, -1.0);
    model::ADSCHRG(*m);
    model::ADSJACOB(*m);
    EXPECT_EQ(m->comp_total(6), 99.0);
    EXPECT_EQ(m->jacobian(6, 6), 0.0);
    EXPECT_NE(m->jacobian(2, 2), 0.0);  // slot 1 is complete
}

std::vector<std::string> block(const char* heading) {
    return {"", "", heading};
}

TEST(AdsPrint, ParametersOfTheSurfacesInUse) {
    auto m = two_surfaces(3);
    m->surf_psi0(1) = 0.05;
    m->surf_sig0(1) = -0.0125;
    m->surf_psib(1) = 0.123456789;
    m->surf_sigb(1) = 0.0;
    m->surf_psid(1) = -0.0625;
    m->surf_sigd(1) = 1.5;
    m->surf_psi0(3) = m->surf_sig0(3) = m->surf_psib(3) = 0.0;
    m->surf_sigb(3) = m->surf_psid(3) = m->surf_sigd(3) = 0.0;
    m->surf_area(3) = 12.5;
    fio::StringSink out;
    m->io.output = &out;
    model::ADSPRINT(*m);
    std::vector<std::string> want = block(" ******** TRIPLE LAYER ADSORPTION MODEL ********");
    const std::vector<std::string> slot1 = {
        "", "", "  **** Parameters For Adsorbent Number 1 ****",
        "   Electrostatic Variables:  psi0 = 0.050000     sig0 = -.012500",
        "                             psib = 0.123457     sigb = 0.000000",
        "                             psid = -.062500     sigd = 1.500000",
        "   Adsorbent Concentration (g/l):   1.000",
        "   Specific Surface Area (sq. meters/g):   96.49",
    };
    const std::vector<std::string> slot3 = {
        "", "", "  **** Parameters For Adsorbent Number 3 ****",
        "   Electrostatic Variables:  psi0 = 0.000000     sig0 = 0.000000",
        "                             psib = 0.000000     sigb = 0.000000",
        "                             psid = 0.000000     sigd = 0.000000",
        "   Adsorbent Concentration (g/l):   2.000",
        "   Specific Surface Area (sq. meters/g):   12.50",
    };
    want.insert(want.end(), slot1.begin(), slot1.end());
    want.insert(want.end(), slot3.begin(), slot3.end());
    EXPECT_EQ(out.records, want);
}

TEST(AdsPrint, HeadingsAndOuterPlanesOfTheOneLayerModels) {
    struct Case { int cls; const char* heading; };
    const Case cases[] = {
        {2, " **** CONSTANT CAPACITANCE ADSORPTION MODEL ****"},
        {4, " ******* DIFFUSE LAYER ADSORPTION MODEL ********"},
    };
    for (const Case& c : cases) {
        auto m = two_surfaces(c.cls);
        m->surf_solid(3) = 0.0;
        m->surf_psi0(1) = 0.1;
        m->surf_psib(1) = 0.3;  // left from an earlier triple-layer problem
        m->surf_sigd(1) = 0.4;
        fio::StringSink out;
        m->io.output = &out;
        model::ADSPRINT(*m);
        ASSERT_EQ(out.records.size(), 11u) << c.cls;
        EXPECT_EQ(out.records[2], c.heading);
        EXPECT_EQ(out.records[6], "   Electrostatic Variables:  psi0 = 0.100000     sig0 = 0.000000");
        EXPECT_EQ(out.records[7], "                             psib = 0.000000     sigb = 0.000000");
        EXPECT_EQ(out.records[8], "                             psid = 0.000000     sigd = 0.000000");
    }
}

}  // namespace
