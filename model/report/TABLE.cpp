// The result table: the figures of every converged problem (or sweep) in long form, one
// tab-separated row per value with the columns
//   problem, sweep, title, quantity, name, value, unit
// under one header row. Values carry 17 significant digits and are converted without
// regard to the locale. The report operations hand over the values as they write them:
//   1. the species listing: temperature, the swept value of a series, the molality,
//      activity and log activity of every species of types I and II;
//   2. the mass distribution: each component's dissolved, sorbed and precipitated amount
//      and percentage;
//   3. the summary: the charge imbalance with its sign (cations minus anions over their
//      sum, percent), the carbonate and non-carbonate alkalinity when the problem gives
//      carbonate alkalinity, the ionic strength, pH and pe;
//   4. the saturation index of every mineral the listing of all minerals holds.
// The rows of one problem are collected apart from the file and written when the problem
// ends; a problem that failed gets one row "error" with its error number.
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "model/ops.h"
#include "model/report/figures.h"
#include "model/report/report_lines.h"

namespace model {

namespace {

constexpr std::string_view kHeader = "problem\tsweep\ttitle\tquantity\tname\tvalue\tunit\n";
constexpr int kValueDigits = 17;  // significant digits of a value: every double read back exactly

// A text field of the table: no tabs or line ends inside it, no blanks around it.
void append_text(std::string& out, std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    for (char c : s) out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
}

// "problem \t sweep \t title \t" of the problem being reported, built once per problem.
const std::string& row_start(Model& m) {
    ResultRows& t = m.table_rows;
    if (t.start_problem != m.problem_no || t.start_sweep != m.sweep_no) {
        t.start = std::to_string(m.problem_no) + '\t' + std::to_string(m.sweep_no) + '\t';
        append_text(t.start, m.title.view());
        t.start += '\t';
        t.start_problem = m.problem_no;
        t.start_sweep = m.sweep_no;
    }
    return t.start;
}

void add_row(Model& m, std::string& out, std::string_view quantity, std::string_view name, double value,
             std::string_view unit) {
    out += row_start(m);
    out += quantity;
    out += '\t';
    append_text(out, name);
    out += '\t';
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, kValueDigits);
    out.append(buf, r.ptr);
    out += '\t';
    out += unit;
    out += '\n';
}

std::string_view component_name(const Model& m, int j) {
    const int k = component_entry(m, j);
    return k > 0 ? m.spec_name(k).view() : std::string_view();
}

}  // namespace

bool table_open(Model& m, const std::filesystem::path& path) {
    if (!m.files.table.open(path, common::OutputFile::Mode::replace, "")) return false;
    m.files.table.put_record(kHeader);
    m.io.table = &m.files.table;
    m.table_rows.on = true;
    return true;
}

bool table_close(Model& m) {
    if (!m.table_rows.on) return true;
    m.table_rows.on = false;
    m.io.table = nullptr;
    return m.files.table.close();
}

void table_species(Model& m) {
    if (!m.table_rows.on) return;
    std::string& head = m.table_rows.head;
    add_row(m, head, "temperature", "", m.temp_c, "C");
    if (m.sweep_kind > 0 && m.sweep_no >= 1 && m.sweep_no <= MAXSWEEP) {
        const bool activity = m.swept_kind.view() == "ACTIVITY  ";
        const int k = IADY(m, m.swept_id);
        add_row(m, head, "sweep_value", k > 0 ? m.spec_name(k).view() : std::string_view(),
                m.sweep_value(m.sweep_no), activity ? std::string_view("-log activity") : m.conc_units_copy.trimmed());
    }
    std::string& body = m.table_rows.body;
    const int n_diss = m.n_diss();
    for (int i = 1; i <= n_diss; ++i) {
        const double log_act = m.spec_log_conc(i) + m.spec_log_gamma(i);
        const std::string_view name = m.spec_name(i).view();
        add_row(m, body, "molality", name, m.spec_conc(i), "mol/kg");
        add_row(m, body, "activity", name, std::pow(10.0, log_act), "");
        add_row(m, body, "log_activity", name, log_act, "");
    }
}

void table_component(Model& m, int j, const double amount[3], const double pct[3]) {
    if (!m.table_rows.on) return;
    static constexpr std::string_view kAmount[3] = {"dissolved", "sorbed", "precipitated"};
    static constexpr std::string_view kPercent[3] = {"dissolved_percent", "sorbed_percent",
                                                     "precipitated_percent"};
    std::string& body = m.table_rows.body;
    const std::string_view name = component_name(m, j);
    for (int q = 0; q < 3; ++q) add_row(m, body, kAmount[q], name, amount[q], "mol/kg");
    for (int q = 0; q < 3; ++q) add_row(m, body, kPercent[q], name, pct[q], "percent");
}

void table_summary(Model& m, double cations, double anions) {
    if (!m.table_rows.on) return;
    std::string& head = m.table_rows.head;
    add_row(m, head, "charge_imbalance", "", charge_imbalance(m, cations, anions), "percent");
    if (m.carb_flag == 1) {
        if (IADX(m, 140) > 0) add_row(m, head, "carbonate_alkalinity", "", m.alk_total, "eq/kg");
        add_row(m, head, "noncarbonate_alkalinity", "", m.noncarb_alk, "eq/kg");
    }
    add_row(m, head, "ionic_strength", "", m.ionic_strength, "mol/kg");
    if (const int j = IADX(m, 330); j > 0) add_row(m, head, "pH", "", -m.comp_log_activity(j), "");
    if (const int j = IADX(m, 1); j > 0) add_row(m, head, "pe", "", -m.comp_log_activity(j), "");
}

void table_mineral(Model& m, const common::Text<12>& name, double si) {
    if (!m.table_rows.on) return;
    add_row(m, m.table_rows.body, "saturation_index", name.view(), si, "");
}

void table_error(Model& m) {
    if (!m.table_rows.on) return;
    ResultRows& t = m.table_rows;
    t.head.clear();
    t.body.clear();
    add_row(m, t.head, "error", "", m.error_no, "");
    table_flush(m);
}

void table_flush(Model& m) {
    ResultRows& t = m.table_rows;
    if (!t.on) return;
    if (m.io.table) {
        m.io.table->put_record(t.head);
        m.io.table->put_record(t.body);
    }
    t.head.clear();
    t.body.clear();
}

}  // namespace model
