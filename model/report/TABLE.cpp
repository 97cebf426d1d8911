// The result table: the figures of every converged problem (or sweep), gathered from the
// report operations as they write them and handed over when the problem ends:
//   1. the species listing: temperature, the swept value of a series, the molality,
//      activity and log activity of every species of types I and II;
//   2. the mass distribution: each component's dissolved, sorbed and precipitated amount
//      and percentage;
//   3. the summary: the charge imbalance with its sign (cations minus anions over their
//      sum, percent), the carbonate and non-carbonate alkalinity when the problem gives
//      carbonate alkalinity, the ionic strength, pH and pe;
//   4. the saturation index of every mineral the listing of all minerals holds.
// A problem that failed gets one value "error", its error number. The values go to the
// run's result sink (the table files, or the buffers of a problem solved ahead) when the
// problem ends.
#include <cmath>
#include <string>
#include <string_view>

#include "model/ops.h"
#include "model/report/figures.h"
#include "model/report/report_lines.h"
#include "model/report/result_tables.h"

namespace model {

namespace {

void add(std::vector<ResultValue>& to, Quantity q, const common::Text<12>& name, double value) {
    to.push_back(ResultValue{q, name, value});
}

const common::Text<12>& component_name(const Model& m, int j) {
    static const common::Text<12> none;
    const int k = component_entry(m, j);
    return k > 0 ? m.spec_name(k) : none;
}

}  // namespace

bool table_open(Model& m, const std::filesystem::path& path) {
    if (!m.files.tables.open_long(path)) return false;
    m.io.results = &m.files.tables;
    m.table_rows.on = true;
    return true;
}

bool table_wide_open(Model& m, const std::filesystem::path& path) {
    if (!m.files.tables.open_wide(path)) return false;
    m.io.results = &m.files.tables;
    m.table_rows.on = true;
    return true;
}

TablesClosed table_close(Model& m) {
    TablesClosed closed;
    if (!m.table_rows.on) return closed;
    m.table_rows.on = false;
    m.io.results = nullptr;
    TableFiles& t = m.files.tables;
    if (t.long_open()) closed.long_saved = t.close_long();
    if (t.wide_open()) closed.wide_saved = t.close_wide();
    return closed;
}

void table_species(Model& m) {
    if (!m.table_rows.on) return;
    ProblemValues& v = m.table_rows.values;
    add(v.head, Quantity::temperature, common::Text<12>(), m.temp_c);
    if (m.sweep_kind > 0 && m.sweep_no >= 1 && m.sweep_no <= MAXSWEEP) {
        const bool activity = m.swept_kind.view() == "ACTIVITY  ";
        const int k = IADY(m, m.swept_id);
        v.sweep_unit.assign(activity ? std::string_view("-log activity") : m.conc_units_copy.trimmed());
        add(v.head, Quantity::sweep_value, k > 0 ? m.spec_name(k) : common::Text<12>(), m.sweep_value(m.sweep_no));
    }
    const int n_diss = m.n_diss();
    v.body.reserve(v.body.size() + 3 * static_cast<std::size_t>(n_diss));
    for (int i = 1; i <= n_diss; ++i) {
        const double log_act = m.spec_log_conc(i) + m.spec_log_gamma(i);
        const common::Text<12>& name = m.spec_name(i);
        add(v.body, Quantity::molality, name, m.spec_conc(i));
        m.species_activity(i) = std::pow(10.0, log_act);
        add(v.body, Quantity::activity, name, m.species_activity(i));
        add(v.body, Quantity::log_activity, name, log_act);
    }
}

void table_component(Model& m, int j, const double amount[3], const double pct[3]) {
    if (!m.table_rows.on) return;
    static constexpr Quantity kAmount[3] = {Quantity::dissolved, Quantity::sorbed, Quantity::precipitated};
    static constexpr Quantity kPercent[3] = {Quantity::dissolved_percent, Quantity::sorbed_percent,
                                             Quantity::precipitated_percent};
    std::vector<ResultValue>& body = m.table_rows.values.body;
    const common::Text<12>& name = component_name(m, j);
    for (int q = 0; q < 3; ++q) add(body, kAmount[q], name, amount[q]);
    for (int q = 0; q < 3; ++q) add(body, kPercent[q], name, pct[q]);
}

void table_summary(Model& m, double cations, double anions) {
    if (!m.table_rows.on) return;
    std::vector<ResultValue>& head = m.table_rows.values.head;
    const common::Text<12> none;
    add(head, Quantity::charge_imbalance, none, charge_imbalance(m, cations, anions));
    if (m.carb_flag == 1) {
        if (IADX(m, 140) > 0) add(head, Quantity::carbonate_alkalinity, none, m.alk_total);
        add(head, Quantity::noncarbonate_alkalinity, none, m.noncarb_alk);
    }
    add(head, Quantity::ionic_strength, none, m.ionic_strength);
    if (const int j = IADX(m, 330); j > 0) add(head, Quantity::pH, none, -m.comp_log_activity(j));
    if (const int j = IADX(m, 1); j > 0) add(head, Quantity::pe, none, -m.comp_log_activity(j));
}

void table_mineral(Model& m, const common::Text<12>& name, double si) {
    if (!m.table_rows.on) return;
    add(m.table_rows.values.body, Quantity::saturation_index, name, si);
}

void table_error(Model& m) {
    if (!m.table_rows.on) return;
    ProblemValues& v = m.table_rows.values;
    v.clear();
    add(v.head, Quantity::error, common::Text<12>(), m.error_no);
    table_flush(m);
}

void table_flush(Model& m) {
    ResultRows& t = m.table_rows;
    if (!t.on) return;
    t.values.problem = m.problem_no;
    t.values.sweep = m.sweep_no;
    t.values.title = m.title;
    if (m.io.results) m.io.results->put(t.values);
    t.values.clear();
}

}  // namespace model
