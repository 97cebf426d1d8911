// SOLIDX: after a solver pass, undo the elimination of the fixed species, compute their
// amounts and the activities of the components they replace, rate the possible solids,
// and make at most one change of the solid assemblage.
//   1. First pass of a problem: record the finite solids given with an amount.
//   2. Back-substitution of the fixed species, in increasing order: amount from the mass
//      balance, activity of the exchanged component, the stoichiometry, totals and log K
//      restored, the initial amount added back.
//   3. Saturation index of every possible and excluded solid, and its normalized index.
//   4. Debug print of the phase rule.
//   5. Dissolution of the finite solid with the most negative amount: its initial amount
//      returns to the totals (once), it becomes the first possible solid.
//   6. Otherwise precipitation of the possible solid with the largest normalized index:
//      it becomes the last finite solid.
//   7. Otherwise the assemblage is settled.
#include <cmath>
#include <utility>

#include "model/ops.h"
#include "model/solids/nonzero_columns.h"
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
    }
    if (use)
        for (int col = 1; col < f; ++col) m.comp_total(col) += m.comp_total(f) * m.stoich(i, col) / piv;
    if (use_r4)
        for (int r = 1; r < i; ++r) m.spec_logk(r) += m.stoich_r4(r, f) * m.spec_logk(i) / piv_r4;
}

void back_substitute(Model& m) {
    const int n_fixed = m.n_type(3) + m.n_type(4);
    const int n_diss = m.n_diss();
    const int f0 = m.n_comp - n_fixed + 1;
    for (int j = f0; j <= m.n_comp; ++j) {
        double sum = 0.0;
        for (int r = 1; r <= n_diss; ++r) sum += m.spec_conc(r) * m.stoich(r, j);
        m.comp_resid(j) = -m.comp_total(j) + sum;
    }
    for (int k = 1; k <= n_fixed; ++k) {
        const int i = n_diss + k;
        const int f = f0 + k - 1;
        // Amount of the fixed species from the mass balance of its component; a species
        // without a mass-balance coefficient there takes no amount from it (0).
        const double a_if = m.stoich(i, f);
        m.spec_conc(i) = std::fabs(a_if) > m.tiny ? -m.comp_resid(f) / a_if : 0.0;
        m.spec_log_conc(i) = std::fabs(m.spec_conc(i)) < m.tiny ? 0.0 : std::log10(std::fabs(m.spec_conc(i)));
        for (int j = f; j <= m.n_comp; ++j) m.comp_resid(j) += m.spec_conc(i) * m.stoich(i, j);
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

void saturation(Model& m) {
    const int first = m.n_diss() + m.n_type(3) + m.n_type(4) + 1;
    const int last = m.n_spec();
    for (int i = first; i <= last; ++i) {
        double si = m.spec_logk(i);
        double s = 0.0;
        for (int j = 1; j <= m.n_comp; ++j) {
            si += m.stoich_r4(i, j) * m.comp_log_activity(j);
            if (m.comp_id(j) != 2) s += std::fabs(m.stoich_r4(i, j));
        }
        m.spec_log_conc(i) = si;
        m.spec_conc(i) = std::fabs(si) < kMaxExp ? std::pow(10.0, si) : 0.0;
        m.norm_sat_index(i) = s < m.tiny ? si : si / s;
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

void dissolve(Model& m, int d, int pass, common::Text<12>& status) {
    static const fio::Format& line =
        fio::layout("('0','  ITERATIONS= ',I3,':  SOLID ',A12,' DISSOLVES')");
    if (print_condition(m, pass)) {
        provisional_listing(m, "under");
        if (m.error_no != 0) return;
    }
    fio::write(m.unit(m.unit_output), line, m.iter, m.spec_name(d));
    if (is_recorded(m, m.spec_id(d))) {
        // The solid's initial amount goes back into solution, once.
        for (int j = 1; j <= m.n_comp; ++j) m.comp_total(j) += m.solid_init_amount(d) * m.stoich(d, j);
        m.solid_init_amount(d) = 0.0;
    }
    const int last = m.n_diss() + m.n_type(3) + m.n_type(4);
    std::swap(m.solid_init_amount(d), m.solid_init_amount(last));
    EXROW(m, d, last);
    m.n_type(5) += 1;
    m.n_type(4) -= 1;
    m.msg_solid = last;
    show(m, 14);
    status.assign("dissolved   ");
}

void precipitate(Model& m, int p, int pass, common::Text<12>& status) {
    static const fio::Format& line =
        fio::layout("('0','  ITERATIONS= ',I3,':  SOLID ',A12,' PRECIPITATES')");
    if (print_condition(m, pass)) {
        provisional_listing(m, "over ");
        if (m.error_no != 0) return;
    }
    stamp_report(m);
    fio::write(m.unit(m.unit_output), line, m.iter, m.spec_name(p));
    const int first = m.n_diss() + m.n_type(3) + m.n_type(4) + 1;
    std::swap(m.solid_init_amount(p), m.solid_init_amount(first));
    m.solid_init_amount(first) = 0.0;  // a solid formed during the run has no initial amount
    EXROW(m, p, first);
    m.n_type(4) += 1;
    m.n_type(5) -= 1;
    m.msg_solid = first;
    show(m, 15);
    status.assign("precipitated");
}

}  // namespace

void SOLIDX(Model& m, common::Text<12>& status, int pass) {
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
    if (m.debug_select == 4) debug_print(m);
    if (m.n_type(4) > 0) {
        const int d = solid_to_dissolve(m);
        if (d > 0) {
            dissolve(m, d, pass, status);
            return;
        }
    }
    if (m.n_type(5) > 0) {
        const int p = solid_to_precipitate(m);
        if (p > 0) precipitate(m, p, pass, status);
    }
}

}  // namespace model
