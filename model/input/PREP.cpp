// Preparation of an assembled problem for the solver:
//   1. van 't Hoff correction of every log K beyond the components
//   2. analytic log K expressions of ANALYT.DBS, which win over step 1 and keep the change
//      the problem made to the constant (a gas partial pressure, a user's log K)
//   3. water density, dielectric constant, diffuse-layer coefficient, Debye-Hueckel A, B
//   4. unit conversion cascade MEQ/L -> MG/L -> PPM -> MOL; total ppm
//   5. starting activities of the fixed-activity components
//   6. activity of water from the total dissolved amount
//   7. charge balance of the input and the provisional ionic strength
//   8. error 8 on an imbalance above 30 percent (unless the problem allows it)
#include <algorithm>
#include <cmath>
#include <string_view>

#include "model/input/assembly.h"
#include "model/ops.h"

namespace model {

namespace {

constexpr double T_REF = 298.16;             // K, reference temperature of the constants
constexpr double KELVIN = 273.16;            // K at 0 degrees C
constexpr double MAX_DISSOLVED = 58.823;     // mol/kg cap of the dissolved amount for water
constexpr double WATER_FACTOR = 0.017;       // activity of water = 1 - 0.017 M
constexpr double MAX_IMBALANCE = 30.0;       // percent
// A problem's log K within the rounding of the database's four decimals of the expression's
// value at 25 degrees C is the database value itself: no change.
constexpr double LOGK_ROUNDING = 0.5e-4 + 1.0e-9;

// Adsorption and composite-ligand components take no part in the conversions and sums.
bool excluded(int id) { return (id >= 811 && id <= 859) || (id >= 145 && id <= 149); }

void temperature_correction(Model& m) {
    m.temp_k = m.temp_c + KELVIN;
    m.vhoff_factor = -(m.temp_k - T_REF) / (m.temp_k * T_REF * m.ln10 * m.gas_r_kcal);
    const int last = m.n_spec();
    for (int i = m.n_type(1) + 1; i <= last; ++i) m.spec_logk(i) = VHOFF(m, m.spec_logk(i), m.spec_dh(i));
}

// Reads ANALYT.DBS from its start to its second line with ID 0 (or its end) and rewinds it.
// A species with an expression gets log K(T) = expression(T) + (its log K in the problem -
// expression(25 C)): the expression corrects for temperature, and what the problem changed
// (a fixed gas carries -log10 P in its log K) stays at every temperature.
void analytic_logk(Model& m, const Array1<double, MAXSPEC>& given) {
    auto& file = m.io.analyt;
    file.rewind();
    int zero_ids = 0;
    common::AnalyticRecord rec;
    for (;;) {
        const common::RecordStatus st = file.next(rec);
        if (st == common::RecordStatus::end_of_file) break;
        if (st != common::RecordStatus::ok) continue;  // an unreadable line is passed over
        if (rec.id == 0) {
            if (++zero_ids == 2) break;
            continue;
        }
        const int i = IADY(m, rec.id);
        if (i == 0) continue;
        double change = given(i) - rec.logk(T_REF);
        if (std::fabs(change) <= LOGK_ROUNDING) change = 0.0;
        m.spec_logk(i) = rec.logk(m.temp_k) + change;
    }
    file.rewind();
}

void water_properties(Model& m) {
    const WaterProperties w = water_at(m.temp_c);
    m.dl_coef = w.dl_coef;
    m.dh_a = w.dh_a;
    m.dh_b = w.dh_b;
}

void convert_units(Model& m) {
    if (m.conc_units == std::string_view("MEQ/L")) {
        for (int j = 1; j <= m.n_comp; ++j) {
            if (excluded(m.comp_id(j))) continue;
            const int i = IADY(m, m.comp_id(j));
            if (i == 0) continue;  // no species entry: nothing to convert with
            m.comp_total(j) = meq_to_mg(m.comp_total(j), m.spec_gfw(i), m.spec_charge(i));
        }
        m.conc_units.assign("MG/L ");
    }
    if (m.conc_units == std::string_view("MG/L ")) {
        for (int j = 1; j <= m.n_comp; ++j)
            if (!excluded(m.comp_id(j))) m.comp_total(j) /= m.density;
        m.conc_units.assign("PPM  ");
    }
    double s = 0.0;
    for (int j = 1; j <= m.n_comp; ++j)
        if (!excluded(m.comp_id(j))) s += m.comp_total(j);
    m.total_ppm = s;
    if (m.conc_units == std::string_view("PPM  ")) {
        for (int j = 1; j <= m.n_comp; ++j) {
            if (excluded(m.comp_id(j))) continue;
            const int i = IADY(m, m.comp_id(j));
            if (i == 0) continue;
            if (m.spec_gfw(i) < m.tiny) continue;  // used as if it were mol/kg
            m.comp_total(j) = ppm_to_molal(m.comp_total(j), m.spec_gfw(i), s);
        }
        m.conc_units.assign("MOL  ");
    }
}

// A fixed species' log K is the negated log activity it is fixed at.
void fixed_activities(Model& m) {
    const int first = m.first_of_type(3);
    const int last = first + m.n_type(3) - 1;
    for (int i = first; i <= last; ++i)
        for (int j = 1; j <= m.n_comp; ++j) {
            if (m.comp_id(j) != m.spec_id(i)) continue;
            if (std::fabs(m.comp_log_activity(j)) < m.tiny) {
                m.comp_log_activity(j) = -m.spec_logk(i);
                m.comp_activity(j) = std::pow(10.0, m.comp_log_activity(j));
            }
        }
}

void water_activity(Model& m) {
    const int first = m.first_of_type(3);
    const int last = first + m.n_type(3) - 1;
    double dissolved = 0.0;
    for (int j = 1; j <= m.n_comp; ++j) {
        const int id = m.comp_id(j);
        if (id <= 2 || excluded(id)) continue;
        dissolved += m.comp_total(j);
        for (int i = first; i <= last; ++i)
            if (m.spec_id(i) == id) dissolved += std::pow(10.0, -m.spec_logk(i));
    }
    dissolved = std::min(dissolved, MAX_DISSOLVED);
    const int w = IADY(m, 2);
    if (w > 0) m.spec_logk(w) = -std::log10(1.0 - WATER_FACTOR * dissolved);
}

void charge_balance(Model& m) {
    static const fio::Format& title = fio::layout("(/,'0',5X,'Charge Balance: UNSPECIATED')");
    static const fio::Format& sums =
        fio::layout("('0',7X,'Sum of CATIONS= ',1PE10.3,' Sum of ANIONS = ',1PE10.3)");
    static const fio::Format& percent = fio::layout(
        "('0',7X,'PERCENT DIFFERENCE = ',1PE10.3,2X,'(ANIONS - CATIONS)/(ANIONS + CATIONS)')");
    double cations = 0.0, anions = 0.0, z2_sum = 0.0;
    for (int j = 1; j <= m.n_comp; ++j) {
        const int i = IADY(m, m.comp_id(j));
        if (i == 0) continue;
        const double z = m.spec_charge(i);
        const double t = m.comp_total(j);
        if (z > 0.0) cations += z * t;
        else anions -= z * t;
        z2_sum += z * z * t;
    }
    m.is_estimate = 0.5 * z2_sum;
    const double both = cations + anions;
    const double diff = std::fabs(both) > m.tiny ? 100.0 * std::fabs((cations - anions) / both) : 0.0;
    fio::RecordSink& out = m.unit(m.unit_output);
    fio::Writer(out, title).end();
    if (m.imbal_flag == 0 && diff > MAX_IMBALANCE) {  // the figures explain the error
        error_message(m, sums, cations, anions);
        error_message(m, percent, diff);
        raise_error(m, 8);
        return;
    }
    fio::write(out, sums, cations, anions);
    fio::write(out, percent, diff);
}

}  // namespace

double meq_to_mg(double total, float gfw, float charge) {
    const double z = std::fabs(static_cast<double>(charge));
    return total * gfw / std::max(1.0, z);
}

double ppm_to_molal(double total, float gfw, double ppm_sum) {
    const double g = gfw;
    return total / (1000.0 * g * (1.0 - 1.0e-6 * ppm_sum));
}

void PREP(Model& m) {
    Array1<double, MAXSPEC> given;  // log K of the assembled problem, before correction
    const int n = m.n_spec();
    for (int i = 1; i <= n; ++i) given(i) = m.spec_logk(i);
    temperature_correction(m);
    analytic_logk(m, given);
    water_properties(m);
    convert_units(m);
    fixed_activities(m);
    water_activity(m);
    charge_balance(m);
}

}  // namespace model
