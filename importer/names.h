// What the columns of a laboratory table and the lines of the peer's SOLUTION blocks name:
// the dissolved elements and their valence states (as the components of this system's
// database, one per oxidation state), alkalinity, and the conditions of a sample (pH, pe,
// Eh, temperature, density, its name).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::importer {

// How a mass of an element or valence state that carries no "as" is weighed: in a
// laboratory table as what its name spells (Si: of silicon, SO4: of sulfate), in the
// peer's input as the peer weighs it (Si as SiO2, S(6) as SO4, N(5) as N).
enum class Dialect { table, peer };

// A valence state of an element: its component in the database (0 for a state that has
// none of its own, whose species are made from another state and the electron).
struct ValenceState {
    int valence = 0;
    int component = 0;
    double peer_weight = 0.0;  // g/mol the peer's compilation weighs a mass of it by
};

struct Element {
    const char* symbol;
    double weight;                     // g/mol (the atomic weights of the compilation)
    std::vector<ValenceState> states;  // the principal state first
    std::vector<int> couples;          // redox couples between the states' components
    bool several_states() const { return states.size() > 1; }
};

// The element of a symbol (exact letter case), nullptr when there is none.
const Element* element(std::string_view symbol);
// The element whose principal or other state has this component, nullptr when none.
const Element* element_of_component(int component);

// The gram formula weight of a chemical formula written with the symbols of the elements
// (CaCO3, SiO2, UO2(CO3)3, N); nothing when it is not one.
std::optional<double> formula_weight(std::string_view formula);
// How often the element occurs in the formula (0 when it does not, or it is no formula).
double element_count(std::string_view formula, std::string_view symbol);

// What a name (a column heading without its unit, or the first word of an element line)
// stands for.
struct Analyte {
    enum class Kind {
        state,       // one valence state: a component of the database
        total,       // an element with several valence states, as a total
        alkalinity,  // carbonate alkalinity (the peer's Alkalinity), as eq
        left_out,    // a state whose species are only its own (O(0), H(0), N(0)): not taken
        no_component // a valence state the database has no component for (Mn(7), U(5))
    };
    Kind kind = Kind::state;
    std::string label;        // as the name is shown in notes and messages ("Fe(2)", "NO3")
    const Element* element = nullptr;
    int component = 0;        // state: its component; total: the principal state's
    double weight = 0.0;      // g per mol (alkalinity: per equivalent) of a mass with no "as"
    double count = 1.0;       // atoms of the element in the formula the name spells
};

std::optional<Analyte> analyte(std::string_view name, Dialect dialect);

// The weight an "as" form gives a mass of the analyte: the formula's weight per atom of
// the element (NO3 as N: 14.0067 g per mol of nitrate); for alkalinity, per equivalent of
// CaCO3, HCO3 or CO3. Nothing when the form does not fit the analyte, with the reason.
std::optional<double> weight_as(const Analyte& a, std::string_view formula, std::string& why);

// The conditions of a sample that a table column or a keyword line may give.
enum class Condition { none, title, number, pH, pe, eh, temperature, density };
Condition condition(std::string_view name);

// Every name a table heading may use, for the message of one that names nothing known.
std::vector<std::string> known_names();

// The name folded for comparison: letters in upper case, blanks, '_' and '.' left out.
std::string folded(std::string_view s);

}  // namespace corvane::importer
