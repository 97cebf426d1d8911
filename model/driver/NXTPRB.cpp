// NXTPRB: the next sweep of a series.
//   1. The series ends when the last sweep has been computed (stop_flag = 'y').
//   2. Otherwise the iteration counter restarts and the sweep number advances.
//   3. The swept quantity takes the sweep's value: a fixed activity (log activity of the
//      component and log K of its fixed species) or an analytical total, converted from
//      the problem's units to mol/kg as problem preparation converts the totals.
//   4. The sweep header goes to the report: PART 1 banner, time stamp, the sweep banner and
//      what differs from the first sweep.
//   Everything else (activities, component order, solids, other totals) carries over.
#include <algorithm>
#include <cmath>

#include "model/ops.h"

namespace model {

namespace {

constexpr int H_ION_ID = 330;
constexpr int ELECTRON_ID = 1;
constexpr double PPM_PER_UNIT = 1.0e-6;
constexpr double GRAMS_TO_MG = 1000.0;

// Components whose totals problem preparation leaves in the problem's units (surface
// sites and potentials, composite ligands).
bool unconverted_component(int id) { return (id >= 811 && id <= 859) || (id >= 145 && id <= 149); }

// The last species of all types carrying the ID; 0 when none does.
int last_species_with_id(const Model& m, int id) {
    for (int i = m.n_spec(); i >= 1; --i)
        if (m.spec_id(i) == id) return i;
    return 0;
}

void set_activity(Model& m, int j, int i, double v) {
    if (j > 0) {
        m.comp_log_activity(j) = -v;
        m.comp_activity(j) = std::pow(10.0, -v);
    }
    if (i > 0) m.spec_logk(i) = v;
}

// Total of component j from value v (problem units) and previous value v_prev, with the
// dissolved-mass sum total_ppm updated (the previous value out, the new one in). The sum is
// kept in mg/L, so the previous value is taken out converted like the new one: a MEQ/L
// value taken out as it stands would mix milliequivalents into a sum of milligrams.
void set_total(Model& m, int j, double v, double v_prev) {
    m.comp_total(j) = v;
    if (unconverted_component(m.comp_id(j))) return;
    const int k = IADY(m, m.comp_id(j));
    common::Text<5> u = m.conc_units_copy;
    double to_ppm = 1.0;  // factor from the problem's units to mg/L (ppm)
    if (u.view() == "MEQ/L") {
        if (k > 0) to_ppm *= m.spec_gfw(k) / std::max(1.0, std::fabs(static_cast<double>(m.spec_charge(k))));
        u.assign("MG/L ");
    }
    if (u.view() == "MG/L ") {
        to_ppm /= m.density;
        u.assign("PPM  ");
    }
    m.comp_total(j) = v * to_ppm;
    m.total_ppm = m.total_ppm - v_prev * to_ppm + m.comp_total(j);
    if (u.view() == "PPM  " && k > 0 && m.spec_gfw(k) >= m.tiny)
        m.comp_total(j) = m.comp_total(j) / (1.0 - m.total_ppm * PPM_PER_UNIT) / (m.spec_gfw(k) * GRAMS_TO_MG);
}

void write_header(Model& m, int swept_id, const common::Text<10>& swept_kind, int j, int i, double v) {
    static const fio::Format& dashes =
        fio::layout("(/' ---------------------------------------------------','----------------------------')");
    static const fio::Format& bangs =
        fio::layout("(/' !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!','!!!!!!!!!!!!!!!!!!!!!!!!!!!!')");
    static const fio::Format& sweep = fio::layout(
        "(' *** This is the beginning of SWEEP NUMBER ',I2,' in the series of ',I2,' ***',/"
        "' ---------------------------------------------------','----------------------------',/"
        "' ---------------------------------------------------','----------------------------',//"
        "' The input for this sweep is identical to the initial',' sweep except:')");
    static const fio::Format& ph = fio::layout("('   1)  The fixed pH is:  ',F6.2)");
    static const fio::Format& eh = fio::layout("('   1)  The fixed Eh is:  ',F6.2)");
    static const fio::Format& log_act =
        fio::layout("('   1)  The fixed log activity of the component ',A12,' is:  ',F6.2)");
    static const fio::Format& total =
        fio::layout("('   1)  The total concentration of the component ',A12,' is:  ',1PE10.3)");
    static const fio::Format& guesses = fio::layout(
        "('   2)  The log activity guesses for all components',' are as computed at',/,"
        "'       the point of FIRST convergence in the previous',' problem.')");

    fio::RecordSink& out = m.unit(m.unit_output);
    part_page(m, 1);
    fio::Writer(out, dashes).end();
    fio::Writer(out, bangs).end();
    fio::write(out, sweep, m.sweep_no, m.sweep_count);
    if (swept_kind.view() == "ACTIVITY  ") {
        if (swept_id == H_ION_ID) fio::write(out, ph, v);
        else if (swept_id == ELECTRON_ID) fio::write(out, eh, v);
        else fio::write(out, log_act, i > 0 ? m.spec_name(i) : common::Text<12>(), v);
    } else if (swept_kind.view() == "TOTAL CONC" && j > 0) {
        const int k = IADY(m, m.comp_id(j));
        fio::write(out, total, k > 0 ? m.spec_name(k) : common::Text<12>(), m.comp_total(j));
    }
    fio::Writer(out, guesses).end();
    fio::Writer(out, bangs).end();
    fio::Writer(out, dashes).end();
}

}  // namespace

void NXTPRB(Model& m, int swept_id, const common::Text<10>& swept_kind) {
    // A count below 1 ends the series as well; the sweep table holds at most MAXSWEEP values.
    if (m.sweep_no >= std::min(m.sweep_count, MAXSWEEP)) {
        m.stop_flag = 'y';
        return;
    }
    m.iter = 0;
    m.is_from_totals = 'n';
    m.sweep_no += 1;
    const int s = m.sweep_no;
    const double v = m.sweep_value(s);
    const int j = IADX(m, swept_id);
    const int i = last_species_with_id(m, swept_id);

    if (swept_kind.view() == "ACTIVITY  ") set_activity(m, j, i, v);
    else if (swept_kind.view() == "TOTAL CONC" && j > 0) set_total(m, j, v, s > 1 ? m.sweep_value(s - 1) : 0.0);

    write_header(m, swept_id, swept_kind, j, i, v);
}

}  // namespace model
