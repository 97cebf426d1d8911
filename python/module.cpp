// The extension corvane._corvane: the library bound for Python. Its parts register
// themselves (water.cpp, results.cpp, tables.cpp); here are the database and the errors:
//   - Database(path=None): the folder chosen as corvane's command line chooses it (the
//     working folder when it holds all seven files, else `path`, else the installed
//     suite's), read with the interpreter lock released;
//   - the library's errors as the package's exceptions: an error of the input as
//     ProblemError with corvane's number and message, a database that cannot be used as
//     DatabaseError.
#include <filesystem>
#include <memory>

#include <pybind11/stl.h>

#include "binding.h"

namespace corvane::python {

namespace {

using namespace pybind11::literals;

// A folder given from Python (str or os.PathLike); empty for None.
std::filesystem::path given_path(py::handle path) {
    if (path.is_none()) return {};
    return py::module_::import("os").attr("fspath")(path).cast<std::string>();
}

// The database of the installed suite, or of the build tree, as the package names it.
std::string installed_database() { return py::module_::import("corvane").attr("_installed_database")().cast<std::string>(); }

[[noreturn]] void raise(const char* exception, py::tuple args) {
    const py::object type = py::module_::import("corvane._errors").attr(exception);
    PyErr_SetObject(type.ptr(), type(*args).ptr());
    throw py::error_already_set();
}

void translate(std::exception_ptr p) {
    try {
        if (p) std::rethrow_exception(p);
    } catch (const InputError& e) {
        raise("ProblemError", py::make_tuple(e.error_no, e.what()));
    } catch (const ProblemError& e) {
        raise("ProblemError", py::make_tuple(e.error_no, e.what()));
    } catch (const DatabaseError& e) {
        raise("DatabaseError", py::make_tuple(e.what()));
    }
}

py::object info(const std::optional<ComponentInfo>& c) {
    if (!c) return py::none();
    return py::dict("id"_a = c->id, "name"_a = c->name, "charge"_a = c->charge, "gfw"_a = c->gfw);
}

py::object info(const std::optional<SpeciesInfo>& s) {
    if (!s) return py::none();
    return py::dict("id"_a = s->id, "name"_a = s->name, "type"_a = s->type, "logk"_a = s->logk, "dh"_a = s->dh,
                    "charge"_a = s->charge, "gfw"_a = s->gfw, "reaction"_a = s->reaction);
}

void bind_database(py::module_& m) {
    py::class_<Database>(m, "Database", R"(A database folder read once: the seven files corvane reads, shared by every solve.

Database(path=None) takes the folder as corvane's command line does: the working folder
when it holds all seven files, else `path`, else the database of the installed suite (for
the package in the build tree, build/db). DatabaseError when none of them will do.)")
        .def(py::init([](py::object path) {
                 const std::filesystem::path given = given_path(path);
                 const std::string installed = installed_database();
                 py::gil_scoped_release free;
                 return std::make_unique<Database>(Database::locate(given, installed));
             }),
             "path"_a = py::none())
        .def_static(
            "locate",
            [](py::object path) {
                return Database::locate(given_path(path), installed_database()).string();
            },
            "path"_a = py::none(), "The folder that Database(path) would read, by the same rules.")
        .def_property_readonly("folder", [](const Database& db) { return db.folder().string(); })
        .def(
            "component", [](const Database& db, py::handle ref) { return info(db.component(ref_of(ref))); }, "ref"_a,
            "The component of COMP.DBS by name (with or without its charge) or ID, as a dict; None when\n"
            "there is none.")
        .def(
            "species", [](const Database& db, py::handle ref) { return info(db.species(ref_of(ref))); }, "ref"_a,
            "A species by name or ID (the dissolved species and gases first), as a dict; None when none.")
        .def(
            "mineral", [](const Database& db, py::handle ref) { return info(db.mineral(ref_of(ref))); }, "ref"_a,
            "A mineral by name or ID, as a dict; None when there is none.")
        .def_property_readonly(
            "components",
            [](const Database& db) {
                py::list l;
                for (const ComponentInfo& c : db.components()) l.append(info(c));
                return l;
            },
            "The components of COMP.DBS, as dicts.")
        .def("__repr__", [](const Database& db) { return "corvane.Database('" + db.folder().string() + "')"; });
}

}  // namespace

}  // namespace corvane::python

PYBIND11_MODULE(_corvane, m) {
    namespace py = pybind11;
    m.doc() = "corvane, the equilibrium model, solved in-process (the extension of the package corvane).";
    py::register_exception_translator(&corvane::python::translate);
    corvane::python::bind_database(m);
    corvane::python::bind_water(m);
    corvane::python::bind_results(m);
    corvane::python::bind_tables(m);
    corvane::python::bind_importers(m);
}
