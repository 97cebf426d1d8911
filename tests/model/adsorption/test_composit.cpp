// Composite-ligand species: the 32-point Gauss-Hermite rule, the averaged concentration and
// its Newton terms.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "model/input/gauss_hermite.h"
#include "model/ops.h"

namespace {

using model::Model;

const double SQRT_PI = std::sqrt(std::acos(-1.0));
// With no spread the rule's single-precision weights still sum to sqrt(pi) only to this.
const double kWeightAccuracy = 6e-8;

TEST(GaussHermite, NodesAreOrderedSymmetricAndEndAtTheKnownLargestNode) {
    const model::GaussHermite& r = model::gauss_hermite32();
    // The rule is held to single precision: the largest node is the single value 7.125813961.
    EXPECT_EQ(r.x[0], static_cast<double>(7.125813961f));
    for (int p = 0; p < 32; ++p) {
        EXPECT_EQ(r.x[p], static_cast<double>(static_cast<float>(r.x[p]))) << p;
        EXPECT_EQ(r.w[p], static_cast<double>(static_cast<float>(r.w[p]))) << p;
        EXPECT_DOUBLE_EQ(r.x[p], -r.x[31 - p]) << p;
        EXPECT_DOUBLE_EQ(r.w[p], r.w[31 - p]) << p;
        EXPECT_GT(r.w[p], 0.0) << p;
        if (p > 0) {
            EXPECT_LT(r.x[p], r.x[p - 1]) << p;
        }
    }
}

TEST(GaussHermite, ReproducesTheGaussianMoments) {
    // Exact for polynomials up to degree 63: the integral of x^(2k) exp(-x^2) is
    // Gamma(k + 1/2); odd moments vanish. Nodes and weights carry single precision
    // (relative 6e-8 each), so x^(2k) w is good to about (2k + 1) 6e-8.
    const model::GaussHermite& r = model::gauss_hermite32();
    for (int k = 0; k <= 31; ++k) {
        double even = 0.0, odd = 0.0, scale = 0.0;
        for (int p = 0; p < 32; ++p) {
            const double t = r.w[p] * std::pow(r.x[p], 2 * k);
            even += t;
            odd += t * r.x[p];
            scale += std::fabs(t * r.x[p]);
        }
        const double exact = std::tgamma(k + 0.5);
        EXPECT_NEAR(even / exact, 1.0, (2 * k + 1) * 6e-8) << "k = " << k;
        EXPECT_NEAR(odd / scale, 0.0, 1e-13) << "k = " << k;
    }
    double sum = 0.0;
    for (double w : r.w) sum += w;
    EXPECT_NEAR(sum, SQRT_PI, SQRT_PI * 6e-8);
}

// Components: 1 ligand 145, 2 H+ (330), 3 Cu (231). Type-1 species with the same IDs; the
// ligand species 1450000 (ligand + Cu) and 1450001 (ligand + 2 H+) follow as type 2.
// Free Cu at log activity -6, H+ at -4, ligand total 1e-3.
std::unique_ptr<Model> two_ligand_species() {
    auto m = std::make_unique<Model>();
    m->tiny = 1.0e-30;
    m->n_comp = 3;
    m->n_unknown = 3;
    const int comps[] = {145, 330, 231};
    for (int j = 1; j <= 3; ++j) {
        m->comp_id.set(j, comps[j - 1]);
        m->spec_id.set(j, comps[j - 1]);
        m->stoich(j, j) = 1.0;
    }
    m->comp_total(1) = 1.0e-3;
    m->spec_log_conc(2) = -4.0;
    m->spec_log_conc(3) = -6.0;
    m->spec_conc(2) = 1.0e-4;
    m->spec_conc(3) = 1.0e-6;
    m->spec_log_conc(1) = -3.5;
    m->spec_conc(1) = std::pow(10.0, -3.5);
    m->n_type(1) = 3;
    m->n_type(2) = 2;
    m->spec_id.set(4, 1450000);
    m->stoich(4, 1) = 1.0;
    m->stoich(4, 3) = 1.0;
    m->spec_id.set(5, 1450001);
    m->stoich(5, 1) = 1.0;
    m->stoich(5, 2) = 2.0;
    m->n_lig = 2;
    m->n_lig_comp = 2;
    m->lig_comp_id(1) = 231;
    m->lig_comp_id(2) = 330;
    m->lig_id(1) = 1450000;
    m->lig_logk(1) = 5.0;  // conditional log K 5 - 6 = -1
    m->lig_coef(1, 1) = 1.0f;
    m->lig_ncoef(1) = 1;
    m->lig_coef_list(1, 1) = 1;
    m->lig_id(2) = 1450001;
    m->lig_logk(2) = 8.0;  // conditional log K 8 - 2 * 4 = 0
    m->lig_coef(2, 2) = 2.0f;
    m->lig_ncoef(2) = 1;
    m->lig_coef_list(2, 1) = 2;
    return m;
}

double composit_conc(Model& m, int i) {
    double log_c = 0.0;
    model::COMPOSIT(m, i, log_c);
    return std::pow(10.0, log_c);
}

// The mean over a normal log K shift of standard deviation sigma of the bound share,
// by the trapezoidal rule on a fine grid.
double normal_mean_of_share(double total, double w, double w_sum, double sigma) {
    const int n = 200000;
    const double lo = -12.0 * sigma, step = 24.0 * sigma / n;
    double sum = 0.0;
    for (int s = 0; s <= n; ++s) {
        const double e = lo + s * step;
        const double pdf = std::exp(-0.5 * e * e / (sigma * sigma)) / (sigma * std::sqrt(2.0) * SQRT_PI);
        const double share = total * w * std::pow(10.0, e) / (1.0 + std::pow(10.0, e) * w_sum);
        sum += (s == 0 || s == n ? 0.5 : 1.0) * pdf * share;
    }
    return sum * step;
}

TEST(Composit, NoSpreadIsOneDiscreteConstant) {
    // W = 0.1 and 1: c = T W / (1 + 0.1 + 1).
    auto m = two_ligand_species();
    m->lig_sigma = 0.0;
    EXPECT_NEAR(composit_conc(*m, 4) / (1.0e-3 * 0.1 / 2.1), 1.0, kWeightAccuracy);
    EXPECT_NEAR(composit_conc(*m, 5) / (1.0e-3 * 1.0 / 2.1), 1.0, kWeightAccuracy);
}

TEST(Composit, TheLastLigandComponentOfTheSpeciesGivesTheTotal) {
    auto m = two_ligand_species();
    m->n_comp = 4;
    m->comp_id.set(4, 146);
    m->comp_total(4) = 2.0e-3;
    m->stoich(4, 4) = 1.0;
    EXPECT_NEAR(composit_conc(*m, 4) / (2.0e-3 * 0.1 / 2.1), 1.0, kWeightAccuracy);
    m->stoich(4, 4) = -1.0;  // only positive coefficients name the ligand
    EXPECT_NEAR(composit_conc(*m, 4) / (1.0e-3 * 0.1 / 2.1), 1.0, kWeightAccuracy);
}

TEST(Composit, SpeciesOfOneLigandShareItsTotal) {
    for (double sigma : {0.0, 0.5, 2.0}) {
        auto m = two_ligand_species();
        m->lig_sigma = sigma;
        const double c1 = composit_conc(*m, 4), c2 = composit_conc(*m, 5);
        EXPECT_GT(c1, 0.0) << sigma;
        EXPECT_LT(c1 + c2, 1.0e-3) << sigma;
    }
}

TEST(Composit, SpreadAveragesTheShareOverTheNormalDistribution) {
    // The 32-point rule is exact only for polynomials; the share has poles at a distance
    // pi / (sqrt(2) sigma ln 10) from the real axis, so its error grows with sigma (about
    // 4e-5 at sigma 1.5 and 1.3e-3 at sigma 3 for these constants).
    struct Case { double sigma; int species; double w, tolerance; };
    const Case cases[] = {
        {0.5, 4, 0.1, 1e-7}, {1.5, 4, 0.1, 1e-4}, {1.5, 5, 1.0, 1e-4}, {3.0, 5, 1.0, 2e-3}};
    for (const Case& c : cases) {
        auto m = two_ligand_species();
        m->lig_sigma = c.sigma;
        const double want = normal_mean_of_share(1.0e-3, c.w, 1.1, c.sigma);
        EXPECT_NEAR(composit_conc(*m, c.species) / want, 1.0, c.tolerance) << c.sigma;
    }
}

TEST(Composit, ActivityCoefficientsCorrectTheConstants) {
    // G = 5 - (-0.2) + (-0.1) = 5.1; A = 5.1 + (-6 - 0.3) = -1.2 for the Cu species;
    // the H+ species: 8 - 0 - 0.1 + 2 (-4 + 0.05) = 0.0.
    auto m = two_ligand_species();
    m->spec_log_gamma(4) = -0.2;
    m->spec_log_gamma(1) = -0.1;
    m->spec_log_gamma(3) = -0.3;
    m->spec_log_gamma(2) = 0.05;
    const double w1 = std::pow(10.0, -1.2), w2 = 1.0;
    EXPECT_NEAR(composit_conc(*m, 4) / (1.0e-3 * w1 / (1.0 + w1 + w2)), 1.0, kWeightAccuracy);
}

TEST(Composit, SpeciesWithoutOtherComponentsHasTheMeanConstant) {
    auto m = two_ligand_species();
    m->lig_ncoef(1) = 0;  // W = 10^G = 10^5
    EXPECT_NEAR(composit_conc(*m, 4) / (1.0e-3 * 1.0e5 / (1.0 + 1.0e5 + 1.0)), 1.0, kWeightAccuracy);
}

TEST(Composit, VerySmallConcentrationKeepsItsLogarithm) {
    auto m = two_ligand_species();
    m->lig_ncoef(1) = 0;
    m->lig_logk(1) = -120.0;  // W = 1e-120: c = 1e-3 * 1e-120 / 2 = 5e-124
    double log_c = 0.0;
    model::COMPOSIT(*m, 4, log_c);
    EXPECT_NEAR(log_c, std::log10(5.0) - 124.0, 1e-6);
}

TEST(Composit, NoLigandTotalGivesTheFloorAndNoNewtonTerms) {
    auto m = two_ligand_species();
    m->comp_total(1) = 0.0;
    double log_c = 0.0;
    model::COMPOSIT(*m, 4, log_c);
    EXPECT_EQ(log_c, -100.0);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) EXPECT_EQ(m->jacobian(r, c), 0.0);
}

TEST(Composit, NewtonTermsOfAnOrdinaryComplex) {
    // Species 1450002: ligand + Cu + 2 H+. Z(Cu, Cu) += c / a(Cu), Z(Cu, H) += 2 c / a(H),
    // Z(H, Cu) += 2 c / a(Cu), Z(H, H) += 4 c / a(H); the ligand row and column get nothing.
    auto m = two_ligand_species();
    m->lig_ncoef(2) = 2;
    m->lig_coef(2, 1) = 1.0f;
    m->lig_coef_list(2, 1) = 1;
    m->lig_coef_list(2, 2) = 2;
    m->spec_log_gamma(2) = -0.1;  // a(H) = 10^-4.1
    m->jacobian(2, 2) = 1.0e-5;   // the general terms already there
    double log_c = 0.0;
    model::COMPOSIT(*m, 5, log_c);
    const double c = std::pow(10.0, log_c);
    const double a_cu = 1.0e-6, a_h = std::pow(10.0, -4.1);
    EXPECT_NEAR(m->jacobian(3, 3) / (c / a_cu), 1.0, 1e-12);
    EXPECT_NEAR(m->jacobian(3, 2) / (2.0 * c / a_h), 1.0, 1e-12);
    EXPECT_NEAR(m->jacobian(2, 3) / (2.0 * c / a_cu), 1.0, 1e-12);
    EXPECT_NEAR((m->jacobian(2, 2) - 1.0e-5) / (4.0 * c / a_h), 1.0, 1e-12);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(m->jacobian(1, k), 0.0);
        EXPECT_EQ(m->jacobian(k, 1), 0.0);
    }
}

}  // namespace
