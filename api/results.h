// What solving gives: the figures of each converged equilibrium as plain data (the same
// numbers, to the bit, as the result table of corvane for the same problem), the error of
// a problem that failed, the state a solve may start from, and the columns of a batch.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();  // a figure the problem does not have

struct SpeciesFigures {      // a dissolved or adsorbed species
    int id = 0;
    std::string name;
    double molality = 0.0;      // mol/kg
    double activity = 0.0;
    double log_activity = 0.0;
    double gamma = 0.0;         // activity coefficient
    double log_gamma = 0.0;
};

struct MineralFigures {
    int id = 0;
    std::string name;
    double saturation_index = 0.0;
};

struct ComponentFigures {    // where a component's total is (adsorption components left out)
    int id = 0;
    std::string name;
    double dissolved = 0.0, sorbed = 0.0, precipitated = 0.0;  // mol/kg
    double dissolved_percent = 0.0, sorbed_percent = 0.0, precipitated_percent = 0.0;
};

// One converged equilibrium: a problem, or one sweep of its series.
struct Equilibrium {
    int sweep = 1;                      // 1 for a problem without series
    double sweep_value = kNone;         // the swept value of a series
    std::string swept;                  // the species whose value is swept (H+1 for the pH)
    int iterations = 0;                 // Newton iterations (all solver passes)
    double temperature = 0.0;           // C
    double ionic_strength = 0.0;        // mol/kg
    double pH = kNone;                  // when H+ is a component
    double pe = kNone;                  // when the electron is a component
    double charge_imbalance = 0.0;      // 100 (cations - anions) / (cations + anions), percent
    double carbonate_alkalinity = kNone;     // eq/kg, when carbon is given as alkalinity
    double noncarbonate_alkalinity = kNone;  // eq/kg, likewise
    std::vector<SpeciesFigures> species;
    std::vector<MineralFigures> minerals;
    std::vector<ComponentFigures> components;

    // By name (as the result gives it), nullptr when absent.
    const SpeciesFigures* find_species(std::string_view name) const;
    const MineralFigures* find_mineral(std::string_view name) const;
    const ComponentFigures* find_component(std::string_view name) const;
};

// A problem solved: the equilibria of its converged sweeps, in order, and its error, if
// any (the sweep that failed and the rest of its series give no equilibrium).
struct Result {
    int error_no = 0;           // corvane's error number, 0 when every sweep converged
    std::string error_message;  // the messages corvane gives for it, lines joined by '\n'
    std::vector<Equilibrium> sweeps;

    bool ok() const { return error_no == 0; }
    const Equilibrium& operator*() const { return sweeps.front(); }
    const Equilibrium* operator->() const { return &sweeps.front(); }
};

// The converged state of a problem, from which a slightly changed problem (the next step
// of a transport code) starts instead of from the initial guesses: the log activities of
// its components, the log activity coefficients of its dissolved species, the ionic
// strength and the solids present, by ID.
struct State {
    std::vector<std::pair<int, double>> log_activity;  // component ID, log10 activity
    std::vector<std::pair<int, double>> log_gamma;     // species ID, log10 activity coefficient
    double ionic_strength = 0.0;                       // mol/kg
    std::vector<int> solids;                           // IDs of the solids present
    bool empty() const { return log_activity.empty(); }
    void clear() { *this = State{}; }
};

// A batch solved: one row per converged equilibrium or failed problem, in input order
// (the sweeps of a series one after another), with the result table's quantities as
// columns: "temperature", "ionic_strength", "pH", ... and "molality:Ca+2",
// "saturation_index:Calcite", "dissolved:Ca+2", ... A row without a quantity holds NaN
// there; the row of a problem that failed holds NaN everywhere.
struct BatchResult {
    std::vector<int> problem;          // index of the problem in the input, per row
    std::vector<int> sweep;            // sweep number, per row
    std::vector<int> error_no;         // 0, or the error of the problem, per row
    std::vector<std::string> error_message;  // empty, or its messages, per row
    std::vector<int> iterations;       // Newton iterations, per row (0 after an error)
    std::vector<std::string> columns;  // names of the columns
    std::vector<double> values;        // rows x columns, row by row

    std::size_t rows() const { return problem.size(); }
    double at(std::size_t row, std::size_t column) const { return values[row * columns.size() + column]; }
    // The column of a name, columns.size() when there is none.
    std::size_t column(std::string_view name) const;
};

}  // namespace corvane
