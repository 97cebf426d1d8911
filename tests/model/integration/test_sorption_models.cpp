// The non-electrostatic adsorption models and a composite ligand without spread, end to
// end: each is written into a problem as the builder writes it (site components, a fixed
// site, added species with their mass-balance pairs), and the sorbed amount over a range
// of totals is held against its closed form. Ionic strength fixed at 0.01 with the Davies
// equation, so that the free metal carries an activity coefficient and the sorbed species
// none.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "run_case.h"

namespace {

using integration::ProblemSpec;
using integration::Result;

constexpr int kSite = 811;      // site type 1 of surface 1
constexpr int kCadmium = 160;
constexpr int kSorbed = 8111600;  // 10000 x site + 10 x major reactant
constexpr double kIonic = 0.01;
constexpr double kSites = 1.0e-4;  // Langmuir and exchanger sites, mol/kg
constexpr double kSodium = 1.0e-3;  // the exchanger's own cation, in solution
constexpr double kLigand = 1.0e-4;

// Davies at 25 C with the model's A (0.51084), 0.24 I.
double davies_gamma(double z) {
    const double s = std::sqrt(kIonic);
    return std::pow(10.0, -0.51084 * z * z * (s / (1.0 + s) - 0.24 * kIonic));
}

// An added species of type 2 in the problem-file layout: main pairs, then the
// mass-balance pairs that override the mass balance of their components.
std::string added_species(int id, const char* name, double logk, double z,
                          const std::vector<std::pair<double, int>>& main,
                          const std::vector<std::pair<double, int>>& balance = {}) {
    char line[200];
    std::string s = "  2   1\n";
    std::snprintf(line, sizeof line, "%7d %-12s%10.4f%10.4f%8.3f%8.3f%5.2f%5.2f%5.2f%9.4f\n", id, name, 0.0, logk,
                  0.0, 0.0, z, 0.0, 0.0, 0.0);
    s += line;
    std::snprintf(line, sizeof line, "%5.2f%2d ", 0.0, static_cast<int>(main.size()));
    s += line;
    for (const auto& [c, comp] : main) {
        std::snprintf(line, sizeof line, "%7.3f %3d ", c, comp);
        s += line;
    }
    s += "\n\n";
    std::snprintf(line, sizeof line, "%1d", static_cast<int>(balance.size()));
    s += line;
    for (const auto& [c, comp] : balance) {
        std::snprintf(line, sizeof line, "%7.3f %3d ", c, comp);
        s += line;
    }
    return s + "\n";
}

ProblemSpec base(int model_name, double metal_total, int metal) {
    ProblemSpec p;
    p.options = "0010001010000";  // imbalance allowed, I fixed, Davies for all
    p.is_fixed = kIonic;
    p.adsorption = "1   1   " + std::to_string(model_name) + "\n1.000E+00    1.00 0.000 0.000 81";
    p.components = {{metal, metal_total, std::log10(metal_total) - 0.3}};
    return p;
}

// A site of infinite supply: a component fixed at activity 1.
void fixed_site(ProblemSpec& p) {
    p.components.push_back({kSite, 0.0, 0.0});
    p.blocks = {{3, {{kSite, 0.0}}}};
}

// Free concentration c of a metal of total t that satisfies t = c + s(c), s increasing.
double solve_free(double t, const std::function<double(double)>& sorbed) {
    double lo = 0.0, hi = t;
    for (int k = 0; k < 200; ++k) {
        const double mid = 0.5 * (lo + hi);
        (mid + sorbed(mid) > t ? hi : lo) = mid;
    }
    return 0.5 * (lo + hi);
}

struct Model {
    const char* name;
    int metal;                                   // the sorbing component
    std::function<ProblemSpec(double)> problem;  // the problem for a metal total
    std::function<double(double)> closed_form;   // sorbed amount (mol/kg) for a metal total
    integration::DatabaseText replaced;          // database files of the case
};

std::vector<Model> models() {
    const double g2 = davies_gamma(2.0);
    std::vector<Model> out;
    // Activity Kd: CdS = K a(Cd), site at activity 1; K = Kd x soil mass = 10^0.3.
    const double k_kd = std::pow(10.0, 0.3);
    out.push_back({"Activity Kd", kCadmium,
                   [=](double t) {
                       ProblemSpec p = base(1, t, kCadmium);
                       fixed_site(p);
                       p.added = added_species(kSorbed, "Cd-Kd", 0.3, 2.0, {{1.0, kCadmium}, {1.0, kSite}});
                       return p;
                   },
                   [=](double t) { return k_kd * g2 * t / (1.0 + k_kd * g2); }, {}});
    // Activity Langmuir: CdS = K a(Cd) [S], S + CdS = 1e-4.
    const double k_l = std::pow(10.0, 4.5);
    out.push_back({"Activity Langmuir", kCadmium,
                   [=](double t) {
                       ProblemSpec p = base(2, t, kCadmium);
                       p.components.push_back({kSite, kSites, -4.3});
                       p.added = added_species(kSorbed, "Cd-Langmuir", 4.5, 2.0, {{1.0, kCadmium}, {1.0, kSite}});
                       return p;
                   },
                   [=](double t) {
                       const double c = solve_free(t, [&](double x) { return k_l * g2 * x * kSites / (1.0 + k_l * g2 * x); });
                       return t - c;
                   },
                   {}});
    // Activity Freundlich: sorbed = K a(Cd)^0.5, the species counting one Cd in the mass
    // balance while its mass action takes half.
    const double k_f = std::pow(10.0, -1.5);
    out.push_back({"Activity Freundlich", kCadmium,
                   [=](double t) {
                       ProblemSpec p = base(3, t, kCadmium);
                       fixed_site(p);
                       p.added = added_species(kSorbed, "Cd-Freundl", -1.5, 2.0, {{0.5, kCadmium}, {1.0, kSite}},
                                               {{1.0, kCadmium}});
                       return p;
                   },
                   [=](double t) {
                       const double c = solve_free(t, [&](double x) { return k_f * std::sqrt(g2 * x); });
                       return t - c;
                   },
                   {}});
    // Ion exchange: the site component is the exchanger holding Na+; X-K = X-Na + K+ - Na+
    // with selectivity 10^0.5 (equal activity coefficients of K+ and Na+ cancel):
    // x (Na + x) = K (t - x)(CEC - x).
    const double k_x = std::pow(10.0, 0.5);
    out.push_back({"Ion exchange", 410,
                   [=](double t) {
                       ProblemSpec p = base(4, t, 410);
                       p.components.push_back({500, kSodium, -3.0});
                       p.components.push_back({kSite, kSites, -4.0});
                       p.added = added_species(8114100, "X-K", 0.5, 0.0, {{1.0, 410}, {1.0, kSite}, {-1.0, 500}});
                       return p;
                   },
                   [=](double t) {
                       const double a = 1.0 - k_x, b = kSodium + k_x * (t + kSites), c = -k_x * t * kSites;
                       return (-b + std::sqrt(b * b - 4.0 * a * c)) / (2.0 * a);
                   },
                   {}});
    // Composite ligand with no spread: one discrete constant, Cu-DOM+ = DOM + Cu+2 with
    // log K 5 (DOM and the complex both singly charged: their coefficients cancel).
    const double k_c = 1.0e5;
    const std::string complig =
        "1452310 Cu-DOM+         0.0000    5.0000   0.000   0.000 1.00 0.00 0.00  63.5460\n"
        " 0.00 2     1.000 145     1.000 231\n"
        "      0                 0.0000    0.0000   0.000   0.000 0.00 0.00 0.00   0.0000\n"
        " 0.00 0\n";
    out.push_back({"Composite ligand, sigma 0", 231,
                   [=](double t) {
                       ProblemSpec p;
                       p.options = "0010001010000";
                       p.is_fixed = kIonic;
                       p.components = {{231, t, std::log10(t) - 0.3}, {145, kLigand, -4.3}};
                       return p;
                   },
                   [=](double t) {
                       const double c = solve_free(t, [&](double x) { return k_c * g2 * x * kLigand / (1.0 + k_c * g2 * x); });
                       return t - c;
                   },
                   {{"COMPLIG.DBS", complig}}});
    return out;
}

// Amount of a component held in adsorbed or composite-ligand species (mass balance).
double bound_amount(const Result& r, int comp) {
    double s = 0.0;
    for (const auto& [id, conc] : r.molality) {
        const bool bound = (id >= 8110000 && id <= 8599999) || (id >= 1450000 && id <= 1499999);
        auto it = r.coef.find(id);
        if (bound && it != r.coef.end() && it->second.count(comp)) s += it->second.at(comp) * conc;
    }
    return s;
}

using SorptionModels = integration::DatabaseTest;

TEST_F(SorptionModels, SorbedAmountsFollowTheirClosedForms) {
    const double totals[] = {1.0e-7, 1.0e-6, 1.0e-5, 1.0e-4, 1.0e-3};
    for (const Model& model : models()) {
        std::vector<double> sorbed, activity;
        for (double t : totals) {
            const Result r = integration::run_problem(integration::problem_text(model.problem(t)),
                                                      {{model.metal, t}}, model.replaced);
            ASSERT_EQ(r.status, 0) << model.name << " " << t << "\n" << r.report;
            for (const auto& [id, err] : r.balance_error) EXPECT_LT(err, 1e-4) << model.name << " " << t;
            const double s = bound_amount(r, model.metal);
            EXPECT_NEAR(s / model.closed_form(t), 1.0, 5e-4) << model.name << ", total " << t;
            sorbed.push_back(s);
            activity.push_back(r.log_activity.at(model.metal));
        }
        std::printf("%-26s sorbed fraction %.4f at 1e-7 .. %.4f at 1e-3\n", model.name, sorbed.front() / totals[0],
                    sorbed.back() / totals[4]);
        if (std::string(model.name) == "Activity Langmuir") {
            EXPECT_GT(sorbed.back() / kSites, 0.9);  // the sites are nearly full
        }
        if (std::string(model.name) == "Activity Freundlich") {
            EXPECT_NEAR((std::log10(sorbed[1]) - std::log10(sorbed[0])) / (activity[1] - activity[0]), 0.5, 1e-3);
        }
    }
}

}  // namespace
