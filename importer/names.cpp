// The names of analytes and conditions:
//   1. the elements of the compilation the database is built from, with their atomic
//      weights, their valence states (the component of each, the weight the peer gives a
//      mass of it) and the redox couples between the states;
//   2. formula weights from those atomic weights;
//   3. a name resolved, in this order: alkalinity, English names of ions, "formula-X"
//      (NO3-N: nitrate weighed as nitrogen), valence states (Fe(2), Fe(+2), Fe(II)), a
//      charge written after the formula (Fe+2, Fe2+, SO4-2, NO3-), the ions labs name by
//      formula (SO4, NO3, NH4, SiO2, HCO3, ...), element symbols; symbols and formulas in
//      any letter case, as no two of them differ only in case.
#include "importer/names.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

#include "importer/text.h"

namespace corvane::importer {

namespace {

// The compilation's atomic weights; a valence state's peer weight is the element's unless
// the compilation weighs it as a formula (C(4) as HCO3, S(6) as SO4, Si as SiO2, CH4).
const std::vector<Element>& elements() {
    // Each state is valence, component, peer weight. The first state must be the principal one,
    // because symbol_analyte takes states.front() for a bare symbol. Component 0 marks a state
    // without a component. Analytes keep pointers into this table, which stay valid as it is
    // static and constant.
    static const std::vector<Element> table = {
        {"Ag", 107.868, {{1, 20, 107.868}}, {}},
        {"Al", 26.9815, {{3, 30, 26.9815}}, {}},
        {"As", 74.9216, {{5, 61, 74.9216}, {3, 60, 74.9216}}, {600610}},
        {"B", 10.81, {{3, 90, 10.81}}, {}},
        {"Ba", 137.34, {{2, 100, 137.34}}, {}},
        {"Br", 79.904, {{-1, 130, 79.904}}, {}},
        {"C", 12.0111, {{4, 140, 61.0173}, {-4, 141, 16.042}}, {1401410}},
        {"Ca", 40.08, {{2, 150, 40.08}}, {}},
        {"Cd", 112.4, {{2, 160, 112.4}}, {}},
        {"Cl", 35.453, {{-1, 180, 35.453}}, {}},
        {"Cs", 132.905, {{1, 220, 132.905}}, {}},
        {"Cu", 63.546, {{2, 231, 63.546}, {1, 230, 63.546}}, {2302310}},
        {"F", 18.9984, {{-1, 270, 18.9984}}, {}},
        {"Fe", 55.847, {{2, 280, 55.847}, {3, 281, 55.847}}, {2802810}},
        {"Fulvate", 650.0, {{-2, 991, 650.0}}, {}},
        {"H", 1.008, {{1, 330, 1.008}, {0, 0, 1.008}}, {}},
        {"Humate", 2000.0, {{-2, 992, 2000.0}}, {}},
        {"I", 126.9044, {{-1, 380, 126.9044}}, {}},
        {"K", 39.102, {{1, 410, 39.102}}, {}},
        {"Li", 6.939, {{1, 440, 6.939}}, {}},
        {"Mg", 24.312, {{2, 460, 24.312}}, {}},
        {"Mn", 54.938, {{2, 470, 54.938}, {3, 471, 54.938}, {6, 0, 54.938}, {7, 0, 54.938}}, {4704710}},
        {"N", 14.0067, {{5, 492, 14.0067}, {3, 491, 14.0067}, {-3, 490, 14.0067}, {0, 0, 14.0067}}, {4914920, 4904910}},
        {"Na", 22.9898, {{1, 500, 22.9898}}, {}},
        {"Ni", 58.71, {{2, 540, 58.71}}, {}},
        {"O", 16.0, {{-2, 2, 18.016}, {0, 0, 16.0}}, {}},
        {"P", 30.9738, {{5, 580, 30.9738}}, {}},
        {"Pb", 207.19, {{2, 600, 207.19}}, {}},
        {"Rb", 85.47, {{1, 700, 85.47}}, {}},
        {"S", 32.064, {{6, 732, 96.0616}, {-2, 730, 32.064}}, {7307320}},
        {"Se", 78.96, {{6, 762, 78.96}, {4, 761, 78.96}, {-2, 760, 78.96}}, {7617620, 7607610}},
        {"Si", 28.0843, {{4, 770, 60.0843}}, {}},
        {"Sr", 87.62, {{2, 800, 87.62}}, {}},
        {"U", 238.029, {{6, 892, 238.029}, {4, 890, 238.029}, {5, 0, 238.029}, {3, 0, 238.029}}, {8908920}},
        {"Zn", 65.37, {{2, 950, 65.37}}, {}},
    };
    return table;
}

// Elements whose total is no solute of a water sample: the solvent's own, the electron.
bool is_solvent(const Element& e) { return std::string_view(e.symbol) == "H" || std::string_view(e.symbol) == "O"; }

// The ions labs name by formula: the element and valence state each stands for (or
// alkalinity, with the equivalents per mole), with its charge.
struct Ion {
    const char* formula;
    const char* symbol;  // nullptr: alkalinity
    int valence;
    int charge;
    double equivalents = 0.0;  // alkalinity: eq per mol
};

const std::vector<Ion>& ions() {
    // Each symbol and valence here must have a matching state in elements(), and the formula must
    // hold that symbol: ion_analyte follows the lookups without a check and divides by the atom
    // count.
    static const std::vector<Ion> table = {
        {"SO4", "S", 6, -2},      {"HS", "S", -2, -1},       {"H2S", "S", -2, 0},
        {"NO3", "N", 5, -1},      {"NO2", "N", 3, -1},       {"NH4", "N", -3, 1},
        {"NH3", "N", -3, 0},      {"PO4", "P", 5, -3},       {"SiO2", "Si", 4, 0},
        {"H4SiO4", "Si", 4, 0},   {"H3BO3", "B", 3, 0},      {"H3AsO4", "As", 5, 0},
        {"H3AsO3", "As", 3, 0},   {"AsO4", "As", 5, -3},     {"SeO4", "Se", 6, -2},
        {"SeO3", "Se", 4, -2},    {"UO2", "U", 6, 2},        {"CH4", "C", -4, 0},
        {"HCO3", nullptr, 4, -1, 1.0}, {"CO3", nullptr, 4, -2, 2.0},
    };
    return table;
}

// English names of the analytes, to the symbol or formula.
const std::map<std::string, std::string>& english() {
    // Keys are compared with folded names, so they are in upper case without blanks, '_' or '.':
    // "Total inorganic carbon" is found as TOTALINORGANICCARBON. The targets must be names that
    // uncharged() resolves.
    static const std::map<std::string, std::string> table = {
        {"CALCIUM", "Ca"},     {"MAGNESIUM", "Mg"}, {"SODIUM", "Na"},     {"POTASSIUM", "K"},
        {"CHLORIDE", "Cl"},    {"SULFATE", "SO4"},  {"SULPHATE", "SO4"},  {"NITRATE", "NO3"},
        {"NITRITE", "NO2"},    {"AMMONIUM", "NH4"}, {"FLUORIDE", "F"},    {"BROMIDE", "Br"},
        {"IODIDE", "I"},       {"SILICA", "SiO2"},  {"IRON", "Fe"},       {"MANGANESE", "Mn"},
        {"ALUMINIUM", "Al"},   {"ALUMINUM", "Al"},  {"ZINC", "Zn"},       {"COPPER", "Cu"},
        {"LEAD", "Pb"},        {"CADMIUM", "Cd"},   {"NICKEL", "Ni"},     {"BARIUM", "Ba"},
        {"STRONTIUM", "Sr"},   {"LITHIUM", "Li"},   {"BORON", "B"},       {"URANIUM", "U"},
        {"ARSENIC", "As"},     {"SELENIUM", "Se"},  {"PHOSPHATE", "PO4"}, {"BICARBONATE", "HCO3"},
        {"CARBONATE", "CO3"},  {"SILVER", "Ag"},    {"CESIUM", "Cs"},     {"CAESIUM", "Cs"},
        {"RUBIDIUM", "Rb"},    {"SULFIDE", "HS"},   {"SULPHIDE", "HS"},   {"DIC", "C(4)"},
        {"TIC", "C(4)"},       {"TOTALINORGANICCARBON", "C(4)"},
    };
    return table;
}

// Folds both sides, so "ca" and "CA" find Ca. The result points at the table entry, whose symbol
// has the proper letter case for labels and formula lookups.
const Element* element_any_case(std::string_view symbol) {
    const std::string key = folded(symbol);
    for (const Element& e : elements())
        if (folded(e.symbol) == key) return &e;
    return nullptr;
}

// Works like element_any_case: "so4" finds the entry whose formula is written SO4, and that
// spelling goes on into labels and weights.
const Ion* ion_any_case(std::string_view formula) {
    const std::string key = folded(formula);
    for (const Ion& i : ions())
        if (folded(i.formula) == key) return &i;
    return nullptr;
}

// Gives nullptr for a valence the element does not list, such as 6 for iron. A state that is
// listed may still have component 0, which callers must test for themselves.
const ValenceState* state_of(const Element& e, int valence) {
    for (const ValenceState& s : e.states)
        if (s.valence == valence) return &s;
    return nullptr;
}

// A valence written inside the parentheses: 2, +2, -3, 2+, II.
std::optional<int> valence_text(std::string_view v) {
    static const std::map<std::string, int> roman = {{"I", 1}, {"II", 2}, {"III", 3}, {"IV", 4},
                                                     {"V", 5}, {"VI", 6}, {"VII", 7}};
    // Folding lets "ii" match II and drops blanks, so "+ 2" reads as +2.
    const std::string u = folded(v);
    if (const auto at = roman.find(u); at != roman.end()) return at->second;
    // The sign may stand on either side, so "-3" and "3-" both give -3; without one the valence is
    // positive. Just one sign is removed, so "+2+" is left with two characters and is refused
    // below.
    int sign = 1;
    std::string digits = u;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        sign = digits.front() == '-' ? -1 : 1;
        digits.erase(0, 1);
    } else if (!digits.empty() && (digits.back() == '+' || digits.back() == '-')) {
        sign = digits.back() == '-' ? -1 : 1;
        digits.pop_back();
    }
    // One digit is the whole range accepted, so the result lies between -9 and 9 and "10" names no
    // valence.
    if (digits.empty() || digits.size() > 1 || !std::isdigit(static_cast<unsigned char>(digits[0]))) return std::nullopt;
    return sign * (digits[0] - '0');
}

// The dialect decides the weight of a mass given without an "as" form: S(6) weighs 96.0616 for the
// peer but 32.064 in a table.
Analyte state_analyte(const Element& e, const ValenceState& s, Dialect d, std::string label) {
    Analyte a;
    a.label = std::move(label);
    a.element = &e;
    a.component = s.component;
    a.weight = d == Dialect::peer ? s.peer_weight : e.weight;
    // A state with no component is split by its valence: N(0) becomes left_out, Mn(7) becomes
    // no_component. A state with a component keeps the default kind, state.
    if (s.component == 0) a.kind = s.valence == 0 ? Analyte::Kind::left_out : Analyte::Kind::no_component;
    return a;
}

// Takes no dialect: a name that spells an ion is weighed by its own formula in both, so SO4 weighs
// 32.064 + 4 x 16 = 96.064.
std::optional<Analyte> ion_analyte(const Ion& i) {
    Analyte a;
    a.label = i.formula;
    if (!i.symbol) {
        a.kind = Analyte::Kind::alkalinity;
        // Weight per equivalent: HCO3 gives 61.0191 / 1 and CO3 gives 60.0111 / 2 = 30.00555. The
        // element stays null for alkalinity, so code that reads it must look at the kind first.
        a.weight = *formula_weight(i.formula) / i.equivalents;
        a.component = 140;
        return a;
    }
    const Element* e = element(i.symbol);
    const ValenceState* s = state_of(*e, i.valence);
    a.element = e;
    a.component = s->component;
    a.count = element_count(i.formula, i.symbol);
    // Dividing by the atom count makes this g per mole of the element, the same basis that
    // weight_as uses.
    a.weight = *formula_weight(i.formula) / a.count;
    return a;
}

// Returns nothing for H and O, whose totals describe the water itself. Ca has one state and comes
// back as that state; Fe has two and comes back as a total.
std::optional<Analyte> symbol_analyte(std::string_view symbol, Dialect d) {
    const Element* e = element_any_case(symbol);
    if (!e || is_solvent(*e)) return std::nullopt;
    if (!e->several_states()) return state_analyte(*e, e->states.front(), d, e->symbol);
    // A total borrows component and weight from the principal state, so a bare "S" carries
    // component 732 and, in the peer dialect, 96.0616 g/mol.
    Analyte a = state_analyte(*e, e->states.front(), d, e->symbol);
    a.kind = Analyte::Kind::total;
    return a;
}

// Fe(2), S(+6), N(-3), Fe(II).
std::optional<Analyte> valence_analyte(std::string_view name, Dialect d) {
    const std::size_t open = name.find('(');
    if (open == std::string_view::npos || open == 0 || name.back() != ')') return std::nullopt;
    const Element* e = element_any_case(name.substr(0, open));
    if (!e) return std::nullopt;
    // The name ends in ')' and has '(' before it, so the length cannot go below zero. For "Fe(2)",
    // open is 2 and the size 5, which leaves one character from position 3.
    const auto v = valence_text(name.substr(open + 1, name.size() - open - 2));
    if (!v) return std::nullopt;
    const ValenceState* s = state_of(*e, *v);
    // Of H and O just the zero state passes, and state_analyte marks it left_out; O(-2) and H(1)
    // name nothing here.
    if (!s || (is_solvent(*e) && s->valence != 0)) return std::nullopt;
    // The label is rebuilt from the number, so Fe(II), Fe(+2) and fe(2) are all shown as Fe(2).
    return state_analyte(*e, *s, d, std::string(e->symbol) + "(" + std::to_string(*v) + ")");
}

// The analyte of a name without a charge after it.
std::optional<Analyte> uncharged(std::string_view name, Dialect d) {
    if (const Ion* i = ion_any_case(name)) return ion_analyte(*i);
    if (auto a = valence_analyte(name, d)) return a;
    return symbol_analyte(name, d);
}

// A charge written after the formula: "+", "++", "+2", "2+", "-", "-2", "2-". Gives the
// formula before it and the charge; several splits may fit ("SO42-": SO4 with 2-, SO42
// with -), the first that names an analyte is taken.
std::vector<std::pair<std::string, int>> charge_splits(std::string_view name) {
    // Lists candidates without judging them; charged() tries them in order. "NH4+" gives NH with
    // +4, then NH4 with +1, and the second is the one that names an analyte.
    std::vector<std::pair<std::string, int>> out;
    if (name.size() < 2) return out;
    const char last = name.back();
    std::size_t signs_end = name.size();
    if (last == '+' || last == '-') {
        std::size_t k = name.size();
        while (k > 0 && name[k - 1] == last) --k;
        const int signs = static_cast<int>(name.size() - k);
        const int sign = last == '-' ? -1 : 1;
        // The digit before a single sign may be the size of the charge or the last count of the
        // formula, so this reading is added ahead of the plain one. With two or more signs, as in
        // "Fe++", the signs alone give the charge.
        if (signs == 1 && k > 1 && std::isdigit(static_cast<unsigned char>(name[k - 1])))
            out.emplace_back(std::string(name.substr(0, k - 1)), sign * (name[k - 1] - '0'));  // 2+
        out.emplace_back(std::string(name.substr(0, k)), sign * signs);                        // +, ++
        return out;
    }
    if (std::isdigit(static_cast<unsigned char>(last))) {
        signs_end = name.size() - 1;
        // Reading the character before the digit needs two characters, which the size test at the
        // top ensures. "SO4" has 'O' there and so yields no split.
        const char s = name[signs_end - 1];
        if (s == '+' || s == '-')
            out.emplace_back(std::string(name.substr(0, signs_end - 1)), (s == '-' ? -1 : 1) * (last - '0'));  // +2
    }
    return out;
}

// Finds the charge through the label for an ion and through the component for an element, so Ca
// gives 2. An alkalinity analyte must carry an ion's formula as its label, as ion_analyte sets it;
// the general label "Alkalinity" is in no ion entry.
int charge_of(const Analyte& a) {
    if (a.kind == Analyte::Kind::alkalinity) return ion_any_case(a.label)->charge;
    if (const Ion* i = ion_any_case(a.label)) return i->charge;
    for (const ValenceState& s : a.element->states)
        if (s.component == a.component) return s.valence;
    return 0;
}

// The analyte of a formula with its charge: for an element of several states, the state
// of that charge (Fe+3: Fe(3)); otherwise the charge must be the analyte's own.
std::optional<Analyte> charged(std::string_view name, Dialect d) {
    for (const auto& [formula, charge] : charge_splits(name)) {
        // A valence in parentheses already states the charge, so "Fe(2)+" is not taken as a name.
        if (formula.empty() || formula.find('(') != std::string::npos) continue;
        std::optional<Analyte> a = uncharged(formula, d);
        if (!a) continue;
        if (a->kind == Analyte::Kind::total) {
            // For a total the charge picks the state: "Fe+3" becomes Fe(3) with component 281.
            // "Mn+7" finds a state with component 0 and is passed over.
            if (const ValenceState* s = state_of(*a->element, charge); s && s->component != 0)
                return state_analyte(*a->element, *s, d, std::string(a->element->symbol) + "(" + std::to_string(charge) + ")");
            continue;
        }
        // A charge that contradicts the analyte rejects the split, so "Ca+3" names nothing and
        // "SO4-" is not taken for SO4, whose charge is -2.
        if (charge_of(*a) == charge) return a;
    }
    return std::nullopt;
}

// "NO3-N", "NH4-N", "PO4-P", "SO4-S": the ion, weighed as the element after the dash.
std::optional<Analyte> weighed_as_element(std::string_view name, Dialect d) {
    // The last dash is used, with something required on both sides, so "NO3-" is left for
    // charged().
    const std::size_t dash = name.rfind('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 >= name.size()) return std::nullopt;
    const std::string_view symbol = name.substr(dash + 1);
    // Letters alone may follow the dash; that sends "SO4-2" on to be read as a charge.
    if (!std::all_of(symbol.begin(), symbol.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    std::optional<Analyte> a = uncharged(name.substr(0, dash), d);
    if (!a || a->kind == Analyte::Kind::alkalinity) return std::nullopt;
    std::string why;
    const auto w = weight_as(*a, symbol, why);
    if (!w) return std::nullopt;
    // Only the weight changes: NO3-N remains the nitrate state, component 492, now at 14.0067
    // g/mol instead of 62.0067.
    a->weight = *w;
    a->label = std::string(name);
    return a;
}

// Atomic weight of a symbol written in its exact letter case.
std::optional<double> atomic_weight(std::string_view symbol) {
    const Element* e = element(symbol);
    // Symbols longer than two letters, Fulvate and Humate, are not for use inside formulas.
    if (!e || std::string_view(e->symbol).size() > 2) return std::nullopt;
    return e->weight;
}

// A formula parsed into its elements and counts; false when it is not one.
bool parse_formula(std::string_view f, std::size_t& at, std::map<std::string, double>& counts, int depth) {
    // Reads one symbol or parenthesized group at a time, with an optional count, and adds it to
    // counts. The position is shared with the nested calls, so a group resumes where its inner
    // call stopped. UO2(CO3)3 gives U 1, C 3 and O 2 + 9 = 11.
    while (at < f.size()) {
        const char c = f[at];
        // Ends a nested call and leaves the ')' for the caller to check and skip; at the outermost
        // level it is unmatched, and the formula fails.
        if (c == ')') return depth > 0;
        std::map<std::string, double> part;
        if (c == '(') {
            ++at;
            if (!parse_formula(f, at, part, depth + 1) || at >= f.size() || f[at] != ')') return false;
            ++at;
        } else if (std::isupper(static_cast<unsigned char>(c))) {
            std::string symbol(1, c);
            // The two-letter symbol wins when the table has it, so "CaCO3" starts with Ca rather
            // than C; otherwise the single letter is tried.
            if (at + 1 < f.size() && std::islower(static_cast<unsigned char>(f[at + 1])) &&
                atomic_weight(std::string(1, c) + f[at + 1]))
                symbol += f[at + 1];
            if (!atomic_weight(symbol)) return false;
            at += symbol.size();
            part[symbol] = 1.0;
        } else {
            return false;
        }
        std::size_t end = at;
        while (end < f.size() && (std::isdigit(static_cast<unsigned char>(f[end])) || f[end] == '.')) ++end;
        // Counts may be fractions, as in Ca0.5(CO3)0.5, and a missing one means 1. A count of zero
        // fails the whole formula.
        const double n = end > at ? std::atof(std::string(f.substr(at, end - at)).c_str()) : 1.0;
        at = end;
        if (!(n > 0.0)) return false;
        for (const auto& [s, k] : part) counts[s] += k * n;
    }
    return depth == 0;
}

// Tries the exact letter case first, then a few known names in any case. The later attempts build
// new maps because a failed parse may have left part of its counts behind.
std::optional<std::map<std::string, double>> formula_counts(std::string_view formula) {
    std::string f = trimmed(formula);
    // A charge after the formula (SO4-2, NH4+) does not weigh.
    while (!f.empty() && (f.back() == '+' || f.back() == '-' || std::isdigit(static_cast<unsigned char>(f.back())))) {
        // Cuts from the last sign on, so "SO4-2" becomes SO4. That still ends in a digit but has
        // no sign left, which is where the loop stops; "Fe++" takes two rounds.
        const std::size_t sign = f.find_last_of("+-");
        if (sign == std::string::npos) break;
        f.erase(sign);
    }
    std::map<std::string, double> counts;
    std::size_t at = 0;
    if (f.empty() || !parse_formula(f, at, counts, 0) || at != f.size()) {
        // In any letter case: the symbols and the ions' formulas.
        if (const Ion* i = ion_any_case(f)) return formula_counts(i->formula);
        // The same limit of two letters as in atomic_weight, because formula_weight dereferences
        // the weight of each symbol returned here.
        if (const Element* e = element_any_case(f); e && std::string_view(e->symbol).size() <= 2)
            return std::map<std::string, double>{{e->symbol, 1.0}};
        if (folded(f) == "CACO3") return formula_counts("CaCO3");
        return std::nullopt;
    }
    return counts;
}

}  // namespace

// Signs and parentheses are kept, so "NO3-" and "Fe(2)" stay distinct from "NO3" and "Fe". Tables
// searched with a folded key must have their keys in this form.
std::string folded(std::string_view s) {
    std::string r;
    for (char c : s)
        if (c != ' ' && c != '_' && c != '.' && c != '\t') r += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

// Formula parsing needs the exact match: "CA" gives nullptr here, while element_any_case would
// take it for calcium.
const Element* element(std::string_view symbol) {
    for (const Element& e : elements())
        if (symbol == e.symbol) return &e;
    return nullptr;
}

const Element* element_of_component(int component) {
    // Several elements have states with component 0, so a search for it would return the first of
    // them, H, instead of no element.
    if (component == 0) return nullptr;
    for (const Element& e : elements())
        for (const ValenceState& s : e.states)
            if (s.component == component) return &e;
    return nullptr;
}

std::optional<double> formula_weight(std::string_view formula) {
    const auto counts = formula_counts(formula);
    if (!counts) return std::nullopt;
    double w = 0.0;
    // CaCO3 gives 40.08 + 12.0111 + 3 x 16 = 100.0911.
    for (const auto& [symbol, n] : *counts) w += n * *atomic_weight(symbol);
    return w;
}

// The symbol must be in its exact case, since the counts are keyed by the table's spelling.
// Callers that divide by the result must rule out 0 first.
double element_count(std::string_view formula, std::string_view symbol) {
    const auto counts = formula_counts(formula);
    if (!counts) return 0.0;
    const auto at = counts->find(std::string(symbol));
    return at == counts->end() ? 0.0 : at->second;
}

// Tries the readings in turn and returns the first that fits. "SO4-2" passes weighed_as_element,
// because '2' is no letter, then uncharged, which knows no such name, and is split by charged into
// SO4 and -2.
std::optional<Analyte> analyte(std::string_view raw, Dialect d) {
    const std::string name = trimmed(raw);
    if (name.empty()) return std::nullopt;
    const std::string key = folded(name);
    if (key == "ALKALINITY" || key == "ALK" || key == "TOTALALKALINITY" || key == "TALK") {
        Analyte a;
        a.kind = Analyte::Kind::alkalinity;
        a.label = "Alkalinity";
        a.component = 140;
        // In a table this is 100.0911 / 2 = 50.04555 g per equivalent; for the peer it is the
        // fixed 50.05.
        a.weight = d == Dialect::peer ? 50.05 : *formula_weight("CaCO3") / 2.0;  // as CaCO3
        return a;
    }
    if (const auto at = english().find(key); at != english().end()) {
        std::optional<Analyte> a = uncharged(at->second, d);
        // Keeps the name as it was written, so a column headed "Sulfate" is reported by that word
        // and not as SO4.
        if (a) a->label = name;
        return a;
    }
    if (auto a = weighed_as_element(name, d)) return a;
    if (auto a = uncharged(name, d)) return a;
    return charged(name, d);
}

// Sets why only when it returns nothing; on success the caller's text is left as it was.
std::optional<double> weight_as(const Analyte& a, std::string_view formula, std::string& why) {
    const std::string f = trimmed(formula);
    if (a.kind == Analyte::Kind::alkalinity) {
        // Per equivalent: a carbonate holds 2 per carbon (CaCO3, CO3, Ca0.5(CO3)0.5 one per
        // half), a bicarbonate 1 (HCO3, NaHCO3).
        const std::optional<double> w = formula_weight(f);
        const double carbon = element_count(f, "C");
        if (!w || !(carbon > 0.0)) {
            why = "alkalinity is weighed as a carbonate or bicarbonate (CaCO3, HCO3, CO3), not as " + f;
            return std::nullopt;
        }
        // Hydrogen tells a bicarbonate from a carbonate. HCO3 gives 61.0191 / 1, CaCO3 gives
        // 100.0911 / 2 = 50.04555, and Ca0.5(CO3)0.5 gives 50.04555 / (0.5 x 2), the same value.
        return *w / (carbon * (element_count(f, "H") > 0.0 ? 1.0 : 2.0));
    }
    const auto w = formula_weight(f);
    if (!w) {
        why = f + " is not a chemical formula";
        return std::nullopt;
    }
    if (!a.element) {
        why = a.label + " cannot be weighed as " + f;
        return std::nullopt;
    }
    // The form has to contain the analyte's element, so nitrate as S is refused. Dividing by the
    // count gives the weight per atom: phosphate as P2O5 is 141.9476 / 2 = 70.9738.
    const double n = element_count(f, a.element->symbol);
    if (!(n > 0.0)) {
        why = f + " holds no " + a.element->symbol;
        return std::nullopt;
    }
    return *w / n;
}

// The name is folded before the lookup, so "Sample ID" and "sample_id" are both titles.
// Condition::none means that the name is no condition, not that it is unknown altogether: it may
// still be an analyte.
Condition condition(std::string_view name) {
    static const std::map<std::string, Condition> table = {
        {"SAMPLE", Condition::title},       {"SAMPLEID", Condition::title},   {"SAMPLENAME", Condition::title},
        {"NAME", Condition::title},         {"ID", Condition::title},         {"DESCRIPTION", Condition::title},
        {"SITE", Condition::title},         {"STATION", Condition::title},    {"WELL", Condition::title},
        {"NUMBER", Condition::number},      {"SOLUTION", Condition::number},  {"PH", Condition::pH},
        {"PE", Condition::pe},              {"EH", Condition::eh},            {"TEMP", Condition::temperature},
        {"TEMPERATURE", Condition::temperature}, {"T", Condition::temperature}, {"WATERTEMPERATURE", Condition::temperature},
        {"DENSITY", Condition::density},    {"DENS", Condition::density},
    };
    const auto at = table.find(folded(name));
    return at == table.end() ? Condition::none : at->second;
}

std::vector<std::string> known_names() {
    std::vector<std::string> out;
    for (const Element& e : elements()) {
        if (is_solvent(e)) continue;
        out.emplace_back(e.symbol);
        // States are listed just for elements that have several, and those without a component are
        // skipped: manganese adds Mn, Mn(2) and Mn(3), but not Mn(6) or Mn(7).
        if (e.several_states())
            for (const ValenceState& s : e.states)
                if (s.component != 0) out.push_back(std::string(e.symbol) + "(" + std::to_string(s.valence) + ")");
    }
    for (const Ion& i : ions()) out.emplace_back(i.formula);
    for (const auto& [name, to] : english()) {
        // The keys are in upper case, so all but the first letter are lowered for display. DIC
        // comes out as "Dic", which analyte() still resolves because it folds the name.
        std::string n = name.substr(0, 1);
        for (std::size_t k = 1; k < name.size(); ++k) n += static_cast<char>(std::tolower(static_cast<unsigned char>(name[k])));
        out.push_back(n);
    }
    // One spelling stands for each condition here; condition() accepts further synonyms, such as
    // "Well" or "Site" for the title.
    for (const char* c : {"Alkalinity", "pH", "pe", "Eh", "Temp", "Density", "Sample"}) out.emplace_back(c);
    return out;
}

}  // namespace corvane::importer
