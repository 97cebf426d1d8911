// A problem built in code: one water as corvane's problem file describes it, with names
// instead of fixed columns and values kept in full precision.
//
// Components, species and minerals are named as the database names them (letter case
// aside), or given by their ID. Totals are in the problem's units, which corvane converts
// as it converts a problem file's (mg/l and ppm by the gram formula weight of the
// component, meq/l by its charge as well; mmol/kg is divided by 1000). Nothing is checked
// here: solve() applies every check corvane makes on a problem file, with its error numbers
// and messages, and problem_file_text() writes the problem as a problem file that corvane
// and briskel read.
#pragma once

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvane {

// A component, species or mineral by its name (COMP.DBS for a component; THERMO.UNF,
// TYPE6.UNF or COMPLIG.DBS for a species) or by its ID. A component may also be named
// without its charge when that names one component ("Ca" for Ca+2).
struct Ref {
    Ref() = default;
    Ref(int id) : id(id) {}                      // NOLINT: an ID names what it is
    Ref(const char* name) : name(name) {}        // NOLINT
    Ref(std::string name) : name(std::move(name)) {}  // NOLINT
    std::string name;  // used when id is 0
    int id = 0;
};

enum class Units { mol_kg, mmol_kg, mg_l, meq_l, ppm };
// Alkalinity as the builder takes it: equivalents per litre, or mg/l as CaCO3 or as CO3-2.
enum class AlkalinityUnits { eq_l, mg_l_caco3, mg_l_co3 };
enum class ActivityModel { debye_hueckel, davies };  // Debye-Hueckel where an ion size is given
enum class ReportLevel { full, intermediate, abbreviated };
enum class AdsorptionModel {
    none, activity_kd, activity_langmuir, activity_freundlich, ion_exchange,
    constant_capacitance, triple_layer, diffuse_layer
};

constexpr double kDefaultGuess = std::numeric_limits<double>::quiet_NaN();

struct Component {
    Ref ref;
    double total = 0.0;                // in the problem's units
    double log_guess = kDefaultGuess;  // log10 of the starting activity; NaN: from the total
    bool refine = true;                // the initial-guess step may improve the guess
};

// A species held at an activity (a component such as H+ or the electron, or any species
// of the database).
struct FixedSpecies {
    Ref ref;
    double log_activity = 0.0;
};

struct Gas {          // a gas at a fixed partial pressure
    Ref ref;
    double pressure = 1.0;  // atm
};

struct FiniteSolid {  // a solid present at the start, with its amount
    Ref ref;
    double amount = 0.0;  // mol
};

struct LogKChange {   // a species' own constants instead of the database's
    Ref ref;
    double logk = 0.0;  // log K at 25 C; 0: the database value
    double dh = 0.0;    // enthalpy of reaction, kcal/mol; 0: the database value
};

// A species the problem defines itself (an adsorption reaction, for instance): the fields
// of a database record, its formation reaction from components and, where its mass balance
// differs from it, the mass-balance coefficients.
struct AddedSpecies {
    int type = 2;          // species type 1 .. 6 it gets (2: dissolved or adsorbed)
    int id = 0;            // seven-digit ID
    std::string name;      // at most 12 characters
    double dh = 0.0, logk = 0.0, min_logk = 0.0, max_logk = 0.0;
    double charge = 0.0, dha = 0.0, dhb = 0.0, gfw = 0.0, alk = 0.0;
    std::vector<std::pair<double, int>> reaction;  // (coefficient, component ID), at most 12
    std::vector<std::pair<double, int>> balance;   // mass-balance (coefficient, component ID), at most 3
};

// An adsorbing surface: its slot (1 .. 5), the adsorbent and, for each of its two site
// types, the site concentration in mol/l (0: no such site; for the Activity Kd and
// Activity Freundlich models, whose sites are an infinite supply, any other value marks
// the site).
struct Surface {
    int number = 1;
    double solid = 0.0;  // solid concentration, g/l
    double area = 0.0;   // specific surface area, m2/g
    double c1 = 0.0;     // inner-layer capacitance, F/m2
    double c2 = 0.0;     // outer-layer capacitance, F/m2 (triple layer)
    std::array<double, 2> sites{};
};

// A series of equilibria over the values of one quantity: the activity of a fixed
// component as its negated log activity (the pH for H+), or a component's total in the
// problem's units. The first value is the problem's own.
struct Sweep {
    enum class Kind { none, activity, total };
    Kind kind = Kind::none;
    Ref component;
    std::vector<double> values;  // at most 24
};

struct Problem {
    std::string title;   // first title line (at most 75 characters are kept)
    std::string title2;  // second title line
    double temperature = 25.0;  // degrees C
    Units units = Units::mol_kg;

    std::vector<Component> components;  // in the order of the problem file
    std::vector<FixedSpecies> fixed;
    std::vector<Gas> gases;
    std::vector<FiniteSolid> finite_solids;
    std::vector<Ref> possible_solids;   // solids that may precipitate
    bool all_solids_possible = false;   // every possible solid of the database may precipitate
    std::vector<Ref> excluded;          // species kept out of the mass balances
    std::vector<LogKChange> logk_changes;
    std::vector<AddedSpecies> added;

    AdsorptionModel adsorption = AdsorptionModel::none;
    std::vector<Surface> surfaces;
    double soil_mass = 0.0;  // kg of soil per litre (Activity Kd), written for the builder

    Sweep sweep;

    bool carbonate_as_alkalinity = false;  // the CO3-2 total is carbonate alkalinity
    bool ph_from_charge_balance = false;   // H+ balances the charge
    bool stop_on_imbalance = true;         // an input charge imbalance above 30 % stops the problem
    int max_iterations = 40;               // 10, 40, 100, 200 or 500
    ActivityModel activity_model = ActivityModel::debye_hueckel;
    std::optional<double> ionic_strength;  // fixed, molal; computed when empty
    ReportLevel report = ReportLevel::full;  // of the problem file written

    // Adds a component with its total (or sets the total of one already there).
    Component& add(const Ref& component, double total);
    // pH: fixed; computed from the total of H+ (in the problem's units); or from the charge
    // balance. Each gives H+ the starting activity of the pH or guess.
    void fix_pH(double pH);
    void pH_from_total(double total_h, double pH_guess = 7.0);
    void pH_from_charge_balance(double pH_guess = 7.0);
    // pe: fixed, from Eh in millivolts (as the builder converts it), or computed from a guess.
    void fix_pe(double pe);
    void fix_Eh(double millivolts);
    void pe_from_guess(double pe_guess);
    // Inorganic carbon as total CO3-2 (in the problem's units) or as carbonate alkalinity.
    void carbonate(double total);
    void alkalinity(double value, AlkalinityUnits units = AlkalinityUnits::eq_l);
    void fix(const Ref& species, double log_activity);
    void gas(const Ref& gas, double pressure_atm);
    void possible_solid(const Ref& mineral);
    void finite_solid(const Ref& mineral, double amount);
    void exclude(const Ref& species);
    void change_logk(const Ref& species, double logk, double dh = 0.0);
    void sweep_activity(const Ref& component, std::vector<double> values);
    void sweep_total(const Ref& component, std::vector<double> values);
};

}  // namespace corvane
