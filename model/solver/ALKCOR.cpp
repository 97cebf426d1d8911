// ALKCOR: the carbonate total from the given carbonate alkalinity, recomputed from the
// current concentrations at every iteration of the first solver pass.
//   1. Iteration 0: with the pH from the charge balance the problem is refused (error 14);
//      capture the alkalinity (twice the given CO3-2 total; a later sweep of a series
//      keeps that of the first unless it sweeps the CO3-2 total); factor 2 of CO3-2.
//   2. Carbonate excess S of the dissolved species that carry carbonate alkalinity.
//   3. Iteration 0: the list of ALK.DBS species present in the problem.
//   4. Non-carbonate alkalinity of the listed species.
//   5. Total = alkalinity - S - non-carbonate alkalinity + H2CO3 (debug print on request),
//      and what each species adds to the carbonate balance through it (its weight).
//   6. Whether the total settles by itself from one iteration to the next, or the
//      carbonate row of the Newton matrix takes its derivatives (follow_settling).
// alkalinity_row gives that row the derivatives: it is then the alkalinity itself, the sum
// of the alkalinity of every species less the given one, and closes like a mass balance.
// Far from the solution it keeps the total where it was instead. A total that comes out
// zero or negative is kept: the species other than carbonate then carry more than the
// given alkalinity, and the step takes carbonate away; where none is left,
// alkalinity_out_of_reach finds that no carbonate total gives the alkalinity (error 15).
// With the pH from the charge balance the alkalinity is no condition of its own. The
// alkalinity of a species is the sum over its components of their reference alkalinities
// (-1 for H+, 2 for CO3-2, the figures of the database for the others), as its charge is
// the sum of theirs; so the charge balance less the alkalinity is a sum over the component
// totals of charge plus reference alkalinity, 0 for H+, CO3-2 and the electron: with the
// totals given, a figure of the analysis that no pH and no carbonate changes. The two
// equations fix either no pH or every pH.
#include <cmath>

#include "common/records.h"
#include "model/ops.h"
#include "model/solver/far_balance.h"
#include "model/solver/species_terms.h"

namespace model {

namespace {

constexpr int CARBONATE = 140;      // component CO3-2
constexpr int CARBONIC = 3301401;   // species H2CO3
constexpr double HUGE_VALUE = 1.0e37;  // a concentration this large is not trusted
constexpr double NO_CARBONATE = 1.0e-8;  // carbonate species against the alkalinity: none left
constexpr double LEFT_OVER = 0.5;        // part of a change of the total that its next change may keep
constexpr int ALK_WITH_CHARGE = 14;      // alkalinity with the pH from the charge balance
constexpr int ALK_OUT_OF_REACH = 15;     // alkalinity below what the other species carry

// Rebuilds the non-carbonate list from ALK.DBS: the species that the problem holds.
void build_list(Model& m) {
    auto& f = m.io.alk;
    f.rewind();
    m.n_alk = 0;
    common::AlkalinityRecord r;
    while (f.next(r) == common::RecordStatus::ok && r.id != 0) {
        const int i = IADY(m, r.id);
        if (i == 0) continue;
        if (m.n_alk >= MAXALK) break;  // only a file listing species twice can come here
        ++m.n_alk;
        m.alk_spec(m.n_alk) = i;
        m.alk_list_id(m.n_alk) = r.id;
        m.alk_factor(m.n_alk) = r.factor;
    }
    f.rewind();
}

void debug_print(Model& m, double s) {
    static const fio::Format& head = fio::layout(
        "('0',5X,'ALK ID ',' FACTOR',2X,'  IDX  ',2X,'  IDY  ',2X,'     C    ',2X,'     X    ',2X,"
        "'  GAMMA   ',2X,'IALK ')");
    static const fio::Format& line = fio::layout(
        "(5X,I7,2X,F5.2,2X,I7,2X,I7,2X,1PE10.3,2X,1PE10.3,2X,0PF10.5,2X,I3)");
    static const fio::Format& sums = fio::layout("(5X,'NONCRB= ',1PE11.4,' CO3ALK = ',E11.4)");
    fio::RecordSink& out = m.unit(m.unit_output);
    fio::write(out, head);
    for (int k = 1; k <= m.n_alk; ++k) {
        const int i = m.alk_spec(k);
        // The component columns show the component numbered like the species index, and
        // nothing when the component table has no such position.
        const bool has_comp = i <= m.n_comp;
        const int comp = has_comp ? m.comp_id(i) : 0;
        const double x = has_comp ? m.comp_activity(i) : 0.0;
        fio::write(out, line, m.alk_list_id(k), m.alk_factor(k), comp, m.spec_id(i), m.spec_conc(i), x,
                   m.spec_log_gamma(i), i);
    }
    fio::write(out, sums, m.noncarb_alk, s);
}

// The total from the species settles by itself, iteration after iteration, where one
// mole of carbon carries about one equivalent of alkalinity: the next total takes the
// carbon of the species plus the alkalinity still missing, mole for equivalent, so that
// the part of a change left for the next iteration is 1 - (alkalinity per mole of the
// carbonate species). In acid water (mostly H2CO3) that part is near 1, with carbonate
// complexes at a high pH near -1, and the total would creep or swing: from an iteration
// whose part is beyond LEFT_OVER, or whose total is not positive, the carbonate row
// takes the derivatives of the total for the rest of the pass.
void follow_settling(Model& m, int j, double total) {
    double carbon = 0.0, carried = 0.0;
    for (int i = 1; i <= m.n_diss(); ++i) {
        const double a = m.stoich(i, j);
        if (a == 0.0) continue;
        carbon += a * m.spec_conc(i);
        carried += (a + m.alk_weight(i)) * m.spec_conc(i);
    }
    const double left = carbon > 0.0 ? 1.0 - carried / carbon : 1.0;
    if (!(total > 0.0) || !(std::fabs(left) <= LEFT_OVER)) m.alk_coupled = 'y';
}

bool sweeps_the_alkalinity(const Model& m) {
    return m.swept_id == CARBONATE && m.swept_kind.view() == "TOTAL CONC";
}

// The position of CO3-2 among the unknowns when its total follows the alkalinity in this
// iteration, else 0.
int alkalinity_position(const Model& m, int n) {
    if (m.entry_count != 1 || m.carb_flag == 0 || m.alk_from_species != 'y') return 0;
    const int j = IADX(m, CARBONATE);
    return j <= n ? j : 0;
}

}  // namespace

void ALKCOR(Model& m) {
    const int j = IADX(m, CARBONATE);
    m.alk_from_species = 'n';
    if (j == 0) return;
    const int k = IADY(m, CARBONATE);
    const int h = IADY(m, CARBONIC);
    const int n_diss = m.n_diss();

    if (m.iter == 0) {
        if (m.ph_from_charge()) return raise_error(m, ALK_WITH_CHARGE);
        m.alk_coupled = 'n';
        // A later sweep of a series keeps the alkalinity of the first (the total of CO3-2
        // it finds is the carbon of the sweep before), unless it sweeps that total itself.
        if (m.sweep_no <= 1 || sweeps_the_alkalinity(m)) m.alk_total = 2.0 * m.comp_total(j);
        else m.comp_total(j) = m.alk_total / 2.0;
        m.alk_held_total = m.comp_total(j);
        if (k != 0) m.spec_alk(k) = 2.0f;
    }

    double s = 0.0;
    for (int i = 1; i <= n_diss; ++i) {
        m.alk_weight(i) = 0.0;
        if (m.spec_alk(i) >= m.tiny) {
            const double excess = static_cast<double>(m.spec_alk(i)) - static_cast<double>(m.stoich_r4(i, j));
            s += excess * m.spec_conc(i);
            m.alk_weight(i) = excess;
        }
    }

    if (m.iter == 0) build_list(m);

    // With no listed species in the problem the carbonate total is left as it stands.
    m.noncarb_alk = 0.0;
    if (m.n_alk > 0) {
        for (int e = 1; e <= m.n_alk; ++e) {
            const int i = m.alk_spec(e);
            const double c = m.spec_conc(i);
            if (!(std::abs(c) < HUGE_VALUE)) continue;
            m.noncarb_alk += m.alk_factor(e) * c;
            if (i <= n_diss) m.alk_weight(i) += m.alk_factor(e);
        }
        const double c_h2co3 = h != 0 ? m.spec_conc(h) : 0.0;
        if (c_h2co3 < HUGE_VALUE && s < HUGE_VALUE) {
            m.comp_total(j) = m.alk_total - s - m.noncarb_alk + c_h2co3;
            if (h != 0 && h <= n_diss) m.alk_weight(h) -= 1.0;
            m.alk_from_species = 'y';
            follow_settling(m, j, m.comp_total(j));
        } else {
            m.comp_total(j) = m.alk_total;
        }
        if (m.debug_select == 2) debug_print(m, s);
    }
}

void alkalinity_row(Model& m, int n) {
    const int j = alkalinity_position(m, n);
    if (j == 0) return;
    // Far from the solution the species are no measure of the alkalinity that the other
    // components carry (one state of a redox couple may stand at 1e40 mol/kg): the total
    // stays where it was while the far balances are closed.
    const double from_species = m.comp_total(j);
    m.comp_total(j) = m.alk_held_total;
    if (far_from_balance(m, n, 0)) {
        m.comp_resid(j) = -(m.comp_total(j) - m.term_sum(j));
        m.alk_from_species = 'n';
        return;
    }
    m.comp_total(j) = m.alk_held_total = from_species;
    if (m.alk_coupled != 'y') return;
    const int n_diss = m.n_diss();
    for (int i = 1; i <= n_diss; ++i) {
        if (m.alk_weight(i) == 0.0) continue;
        add_species_terms(m, j, i, m.alk_weight(i) * m.spec_conc(i));
    }
}

bool alkalinity_out_of_reach(Model& m, int n) {
    static const fio::Format& figures = fio::layout(
        "(/,' The alkalinity given, ',1PE10.3,' eq/kg, is less than the ',1PE10.3,' eq/kg',/,"
        "' that the species other than carbonate carry at the pH of the problem.')");
    const int j = alkalinity_position(m, n);
    if (j == 0 || !(m.comp_total(j) < 0.0)) return false;
    const double scale = std::fmax(std::fabs(m.alk_total), std::fabs(m.noncarb_alk));
    if (!(m.term_sum(j) <= NO_CARBONATE * scale)) return false;
    // The other balances need not close: the linear steps of their activities take along
    // the carbonate that the step of CO3-2 would remove, more than there is. But the
    // alkalinity their species carry may change only by what their residuals allow.
    double uncertain = 0.0;
    for (int c = 1; c <= n; ++c) {
        if (c == j || !(m.resid_tol(c) > 0.0)) continue;
        const double r = std::fabs(m.comp_resid(c)) * RESID_TOL / m.resid_tol(c);  // relative residual
        double carried = 0.0;
        for (int p = 1; p <= m.comp_nspec(c); ++p) {
            const int i = m.comp_spec_list(c, p);
            carried += std::fabs(m.alk_weight(i) * m.stoich_r4(i, c)) * m.spec_conc(i);
        }
        uncertain += r * carried;
    }
    if (!(-m.comp_total(j) > uncertain)) return false;
    error_message(m, figures, m.alk_total, m.noncarb_alk);
    raise_error(m, ALK_OUT_OF_REACH);
    return true;
}

}  // namespace model
