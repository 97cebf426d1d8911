// What the parts of the Python module share: the registration of each part, the names of
// units and settings as Python gives them, and the errors that become Python exceptions.
//
// A Water is the library's corvane::Problem itself (registered as corvane.Water), so that
// any function bound here that returns a Problem, or a std::vector of them, gives Python
// Water objects, and one that takes a `const corvane::Problem&` takes a Water.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include <pybind11/pybind11.h>

#include "api/corvane.h"

namespace corvane::python {

namespace py = pybind11;

void bind_water(py::module_& m);    // Water, Surface, Reaction, read_adsorption_file
void bind_results(py::module_& m);  // Result, Equilibrium, State, solve
void bind_tables(py::module_& m);   // the batches: tables, sweeps, problem files
void bind_importers(py::module_& m);  // laboratory tables and the peer's decks

// An error of the input, raised as corvane.ProblemError with its number and message.
struct InputError : std::runtime_error {
    InputError(int error_no, const std::string& message) : std::runtime_error(message), error_no(error_no) {}
    int error_no;
};
// The errors that end corvane's run for a problem file and the charge imbalance of the
// input (1 to 8) are errors of the input; the others are the solver's.
inline bool is_input_error(int error_no) { return error_no >= 1 && error_no <= 8; }
[[noreturn]] inline void raise_input_error(int error_no, const std::string& message) {
    throw InputError(error_no, message);
}

// Names as Python gives them, letter case and blanks aside; a ValueError names the ones
// there are.
Units units_of(std::string_view text);
std::string units_name(Units u);
AlkalinityUnits alkalinity_units_of(std::string_view text, double& factor);  // value x factor is in those units
std::string default_alkalinity_units(Units u);
// A component, species or mineral by name (str) or ID (int); a TypeError otherwise.
Ref ref_of(py::handle h);
py::object ref_object(const Ref& r);

}  // namespace corvane::python
