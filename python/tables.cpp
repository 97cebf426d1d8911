// The batches for Python, each solved while the interpreter lock is released and given as
// columns (the values as one numpy array, without a copy):
//   solve_columns: a table of samples, one per row, its columns totals or the pH, pe, Eh,
//     temperature and alkalinity (a NaN cell leaves that out of the sample), made into
//     problems on a template water (by as many threads) and solved with the library's
//     thread pool. A first problem with every column of the table at a small value goes
//     before them, so that the columns of the result are in the same order for every
//     table of the same columns, and is left out of the rows;
//   sweep_columns: a water over the values of one quantity, as series of at most 24 sweeps
//     solved side by side, one row per value;
//   problem_file_columns: the problems of a problem file as corvane runs them.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <thread>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "binding.h"

namespace corvane::python {

namespace {

using namespace pybind11::literals;

constexpr std::size_t kMaxSweeps = 24;  // sweeps of one series
constexpr int kElectron = 1;
constexpr int kHydrogen = 330;

// The columns of a batch for Python: "columns", "values" (rows x columns, the batch's own
// memory), "problem", "sweep", "iterations", "error" and "message", the first `skip` rows
// left out.
py::dict batch_dict(BatchResult&& batch, std::size_t skip) {
    auto* held = new BatchResult(std::move(batch));
    const py::capsule owner(held, [](void* p) { delete static_cast<BatchResult*>(p); });
    const std::size_t rows = held->rows() - skip, cols = held->columns.size();
    py::dict d;
    d["columns"] = py::cast(held->columns);
    d["values"] = py::array_t<double>({rows, cols}, {cols * sizeof(double), sizeof(double)},
                                      held->values.data() + skip * cols, owner);
    const auto ints = [&](const std::vector<int>& v) { return py::array_t<int>(static_cast<py::ssize_t>(rows), v.data() + skip); };
    d["problem"] = ints(held->problem);
    d["sweep"] = ints(held->sweep);
    d["iterations"] = ints(held->iterations);
    d["error"] = ints(held->error_no);
    py::list messages;
    for (std::size_t r = skip; r < held->rows(); ++r) messages.append(py::str(held->error_message[r]));
    d["message"] = messages;
    return d;
}

std::string lower(std::string_view s) {
    std::string r;
    for (char c : s) r += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// What a column of a table of samples holds.
struct Column {
    enum class Kind { total, pH, pe, Eh, temperature, alkalinity };
    Kind kind = Kind::total;
    ComponentInfo component;  // of a total
    int slot = -1;            // the template's entry of that component, -1 for none
};

// A column by its label: a name or a component's ID.
Column column_of(const Database& db, const Problem& base, py::handle label) {
    static const std::pair<const char*, Column::Kind> kSpecial[] = {
        {"ph", Column::Kind::pH},   {"pe", Column::Kind::pe},
        {"eh", Column::Kind::Eh},   {"temperature", Column::Kind::temperature},
        {"alkalinity", Column::Kind::alkalinity}};
    const Ref ref = ref_of(label);
    for (const auto& [text, kind] : kSpecial)
        if (ref.id == 0 && lower(ref.name) == text) return Column{kind, {}, -1};
    const auto c = db.component(ref);
    if (!c)
        raise_input_error(6, "The column " + py::str(label).cast<std::string>() +
                                 " names no component of COMP.DBS, and is none of pH, pe, Eh, temperature and "
                                 "alkalinity. Leave it out of the table's columns, or name the component as COMP.DBS "
                                 "does.");
    Column col{Column::Kind::total, *c, -1};
    for (std::size_t k = 0; k < base.components.size(); ++k) {
        const Ref& r = base.components[k].ref;
        const auto given = r.id != 0 ? db.component(Ref(r.id)) : db.component(r);
        if (given && given->id == c->id) col.slot = static_cast<int>(k);
    }
    return col;
}

// A small total in the water's units (1 umol/kg), for the first problem of a table.
double small_total(Units u, const ComponentInfo& c) {
    switch (u) {
        case Units::mol_kg: return 1e-6;
        case Units::mmol_kg: return 1e-3;
        case Units::mg_l:
        case Units::ppm: return 1e-3 * c.gfw;
        case Units::meq_l: return 1e-3 * std::max(1.0, std::fabs(c.charge));
    }
    return 1e-6;
}

struct Alkalinity {
    AlkalinityUnits units = AlkalinityUnits::eq_l;
    double factor = 1.0;  // a value of the table times this is in those units
};

// The sample of a row: the template with the row's values, in the order a water is made
// (temperature, totals, pH, pe or Eh, alkalinity).
Problem sample(const Problem& base, const std::vector<Column>& columns, const double* row, const Alkalinity& alk) {
    Problem p = base;
    const auto each = [&](Column::Kind kind, auto f) {
        for (std::size_t k = 0; k < columns.size(); ++k)
            if (columns[k].kind == kind && !std::isnan(row[k])) f(columns[k], row[k]);
    };
    each(Column::Kind::temperature, [&](const Column&, double v) { p.temperature = v; });
    each(Column::Kind::total, [&](const Column& c, double v) {
        if (c.slot >= 0) p.components[static_cast<std::size_t>(c.slot)].total = v;
        else p.add(Ref(c.component.id), v);
    });
    each(Column::Kind::pH, [&](const Column&, double v) {
        if (base.ph_from_charge_balance) p.pH_from_charge_balance(v);
        else p.fix_pH(v);
    });
    each(Column::Kind::pe, [&](const Column&, double v) { p.fix_pe(v); });
    each(Column::Kind::Eh, [&](const Column&, double v) { p.fix_Eh(v); });
    each(Column::Kind::alkalinity, [&](const Column&, double v) { p.alkalinity(v * alk.factor, alk.units); });
    return p;
}

// The row of the first problem: every column at a value any water may have.
std::vector<double> first_row(const Problem& base, const std::vector<Column>& columns, const Alkalinity& alk) {
    std::vector<double> row;
    for (const Column& c : columns) {
        switch (c.kind) {
            case Column::Kind::total: row.push_back(small_total(base.units, c.component)); break;
            case Column::Kind::pH: row.push_back(7.0); break;
            case Column::Kind::pe: row.push_back(4.0); break;
            case Column::Kind::Eh: row.push_back(200.0); break;
            case Column::Kind::temperature: row.push_back(base.temperature); break;
            case Column::Kind::alkalinity:
                row.push_back((alk.units == AlkalinityUnits::eq_l ? 1e-4 : 5.0) / alk.factor);
                break;
        }
    }
    return row;
}

// f(0), ..., f(n - 1) on `threads` threads (0: one per core), each taking a run of them.
template <class F>
void in_parallel(std::size_t n, int threads, F f) {
    std::size_t k = threads > 0 ? static_cast<std::size_t>(threads) : std::max(1u, std::thread::hardware_concurrency());
    k = std::max<std::size_t>(1, std::min(k, n / 1000));  // not worth a thread for fewer
    std::vector<std::thread> pool;
    const auto run = [&](std::size_t part) {
        for (std::size_t i = part * n / k; i < (part + 1) * n / k; ++i) f(i);
    };
    for (std::size_t part = 1; part < k; ++part) pool.emplace_back(run, part);
    run(0);
    for (std::thread& t : pool) t.join();
}

py::dict solve_columns(const Database& db, const Problem& base, const py::list& names,
                       const py::array_t<double, py::array::c_style | py::array::forcecast>& values,
                       std::optional<std::string> alkalinity_units, int threads) {
    if (values.ndim() != 2 || static_cast<std::size_t>(values.shape(1)) != names.size())
        throw py::value_error("the values must be a table of one column per name");
    std::vector<Column> columns;
    for (py::handle n : names) columns.push_back(column_of(db, base, n));
    Alkalinity alk;
    alk.units = alkalinity_units_of(alkalinity_units.value_or(default_alkalinity_units(base.units)), alk.factor);
    const std::size_t n_rows = static_cast<std::size_t>(values.shape(0));
    const double* data = values.data();
    BatchResult batch;
    {
        py::gil_scoped_release free;
        std::vector<Problem> problems(n_rows + 1);
        const std::vector<double> first = first_row(base, columns, alk);
        problems[0] = sample(base, columns, first.data(), alk);
        problems[0].stop_on_imbalance = false;
        in_parallel(n_rows, threads, [&](std::size_t r) { problems[r + 1] = sample(base, columns, data + r * names.size(), alk); });
        batch = solve_batch(db, problems, threads);
    }
    if (batch.rows() != n_rows + 1) throw std::runtime_error("a sample of the table gave more than one row");
    return batch_dict(std::move(batch), 1);
}

// A quantity to sweep, as the series of a problem holds it.
struct Swept {
    Sweep::Kind kind = Sweep::Kind::total;
    Ref component;
};

Swept swept_of(const std::string& variable) {
    const std::string v = lower(variable);
    if (v == "ph") return {Sweep::Kind::activity, Ref(kHydrogen)};
    if (v == "pe") return {Sweep::Kind::activity, Ref(kElectron)};
    for (const auto& [prefix, kind] : {std::pair<const char*, Sweep::Kind>{"activity:", Sweep::Kind::activity},
                                       {"total:", Sweep::Kind::total}})
        if (v.rfind(prefix, 0) == 0) return {kind, Ref(variable.substr(std::string(prefix).size()))};
    return {Sweep::Kind::total, Ref(variable)};
}

bool fixes(const Problem& p, int id) {
    return std::any_of(p.fixed.begin(), p.fixed.end(), [&](const FixedSpecies& f) { return f.ref.id == id; });
}

py::dict sweep_columns(const Database& db, const Problem& water, const std::string& variable,
                       const std::vector<double>& values, int threads) {
    const Swept s = swept_of(variable);
    const std::size_t n = values.size();
    BatchResult batch;
    {
        py::gil_scoped_release free;
        std::vector<Problem> series;
        for (std::size_t from = 0; from < n; from += kMaxSweeps) {
            Problem p = water;
            const std::vector<double> part(values.begin() + static_cast<std::ptrdiff_t>(from),
                                           values.begin() + static_cast<std::ptrdiff_t>(std::min(n, from + kMaxSweeps)));
            // A pH or pe swept is fixed at each value.
            if (s.component.id == kHydrogen && !fixes(p, kHydrogen)) p.fix_pH(part.front());
            if (s.component.id == kElectron && !fixes(p, kElectron)) p.fix_pe(part.front());
            if (s.kind == Sweep::Kind::activity) p.sweep_activity(s.component, part);
            else p.sweep_total(s.component, part);
            series.push_back(std::move(p));
        }
        batch = solve_batch(db, series, threads);
    }
    if (batch.rows() > 0 && batch.problem[0] == 0 && batch.sweep[0] == 1 && is_input_error(batch.error_no[0]))
        raise_input_error(batch.error_no[0], batch.error_message[0]);

    // One row per value: a failed sweep and the rest of its series carry its error.
    BatchResult out;
    out.columns = batch.columns;
    const std::size_t cols = out.columns.size();
    out.values.assign(n * cols, kNone);
    out.problem.assign(n, 0);
    out.sweep.assign(n, 0);
    out.iterations.assign(n, 0);
    out.error_no.assign(n, 0);
    out.error_message.assign(n, std::string());
    for (std::size_t k = 0; k < n; ++k) {
        out.problem[k] = static_cast<int>(k / kMaxSweeps);
        out.sweep[k] = static_cast<int>(k % kMaxSweeps) + 1;
    }
    for (std::size_t r = 0; r < batch.rows(); ++r) {
        const std::size_t at = static_cast<std::size_t>(batch.problem[r]) * kMaxSweeps + static_cast<std::size_t>(batch.sweep[r] - 1);
        if (at >= n) continue;
        std::copy_n(batch.values.begin() + static_cast<std::ptrdiff_t>(r * cols), cols,
                    out.values.begin() + static_cast<std::ptrdiff_t>(at * cols));
        out.iterations[at] = batch.iterations[r];
        if (batch.error_no[r] == 0) continue;
        const std::size_t end = std::min(n, (at / kMaxSweeps + 1) * kMaxSweeps);
        for (std::size_t k = at; k < end; ++k) {
            out.error_no[k] = batch.error_no[r];
            out.error_message[k] = batch.error_message[r];
        }
    }
    return batch_dict(std::move(out), 0);
}

py::dict problem_file_columns(const Database& db, const std::string& text) {
    BatchResult batch;
    {
        py::gil_scoped_release free;
        batch = tabulate(solve_problem_file(db, text));
    }
    return batch_dict(std::move(batch), 0);
}

}  // namespace

void bind_tables(py::module_& m) {
    m.def("_solve_columns", &solve_columns, "db"_a, "water"_a, "names"_a, "values"_a, "alkalinity_units"_a, "threads"_a);
    m.def("_sweep_columns", &sweep_columns, "db"_a, "water"_a, "variable"_a, "values"_a, "threads"_a);
    m.def("_problem_file_columns", &problem_file_columns, "db"_a, "text"_a);
}

}  // namespace corvane::python
