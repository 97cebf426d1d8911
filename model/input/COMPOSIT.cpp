// COMPOSIT: concentration of a composite-ligand species, averaged over the Gaussian
// distribution of its log K, and its terms of the Newton matrix.
//   1. The ligand component of the species (the last of IDs 145 .. 149 in its mass balance)
//      and its total T; the species' entry in the ligand table.
//   2. Conditional constants W(m) of all ligand species: mean log K corrected by the
//      activity coefficients of species and free ligand, plus the log activities of their
//      other components.
//   3. c = T W(l) / sqrt(pi) * sum over the 32 Gauss-Hermite points of
//      w(p) / (10^(-sqrt(2) sigma x(p)) + sum W).
//   4. Newton terms of an ordinary complex with the species' other components.
//   5. log10 c; a species without ligand total (or whose concentration underflows to 0)
//      gets the floor -100 of the log concentrations.
#include <algorithm>
#include <cmath>

#include "model/input/gauss_hermite.h"
#include "model/ops.h"

namespace model {

namespace {

constexpr int LIGAND_ID_FIRST = 145;
constexpr int LIGAND_ID_LAST = 149;
constexpr double LOG_CONC_FLOOR = -100.0;
constexpr double SQRT_PI = 1.7724538509055160273;

// The last component of IDs 145 .. 149 with a positive coefficient in species i; 0 if none.
int ligand_component(const Model& m, int i) {
    int found = 0;
    for (int j = 1; j <= m.n_comp; ++j)
        if (m.comp_id(j) >= LIGAND_ID_FIRST && m.comp_id(j) <= LIGAND_ID_LAST && m.stoich(i, j) > 0.0)
            found = j;
    return found;
}

// Entries of the ligand table and of one species' coefficient list, within their capacities.
int ligand_count(const Model& m) { return std::min(m.n_lig, MAXLIG); }
int coef_count(const Model& m, int l) { return std::min<int>(m.lig_ncoef(l), MAXLIGCOEF); }
bool valid_coef_index(int k) { return k >= 1 && k <= MAXLIG; }

int ligand_entry(const Model& m, int species_id) {
    for (int l = 1; l <= ligand_count(m); ++l)
        if (m.lig_id(l) == species_id) return l;
    return 0;
}

double log_gamma_of(const Model& m, int species_id) {
    const int s = IADY(m, species_id);
    return s > 0 ? m.spec_log_gamma(s) : 0.0;
}

// log10 of the conditional constant of ligand species l with free ligand of log gamma lg_lig.
double conditional_log_k(const Model& m, int l, double lg_lig) {
    double a = m.lig_logk(l) - log_gamma_of(m, m.lig_id(l)) + lg_lig;
    for (int n = 1; n <= coef_count(m, l); ++n) {
        const int k = m.lig_coef_list(l, n);
        if (!valid_coef_index(k)) continue;
        const int s = IADY(m, m.lig_comp_id(k));
        if (s > 0) a += m.lig_coef(l, k) * (m.spec_log_conc(s) + m.spec_log_gamma(s));
    }
    return a;
}

double averaged_share(double total, double w_species, double w_sum, double sigma) {
    const GaussHermite& gh = gauss_hermite32();
    const double u = std::sqrt(2.0) * sigma;
    double sum = 0.0;
    for (int p = 0; p < HERMITE_POINTS; ++p)
        sum += gh.w[static_cast<std::size_t>(p)] /
               (std::pow(10.0, -u * gh.x[static_cast<std::size_t>(p)]) + w_sum);
    return total * w_species / SQRT_PI * sum;
}

// Derivatives of the species' mass-balance terms, as an ordinary complex would give them.
void add_newton_terms(Model& m, int l, double c) {
    for (int q1 = 1; q1 <= coef_count(m, l); ++q1) {
        const int k1 = m.lig_coef_list(l, q1);
        if (!valid_coef_index(k1)) continue;
        const int j1 = IADX(m, m.lig_comp_id(k1));
        if (j1 < 1) continue;
        for (int q2 = 1; q2 <= coef_count(m, l); ++q2) {
            const int k2 = m.lig_coef_list(l, q2);
            if (!valid_coef_index(k2)) continue;
            const int j2 = IADX(m, m.lig_comp_id(k2));
            const int s2 = IADY(m, m.lig_comp_id(k2));
            if (j2 < 1 || s2 < 1) continue;
            const double a2 = std::pow(10.0, m.spec_log_gamma(s2)) * m.spec_conc(s2);
            if (a2 == 0.0 || std::fabs(a2) < m.tiny) continue;
            m.jacobian(j1, j2) += static_cast<double>(m.lig_coef(l, k1)) * m.lig_coef(l, k2) * c / a2;
        }
    }
}

}  // namespace

void COMPOSIT(Model& m, int i, double& log_c) {
    log_c = LOG_CONC_FLOOR;
    const int lig = ligand_component(m, i);
    const int l_star = ligand_entry(m, m.spec_id(i));
    if (lig < 1 || l_star < 1) return;
    const double total = m.comp_total(lig);

    const double lg_lig = log_gamma_of(m, m.comp_id(lig));
    double w_star = 0.0, w_sum = 0.0;
    for (int l = 1; l <= ligand_count(m); ++l) {
        const double w = std::pow(10.0, conditional_log_k(m, l, lg_lig));
        w_sum += w;
        if (l == l_star) w_star = w;
    }

    const double c = averaged_share(total, w_star, w_sum, m.lig_sigma);
    if (!(c > 0.0) || !std::isfinite(c)) return;
    add_newton_terms(m, l_star, c);
    log_c = std::log10(c);
}

}  // namespace model
