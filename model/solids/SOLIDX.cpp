// SOLIDX: after a solver pass, undo the elimination of the fixed species, compute their
// amounts and the activities of the components they replace, rate the possible solids,
// and change the solid assemblage: a dissolution, or the precipitation of a solid (with
// those that share no component with it).
//   1. First pass of a problem: record the finite solids given with an amount.
//   2. Back-substitution of the fixed species, in increasing order: amount from the mass
//      balance, activity of the exchanged component, the stoichiometry, totals and log K
//      restored, the initial amount added back.
//   3. Saturation index of every possible and excluded solid, and its normalized index
//      (their concentrations once the assemblage is settled or listed).
//   4. Debug print of the phase rule.
//   5. Dissolution of the finite solid with the most negative amount: its initial amount
//      returns to the totals (once), it becomes the first possible solid. An amount that
//      is negative by less than the precision of the pass (its balance converged to a
//      relative 1e-4 of the terms, which can far exceed a small amount) asks first for
//      the pass again, converged more tightly, as long as the assemblage has not changed
//      (after a change the solver itself converges the amounts).
//   6. Otherwise precipitation of the possible solid with the largest normalized index:
//      it becomes the last finite solid, and the other supersaturated solids that share
//      no component with the solids entering (components held at a fixed activity
//      aside) follow it, the most supersaturated first. A solid that is a combination of
//      the fixed species takes the place of the finite solid of that combination whose
//      amount runs out first as it forms, on its own; when there is none, no assemblage
//      holds it (error 11).
//   7. Otherwise the assemblage is settled, once the amounts of its solids are known to a
//      relative 1e-4 (else the pass again, converged more tightly; after a change the
//      solver has seen to that).
//   8. An assemblage that the changes have reached before in the problem or sweep means
//      that they go round in a circle: error 13.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "model/ops.h"
#include "model/solids/nonzero_columns.h"
#include "model/solids/phase_rule.h"
#include "model/report/report_lines.h"

namespace model {

namespace {

constexpr double kKeep = 0.001;   // restored coefficients below this are exactly zero
constexpr double kMaxExp = 38.0;  // saturation indices beyond this give no concentration

// Records the finite solids present with an amount and keeps their amounts.
void record_solids(Model& m) {
    const int first = m.n_diss() + m.n_type(3) + 1;
    const int last = m.n_diss() + m.n_type(3) + m.n_type(4);
    for (int i = first; i <= last; ++i) {
        if (m.spec_conc(i) <= m.tiny) continue;
        // The list holds as many entries as the species table, so this always succeeds.
        if (m.recorded_solid.push(m.spec_id(i))) m.solid_init_amount(i) = m.spec_conc(i);
    }
}

// Undoes the elimination of component f from the species before species i. As in the
// elimination, a table whose own pivot coefficient is zero was left as it stood and is
// not divided by zero here either.
void restore(Model& m, int i, int f) {
    const double tiny = m.tiny;
    const double piv = m.stoich(i, f);
    const float piv_r4 = m.stoich_r4(i, f);
    const bool use = std::fabs(piv) > tiny;
    const bool use_r4 = std::fabs(piv_r4) > tiny;
    const NonzeroColumns cols(m.stoich.row(i), f, tiny);  // the other components of species i
    const NonzeroColumns cols_r4(m.stoich_r4.row(i), f, tiny);
    for (int r = 1; r < i; ++r) {
        const double a_rf = m.stoich(r, f);
        const float a4_rf = m.stoich_r4(r, f);
        if (a_rf == 0.0 && a4_rf == 0.0f) continue;  // species r has no component f: most of them
        if (use && std::fabs(a_rf) > tiny)  // species r contained component f
            for (int k = 0; k < cols.n; ++k) {
                const int col = cols.col[static_cast<std::size_t>(k)];
                m.stoich(r, col) += a_rf * m.stoich(i, col) / piv;
                if (std::fabs(m.stoich(r, col)) < kKeep) m.stoich(r, col) = 0.0;
            }
        if (use_r4 && std::fabs(a4_rf) > tiny)
            for (int k = 0; k < cols_r4.n; ++k) {
                const int col = cols_r4.col[static_cast<std::size_t>(k)];
                m.stoich_r4(r, col) += a4_rf * m.stoich_r4(i, col) / piv_r4;
                if (std::fabs(m.stoich_r4(r, col)) < kKeep) m.stoich_r4(r, col) = 0.0f;
            }
        // Column f is not changed above: its coefficient restores log K.
        if (use_r4 && a4_rf != 0.0f) m.spec_logk(r) += a4_rf * m.spec_logk(i) / piv_r4;
    }
    if (use)
        for (int col = 1; col < f; ++col) m.comp_total(col) += m.comp_total(f) * m.stoich(i, col) / piv;
}

// The amounts of the fixed species, with the precision of each (amount_noise): that of
// the sum of the terms of its balance, to the relative precision the pass converged to,
// and of the amounts taken off that balance before.
void back_substitute(Model& m) {
    const int n_fixed = m.n_type(3) + m.n_type(4);
    const int n_diss = m.n_diss();
    const int f0 = m.n_comp - n_fixed + 1;
    std::array<double, MAXCOMP + 1> sum{};    // of the dissolved amounts of position j at [j]
    std::array<double, MAXCOMP + 1> noise{};  // of the balance of position j at [j]
    for (int j = f0; j <= m.n_comp; ++j) noise[static_cast<std::size_t>(j)] = std::fabs(m.comp_total(j));
    // Species by species (each row of the table in turn), every sum in the order of the species.
    for (int r = 1; r <= n_diss; ++r) {
        const double c = m.spec_conc(r);
        for (int j = f0; j <= m.n_comp; ++j) {
            const double t = c * m.stoich(r, j);
            sum[static_cast<std::size_t>(j)] += t;
            noise[static_cast<std::size_t>(j)] += std::fabs(t);
        }
    }
    for (int j = f0; j <= m.n_comp; ++j) {
        m.comp_resid(j) = -m.comp_total(j) + sum[static_cast<std::size_t>(j)];
        noise[static_cast<std::size_t>(j)] *= m.pass_tol;
    }
    for (int k = 1; k <= n_fixed; ++k) {
        const int i = n_diss + k;
        const int f = f0 + k - 1;
        // Amount of the fixed species from the mass balance of its component; a species
        // without a mass-balance coefficient there takes no amount from it (0).
        const double a_if = m.stoich(i, f);
        m.spec_conc(i) = std::fabs(a_if) > m.tiny ? -m.comp_resid(f) / a_if : 0.0;
        m.spec_log_conc(i) = std::fabs(m.spec_conc(i)) < m.tiny ? 0.0 : std::log10(std::fabs(m.spec_conc(i)));
        m.amount_noise(i) = std::fabs(a_if) > m.tiny ? noise[static_cast<std::size_t>(f)] / std::fabs(a_if) : 0.0;
        for (int j = f; j <= m.n_comp; ++j) {
            m.comp_resid(j) += m.spec_conc(i) * m.stoich(i, j);
            if (j > f) noise[static_cast<std::size_t>(j)] += m.amount_noise(i) * std::fabs(m.stoich(i, j));
        }
        // Activity of the component it replaces, from its mass action; a species without a
        // mass-action coefficient there cannot fix it, and the activity is left as it is.
        if (std::fabs(m.stoich_r4(i, f)) > m.tiny) {
            double s = m.spec_logk(i);
            for (int col = 1; col < f; ++col) s += m.stoich_r4(i, col) * m.comp_log_activity(col);
            m.comp_log_activity(f) = -s / m.stoich_r4(i, f);
            m.comp_activity(f) = std::pow(10.0, m.comp_log_activity(f));
        }
        restore(m, i, f);
        m.spec_conc(i) += m.solid_init_amount(i);
    }
}

// The saturation index (as log concentration) and normalized index of every possible and
// excluded solid; the components a solid has no coefficient in add nothing to either sum.
void saturation(Model& m) {
    const int first = m.n_diss() + m.n_type(3) + m.n_type(4) + 1;
    const int last = m.n_spec();
    const int water = IADX(m, 2);
    for (int i = first; i <= last; ++i) {
        double si = m.spec_logk(i);
        double s = 0.0;
        const float* row = m.stoich_r4.row(i);
        for (int j = 1; j <= m.n_comp; ++j) {
            const float a = row[j - 1];
            if (a == 0.0f) continue;
            si += a * m.comp_log_activity(j);
            if (j != water) s += std::fabs(a);
        }
        m.spec_log_conc(i) = si;
        m.norm_sat_index(i) = s < m.tiny ? si : si / s;
    }
}

// Their concentrations 10^SI, for the listings: the phase rule itself needs only the
// indices, and a pass that changes the assemblage computes them anew.
void saturation_concentrations(Model& m) {
    const int first = m.n_diss() + m.n_type(3) + m.n_type(4) + 1;
    for (int i = first; i <= m.n_spec(); ++i) {
        const double si = m.spec_log_conc(i);
        m.spec_conc(i) = std::fabs(si) < kMaxExp ? std::pow(10.0, si) : 0.0;
    }
}

// The component columns show 0 for species indices beyond the component table.
void debug_print(Model& m) {
    static const fio::Format& title = fio::layout("('0','DEBUG PRINT IN SUBROUTINE SOLIDX')");
    static const fio::Format& header = fio::layout(
        "('0',' I ',2X,'  IDX  ',2X,'     X    ',2X,'  IDY  ',2X,'     C    ',2X,'    GK    ',2X,"
        "'    Y     ')");
    static const fio::Format& line =
        fio::layout("(' ',I3,2X,I7,2X,1PE10.3,2X,I7,2X,E10.3,2X,0PF9.4,2X,1PE10.2)");
    fio::RecordSink& out = m.unit(m.unit_output);
    put_line(out, title);
    put_line(out, header);
    const int n = m.n_spec();
    for (int i = 1; i <= n; ++i) {
        const bool comp = i <= m.n_comp;
        fio::write(out, line, i, comp ? m.comp_id(i) : 0, comp ? m.comp_activity(i) : 0.0,
                   m.spec_id(i), m.spec_conc(i), m.spec_logk(i), comp ? m.comp_resid(i) : 0.0);
    }
}

bool print_condition(const Model& m, int pass) {
    return m.solids_flag == 2 || m.solids_flag == 3 || (m.solids_flag == 0 && pass == 0);
}

void provisional_listing(Model& m, std::string_view mode) {
    saturation_concentrations(m);
    OUTCOMP(m);
    if (m.error_no != 0) return;
    OUTSPEC(m, 'n');
    if (m.error_no != 0) return;
    OUTDIST(m, 'n');
    if (m.error_no != 0) return;
    IAP(m, mode);
}

bool is_recorded(const Model& m, int id) {
    for (int k = 1; k <= m.recorded_solid.count; ++k)
        if (m.recorded_solid(k) == id) return true;
    return false;
}

// The finite solid with the most negative amount (the first of equal ones); 0 when none.
int solid_to_dissolve(const Model& m) {
    const int first = m.n_diss() + m.n_type(3) + 1;
    const int last = first + m.n_type(4) - 1;
    int d = 0;
    double best = 0.0;
    for (int i = first; i <= last; ++i)
        if (m.spec_conc(i) < best) {
            best = m.spec_conc(i);
            d = i;
        }
    return d;
}

// The possible solid with the largest normalized index, at least 0 (the last of equal
// ones); 0 when none.
int solid_to_precipitate(const Model& m) {
    const int first = m.n_diss() + m.n_type(3) + m.n_type(4) + 1;
    const int last = first + m.n_type(5) - 1;
    int p = 0;
    double best = 0.0;
    for (int i = first; i <= last; ++i)
        if (m.norm_sat_index(i) >= best) {
            best = m.norm_sat_index(i);
            p = i;
        }
    return p;
}

void dissolve(Model& m, int d, common::Text<12>& status) {
    static const fio::Format& line =
        fio::layout("('0','  ITERATIONS= ',I3,':  SOLID ',A12,' DISSOLVES')");
    fio::write(m.unit(m.unit_output), line, m.iter, m.spec_name(d));
    if (is_recorded(m, m.spec_id(d))) {
        // The solid's initial amount goes back into solution, once.
        for (int j = 1; j <= m.n_comp; ++j) m.comp_total(j) += m.solid_init_amount(d) * m.stoich(d, j);
        m.solid_init_amount(d) = 0.0;
    }
    const int last = m.n_diss() + m.n_type(3) + m.n_type(4);
    std::swap(m.solid_init_amount(d), m.solid_init_amount(last));
    std::swap(m.norm_sat_index(d), m.norm_sat_index(last));
    EXROW(m, d, last);
    m.phase_changed = 'y';
    m.n_type(5) += 1;
    m.n_type(4) -= 1;
    m.msg_solid = last;
    show(m, 14);
    status.assign("dissolved   ");
}

void precipitate(Model& m, int p, common::Text<12>& status) {
    static const fio::Format& line =
        fio::layout("('0','  ITERATIONS= ',I3,':  SOLID ',A12,' PRECIPITATES')");
    stamp_report(m);
    fio::write(m.unit(m.unit_output), line, m.iter, m.spec_name(p));
    const int first = m.n_diss() + m.n_type(3) + m.n_type(4) + 1;
    std::swap(m.solid_init_amount(p), m.solid_init_amount(first));
    m.solid_init_amount(first) = 0.0;  // a solid formed during the run has no initial amount
    std::swap(m.norm_sat_index(p), m.norm_sat_index(first));
    EXROW(m, p, first);
    m.phase_changed = 'y';
    m.n_type(4) += 1;
    m.n_type(5) -= 1;
    m.msg_solid = first;
    show(m, 15);
    status.assign("precipitated");
}

// Components (bit j-1) held at a fixed activity by a fixed-activity species of that
// component alone (water, a fixed pH).
unsigned long long held_components(const Model& m) {
    static_assert(MAXCOMP <= 64, "a component mask of 64 bits");
    unsigned long long held = 0;
    const int first = m.n_diss() + 1;
    for (int i = first; i < first + m.n_type(3); ++i) {
        int n = 0, held_j = 0;
        for (int j = 1; j <= m.n_comp; ++j)
            if (std::fabs(m.stoich(i, j)) > kKeep) {
                ++n;
                held_j = j;
            }
        if (n == 1) held |= 1ULL << (held_j - 1);
    }
    return held;
}

// Components (bit j-1) through which species i takes part in the balances: those with a
// coefficient that is kept, less the ones held.
unsigned long long components_of(const Model& m, int i, unsigned long long held) {
    unsigned long long mask = 0;
    for (int j = 1; j <= m.n_comp; ++j)
        if (std::fabs(m.stoich(i, j)) > kKeep) mask |= 1ULL << (j - 1);
    return mask & ~held;
}

// With solid p entering on its own: the other supersaturated possible solids that share
// no component with the solids entering in this pass (held components aside) enter with
// it, the most supersaturated first, unless they are a combination of the fixed species.
// A solid of components of its own hardly changes the saturation of the others, so one
// pass settles several of them instead of one pass each.
void enter_others(Model& m, int p, common::Text<12>& status) {
    const unsigned long long held = held_components(m);
    unsigned long long used = components_of(m, p, held);
    precipitate(m, p, status);
    for (;;) {
        const int first = m.n_diss() + m.n_type(3) + m.n_type(4) + 1;
        int next = 0;
        double best = 0.0;
        for (int i = first; i < first + m.n_type(5); ++i) {
            const double index = m.norm_sat_index(i);
            if (!(index > 0.0 && index >= best)) continue;
            // One of held components only shares them all: it waits too. (So every turn
            // takes a solid or adds components to those used, and the turns come to an end.)
            const unsigned long long own = components_of(m, i, held);
            if (own != 0 && (own & used) == 0) {
                best = index;
                next = i;
            }
        }
        if (next == 0) return;
        used |= components_of(m, next, held);
        if (!fixed_combination(m, next).dependent) precipitate(m, next, status);
    }
}

// Precipitation of solid p, in place of the finite solid of its combination of the fixed
// species that runs out first when it is one (both changes in this pass); error 11 when no
// assemblage can hold it. A solid that takes no other's place may bring others along.
void enter(Model& m, int p, int pass, common::Text<12>& status) {
    const Combination c = fixed_combination(m, p);
    const int leaving = c.dependent ? leaving_solid(m, c) : 0;
    if (c.dependent && leaving == 0) {
        std::array<int, MAXCOMP> with{};
        int n = 0;
        for (int k = 1; k <= m.n_type(3) + m.n_type(4); ++k)
            if (c.coef[static_cast<std::size_t>(k - 1)] != 0.0) with[static_cast<std::size_t>(n++)] = m.n_diss() + k;
        no_assemblage(m, p, with.data(), n);
        return;
    }
    if (print_condition(m, pass)) {
        provisional_listing(m, "over ");
        if (m.error_no != 0) return;
    }
    if (leaving != 0) {
        dissolve(m, leaving, status);
        precipitate(m, p, status);
        return;
    }
    enter_others(m, p, status);
}

// Hash of the finite solids present (their IDs in increasing order).
unsigned long long assemblage(const Model& m) {
    const int first = m.n_diss() + m.n_type(3) + 1;
    std::array<int, MAXSPEC> ids{};
    const int n = m.n_type(4);
    for (int k = 0; k < n; ++k) ids[static_cast<std::size_t>(k)] = m.spec_id(first + k);
    std::sort(ids.begin(), ids.begin() + n);
    unsigned long long h = 1469598103934665603ULL;  // FNV-1a
    for (int k = 0; k < n; ++k) {
        h ^= static_cast<unsigned long long>(static_cast<unsigned>(ids[static_cast<std::size_t>(k)]));
        h *= 1099511628211ULL;
    }
    return h;
}

// Step 8: true when the assemblage just reached was reached before in the problem or
// sweep (the list starts afresh with each: at the first pass of a problem, and when the
// sweep is another); it is recorded otherwise.
bool reached_before(Model& m, int pass) {
    if (pass == 0 || m.assemblage_sweep != m.sweep_no) {
        m.assemblages_reached.clear();
        m.assemblage_sweep = m.sweep_no;
    }
    const unsigned long long h = assemblage(m);
    for (int k = 1; k <= m.assemblages_reached.count; ++k)
        if (m.assemblages_reached(k) == h) return true;
    (void)m.assemblages_reached.push(h);  // a full list only stops the watch
    return false;
}

// True when the amount of a finite solid present is not known to a relative
// AMOUNT_PRECISION from a pass of the usual precision: the pass is then made again,
// converged tightly, before the phase rule decides on it.
bool amounts_imprecise(const Model& m) {
    if (m.last_tight == 'y' || m.phase_changed == 'y') return false;
    const int first = m.n_diss() + m.n_type(3) + 1;
    for (int i = first; i < first + m.n_type(4); ++i)
        if (m.amount_noise(i) > AMOUNT_PRECISION * std::fabs(m.spec_conc(i))) return true;
    return false;
}

void ask_tight_pass(Model& m, common::Text<12>& status) {
    m.tight = 'y';
    status.assign("refined     ");
}

// Steps 5 to 7; status stays "finished    " when nothing changes.
void change_assemblage(Model& m, int pass, common::Text<12>& status) {
    if (m.n_type(4) > 0) {
        const int d = solid_to_dissolve(m);
        if (d > 0) {
            if (m.last_tight != 'y' && m.phase_changed != 'y' && m.spec_conc(d) >= -m.amount_noise(d)) {
                // Negative only within the precision of the pass: the pass again, tighter.
                ask_tight_pass(m, status);
                return;
            }
            if (print_condition(m, pass)) {
                provisional_listing(m, "under");
                if (m.error_no != 0) return;
            }
            dissolve(m, d, status);
            return;
        }
    }
    if (m.n_type(5) > 0) {
        const int p = solid_to_precipitate(m);
        if (p > 0) {
            enter(m, p, pass, status);
            return;
        }
    }
    // Settled: with the amounts known to the precision wanted.
    if (amounts_imprecise(m)) ask_tight_pass(m, status);
}

}  // namespace

void SOLIDX(Model& m, common::Text<12>& status, int pass) {
    static const fio::Format& circle = fio::layout("('0','  THE PHASE CHANGES GO ROUND IN A CIRCLE')");
    status.assign("finished    ");
    const int n_fixed = m.n_type(3) + m.n_type(4);
    if (pass == 0) {
        // A new problem starts without initial amounts left from the one before.
        m.recorded_solid.clear();
        m.solid_init_amount.fill(0.0);
        if (n_fixed > 0) record_solids(m);
    }
    if (n_fixed > 0) back_substitute(m);
    saturation(m);
    if (m.debug_select == 4) {
        saturation_concentrations(m);
        debug_print(m);
    }
    change_assemblage(m, pass, status);
    if (status.view() == "finished    ") saturation_concentrations(m);
    if (m.error_no != 0 || status.view() == "finished    " || status.view() == "refined     ") return;
    if (reached_before(m, pass)) {
        put_line(m.unit(m.unit_output), circle);
        raise_error(m, 13);
    }
}

}  // namespace model
