// ALKCOR: the carbonate total from the given carbonate alkalinity, recomputed from the
// current concentrations at every iteration of the first solver pass.
//   1. Iteration 0: capture the alkalinity (twice the given CO3-2 total), factor 2 of CO3-2.
//   2. Carbonate excess S of the dissolved species that carry carbonate alkalinity.
//   3. Iteration 0: the list of ALK.DBS species present in the problem.
//   4. Non-carbonate alkalinity of the listed species.
//   5. Total = alkalinity - S - non-carbonate alkalinity + H2CO3 (debug print on request).
//   6. A total that is not positive falls back to the alkalinity itself.
#include <cmath>

#include "common/records.h"
#include "model/ops.h"

namespace model {

namespace {

constexpr int CARBONATE = 140;      // component CO3-2
constexpr int CARBONIC = 3301401;   // species H2CO3
constexpr double HUGE_VALUE = 1.0e37;  // a concentration this large is not trusted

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

}  // namespace

void ALKCOR(Model& m) {
    const int j = IADX(m, CARBONATE);
    if (j == 0) return;
    const int k = IADY(m, CARBONATE);
    const int h = IADY(m, CARBONIC);

    if (m.iter == 0) {
        m.alk_total = 2.0 * m.comp_total(j);
        if (k != 0) m.spec_alk(k) = 2.0f;
    }

    double s = 0.0;
    for (int i = 1; i <= m.n_diss(); ++i)
        if (m.spec_alk(i) >= m.tiny)
            s += (static_cast<double>(m.spec_alk(i)) - static_cast<double>(m.stoich_r4(i, j))) * m.spec_conc(i);

    if (m.iter == 0) build_list(m);

    // With no listed species in the problem the carbonate total is left as it stands.
    m.noncarb_alk = 0.0;
    if (m.n_alk > 0) {
        for (int e = 1; e <= m.n_alk; ++e) {
            const double c = m.spec_conc(m.alk_spec(e));
            if (std::abs(c) < HUGE_VALUE) m.noncarb_alk += m.alk_factor(e) * c;
        }
        const double c_h2co3 = h != 0 ? m.spec_conc(h) : 0.0;
        if (c_h2co3 < HUGE_VALUE && s < HUGE_VALUE)
            m.comp_total(j) = m.alk_total - s - m.noncarb_alk + c_h2co3;
        else
            m.comp_total(j) = m.alk_total;
        if (m.debug_select == 2) debug_print(m, s);
    }

    if (m.comp_total(j) <= 0.0) m.comp_total(j) = m.alk_total;
}

}  // namespace model
