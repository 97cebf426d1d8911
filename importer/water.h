// One water sample as its source describes it (a table row, a SOLUTION block or a row of
// SOLUTION_SPREAD), and the problem made of it: every reader fills a Sample, and this one
// piece of code resolves its names, converts its units and "as" forms, applies the checks
// and says in the problem's second title line what it did.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/corvane.h"
#include "importer/import.h"
#include "importer/names.h"
#include "importer/units.h"

namespace corvane::importer {

// One analyte as written: a table cell under its heading, or an element line.
struct Entry {
    std::string name;               // as written ("NO3", "N(5)", "Alkalinity")
    std::string where;              // for messages: "row 4, column NO3 (mg/L as N)", "line 12"
    double value = 0.0;
    std::optional<Unit> unit;       // its own unit; else the sample's
    std::string as;                 // the formula of an "as" form
    std::optional<double> gfw;      // a gram formula weight given with it
    bool charge = false;            // the peer would adjust it to balance the charge
    std::string couple;             // a redox couple the peer would distribute it by
    std::string phase;              // a phase whose equilibrium the peer would adjust it to
    double phase_si = 0.0;          // the phase's saturation index or log partial pressure
};

// A line of EQUILIBRIUM_PHASES.
struct PhaseEntry {
    std::string name;
    std::string where;
    double si = 0.0;        // target saturation index (log partial pressure of a gas)
    double amount = 10.0;   // mol
    std::string refused;    // what of the line the model cannot take, when anything
};

struct Sample {
    std::string title;             // first title line
    std::string source;            // where the sample comes from, for messages
    Dialect dialect = Dialect::table;
    std::optional<double> temperature;  // degrees C; 25 when not given
    std::optional<double> pH;
    bool pH_charge = false;        // the pH from the charge balance (pH: the guess)
    std::optional<double> pe;
    std::string pe_phase;          // a gas the pe is taken from (O2(g)), with its log P
    double pe_phase_si = 0.0;
    std::optional<double> eh_mv;   // Eh in millivolts
    std::string redox;             // the couple the peer would take the pe from
    std::optional<Unit> units;     // for the entries that carry none
    double density = 1.0;          // kg/L
    double water_kg = 1.0;         // mass of water, for the amounts of the phases
    std::vector<Entry> entries;
    std::vector<PhaseEntry> phases;
    std::vector<std::string> refused;  // what the source holds that the model cannot express
    std::vector<std::string> notes;    // what the reader did, for the title line
    std::vector<std::string> below_detection;  // analytes left out as below detection
    std::vector<std::string> no_value;         // analytes left out without a number
};

// The water as a problem in mol/kg, or the reasons it cannot be one.
ImportedWater make_water(const Database& db, const Sample& s, const ImportOptions& o,
                         std::vector<std::string>& reasons);

// What of the lines of an EQUILIBRIUM_PHASES block the model cannot take, each named
// with its line: a phase the database lacks, a mineral at a saturation index other than 0,
// a gas that may only form, the peer's options that corvane has no counterpart for.
std::vector<std::string> check_phases(const Database& db, const std::vector<PhaseEntry>& phases);

// A table cell or a spreadsheet value: a number, a value below detection ("<0.01",
// "ND", "BDL"), nothing, or other text.
struct Cell {
    enum class Kind { number, below_detection, empty, text };
    Kind kind = Kind::empty;
    double value = 0.0;
};
Cell cell(std::string_view text, bool decimal_comma = false);

// A number written as the peer and labs write it (1, 1.5, .5, 1e-3, 1,5 with a decimal
// comma); nothing when the text is not all one number.
std::optional<double> number(std::string_view text, bool decimal_comma = false);

}  // namespace corvane::importer
