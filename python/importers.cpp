// The importers bound for Python: a laboratory table (by its path) and the text of a deck
// of the peer program made into Water objects, read with the interpreter lock released.
// Each gives (waters, refused, errors, notes): the waters (second title lines saying what
// the import did), the samples or blocks refused with their reasons, the errors of the
// source as a whole and its notes; the package decides what to raise (corvane.read_table,
// corvane.from_phreeqc).
#include <optional>
#include <string>
#include <vector>

#include <pybind11/stl.h>

#include "binding.h"
#include "importer/import.h"

namespace corvane::python {

namespace {

using namespace pybind11::literals;

ImportOptions options_of(std::optional<std::string> units, bool charge_balance, std::vector<std::string> solids,
                         bool all_solids, const std::string& report, std::optional<double> pe,
                         std::vector<std::string> ignore) {
    ImportOptions o;
    o.units = units.value_or("");
    o.charge_balance = charge_balance;
    o.solids = std::move(solids);
    o.all_solids = all_solids;
    if (report == "full") o.report = ReportLevel::full;
    else if (report == "intermediate") o.report = ReportLevel::intermediate;
    else if (report == "abbreviated") o.report = ReportLevel::abbreviated;
    else throw py::value_error("report is 'full', 'intermediate' or 'abbreviated', not '" + report + "'");
    o.pe = pe;
    o.ignore = std::move(ignore);
    return o;
}

py::tuple result_of(Imported in) {
    std::vector<Problem> waters;
    py::list notes;
    for (ImportedWater& w : in.waters) {
        notes.append(py::make_tuple(w.source, w.notes));
        waters.push_back(std::move(w.problem));
    }
    py::list refused;
    for (const RefusedWater& r : in.refused) refused.append(py::make_tuple(r.source, r.title, r.reasons));
    return py::make_tuple(waters, refused, in.errors, notes, in.notes);
}

}  // namespace

void bind_importers(py::module_& m) {
    m.def(
        "_read_table",
        [](const Database& db, const std::string& path, std::optional<std::string> units, bool charge_balance,
           std::vector<std::string> solids, bool all_solids, const std::string& report, std::optional<double> pe,
           std::vector<std::string> ignore) {
            const ImportOptions o = options_of(std::move(units), charge_balance, std::move(solids), all_solids, report, pe,
                                               std::move(ignore));
            Imported in;
            {
                py::gil_scoped_release free;
                in = read_table_file(db, path, o);
            }
            return result_of(std::move(in));
        },
        "db"_a, "path"_a, "units"_a = py::none(), "charge_balance"_a = false, "solids"_a = std::vector<std::string>(),
        "all_solids"_a = false, "report"_a = "full", "pe"_a = py::none(), "ignore"_a = std::vector<std::string>());
    m.def(
        "_from_phreeqc",
        [](const Database& db, const std::string& text, bool charge_balance, std::vector<std::string> solids,
           bool all_solids, const std::string& report, std::optional<double> pe) {
            const ImportOptions o = options_of(std::nullopt, charge_balance, std::move(solids), all_solids, report, pe, {});
            Imported in;
            {
                py::gil_scoped_release free;
                in = from_phreeqc(db, text, o);
            }
            return result_of(std::move(in));
        },
        "db"_a, "text"_a, "charge_balance"_a = false, "solids"_a = std::vector<std::string>(), "all_solids"_a = false,
        "report"_a = "full", "pe"_a = py::none());
}

}  // namespace corvane::python
