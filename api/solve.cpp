// The library's calls:
//   solve: the problem's records made (an error there comes back as the problem's error),
//     a model state taken from the database for the time of the solve;
//   solve_batch: worker threads, each with a model state of its own, take the problems in
//     turn and keep each one's rows: the figures in the order of the result table, with the
//     layout (which quantities, which names) they follow, made once for the many rows that
//     share it; then the rows in input order, the columns in the order in which the rows
//     first name them;
//   tabulate: the same rows and columns for results solved before;
//   solve_problem_file: the problems of a problem file, as corvane runs them.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <thread>
#include <unordered_map>

#include "api/detail.h"

namespace corvane {

namespace detail {

namespace {

void solve_into(const DatabaseImpl& d, Workspace& w, const Problem& p, State* state, Result& out) {
    ProblemRecords records;
    try {
        records = compile(d.catalogue, p);
    } catch (const ProblemError& e) {
        out.sweeps.clear();
        out.error_no = e.error_no;
        out.error_message = w.error_message(e.error_no, e.what());
        return;
    }
    w.solve(records, state, out);
}

// The quantities of a row and their columns, in the order of the result table.
struct Layout {
    bool sweep_value = false, carbonate = false, noncarbonate = false, pH = false, pe = false;
    std::string swept;                                        // name of the swept species
    std::vector<std::string> species, components, minerals;  // names
    std::vector<std::string> keys;                            // column of each value

    static bool has(double v) { return !std::isnan(v); }

    template <class List>
    static bool same_names(const std::vector<std::string>& names, const List& list) {
        if (names.size() != list.size()) return false;
        for (std::size_t k = 0; k < names.size(); ++k)
            if (names[k] != list[k].name) return false;
        return true;
    }

    bool matches(const Equilibrium& e) const {
        return sweep_value == has(e.sweep_value) && carbonate == has(e.carbonate_alkalinity) &&
               noncarbonate == has(e.noncarbonate_alkalinity) && pH == has(e.pH) && pe == has(e.pe) &&
               (!sweep_value || swept == e.swept) && same_names(species, e.species) && same_names(components, e.components) &&
               same_names(minerals, e.minerals);
    }

    explicit Layout(const Equilibrium& e)
        : sweep_value(has(e.sweep_value)), carbonate(has(e.carbonate_alkalinity)),
          noncarbonate(has(e.noncarbonate_alkalinity)), pH(has(e.pH)), pe(has(e.pe)), swept(e.swept) {
        for (const auto& s : e.species) species.push_back(s.name);
        for (const auto& c : e.components) components.push_back(c.name);
        for (const auto& m : e.minerals) minerals.push_back(m.name);
        std::unordered_map<std::string, int> seen;  // a name given twice: its second column "#2"
        const auto key = [&](const std::string& k) {
            const int n = ++seen[k];
            keys.push_back(n == 1 ? k : k + "#" + std::to_string(n));
        };
        key("temperature");
        if (sweep_value) key(swept.empty() ? std::string("sweep_value") : "sweep_value:" + swept);
        key("charge_imbalance");
        if (carbonate) key("carbonate_alkalinity");
        if (noncarbonate) key("noncarbonate_alkalinity");
        key("ionic_strength");
        if (pH) key("pH");
        if (pe) key("pe");
        for (const auto& n : species)
            for (const char* q : {"molality:", "activity:", "log_activity:"}) key(q + n);
        for (const auto& n : components)
            for (const char* q : {"dissolved:", "sorbed:", "precipitated:", "dissolved_percent:", "sorbed_percent:",
                                  "precipitated_percent:"})
                key(q + n);
        for (const auto& n : minerals) key("saturation_index:" + n);
    }

    void append(const Equilibrium& e, std::vector<double>& to) const {
        to.push_back(e.temperature);
        if (sweep_value) to.push_back(e.sweep_value);
        to.push_back(e.charge_imbalance);
        if (carbonate) to.push_back(e.carbonate_alkalinity);
        if (noncarbonate) to.push_back(e.noncarbonate_alkalinity);
        to.push_back(e.ionic_strength);
        if (pH) to.push_back(e.pH);
        if (pe) to.push_back(e.pe);
        for (const auto& s : e.species) to.insert(to.end(), {s.molality, s.activity, s.log_activity});
        for (const auto& c : e.components)
            to.insert(to.end(), {c.dissolved, c.sorbed, c.precipitated, c.dissolved_percent, c.sorbed_percent,
                                 c.precipitated_percent});
        for (const auto& m : e.minerals) to.push_back(m.saturation_index);
    }
};

struct Row {
    int problem = 0, sweep = 1, error_no = 0, iterations = 0;
    const Layout* layout = nullptr;  // nullptr: the row of an error
    std::size_t offset = 0;          // its values in its worker's values
    std::string message;
};

// What one worker thread keeps: its rows (in the order it solved their problems, which is
// input order among its own), their values and layouts.
struct WorkerRows {
    std::vector<Row> rows;
    std::vector<double> values;
    std::vector<std::unique_ptr<Layout>> layouts;

    const Layout& layout_of(const Equilibrium& e) {
        for (auto it = layouts.rbegin(); it != layouts.rend(); ++it)  // the last one, most often
            if ((*it)->matches(e)) return **it;
        layouts.push_back(std::make_unique<Layout>(e));
        return *layouts.back();
    }

    void add(int problem, const Result& r) {
        for (const Equilibrium& e : r.sweeps) {
            Row row;
            row.problem = problem;
            row.sweep = e.sweep;
            row.iterations = e.iterations;
            row.layout = &layout_of(e);
            row.offset = values.size();
            row.layout->append(e, values);
            rows.push_back(std::move(row));
        }
        if (r.ok()) return;
        Row row;
        row.problem = problem;
        row.sweep = static_cast<int>(r.sweeps.size()) + 1;
        row.error_no = r.error_no;
        row.message = r.error_message;
        rows.push_back(std::move(row));
    }
};

struct Placement {  // a problem's rows
    int worker = 0;
    std::size_t first = 0, count = 0;
};

// The rows of the problems in input order, the columns in the order in which the rows
// first name them.
BatchResult assemble(std::vector<WorkerRows>& kept, const std::vector<Placement>& place) {
    const std::size_t n = place.size();
    BatchResult out;
    std::unordered_map<std::string, std::size_t> column_of;
    std::unordered_map<const Layout*, std::vector<std::size_t>> columns_of_layout;
    std::size_t n_rows = 0;
    for (std::size_t p = 0; p < n; ++p) {
        const Placement& at = place[p];
        for (std::size_t r = at.first; r < at.first + at.count; ++r) {
            ++n_rows;
            const Layout* l = kept[static_cast<std::size_t>(at.worker)].rows[r].layout;
            if (!l || columns_of_layout.count(l)) continue;
            std::vector<std::size_t>& cols = columns_of_layout[l];
            for (const std::string& key : l->keys) {
                const auto [it, fresh] = column_of.emplace(key, out.columns.size());
                if (fresh) out.columns.push_back(key);
                cols.push_back(it->second);
            }
        }
    }
    const std::size_t n_cols = out.columns.size();
    out.values.assign(n_rows * n_cols, std::numeric_limits<double>::quiet_NaN());
    out.problem.reserve(n_rows);
    std::size_t row = 0;
    for (std::size_t p = 0; p < n; ++p) {
        const Placement& at = place[p];
        WorkerRows& from = kept[static_cast<std::size_t>(at.worker)];
        for (std::size_t r = at.first; r < at.first + at.count; ++r, ++row) {
            Row& src = from.rows[r];
            out.problem.push_back(src.problem);
            out.sweep.push_back(src.sweep);
            out.error_no.push_back(src.error_no);
            out.error_message.push_back(std::move(src.message));
            out.iterations.push_back(src.iterations);
            if (!src.layout) continue;
            const std::vector<std::size_t>& cols = columns_of_layout[src.layout];
            double* to = out.values.data() + row * n_cols;
            const double* v = from.values.data() + src.offset;
            for (std::size_t c = 0; c < cols.size(); ++c) to[cols[c]] = v[c];
        }
    }
    return out;
}

}  // namespace

}  // namespace detail

Result solve(const Database& db, const Problem& problem, State* state) {
    const detail::DatabaseImpl& d = db.impl();
    detail::Lease w(d);
    Result r;
    detail::solve_into(d, *w, problem, state, r);
    return r;
}

BatchResult solve_batch(const Database& db, const std::vector<Problem>& problems, int threads) {
    using namespace detail;
    const DatabaseImpl& d = db.impl();
    const std::size_t n = problems.size();
    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    threads = static_cast<int>(std::max<std::size_t>(1, std::min<std::size_t>(static_cast<std::size_t>(threads), n)));
    std::vector<WorkerRows> kept(static_cast<std::size_t>(threads));
    std::vector<Placement> place(n);
    std::vector<std::exception_ptr> failure(static_cast<std::size_t>(threads));
    std::atomic<std::size_t> next{0};
    const auto work = [&](int k) {
        try {
            Lease w(d);
            WorkerRows& mine = kept[static_cast<std::size_t>(k)];
            Result r;
            for (std::size_t p; (p = next.fetch_add(1)) < n;) {
                solve_into(d, *w, problems[p], nullptr, r);
                const std::size_t first = mine.rows.size();
                mine.add(static_cast<int>(p), r);
                place[p] = {k, first, mine.rows.size() - first};
            }
        } catch (...) {
            failure[static_cast<std::size_t>(k)] = std::current_exception();
            next = n;
        }
    };
    std::vector<std::thread> pool;
    for (int k = 1; k < threads; ++k) pool.emplace_back(work, k);
    work(0);
    for (std::thread& t : pool) t.join();
    for (const std::exception_ptr& f : failure)
        if (f) std::rethrow_exception(f);
    return assemble(kept, place);
}

BatchResult tabulate(const std::vector<Result>& results) {
    using namespace detail;
    std::vector<WorkerRows> kept(1);
    std::vector<Placement> place(results.size());
    for (std::size_t p = 0; p < results.size(); ++p) {
        const std::size_t first = kept[0].rows.size();
        kept[0].add(static_cast<int>(p), results[p]);
        place[p] = {0, first, kept[0].rows.size() - first};
    }
    return assemble(kept, place);
}

std::vector<Result> solve_problem_file(const Database& db, std::string_view text) {
    detail::Lease w(db.impl());
    return w->solve_file(text);
}

std::size_t BatchResult::column(std::string_view name) const {
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c] == name) return c;
    return columns.size();
}

namespace {

template <class List>
auto find_named(const List& list, std::string_view name) -> decltype(&list.front()) {
    for (const auto& e : list)
        if (e.name == name) return &e;
    return nullptr;
}

}  // namespace

const SpeciesFigures* Equilibrium::find_species(std::string_view name) const { return find_named(species, name); }
const MineralFigures* Equilibrium::find_mineral(std::string_view name) const { return find_named(minerals, name); }
const ComponentFigures* Equilibrium::find_component(std::string_view name) const {
    return find_named(components, name);
}

}  // namespace corvane
