// Natural organic matter (DOM, component 145) from the shipped COMPLIG.DBS: copper binding
// over pH and ligand total, against the discrete four-site calculation from the humic
// constants the parameter set is derived from, and DOM in an ordinary water.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "run_case.h"

namespace {

using integration::ProblemSpec;
using integration::Result;

constexpr int kDom = 145;
constexpr int kCopper = 231;
constexpr int kCuDom = 1452310;
constexpr int kCaDom = 1451500;
constexpr double kCopperTotal = 1.0e-6;

using NaturalOrganicMatter = integration::DatabaseTest;

// Cu bound by four discrete type-A sites, each a quarter of `sites`: proton constants
// 1.59, 2.70, 3.82, 4.93, copper exchange constant -0.63 at each (humic-sites.dat), free
// Cu+2 the only other copper species, activity coefficients 1. Solved for free Cu.
double discrete_bound_fraction(double sites, double ph) {
    const double proton_logk[] = {1.59, 2.70, 3.82, 4.93};
    const double h = std::pow(10.0, -ph);
    const auto bound = [&](double cu) {
        double b = 0.0;
        for (double pk : proton_logk) {
            const double k_cu = std::pow(10.0, pk - 0.63);
            b += 0.25 * sites * k_cu * cu / (1.0 + std::pow(10.0, pk) * h + k_cu * cu);
        }
        return b;
    };
    double lo = -30.0, hi = std::log10(kCopperTotal);
    for (int k = 0; k < 200; ++k) {
        const double mid = 0.5 * (lo + hi);
        const double cu = std::pow(10.0, mid);
        (cu + bound(cu) > kCopperTotal ? hi : lo) = mid;
    }
    return bound(std::pow(10.0, lo)) / kCopperTotal;
}

// Cu 1e-6 and DOM sites at a fixed pH, ionic strength fixed at 0; the copper hydrolysis
// species are excluded so that only the binding model differs from the discrete sites.
ProblemSpec copper_and_dom(double sites, double ph) {
    ProblemSpec p;
    p.options = "0010001000000";
    p.components = {{330, 0.0, -ph}, {kCopper, kCopperTotal, -6.0}, {kDom, sites, std::log10(sites)}};
    p.blocks = {{3, {{330, ph}}},
                {6, {{2313300}, {2313301}, {2313302}, {2313303}, {2313304}}}};
    return p;
}

TEST_F(NaturalOrganicMatter, CopperBindingRisesWithPhAndLigandAndAgreesWithDiscreteSitesAtLowPh) {
    const double sites[] = {1.0e-5, 1.0e-4, 1.0e-3};
    const double ph[] = {4.0, 5.0, 6.0, 7.0, 8.0};
    std::vector<double> previous_total(5, -1.0);
    std::printf("bound Cu fraction, Gaussian minus four discrete sites:\n  sites      ");
    for (double x : ph) std::printf("   pH %.0f ", x);
    std::printf("\n");
    for (double s : sites) {
        std::printf("  %.1e  ", s);
        double previous = -1.0;
        for (int k = 0; k < 5; ++k) {
            const Result r = integration::run_problem(integration::problem_text(copper_and_dom(s, ph[k])),
                                                      {{kCopper, kCopperTotal}, {kDom, s}});
            ASSERT_EQ(r.status, 0) << r.report;
            for (const auto& [id, err] : r.balance_error) EXPECT_LT(err, 1e-4) << "component " << id;
            const double bound = r.molality.at(kCuDom) / kCopperTotal;
            const double discrete = discrete_bound_fraction(s, ph[k]);
            std::printf("  %+.3f ", bound - discrete);
            EXPECT_GT(bound, previous) << "sites " << s << ", pH " << ph[k];
            EXPECT_GT(bound, previous_total[k]) << "sites " << s << ", pH " << ph[k];
            if (ph[k] <= 5.0) { EXPECT_NEAR(bound, discrete, 0.05) << "sites " << s << ", pH " << ph[k]; }
            previous = bound;
            previous_total[k] = bound;
        }
        std::printf("\n");
    }
}

// DOM in the river water (ionic strength computed, pH 7.8): the problem converges, the
// ligand's mass balance closes, copper and calcium are bound, and the free copper falls
// below that of the same water without DOM (where carbonate complexes hold most of it).
TEST_F(NaturalOrganicMatter, UsableInAnOrdinaryWater) {
    ProblemSpec p;
    p.components = {{330, 0.0, -7.8},    {150, 1.0e-3, -3.0}, {460, 4.0e-4, -3.4},
                    {500, 5.0e-4, -3.3}, {180, 6.0e-4, -3.2}, {732, 3.0e-4, -3.5},
                    {140, 2.0e-3, -5.2}, {kCopper, 1.0e-6, -7.0}};
    p.blocks = {{3, {{330, 7.8}}}};
    const Result without = integration::run_problem(integration::problem_text(p), {});
    p.components.push_back({kDom, 1.0e-4, -4.5});
    const Result r = integration::run_problem(integration::problem_text(p),
                                              {{kDom, 1.0e-4}, {kCopper, 1.0e-6}, {150, 1.0e-3}});
    ASSERT_EQ(without.status, 0) << without.report;
    ASSERT_EQ(r.status, 0) << r.report;
    for (const auto& [id, err] : r.balance_error) EXPECT_LT(err, 1e-4) << "component " << id;
    EXPECT_GT(r.molality.at(kCuDom), 0.0);
    EXPECT_GT(r.molality.at(kCaDom), 0.0);
    std::printf("DOM 1e-4 in the river water: %.4f of Cu bound, log a(Cu+2) %.4f (without DOM %.4f)\n",
                r.molality.at(kCuDom) / 1.0e-6, r.log_activity.at(kCopper), without.log_activity.at(kCopper));
    EXPECT_LT(r.log_activity.at(kCopper), without.log_activity.at(kCopper) - 0.002);
    EXPECT_NE(r.report.find("Cu-DOM+"), std::string::npos);
}

}  // namespace
