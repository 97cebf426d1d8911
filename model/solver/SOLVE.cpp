// Newton-Raphson iteration on the activities of the unknown components:
//   1. surface set-up; error 12 without unknowns; the PART 3 banner, time stamp and
//      iteration header at every entry
//   2. each iteration: error 10 on a zero activity; clear the Newton matrix
//   3. mass action for the dissolved species; composite ligands; alkalinity (first pass);
//      surface charges
//   4. residuals and Jacobian (with the pH from the charge balance, the H+ row is the sum of
//      z c over the dissolved species; the carbonate row takes the derivatives of a total
//      from the alkalinity); diffuse-layer term and surface Jacobian
//   5. a residual, activity, concentration or ionic strength that is not a finite number
//      (or a negative ionic strength) means no convergence: the line of the component
//      most out of balance, error 13
//   6. convergence test (at least three steps, one from a converged state; relative
//      residual 1.0e-4); release a frozen ionic strength and go on, or return; once the
//      phase rule has changed the assemblage, a pass converged at its first evaluation
//      brings the activity coefficients up to date first, and a pass with finite solids
//      goes on until its next step leaves their amounts as they are; error 15 for an
//      alkalinity below what the species other than carbonate carry
//   7. report line of the component most out of balance; error 13 past max_iter
//      iterations in this entry (each solver pass of a problem has the full number)
//   8. linear solve (SIMQ), update (NEWX), new activity coefficients (from the second step,
//      or from the first when the problem starts from a converged state)
//   9. freeze the ionic strength after 13 steps in one entry
// A pass that the phase rule asks to be tighter (to know the amounts of the solids) keeps
// the activity coefficients it starts with and converges to a relative 1e-12.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "common/precision.h"
#include "model/ops.h"
#include "model/solver/far_balance.h"
#include "model/solver/power_of_ten.h"
#include "model/solver/solid_amounts.h"
#include "model/solver/species_terms.h"

namespace model {

namespace {

constexpr double MIN_LOG_CONC = -100.0; // lower bound of a log concentration
constexpr int MIN_STEPS = 2;            // iter must exceed this before convergence counts
constexpr int MAX_AGE = 12;             // steps after which the ionic strength is frozen
constexpr int TIGHT_STEPS = 6;          // steps of a tight pass after which RESID_TOL suffices
constexpr int SOLIDS_STEPS = 30;        // steps of a pass after which its solids need not settle

constexpr int H_ION = 330;

bool is_ligand_species(int id) { return id >= 1450000 && id <= 1499999; }

void write_header(Model& m) {
    static const fio::Format& title = fio::layout("('0'/,' PARAMETERS OF THE COMPONENT MOST OUT OF BALANCE:')");
    static const fio::Format& columns = fio::layout(
        "('0',5X,'ITER',2X,'    NAME    ',2X,' TOTAL MOL ',2X,' DIFF FXN ',2X,'LOG ACTVTY',2X,'  RESIDUAL')");
    fio::RecordSink& out = m.unit(m.unit_output);
    part_page(m, 3);
    fio::Writer(out, title).end();
    fio::Writer(out, columns).end();
}

// The concentrations of the dissolved species from their mass action, with the powers of
// ten of `power`.
template <class Power>
void concentrations(Model& m, Power power) {
    const int n_diss = m.n_diss();
    for (int i = 1; i <= n_diss; ++i) {
        double s = m.spec_logk(i);
        for (int k = 1; k <= m.spec_ncomp(i); ++k) {
            const int j = m.spec_comp_list(i, k);
            s += static_cast<double>(m.stoich_r4(i, j)) * m.comp_log_activity(j);
        }
        m.spec_log_conc(i) = s < MIN_LOG_CONC ? MIN_LOG_CONC : s;
        m.spec_conc(i) = power(m.spec_log_conc(i));
    }
}

// The mass action; composite-ligand species from COMPOSIT. Once the phase rule has changed
// the assemblage, its results are free within the tolerance of the iteration, and the
// powers of ten come from power_of_ten instead of std::pow.
void mass_action(Model& m) {
    const int n_diss = m.n_diss();
    if (fast_powers(m)) concentrations(m, power_of_ten);
    else concentrations(m, [](double x) { return std::pow(10.0, x); });
    for (int i = 1; i <= n_diss; ++i) {
        if (!is_ligand_species(m.spec_id(i))) continue;
        double log_c = 0.0;
        COMPOSIT(m, i, log_c);
        m.spec_log_conc(i) = log_c;
        m.spec_conc(i) = std::pow(10.0, log_c);
    }
}

// Y(j) = sum a(i,j) c(i) - T(j) and Z(j,k) = sum a(i,j) a_r4(i,k) c(i) / X(k). The species
// are taken in turn, each adding its terms to the sums it takes part in: every sum still
// gets its terms in the order of the species. The terms a(i,j) c(i) a_r4(i,k) / X(k) of
// the components j of one species with the same a(i,j) c(i) (most often all of them, with
// a coefficient of 1) are the same numbers, and are computed once. The largest term of
// each mass balance is kept for the convergence test.
void residuals_and_jacobian(Model& m, int n) {
    std::array<double, MAXCOMP> sum{};  // sum of a(i,j) c(i) so far, component j at [j-1]
    std::array<double, MAXCOMP> largest{};  // largest |a(i,j) c(i)| so far, for the convergence test
    std::array<double, MAXCOMP> negative{};  // sum of the negative a(i,j) c(i) so far, as a magnitude
    std::array<double, COMP_LIST_CAP> term{};  // the terms of the last a(i,j) c(i), by list place
    const int n_diss = m.n_diss();
    for (int i = 1; i <= n_diss; ++i) {
        const int nc = m.spec_ncomp(i);
        double last_t = 0.0;  // the a(i,j) c(i) that `term` was made with
        for (int p = 1; p <= nc; ++p) {
            const int j = m.spec_comp_list(i, p);
            const double t = m.stoich(i, j) * m.spec_conc(i);
            if (p == 1 || !common::same_bits(t, last_t)) {
                for (int q = 1; q <= nc; ++q) {
                    const int k = m.spec_comp_list(i, q);
                    term[static_cast<std::size_t>(q - 1)] = static_cast<double>(m.stoich_r4(i, k)) * t / m.comp_activity(k);
                }
                last_t = t;
            }
            for (int q = 1; q <= nc; ++q) m.jacobian(j, m.spec_comp_list(i, q)) += term[static_cast<std::size_t>(q - 1)];
            sum[static_cast<std::size_t>(j - 1)] += t;
            const double v = std::fabs(t);
            if (v >= largest[static_cast<std::size_t>(j - 1)]) largest[static_cast<std::size_t>(j - 1)] = v;
            if (t < 0.0) negative[static_cast<std::size_t>(j - 1)] += v;
        }
    }
    for (int j = 1; j <= n; ++j) {
        m.comp_resid(j) = -(m.comp_total(j) - sum[static_cast<std::size_t>(j - 1)]);
        m.term_max(j) = largest[static_cast<std::size_t>(j - 1)];
        m.term_sum(j) = sum[static_cast<std::size_t>(j - 1)];
        m.term_neg(j) = negative[static_cast<std::size_t>(j - 1)];
    }
}

// The unknown whose row is the charge balance: H+ when the pH comes from it, else 0.
int charge_row(const Model& m, int n) {
    if (!m.ph_from_charge()) return 0;
    for (int j = 1; j <= n; ++j)
        if (m.comp_id(j) == H_ION) return j;
    return 0;
}

// Row j as the charge balance: Y(j) = sum z(i) c(i) and Z(j,k) = sum z(i) a_r4(i,k) c(i) / X(k)
// over the dissolved species.
void charge_balance_row(Model& m, int j, int n) {
    for (int k = 1; k <= n; ++k) m.jacobian(j, k) = 0.0;
    double sum = 0.0;
    const int n_diss = m.n_diss();
    for (int i = 1; i <= n_diss; ++i) {
        const float z = m.spec_charge(i);
        if (std::fabs(z) < m.tiny_r4) continue;
        const double t = static_cast<double>(z) * m.spec_conc(i);
        add_species_terms(m, j, i, t);
        sum += t;
    }
    m.comp_resid(j) = sum;
}

// Scale of the charge balance: the largest |z(i) c(i)|.
double charge_scale(const Model& m) {
    double scale = 0.0;
    const int n_diss = m.n_diss();
    for (int i = 1; i <= n_diss; ++i) scale = std::max(scale, std::fabs(m.spec_charge(i) * m.spec_conc(i)));
    return scale;
}

// Scale of a mass balance: the largest of |T(j)| and the |a(i,j) c(i)|; a d-plane
// potential balance (whose terms cancel) only gets a floor.
double balance_scale(const Model& m, int j, int q) {
    static constexpr double DPLANE_FLOOR = 1.0e-10;
    if (j == q) return charge_scale(m);
    const double scale = std::fabs(m.comp_total(j));
    if (is_dplane_component(m, j)) return scale <= DPLANE_FLOOR ? DPLANE_FLOOR : scale;
    // The largest term, as the mass balance found it.
    return m.term_max(j) >= scale ? m.term_max(j) : scale;
}

// q: the charge-balance row, 0 when there is none; tol: the relative residual. `worst`
// receives the largest relative residual.
char convergence_test(Model& m, int n, int q, double tol, double& worst) {
    char converged = 'y';
    const bool too_early = m.iter <= (m.warm ? 0 : MIN_STEPS);
    worst = 0.0;
    for (int j = 1; j <= n; ++j) {
        const double scale = balance_scale(m, j, q);
        if (scale < m.tiny) continue;
        const double r = std::fabs(m.comp_resid(j)) / scale;
        if (too_early || r > tol) converged = 'n';
        if (r > worst) worst = r;
        m.resid_tol(j) = tol * scale;
    }
    return converged;
}

// The relative residual of this iteration's convergence test: RESID_TOL, or for a pass
// the phase rule asks to be tighter TIGHT_RESID_TOL during its first TIGHT_STEPS steps
// (the rounding of the sums may keep it from getting there).
double resid_tol_now(const Model& m, bool tight) {
    return tight && m.iter - m.entry_iter < TIGHT_STEPS ? TIGHT_RESID_TOL : RESID_TOL;
}

// Once the phase rule has changed the assemblage of the problem, a pass with finite
// solids converges also in their amounts, during its first SOLIDS_STEPS steps: the
// iteration goes on, with the activity coefficients following, until its next step would
// change none of them by more than AMOUNT_PRECISION.
bool amounts_wanted(const Model& m, bool tight) {
    return m.phase_changed == 'y' && m.n_type(4) > 0 && !tight && m.iter - m.entry_iter < SOLIDS_STEPS;
}

// Converged with the ionic strength estimated from the totals, while the species give one
// within the range of the activity equations: the estimate only steered the iteration
// through an excursion of its early steps, and the species decide from here on (once per
// entry: should the species take the iteration beyond the range again, the estimate stays).
bool estimate_given_up(Model& m) {
    if (m.is_flag != 0 || m.is_from_totals != 'y' || m.is_released == 'y') return false;
    if (is_beyond_equations(species_ionic_strength(m))) return false;
    m.is_from_totals = 'n';
    m.is_released = 'y';
    return true;
}

// Converged at the first evaluation of a pass after a phase change, with the activity
// coefficients of the pass before: the solids that entered or left have changed the
// concentrations of the exchanged components' species without a step, and with them the
// ionic strength. The coefficients are brought up to date and the pass evaluated again.
bool stale_coefficients(const Model& m, bool tight) {
    return m.phase_changed == 'y' && !tight && m.is_flag == 0 && m.iter == m.entry_iter;
}

void write_line(Model& m, int w, double excess) {
    static const fio::Format& line =
        fio::layout("(5X,I3,3X,A12,2X,1PE11.3,2X,1PE10.3,2X,0PF10.5,2X,1PE11.3)");
    const int i = IADY(m, m.comp_id(w));
    const common::Text<12> name = i > 0 ? m.spec_name(i) : common::Text<12>();
    fio::write(m.unit(m.unit_output), line, m.iter - 1, name, m.comp_total(w), m.comp_resid(w),
               m.comp_log_activity(w), excess);
}

// The component with the largest excess of its residual over its tolerance (the first of
// equal ones), 0 when every one is within tolerance.
int most_out_of_balance(const Model& m, int n, double& worst) {
    worst = 0.0;
    int w = 0;
    for (int j = 1; j <= n; ++j) {
        const double e = std::fabs(m.comp_resid(j)) - m.resid_tol(j);
        if (e > worst) {
            worst = e;
            w = j;
        }
    }
    return w;
}

void write_worst(Model& m, int n) {
    double worst = 0.0;
    const int w = most_out_of_balance(m, n, worst);
    if (w > 0) write_line(m, w, worst);
}

bool finite_component(const Model& m, int j) {
    return std::isfinite(m.comp_resid(j)) && std::isfinite(m.comp_activity(j)) &&
           std::isfinite(m.comp_log_activity(j));
}

// True when everything the iteration has computed is a number: the component values,
// the concentrations, activity coefficients and activities of the dissolved species (a
// logarithm beyond that of the largest number stands for one that is not), and a
// non-negative ionic strength.
bool all_finite(const Model& m, int n) {
    static const double max_log = std::log10(std::numeric_limits<double>::max());
    for (int j = 1; j <= n; ++j)
        if (!finite_component(m, j)) return false;
    const int n_diss = m.n_diss();
    for (int i = 1; i <= n_diss; ++i) {
        const double log_gamma = m.spec_log_gamma(i);
        if (!std::isfinite(m.spec_conc(i)) || !(log_gamma <= max_log) ||
            !(m.spec_log_conc(i) + log_gamma <= max_log))
            return false;
    }
    return std::isfinite(m.ionic_strength) && m.ionic_strength >= 0.0;
}

// The iteration has left the numbers: the component whose values are not finite (the
// first of them), or else the one most out of balance, is named, and the problem did not
// converge.
void not_a_number(Model& m, int n) {
    m.iter += 1;
    int w = 0;
    for (int j = 1; j <= n && w == 0; ++j)
        if (!finite_component(m, j)) w = j;
    double excess = 0.0;
    if (w == 0) w = most_out_of_balance(m, n, excess);
    if (w == 0) w = 1;
    excess = std::fabs(m.comp_resid(w)) - m.resid_tol(w);
    write_line(m, w, excess);
    raise_error(m, 13);
}

}  // namespace

void SOLVE(Model& m) {
    const int n = m.n_comp - m.n_type(3) - m.n_type(4);
    m.n_unknown = n;

    m.is_frozen = 'n';
    if (m.ads_class >= 2) ADSSETUP(m);
    if (n < 1) return raise_error(m, 12);
    if (m.iter == 0) m.entry_count = 0;
    write_header(m);
    m.entry_count += 1;
    m.is_age = 0;
    m.is_released = 'n';
    m.step_cuts = 0;
    m.entry_iter = m.iter;
    const int q = charge_row(m, n);
    // A pass the phase rule asks to be tighter keeps the activity coefficients of the
    // pass before it, converged with them: it only closes the balances more tightly. (The
    // first pass of a problem or sweep never is one.)
    const bool tight = m.tight == 'y' && m.iter > 0;
    m.tight = 'n';
    m.last_tight = tight ? 'y' : 'n';
    bool refreshed = false;  // the coefficients were brought up to date at convergence
    std::array<double, MAXCOMP> ahead{};  // the step found by the test of the amounts
    bool step_ahead = false;              // the next step is that one

    for (;;) {
        for (int j = 1; j <= n; ++j) {
            if (std::fabs(m.comp_activity(j)) < m.tiny) return raise_error(m, 10);
            for (int k = 1; k <= n; ++k) m.jacobian(j, k) = 0.0;
        }
        mass_action(m);
        if (m.entry_count == 1 && m.carb_flag != 0) ALKCOR(m);
        if (m.error_no != 0) return;
        if (m.ads_class >= 2) ADSCHRG(m);
        residuals_and_jacobian(m, n);
        if (q > 0) charge_balance_row(m, q, n);
        alkalinity_row(m, n);
        if (m.ads_class == 3) ADSDIFF(m);
        if (m.ads_class >= 2) ADSJACOB(m);

        if (!all_finite(m, n)) return not_a_number(m, n);
        double worst = 0.0;
        m.converged = convergence_test(m, n, q, resid_tol_now(m, tight), worst);
        if (m.converged == 'y') {
            if (m.is_frozen == 'y') {
                // Converged with frozen coefficients: release them and iterate on.
                m.is_flag = 0;
                m.is_frozen = 'n';
                m.is_age = 0;
            } else if (!refreshed && stale_coefficients(m, tight)) {
                ACTVTY(m);
                refreshed = true;
                continue;
            } else if (!estimate_given_up(m)) {
                if (!amounts_wanted(m, tight) || amounts_settled(m, n, ahead.data())) {
                    m.pass_tol = worst;
                    return;
                }
                step_ahead = true;  // the amounts are not settled yet: that step next
            }
        } else if (alkalinity_out_of_reach(m, n)) {
            return;
        }

        m.iter += 1;
        write_worst(m, n);
        if (m.iter - m.entry_iter > m.max_iter) return raise_error(m, 13);

        if (step_ahead) {
            std::copy(ahead.begin(), ahead.begin() + n, &m.comp_resid(1));
            step_ahead = false;
            NEWX(m);
        } else if (far_from_balance(m, n, q)) {
            close_far_balances(m, n, q);
        } else {
            SIMQ(m, &m.jacobian(1, 1), &m.comp_resid(1), n, MAXCOMP, m.error_no);
            if (m.error_no != 0) return;
            NEWX(m);
        }
        if (m.is_flag == 0 && (m.iter > 1 || m.warm) && !tight) ACTVTY(m);

        m.is_age += 1;
        if (m.is_flag == 0 && m.is_age > MAX_AGE && !tight) {
            m.is_flag = 1;
            m.is_frozen = 'y';
        }
    }
}

}  // namespace model
