// Ionic strength and activity coefficients, then the activity correction of log K:
//   1. ionic strength: the fixed value, or half the sum of z^2 c over the dissolved
//      species brought up to date with the current activities (a concentration that adds
//      nothing to it is left to the next iteration of the solver); once the sum has exceeded
//      4 molal, the estimate from the totals, until the solver finds the iteration
//      converged and gives the species their say again (so that the iteration cannot flip
//      between the two values)
//   2. Davies equation for every charged species
//   3. 0.1 I for the neutral dissolved species
//   4. extended Debye-Hueckel for the species with an ion size (unless Davies is asked
//      for all)
//   5. KCORR
//   6. debug print of the coefficients when asked for
// Water, surface components and adsorbed species take no part.
#include <cmath>

#include "model/ops.h"
#include "model/solver/power_of_ten.h"

namespace model {

namespace {

constexpr double MAX_COMPUTED_IS = 4.0;  // molal; above it the estimate from the totals is used

bool is_ligand_species(int id) { return id >= 1450000 && id <= 1499999; }

// Water, the surface components and the adsorbed species have no activity coefficient.
bool left_out(int id) {
    return id == 2 || (id >= 811 && id <= 859) || (id >= 8110000 && id <= 8599999);
}

// Concentrations whose logarithm is below this are finite numbers.
constexpr double MAX_FINITE_LOG = 300.0;

// True when the concentrations of all dissolved species must be brought up to date: for
// the debug print, or when the next iteration stops at a zero activity and lists the
// species as they stand. Otherwise the ionic strength needs only those of the charged
// species that take part in it: the next iteration computes them all again.
bool all_concentrations_shown(const Model& m) {
    if (m.debug_select == 1) return true;
    for (int j = 1; j <= m.n_unknown; ++j)
        if (std::fabs(m.comp_activity(j)) < m.tiny) return true;
    return false;
}

// The share z^2 c of dissolved species i in twice the ionic strength: none for a species
// left out or with a negative concentration.
double z2c(const Model& m, int i) {
    if (left_out(m.spec_id(i)) || m.spec_conc(i) < 0.0) return 0.0;
    const double z = m.spec_charge(i);
    return z * z * m.spec_conc(i);
}

// Half the sum of z^2 c over the dissolved species, their concentrations brought up to
// date with the current activities (composite-ligand species keep theirs). A species
// without charge adds nothing as long as its concentration is a number; a species left
// out adds nothing at all.
template <class Power>
double half_sum_z2c_with(Model& m, Power power) {
    const bool all = all_concentrations_shown(m);
    const int n_diss = m.n_diss();
    double sum = 0.0;
    for (int i = 1; i <= n_diss; ++i) {
        const int id = m.spec_id(i);
        if (!is_ligand_species(id)) {
            double s = m.spec_logk(i);
            for (int k = 1; k <= m.spec_ncomp(i); ++k) {
                const int j = m.spec_comp_list(i, k);
                s += static_cast<double>(m.stoich_r4(i, j)) * m.comp_log_activity(j);
            }
            m.spec_log_conc(i) = s;
            const bool adds_nothing = left_out(id) || (m.spec_charge(i) == 0.0f && s < MAX_FINITE_LOG);
            if (adds_nothing && !all) continue;
            m.spec_conc(i) = power(s);
        }
        sum += z2c(m, i);
    }
    return 0.5 * sum;
}

// The same with the powers of ten of the mass action in force (power_of_ten after a phase
// change, std::pow before).
double half_sum_z2c(Model& m) {
    if (fast_powers(m)) return half_sum_z2c_with(m, power_of_ten);
    return half_sum_z2c_with(m, [](double x) { return std::pow(10.0, x); });
}

double computed_ionic_strength(Model& m) {
    const double I = half_sum_z2c(m);
    if (is_beyond_equations(I)) m.is_from_totals = 'y';
    return m.is_from_totals == 'y' ? m.is_estimate : I;
}

void debug_print(Model& m) {
    static const fio::Format& title = fio::layout("('0','DEBUG PRINT IN SUBROUTINE ACTVTY')");
    static const fio::Format& xmu = fio::layout("('0',10X,' XMU = ',F15.10)");
    static const fio::Format& iter = fio::layout("('0',5X,'ITER = ',I5)");
    static const fio::Format& head = fio::layout(
        "('0',5X,' I ',3X,'  IDX  ',3X,'     X    ',3X,'  IDY  ',3X,'   GAMMA  ',3X,"
        "'     C    ',3X,'     Y    ')");
    static const fio::Format& line = fio::layout(
        "(5X,I3,3X,I7,3X,1PE10.3,3X,I7,3X,0PF10.5,3X,1PE10.3,3X,E10.3)");
    fio::RecordSink& out = m.unit(m.unit_output);
    fio::Writer(out, title).end();
    fio::write(out, xmu, m.ionic_strength);
    fio::write(out, iter, m.iter);
    fio::Writer(out, head).end();
    const int n = m.n_type(1) + m.n_type(2) + m.n_type(3);
    for (int k = 1; k <= n; ++k) {
        // Lines beyond the component table show no component.
        const bool has_comp = k <= MAXCOMP;
        fio::write(out, line, k, has_comp ? m.comp_id(k) : 0, has_comp ? m.comp_activity(k) : 0.0,
                   m.spec_id(k), m.spec_log_gamma(k), m.spec_conc(k),
                   has_comp ? m.comp_resid(k) : 0.0);
    }
}

}  // namespace

double species_ionic_strength(const Model& m) {
    double sum = 0.0;
    const int n_diss = m.n_diss();
    for (int i = 1; i <= n_diss; ++i)
        if (m.spec_charge(i) != 0.0f) sum += z2c(m, i);
    return 0.5 * sum;
}

bool is_beyond_equations(double ionic_strength) { return ionic_strength > MAX_COMPUTED_IS; }

void ACTVTY(Model& m) {
    const int n_diss = m.n_diss();
    const int n_all = m.n_spec();

    // Any nonzero flag means a fixed ionic strength, as in the solver and the run sequence.
    m.ionic_strength = m.is_flag != 0 ? m.is_fixed : computed_ionic_strength(m);
    const double I = m.ionic_strength;
    const double s = std::sqrt(I);
    const double davies = s / (1.0 + s) - 0.24 * I;
    const double A = m.dh_a;
    const double B = m.dh_b;

    // Each species gets the coefficient of the last of the three rules that applies to it:
    // Davies (uncharged species 0), 0.1 I for a neutral dissolved species, extended
    // Debye-Hueckel for a species with an ion size.
    const bool debye_hueckel = m.gamma_method != 1;
    for (int i = 1; i <= n_all; ++i) {
        if (left_out(m.spec_id(i))) continue;
        const double z = m.spec_charge(i);
        double log_gamma = 0.0;
        if (debye_hueckel && !(std::fabs(m.spec_dha(i)) < m.tiny_r4)) {
            const double a = m.spec_dha(i);
            const double b = m.spec_dhb(i);
            log_gamma = b * I - A * z * z * s / (1.0 + B * a * s);
        } else if (i <= n_diss && std::fabs(static_cast<double>(m.spec_charge(i))) < m.tiny) {
            log_gamma = 0.1 * I;
        } else {
            log_gamma = std::fabs(m.spec_charge(i)) < m.tiny_r4 ? 0.0 : -A * z * z * davies;
        }
        m.spec_log_gamma(i) = log_gamma;
    }

    KCORR(m);

    if (m.debug_select == 1) debug_print(m);
}

}  // namespace model
