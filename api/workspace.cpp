// A model state that solves problems for the library with the run sequence of corvane:
//   1. made over the database read once (a copy of its files in memory), with no report,
//      screen, clock or working directory: problem input opens no import file, and the
//      messages of an error (the lines that explain it and the text of ERROR.DBS) are
//      kept instead of written;
//   2. a problem: its records handed to problem input, the run sequence from the reset to
//      the last sweep, each converged equilibrium's figures taken where the report would
//      be written (a negative amount of a finite solid made 0 first unless the report is
//      abbreviated, as the species listing does), the error and its messages;
//   3. a warm start: after the initial guesses, the component activities of the state,
//      its solids present (possible solids made finite), its ionic strength and activity
//      coefficients, with which the first solver pass starts; at convergence the state
//      of the last equilibrium is kept.
#include <algorithm>
#include <cmath>

#include "api/detail.h"
#include "model/driver/side_by_side.h"
#include "model/input/assembly.h"
#include "model/ops.h"
#include "model/report/figures.h"

namespace corvane::detail {

namespace {

// The text lines of error error_no in ERROR.DBS, without the header line, whose number
// the result carries.
void error_lines(model::Model& m, fio::RecordSink& to) {
    fio::StringSink block;
    if (!model::error_text(m, block)) return;
    std::size_t k = 0;
    while (k < block.records.size() && block.records[k].find_first_not_of(' ') == std::string::npos) ++k;
    for (++k; k < block.records.size(); ++k) to.put_record(block.records[k]);
}

// The error operation of the library: the error is counted and its text kept with the
// messages.
void keep_error(model::Model& m) {
    m.error_count += 1;
    if (m.io.messages) error_lines(m, *m.io.messages);
}

// An import file that a problem names is not opened; a name that is refused stays an error.
bool no_import(model::Model& m, const std::filesystem::path* path) {
    m.io.import = nullptr;
    return path != nullptr;
}

std::string_view trimmed_both(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// A name as the result table writes it: no blanks around it, no tab or line end in it.
void assign_name(std::string& to, std::string_view name) {
    to.assign(trimmed_both(name));
    for (char& c : to)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
}

// Step 2: the figures of a converged equilibrium, as the report and the result table give
// them.
void gather(model::Model& m, Equilibrium& e) {
    e.sweep = m.sweep_no;
    e.iterations = m.iter;
    e.temperature = m.temp_c;
    const bool series = m.sweep_kind > 0 && m.sweep_no >= 1 && m.sweep_no <= model::MAXSWEEP;
    e.sweep_value = series ? m.sweep_value(m.sweep_no) : kNone;
    const int swept = series ? model::IADY(m, m.swept_id) : 0;
    assign_name(e.swept, swept > 0 ? m.spec_name(swept).view() : std::string_view());
    const int n_diss = m.n_diss();
    e.species.resize(static_cast<std::size_t>(n_diss));
    for (int i = 1; i <= n_diss; ++i) {
        SpeciesFigures& s = e.species[static_cast<std::size_t>(i - 1)];
        s.id = m.spec_id(i);
        assign_name(s.name, m.spec_name(i).view());
        s.molality = m.spec_conc(i);
        s.log_activity = m.spec_log_conc(i) + m.spec_log_gamma(i);
        s.activity = std::pow(10.0, s.log_activity);
        s.log_gamma = m.spec_log_gamma(i);
        s.gamma = std::pow(10.0, s.log_gamma);
    }
    if (m.output_level != 2) {
        const int first = n_diss + m.n_type(3) + 1;
        for (int i = first; i < first + m.n_type(4); ++i)
            if (m.spec_conc(i) < 0.0) m.spec_conc(i) = 0.0;
    }
    const model::BoundSpecies bound(m);
    std::size_t n = 0;
    for (int j = 1; j <= m.n_comp; ++j) {
        if (model::is_surface_component(m.comp_id(j))) continue;
        if (n == e.components.size()) e.components.emplace_back();
        ComponentFigures& c = e.components[n++];
        double amount[3], pct[3];
        model::mass_distribution(m, bound, j, amount, pct);
        c.id = m.comp_id(j);
        const int k = model::IADY(m, c.id);
        assign_name(c.name, k > 0 ? m.spec_name(k).view() : std::string_view());
        c.dissolved = amount[0];
        c.sorbed = amount[1];
        c.precipitated = amount[2];
        c.dissolved_percent = pct[0];
        c.sorbed_percent = pct[1];
        c.precipitated_percent = pct[2];
    }
    e.components.resize(n);
    double cations = 0.0, anions = 0.0;
    model::charge_sums(m, cations, anions);
    e.charge_imbalance = model::charge_imbalance(m, cations, anions);
    e.carbonate_alkalinity = m.carb_flag == 1 && model::IADX(m, 140) > 0 ? m.alk_total : kNone;
    e.noncarbonate_alkalinity = m.carb_flag == 1 ? m.noncarb_alk : kNone;
    e.ionic_strength = m.ionic_strength;
    const int h = model::IADX(m, 330), el = model::IADX(m, 1);
    e.pH = h > 0 ? -m.comp_log_activity(h) : kNone;
    e.pe = el > 0 ? -m.comp_log_activity(el) : kNone;
    n = 0;
    model::saturation_indices(m, [&](const common::ThermoRecord& r, double si) {
        if (n == e.minerals.size()) e.minerals.emplace_back();
        MineralFigures& f = e.minerals[n++];
        f.id = r.id;
        assign_name(f.name, r.name.view());
        f.saturation_index = si;
    });
    e.minerals.resize(n);
}

}  // namespace

std::string message_text(const std::vector<std::string>& records) {
    std::string out;
    for (const std::string& r : records) {
        std::string_view line(r);
        if (!line.empty()) line.remove_prefix(1);  // the carriage control
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        if (line.empty()) continue;
        if (!out.empty()) out += '\n';
        out.append(line);
    }
    return out;
}

Workspace::Workspace(const model::Model& loaded) : m_(std::make_unique<model::Model>()) {
    model::Model& m = *m_;
    m.mc = loaded.mc;
    m.tiny = loaded.tiny;
    m.tiny_r4 = loaded.tiny_r4;
    m.io = loaded.io;  // the database files as read
    m.io.dir.clear();
    m.io.db_note.clear();
    m.io.run_paths.clear();
    m.io.console = nullptr;
    m.io.clock = nullptr;
    m.io.screen = nullptr;
    m.io.output = nullptr;
    m.io.import = nullptr;
    m.io.results = nullptr;
    m.io.problem = nullptr;
    m.io.records = nullptr;
    m.io.messages = &messages_;
    m.io.pause_on_error = false;
    m.hooks.display = nullptr;
    m.hooks.error = keep_error;
    m.hooks.open_import = no_import;
    m.threads = 1;
    m.screen_shown = false;
    m.take_results = [this](model::Model& mm) { take_figures(mm); };
    m.warm_start = [this](model::Model& mm) { warm_start(mm); };
}

Workspace::~Workspace() = default;

void Workspace::start_problem(Result& out) {
    model::Model& m = *m_;
    out.error_no = 0;
    out.error_message.clear();
    used_ = 0;
    out_ = &out;
    messages_.records.clear();
    m.error_no = 0;
    m.error_count = 0;
    m.stop_flag = 'n';
    m.warm_gammas = false;
    m.warm = false;
}

void Workspace::finish_problem(Result& out) {
    const model::Model& m = *m_;
    out.sweeps.resize(used_);
    if (m.error_no != 0) {
        out.error_no = m.error_no;
        out.error_message = message_text(messages_.records);
    }
    out_ = nullptr;
}

void Workspace::take_figures(model::Model& m) {
    if (!out_) return;
    if (used_ == out_->sweeps.size()) out_->sweeps.emplace_back();
    gather(m, out_->sweeps[used_++]);
}

void Workspace::solve(const ProblemRecords& p, State* state, Result& out) {
    model::Model& m = *m_;
    MemorySource source(p);
    m.io.records = &source;
    m.io.problem = nullptr;
    start_problem(out);
    start_ = state && !state->empty() ? state : nullptr;
    m.problem_no = 0;
    model::run_problem(m);
    finish_problem(out);
    if (state && out.ok() && !out.sweeps.empty()) keep_state(*state);
    start_ = nullptr;
    m.io.records = nullptr;
}

std::vector<Result> Workspace::solve_file(std::string_view text) {
    model::Model& m = *m_;
    fio::LineBuffer lines{std::string(text)};
    m.io.records = nullptr;
    m.io.problem = &lines;
    m.problem_no = 0;
    start_ = nullptr;
    std::vector<Result> results;
    for (;;) {
        results.emplace_back();
        start_problem(results.back());
        const bool goes_on = model::run_problem(m);
        finish_problem(results.back());
        if (goes_on) continue;
        const Result& last = results.back();
        if (last.ok() && last.sweeps.empty()) results.pop_back();  // the end of the file
        break;
    }
    m.io.problem = nullptr;
    return results;
}

std::string Workspace::error_message(int error_no, const std::string& detail) {
    model::Model& m = *m_;
    messages_.records.clear();
    m.error_no = error_no;
    fio::StringSink lines;
    error_lines(m, lines);
    m.error_no = 0;
    const std::string text = message_text(lines.records);
    return detail.empty() || text.empty() ? detail + text : detail + "\n" + text;
}

void Workspace::warm_start(model::Model& m) {
    if (!start_) return;
    const State& s = *start_;
    for (const auto& [id, log_a] : s.log_activity) {
        const int j = model::IADX(m, id);
        if (j == 0) continue;
        m.comp_log_activity(j) = log_a;
        m.comp_activity(j) = std::pow(10.0, log_a);
    }
    // The solids of the state are present from the start, as the phase rule would make
    // them after its passes.
    for (const int id : s.solids) {
        const int first = m.n_diss() + m.n_type(3) + m.n_type(4) + 1;
        const int last = first + m.n_type(5) - 1;
        for (int i = first; i <= last; ++i)
            if (m.spec_id(i) == id) {
                int at = i;
                model::SWITCH(m, 5, 4, at);
                break;
            }
    }
    // The activity coefficients by species ID: in the same order as the state, most often.
    const int n_diss = m.n_diss();
    const std::size_t n_state = s.log_gamma.size();
    std::size_t k = 0;
    for (int i = 1; i <= n_diss; ++i) {
        const int id = m.spec_id(i);
        if (k < n_state && s.log_gamma[k].first == id) {
            m.spec_log_gamma(i) = s.log_gamma[k++].second;
            continue;
        }
        const auto at = std::find_if(s.log_gamma.begin(), s.log_gamma.end(), [&](const auto& g) { return g.first == id; });
        if (at == s.log_gamma.end()) continue;
        m.spec_log_gamma(i) = at->second;
        k = static_cast<std::size_t>(at - s.log_gamma.begin()) + 1;
    }
    m.ionic_strength = s.ionic_strength;
    m.warm_gammas = true;
    m.warm = true;
}

void Workspace::keep_state(State& s) const {
    const model::Model& m = *m_;
    s.log_activity.clear();
    for (int j = 1; j <= m.n_comp; ++j) s.log_activity.emplace_back(m.comp_id(j), m.comp_log_activity(j));
    s.log_gamma.clear();
    const int n_diss = m.n_diss();
    for (int i = 1; i <= n_diss; ++i) s.log_gamma.emplace_back(m.spec_id(i), m.spec_log_gamma(i));
    s.ionic_strength = m.ionic_strength;
    s.solids.clear();
    const int first = n_diss + m.n_type(3) + 1;
    for (int i = first; i < first + m.n_type(4); ++i) s.solids.push_back(m.spec_id(i));
}

}  // namespace corvane::detail
