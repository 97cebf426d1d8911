// PARTs 4 and 5 of the report and the spreadsheet import row.
//   0. The dissolved species bound to each component, found once for both parts.
//   1. PART 4: banner, title, the import ID slots; per component its name and the
//      species that hold at least 1 percent of its dissolved and adsorbed amount.
//   2. PART 5: banner, title, header; per component (adsorption components left out) the
//      dissolved, sorbed and precipitated amounts and percentages; capture for options
//      1 and 2 of the import row (final listing only).
//   3. Capture of the selected species' molalities for option 3.
//   4. Charge balance, ionic strength, pH, pe and Eh, adsorption parameters, date and
//      time IDs.
//   5. The import row, unless the listing is provisional (or an error is pending).
#include <algorithm>
#include <cmath>

#include "model/ops.h"
#include "model/report/figures.h"
#include "model/report/report_lines.h"

namespace model {

namespace {

// Selected items in use; a count beyond the six slots is held to six so that no slot
// past the table is read or written.
int selected_count(const Model& m) { return std::clamp(m.select_count, 0, MAXSELECT); }

// Slots 1 and 2 are set to 0 when H+ or the electron is not a component, and write_summary relies
// on that before it prints pH or pe. The selected items follow from slot 3, which is why the
// capture code and IMPORTROW address item k as k + 2.
void fill_slots(Model& m) {
    m.import_slot_id(1) = IADX(m, 330) > 0 ? 330 : 0;
    m.import_slot_id(2) = IADX(m, 1) > 0 ? 1 : 0;
    for (int k = 1; k <= MAXSELECT; ++k) m.import_slot_id(k + 2) = m.select_id(k);
}

void write_percentages(Model& m, const BoundSpecies& bound) {
    static const fio::Format& title = fio::layout(
        "(' '//,'                  PERCENTAGE DISTRIBUTION OF',' COMPONENTS AMONG',/,"
        "'               TYPE I and TYPE II (dissolved',' and adsorbed) species',/)");
    static const fio::Format& blank = fio::layout("(' ')");
    static const fio::Format& name_line = fio::layout("('+',A12)");
    static const fio::Format& over =
        fio::layout("('+',14X,'>1000.',5X,'PERCENT BOUND IN SPECIES #',I7,3X,A12/)");
    static const fio::Format& percent =
        fio::layout("('+',14X,F6.1,5X,'PERCENT BOUND IN SPECIES #',I7,3X,A12/)");
    part_banner(m, 4);
    fio::RecordSink& out = m.unit(m.unit_output);
    put_line(out, title);
    fill_slots(m);
    for (int j = 1; j <= m.n_comp; ++j) {
        const int k = component_entry(m, j);
        put_line(out, blank);
        fio::write(out, name_line, k > 0 ? m.spec_name(k) : common::Text<12>());
        double total = 0.0;
        for (const int* s = bound.begin(j); s != bound.end(j); ++s) total += m.spec_conc(*s) * m.stoich(*s, j);
        if (std::fabs(total) < m.tiny) continue;
        for (const int* s = bound.begin(j); s != bound.end(j); ++s) {
            const int i = *s;
            const double f = m.spec_conc(i) * m.stoich(i, j) / total;
            if (f < 0.01) continue;
            const double p = 100.0 * f;
            if (p > 1000.0) fio::write(out, over, m.spec_id(i), m.spec_name(i));
            else fio::write(out, percent, p, m.spec_id(i), m.spec_name(i));
        }
    }
}

// Stores the three figures of one component if its ID is among the selected items: percentages for
// option 1, amounts otherwise. Clearing import_unknown marks the value as known; IMPORTROW checks
// that flag for each value it writes.
void capture_component(Model& m, int id, const double amount[3], const double pct[3]) {
    const int n = selected_count(m);
    for (int k = 1; k <= n; ++k) {
        if (m.import_slot_id(k + 2) != id) continue;
        for (int q = 0; q < 3; ++q) {
            m.import_value(k + 2, q + 1) = m.select_kind == 1 ? pct[q] : amount[q];
            m.import_unknown(k + 2, q + 1) = false;
        }
        return;
    }
}

void write_mass_distribution(Model& m, char final_flag, const BoundSpecies& bound) {
    static const fio::Format& equilibrated = fio::layout(
        "(' ',//,16X,'-----------------------------------------','-------------',/,"
        "16X,'----------- EQUILIBRATED MASS DISTRIBUTION',' -----------')");
    static const fio::Format& provisional = fio::layout(
        "(' ',//,16X,'-----------------------------------------','-------------',/,"
        "16X,'----------- PROVISIONAL MASS DISTRIBUTION',' -----------')");
    static const fio::Format& header = fio::layout(
        "('0'/,1X,'IDX',5X,'NAME',12X,'DISSOLVED',12X,'SORBED',12X,'PRECIPITATED',/,23X,"
        "'MOL/KG',3X,'PERCENT',4X,'MOL/KG',3X,'PERCENT',4X,'MOL/KG',3X,'PERCENT'/)");
    static const fio::Format& line = fio::layout(
        "(' ',I3,2X,A12,2X,1PE10.3,2X,0PF6.1,2X,1PE10.3,2X,0PF6.1,2X,1PE10.3,2X,0PF6.1)");
    part_banner(m, 5);
    fio::RecordSink& out = m.unit(m.unit_output);
    put_line(out, final_flag == 'y' ? equilibrated : provisional);
    put_line(out, header);
    const bool capture = final_flag == 'y' && (m.select_kind == 1 || m.select_kind == 2) &&
                         selected_count(m) >= 1;
    for (int j = 1; j <= m.n_comp; ++j) {
        const int id = m.comp_id(j);
        if (is_surface_component(id)) continue;
        double amount[3], pct[3];  // dissolved, sorbed, precipitated
        mass_distribution(m, bound, j, amount, pct);
        const int k = component_entry(m, j);
        fio::write(out, line, id, k > 0 ? m.spec_name(k) : common::Text<12>(), amount[0], pct[0],
                   amount[1], pct[1], amount[2], pct[2]);
        if (capture) capture_component(m, id, amount, pct);
        if (final_flag == 'y') table_component(m, j, amount, pct);
    }
}

void capture_species(Model& m) {
    if (m.select_kind != 3) return;
    const int n = selected_count(m);
    const int n_diss = m.n_diss();
    for (int i = 1; i <= n_diss; ++i)
        for (int k = 1; k <= n; ++k)
            if (m.spec_id(i) == m.select_id(k)) {
                m.import_value(k + 2, 1) = m.spec_conc(i);
                m.import_unknown(k + 2, 1) = false;
            }
}

// Eh in millivolts from the electron's log activity, with the single-precision constants.
float eh_millivolts(const Model& m, double log_e) {
    // The sum and product are carried in double and narrowed only at the end. At 25 degrees C a
    // log activity of -4 (pe 4) gives 298.16 * 4 * 1000 / 5040.24, about 236.62 mV.
    return static_cast<float>(-(m.temp_c + 273.16f) * log_e * 1000.0 / 5040.24f);
}

void write_summary(Model& m, char final_flag) {
    static const fio::Format& balance = fio::layout("(/,'0',5X,'Charge Balance: SPECIATED')");
    static const fio::Format& sums =
        fio::layout("('0',7X,'Sum of CATIONS = ',1PE10.3,' Sum of ANIONS ',1PE11.3)");
    static const fio::Format& difference = fio::layout(
        "('0',7X,'PERCENT DIFFERENCE = ',1PE11.3,2X,'(ANIONS - CATIONS)/(ANIONS + CATIONS)')");
    static const fio::Format& alkalinity =
        fio::layout("('0',5X,'NON-CARBONATE ALKALINITY       = ',1PE11.3)");
    static const fio::Format& is_equil =
        fio::layout("('0',5X,'EQUILIBRIUM IONIC STRENGTH (m) = ',1PE11.3)");
    static const fio::Format& is_prov =
        fio::layout("('0',5X,'PROVISIONAL IONIC STRENGTH (m) = ',1PE11.3)");
    static const fio::Format& is_beyond =
        fio::layout("('0',5X,'(ESTIMATE FROM THE TOTALS; ACTIVITY EQUATIONS USED BEYOND THEIR RANGE)')");
    static const fio::Format& ph_line =
        fio::layout("('0',5X,'EQUILIBRIUM pH                 = ',F7.3)");
    static const fio::Format& pe_line =
        fio::layout("('0',5X,'EQUILIBRIUM pe                 = ',F7.3,'   or Eh  = ',F8.2,' mv')");
    static const fio::Format& ids_file = fio::layout(
        "('0',5X,'DATE ID NUMBER:          ',I6,/,6X,'TIME ID NUMBER:        ',I8,/,6X,"
        "'ACCESSORY OUTPUT FILE: ',A12)");
    static const fio::Format& ids = fio::layout(
        "('0',5X,'DATE ID NUMBER:          ',I6,/,6X,'TIME ID NUMBER:        ',I8)");
    fio::RecordSink& out = m.unit(m.unit_output);
    double cations = 0.0, anions = 0.0;
    charge_sums(m, cations, anions);
    const double diff = std::fabs(cations + anions) > m.tiny
                            ? 100.0 * std::fabs(cations - anions) / (anions + cations)
                            : 0.0;
    const bool final_listing = final_flag == 'y';
    if (final_listing) table_summary(m, cations, anions);
    put_line(out, balance);
    fio::write(out, sums, cations, anions);
    fio::write(out, difference, diff);
    if (m.carb_flag == 1 && final_listing) fio::write(out, alkalinity, m.noncarb_alk);
    fio::write(out, final_listing ? is_equil : is_prov, m.ionic_strength);
    if (m.is_from_totals == 'y') put_line(out, is_beyond);
    if (final_listing && m.import_slot_id(1) == 330)
        fio::write(out, ph_line, -m.comp_log_activity(IADX(m, 330)));
    if (final_listing && m.import_slot_id(2) == 1) {
        const double log_e = m.comp_log_activity(IADX(m, 1));
        fio::write(out, pe_line, -log_e, eh_millivolts(m, log_e));
    }
    if (final_listing && m.ads_class > 1) ADSPRINT(m);
    if (final_listing) {
        if (selected_count(m) >= 1) fio::write(out, ids_file, m.date_id, m.time_id, m.import_file);
        else fio::write(out, ids, m.date_id, m.time_id);
    }
}

}  // namespace

void OUTDIST(Model& m, char final_flag) {
    const BoundSpecies bound(m);
    write_percentages(m, bound);
    write_mass_distribution(m, final_flag, bound);
    capture_species(m);
    write_summary(m, final_flag);
    // A problem with an error pending has no final figures: no row for it.
    if (final_flag != 'n' && selected_count(m) >= 1 && m.error_no == 0) IMPORTROW(m);
}

}  // namespace model
