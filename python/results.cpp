// A water solved, for Python: solve() with the interpreter lock released, the warm-start
// State, and the result as attributes (pH, ionic strength, ...) and DataFrames of the
// species, the saturation indices and the mass distribution, made when first asked for.
// An error of the input (1 to 8) is raised; a solver's error is the result's.
#include <cmath>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "binding.h"

namespace corvane::python {

namespace {

using namespace pybind11::literals;

// A DataFrame of named rows: one numpy column per quantity of each row, an "id" column
// first.
template <class Row>
py::object frame(const std::vector<Row>& rows, const char* index_name,
                 std::initializer_list<std::pair<const char*, double Row::*>> columns) {
    // pandas is imported when a frame is built, so the import is paid by the first caller that
    // wants a table. Each call makes new numpy arrays from the rows, so a change to them in Python
    // does not reach the C++ figures.
    const py::module_ pd = py::module_::import("pandas");
    const auto n = static_cast<py::ssize_t>(rows.size());
    py::dict data;
    py::array_t<int> ids(n);
    py::list names;
    // The IDs and names are filled in one pass, so position k of both belongs to row k, and the
    // column loop below keeps the same order. With no rows the loops do nothing and the frame has
    // its columns with zero length.
    for (py::ssize_t k = 0; k < n; ++k) {
        ids.mutable_at(k) = rows[static_cast<std::size_t>(k)].id;
        names.append(rows[static_cast<std::size_t>(k)].name);
    }
    // A Python dict keeps insertion order, which is what puts "id" first and the other columns in
    // the order of the caller's list.
    data["id"] = ids;
    // Each column is a pointer to a double member of Row; `.*field` reads that member of the row,
    // so one loop serves the species, the minerals and the components.
    for (const auto& [name, field] : columns) {
        py::array_t<double> values(n);
        for (py::ssize_t k = 0; k < n; ++k) values.mutable_at(k) = rows[static_cast<std::size_t>(k)].*field;
        data[name] = values;
    }
    // The dtype of the index is given rather than left to pandas to infer, so an empty frame and a
    // filled one have the same kind of index.
    return pd.attr("DataFrame")(data, "index"_a = pd.attr("Index")(names, "name"_a = index_name, "dtype"_a = "object"));
}

py::object species_frame(const Equilibrium& e) {
    return frame(e.species, "species",
                 {{"molality", &SpeciesFigures::molality},
                  {"activity", &SpeciesFigures::activity},
                  {"log_activity", &SpeciesFigures::log_activity},
                  {"gamma", &SpeciesFigures::gamma},
                  {"log_gamma", &SpeciesFigures::log_gamma}});
}

py::object minerals_frame(const Equilibrium& e) {
    return frame(e.minerals, "mineral", {{"saturation_index", &MineralFigures::saturation_index}});
}

py::object distribution_frame(const Equilibrium& e) {
    return frame(e.components, "component",
                 {{"dissolved", &ComponentFigures::dissolved},
                  {"sorbed", &ComponentFigures::sorbed},
                  {"precipitated", &ComponentFigures::precipitated},
                  {"dissolved_percent", &ComponentFigures::dissolved_percent},
                  {"sorbed_percent", &ComponentFigures::sorbed_percent},
                  {"precipitated_percent", &ComponentFigures::precipitated_percent}});
}

// The first equilibrium of a result, or an empty one (NaN figures, no rows) when it has
// none.
const Equilibrium& first(const Result& r) {
    // Built once, at the first call, and kept for the life of the program, so the reference
    // returned below cannot dangle.
    static const Equilibrium none = [] {
        Equilibrium e;
        e.iterations = 0;
        // The figures not set here keep the defaults that Equilibrium gives them.
        e.temperature = e.ionic_strength = e.charge_imbalance = kNone;
        return e;
    }();
    // The reference points into `r` when it has a sweep, so it must not outlive the result; the
    // getters read it within the same call.
    return r.sweeps.empty() ? none : r.sweeps.front();
}

// The attributes of an equilibrium, on the class of the equilibrium and on that of the
// result (its first equilibrium's).
template <class Class, class Of>
void equilibrium_attributes(Class& c, Of of) {
    // `of` turns the bound object into the equilibrium to read: itself for Equilibrium, first()
    // for Result. The getter holds `of` and the member pointer by value because it outlives this
    // function, and it returns a copy of the figure.
    const auto scalar = [&](const char* name, auto field, const char* doc) {
        c.def_property_readonly(name, [of, field](const typename Class::type& x) { return of(x).*field; }, doc);
    };
    scalar("sweep", &Equilibrium::sweep, "1, or its place in a series");
    scalar("sweep_value", &Equilibrium::sweep_value, "the swept value of a series (NaN otherwise)");
    scalar("swept", &Equilibrium::swept, "the species whose value is swept (H+1 for the pH)");
    scalar("iterations", &Equilibrium::iterations, "Newton iterations");
    scalar("temperature", &Equilibrium::temperature, "C");
    scalar("ionic_strength", &Equilibrium::ionic_strength, "mol/kg");
    scalar("pH", &Equilibrium::pH, "NaN when H+ is not a component");
    scalar("pe", &Equilibrium::pe, "NaN when the electron is not a component");
    scalar("charge_imbalance", &Equilibrium::charge_imbalance, "100 (cations - anions) / (cations + anions), percent");
    scalar("carbonate_alkalinity", &Equilibrium::carbonate_alkalinity, "eq/kg, when carbon is given as alkalinity");
    scalar("noncarbonate_alkalinity", &Equilibrium::noncarbonate_alkalinity, "eq/kg, likewise");
    c.def_property_readonly(
        "species", [of](const typename Class::type& x) { return species_frame(of(x)); },
        "DataFrame by species: id, molality (mol/kg), activity, log_activity, gamma, log_gamma");
    c.def_property_readonly(
        "saturation_indices", [of](const typename Class::type& x) { return minerals_frame(of(x)); },
        "DataFrame by mineral: id, saturation_index");
    c.def_property_readonly(
        "distribution", [of](const typename Class::type& x) { return distribution_frame(of(x)); },
        "DataFrame by component: id, dissolved, sorbed, precipitated (mol/kg) and their percentages");
}

// The inverse of the tuple that pickling makes below: log activities, log gammas, ionic strength,
// solids, in that order. A change to one side must be made to the other. A tuple of another length
// is a ValueError; an item of the wrong type fails in its cast.
State state_of(const py::tuple& t) {
    if (t.size() != 4) throw py::value_error("not the state of a State");
    State s;
    // The types of the two maps are taken from the fields themselves, so this line and the next
    // follow a change of their declaration in State.
    s.log_activity = t[0].cast<decltype(s.log_activity)>();
    s.log_gamma = t[1].cast<decltype(s.log_gamma)>();
    s.ionic_strength = t[2].cast<double>();
    s.solids = t[3].cast<std::vector<int>>();
    return s;
}

}  // namespace

void bind_results(py::module_& m) {
    py::class_<Equilibrium> eq(m, "Equilibrium", "One converged equilibrium: a water, or one sweep of its series.");
    equilibrium_attributes(eq, [](const Equilibrium& e) -> const Equilibrium& { return e; });
    eq.def("__repr__", [](const Equilibrium& e) {
        // Python's own repr of a float is used because std::to_string writes six decimals: an
        // ionic strength of 1e-7 would show as 0.000000, and here shows as 1e-07.
        return "<corvane.Equilibrium sweep " + std::to_string(e.sweep) + ", pH " + py::repr(py::float_(e.pH)).cast<std::string>() +
               ", I " + py::repr(py::float_(e.ionic_strength)).cast<std::string>() + ">";
    });

    py::class_<Result> res(m, "Result", R"(A water solved: its figures (those of its first equilibrium; `sweeps` holds each of a
series) or the error of the solver (error_no, error), when ok is False.)");
    // The same attributes read through first(), so a result without any converged sweep still
    // answers them, with the figures of the empty equilibrium and with frames of no rows.
    equilibrium_attributes(res, first);
    res.def_property_readonly("ok", &Result::ok)
        .def_readonly("error_no", &Result::error_no, "corvane's error number, 0 when every sweep converged")
        .def_readonly("error", &Result::error_message, "corvane's messages for the error")
        .def_readonly("sweeps", &Result::sweeps, "the converged equilibria, in order")
        .def("__repr__", [](const Result& r) {
            // The count is that of the equilibria kept in `sweeps`, so a series that fails at its
            // third sweep after two converged reads "after 2 equilibria".
            if (!r.ok()) return "<corvane.Result error " + std::to_string(r.error_no) + " after " +
                                std::to_string(r.sweeps.size()) + " equilibria>";
            return "<corvane.Result pH " + py::repr(py::float_(first(r).pH)).cast<std::string>() + ", I " +
                   py::repr(py::float_(first(r).ionic_strength)).cast<std::string>() + ", " +
                   std::to_string(first(r).iterations) + " iterations>";
        });

    py::class_<State>(m, "State", R"(The converged state of a water, from which the next, slightly changed water starts
instead of from the initial guesses: solve(water, db, state) starts from it when it is not
empty and keeps the new state there at convergence.)")
        .def(py::init<>())
        .def(py::init<const State&>(), "state"_a)
        .def_property_readonly("empty", &State::empty)
        .def("clear", &State::clear)
        .def_property_readonly(
            "log_activity", [](const State& s) { return py::dict(py::cast(s.log_activity)); },
            "{component ID: log10 activity}")
        .def_property_readonly(
            "log_gamma", [](const State& s) { return py::dict(py::cast(s.log_gamma)); },
            "{species ID: log10 activity coefficient}")
        .def_readonly("ionic_strength", &State::ionic_strength)
        .def_readonly("solids", &State::solids, "IDs of the solids present")
        .def(py::pickle(
            [](const State& s) { return py::make_tuple(s.log_activity, s.log_gamma, s.ionic_strength, s.solids); },
            &state_of));

    m.def(
        "solve",
        [](const Problem& water, const Database& db, State* state) {
            // Declared outside the inner block so that it survives it: the lock is taken again at
            // the closing brace, before the error is raised or the result is turned into a Python
            // object.
            Result r;
            {
                // Nothing in this block may touch a Python object or raise a Python error. The
                // arguments were converted to C++ references before it, and `state` is null when
                // Python passes None.
                py::gil_scoped_release free;
                r = solve(db, water, state);
            }
            // Raising drops `r`, so an input error reaches Python as an exception alone, while any
            // other error number is returned inside the result.
            if (is_input_error(r.error_no)) raise_input_error(r.error_no, r.error_message);
            return r;
        },
        "water"_a, "db"_a, "state"_a = nullptr,
        R"(Solves the water on the database (and the sweeps of a series it holds). An error of the
input (error numbers 1 to 8) is a ProblemError; the solver's errors are the result's.
With a State, the water starts from it and leaves its own there at convergence.)");
}

}  // namespace corvane::python
