// SOLID: elimination of the fixed species (fixed activities and finite solids) before a
// solver pass.
//   1. F = fixed species (type 3, then type 4); nothing to eliminate when F = 0.
//   2. From the last fixed species backwards, paired with the component positions from
//      the last backwards:
//      a. pivot: the highest remaining component with a usable coefficient (error 11
//         when none, naming the fixed species before it whose components it has); at
//         least one unknown must remain (error 12); when the pH comes from
//         the charge balance, H+ stays an unknown and is never the pivot; once the
//         phase rule has changed the assemblage of the problem, a finite solid takes
//         the component that limits it instead (below);
//      b. the pivot component moves to the species' position;
//      c. the pivot component is eliminated from the species before it: stoichiometry
//         of both tables, analytical totals, log K.
//   3. Rebuild the incidence lists.
#include <array>
#include <cmath>

#include "model/ops.h"
#include "model/solids/nonzero_columns.h"
#include "model/solids/phase_rule.h"

namespace model {

namespace {

constexpr double kUsable = 0.001;  // smallest coefficient that can serve as pivot

// Water, H+ and the electron: their balances are no amounts of a reagent that a solid
// could use up.
bool is_master_component(int id) { return id == 2 || id == 330 || id == 1; }

// The component j <= c that limits finite solid i: of those with a usable coefficient in
// both tables (water, H+ and the electron aside), the one whose total, as the
// eliminations before have left it, makes the least of the solid, |T(j) / a(i, j)| (the
// highest of equal ones); 0 when there is none. The amount of a solid comes from the
// balance of its pivot, and the solver balances the others: with the component that
// limits the solid, its amount is most of that balance and known to the balance's
// precision, and the balances left keep their own totals. With another pivot, a small
// total (the fluoride of an apatite) takes the difference of large ones (its calcium and
// phosphate), and the solver has a balance of terms of both signs to close.
int limiting_component(const Model& m, int i, int c) {
    int best = 0;
    double least = 0.0;
    for (int j = c; j >= 1; --j) {
        if (is_master_component(m.comp_id(j))) continue;
        const double a = m.stoich(i, j);
        if (!(std::fabs(a) > kUsable) || !(std::fabs(m.stoich_r4(i, j)) > kUsable)) continue;
        const double amount = std::fabs(m.comp_total(j) / a);
        if (best == 0 || amount < least) {
            best = j;
            least = amount;
        }
    }
    return best;
}

// Highest component j <= c in which species i has a usable coefficient; 0 when none. H+
// is passed over when its row carries the charge balance. Once the phase rule has changed
// the assemblage of the problem, a finite solid takes the component that limits it.
int pivot_component(const Model& m, int i, int c) {
    if (m.phase_changed == 'y' && i > m.n_diss() + m.n_type(3)) {
        const int j = limiting_component(m, i, c);
        if (j > 0) return j;
    }
    for (int j = c; j >= 1; --j) {
        if (m.ph_from_charge() && m.comp_id(j) == 330) continue;
        if (std::fabs(m.stoich_r4(i, j)) > kUsable || std::fabs(m.stoich(i, j)) > kUsable) return j;
    }
    return 0;
}

// Eliminates component c from the species 1 .. i-1 with the reaction of species i. A table
// whose own pivot coefficient is zero (the pivot was found in the other table) is left as
// it stands rather than divided by zero.
void eliminate(Model& m, int i, int c) {
    const double tiny = m.tiny;
    const double piv = m.stoich(i, c);
    const float piv_r4 = m.stoich_r4(i, c);
    const bool use = std::fabs(piv) > tiny;
    const bool use_r4 = std::fabs(piv_r4) > tiny;
    const NonzeroColumns cols(m.stoich.row(i), c, tiny);        // the other components of species i
    const NonzeroColumns cols_r4(m.stoich_r4.row(i), c, tiny);
    // The mass-action table is single precision and is reduced in single precision.
    for (int r = 1; r < i; ++r) {
        const double a_rc = m.stoich(r, c);
        const float a4_rc = m.stoich_r4(r, c);
        if (a_rc == 0.0 && a4_rc == 0.0f) continue;  // species r has no component c: most of them
        if (use && std::fabs(a_rc) > tiny)  // species r contains component c
            for (int k = 0; k < cols.n; ++k) {
                const int col = cols.col[static_cast<std::size_t>(k)];
                m.stoich(r, col) -= a_rc * m.stoich(i, col) / piv;
            }
        if (use_r4 && std::fabs(a4_rc) > tiny)
            for (int k = 0; k < cols_r4.n; ++k) {
                const int col = cols_r4.col[static_cast<std::size_t>(k)];
                m.stoich_r4(r, col) -= a4_rc * m.stoich_r4(i, col) / piv_r4;
            }
        // Column c is not changed above: its coefficient eliminates the pivot from log K.
        if (use_r4 && a4_rc != 0.0f) m.spec_logk(r) -= a4_rc * m.spec_logk(i) / piv_r4;
    }
    if (use)
        for (int col = 1; col < c; ++col) m.comp_total(col) -= m.comp_total(c) * m.stoich(i, col) / piv;
}

}  // namespace

void SOLID(Model& m) {
    if (m.iter == 0 && m.sweep_no <= 1) m.phase_changed = 'n';  // the first pass of a problem
    const int n_fixed = m.n_type(3) + m.n_type(4);
    const int n_diss = m.n_diss();
    for (int turn = 0; turn < n_fixed; ++turn) {
        const int i = n_diss + n_fixed - turn;
        const int c = m.n_comp - turn;
        const int j = c >= 1 ? pivot_component(m, i, c) : 0;
        if (j == 0) {
            // The fixed species eliminated before it whose components it has.
            std::array<int, MAXCOMP> with{};
            int n = 0;
            for (int t = 0; t < turn; ++t) {
                const int pivot = m.n_comp - t;
                if (std::fabs(m.stoich(i, pivot)) > kUsable || std::fabs(m.stoich_r4(i, pivot)) > kUsable)
                    with[static_cast<std::size_t>(n++)] = n_diss + n_fixed - t;
            }
            no_assemblage(m, i, with.data(), n);
            return;
        }
        if (c <= 1) {
            raise_error(m, 12);
            return;
        }
        EXCOL(m, c, j);
        eliminate(m, i, c);
    }
    POINTER(m);
}

}  // namespace model
