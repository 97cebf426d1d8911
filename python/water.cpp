// corvane.Water: one water as the library's problem, made from keyword arguments in the
// units people write, read back as plain Python values, changed by the library's own
// setters. The keyword constructor, in the order a problem file is made:
//   1. the settings the others depend on: titles, units, temperature (an Eh is converted
//      at it), ionic strength, activity model, iteration limit, the imbalance stop, report;
//   2. the totals, in the order given; then the pH (fixed, from the charge balance or from
//      a total of H+), the pe (fixed, from Eh, or computed from a guess), the alkalinity;
//   3. solids that may precipitate or are present, gases, fixed and excluded species, log K
//      changes;
//   4. the adsorption model with its surfaces; the species given, and the reactions of an
//      auxiliary file: those named, or else all whose components the water has (found in
//      the database given, or in the one Database() finds).
// Also Surface, Reaction (a species the water defines) and read_adsorption_file.
#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <set>
#include <sstream>

#include <pybind11/stl.h>

#include "binding.h"

namespace corvane::python {

namespace {

using namespace pybind11::literals;

// Component IDs. Water belongs to every set that components_of makes; the electron and H+ are the
// ones whose fixed log activity is read back as pe and pH.
constexpr int kWater = 2;
constexpr int kElectron = 1;
constexpr int kHydrogen = 330;

// Lower case, without blanks.
std::string folded(std::string_view s) {
    // Used for comparing, not for showing: "MG/L as CaCO3" becomes "mg/lascaco3". Tabs and other
    // white space are kept, as the space character is the one dropped.
    std::string r;
    for (char c : s)
        if (c != ' ') r += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127, as in UTF-8 text, have where char is signed.
    return r;
}

// One row of a table that is read both ways: named() goes from text to value and name_of() from
// value to text. Both take the first match, so the order of the rows matters where a value has two
// names.
template <class Value>
struct Named {
    const char* name;
    Value value;
};

// "molal" is a second name for mol_kg and stands after "mol/kg", so it is accepted as input while
// the units read back as "mol/kg". Placed first, it would become the name shown.
const Named<Units> kUnits[] = {{"mol/kg", Units::mol_kg}, {"mmol/kg", Units::mmol_kg}, {"mg/l", Units::mg_l},
                               {"meq/l", Units::meq_l},   {"ppm", Units::ppm},         {"molal", Units::mol_kg}};
// AdsorptionModel::none has no row here, so name_of gives an empty string for it. The repr and the
// `adsorption` property therefore test for none before asking for a name.
const Named<AdsorptionModel> kAdsorption[] = {
    {"activity_kd", AdsorptionModel::activity_kd},
    {"activity_langmuir", AdsorptionModel::activity_langmuir},
    {"activity_freundlich", AdsorptionModel::activity_freundlich},
    {"ion_exchange", AdsorptionModel::ion_exchange},
    {"constant_capacitance", AdsorptionModel::constant_capacitance},
    {"triple_layer", AdsorptionModel::triple_layer},
    {"diffuse_layer", AdsorptionModel::diffuse_layer}};
const Named<ActivityModel> kActivity[] = {{"debye-hueckel", ActivityModel::debye_hueckel},
                                          {"davies", ActivityModel::davies}};
const Named<ReportLevel> kReport[] = {
    {"full", ReportLevel::full}, {"intermediate", ReportLevel::intermediate}, {"abbreviated", ReportLevel::abbreviated}};

// The value a name stands for (letter case, blanks, '_' and '-' aside); a ValueError lists
// the names.
template <class Value, std::size_t N>
Value named(const Named<Value> (&table)[N], std::string_view text, const char* what) {
    // The table's name and the text go through the same key, so "Debye_Hueckel", "debye hueckel"
    // and "debye-hueckel" all become "debyehueckel". A slash is kept, so "mg/l" must be written
    // with it.
    const auto key = [](std::string_view s) {
        std::string k = folded(s);
        k.erase(std::remove_if(k.begin(), k.end(), [](char c) { return c == '_' || c == '-'; }), k.end());
        return k;
    };
    for (const auto& n : table)
        if (key(n.name) == key(text)) return n.value;
    // Reached when no row matched. The list comes from the table itself, so a row added there is
    // accepted and shown in the message at once.
    std::string names;
    for (const auto& n : table) names += (names.empty() ? "" : ", ") + std::string(n.name);
    throw py::value_error("unknown " + std::string(what) + " '" + std::string(text) + "': one of " + names);
}

template <class Value, std::size_t N>
std::string name_of(const Named<Value> (&table)[N], Value v) {
    for (const auto& n : table)
        if (n.value == v) return n.name;
    // A value without a row gives an empty string, not an error, so callers whose value may be
    // missing from the table must check first.
    return {};
}

// A unit name stands for one of the library's units and the factor that brings a value to it. A
// value in the named units is multiplied by the factor before it is handed to Problem::alkalinity.
struct AlkalinityName {
    const char* name;
    AlkalinityUnits units;
    double factor;  // to those units
};
// An alkalinity of 2.5 in "meq/l" has the factor 1e-3 and so goes on as 0.0025 eq/l. The names per
// kg use the same unit and factor as those per litre.
const AlkalinityName kAlkalinity[] = {
    {"eq/l", AlkalinityUnits::eq_l, 1.0},    {"meq/l", AlkalinityUnits::eq_l, 1e-3},
    {"mg/l as CaCO3", AlkalinityUnits::mg_l_caco3, 1.0}, {"mg/l as CO3", AlkalinityUnits::mg_l_co3, 1.0},
    {"eq/kg", AlkalinityUnits::eq_l, 1.0},   {"meq/kg", AlkalinityUnits::eq_l, 1e-3}};

bool is_str(py::handle h) { return py::isinstance<py::str>(h); }

// Each item of an iterable (a single name counts as one).
template <class F>
void each_item(py::handle items, F f) {
    // An argument left out arrives as None and adds nothing.
    if (items.is_none()) return;
    // A string is itself iterable, so without this test "Calcite" would be taken letter by letter;
    // a lone ID is not iterable and would be a TypeError. PyIndex_Check also accepts numpy's
    // integers.
    if (is_str(items) || PyIndex_Check(items.ptr())) return f(items);
    // A dict iterates over its keys, so a single surface given as a dict of fields has to stand in
    // a list.
    for (py::handle h : py::iter(items)) f(h);
}

// Each (key, value) of a mapping, in its order.
template <class F>
void each_pair(py::handle mapping, F f) {
    if (mapping.is_none()) return;
    // A dict is used as it is; anything else goes through Python's dict(), so an iterable of pairs
    // works too. The borrow adds a reference, since a handle owns none.
    const py::dict d(py::reinterpret_borrow<py::object>(mapping));
    for (auto [k, v] : d) f(k, v);
}

// A dict is passed as keyword arguments to the Python class Surface, so its field names, defaults
// and errors are those of the constructor. Either way the result is a copy, and the number set
// below does not change the caller's object.
Surface surface_of(py::handle h, std::size_t place) {
    Surface s = py::isinstance<py::dict>(h) ? py::type::of<Surface>()(**py::reinterpret_borrow<py::dict>(h)).cast<Surface>()
                                             : h.cast<Surface>();
    // `place` counts from 0 and surface numbers from 1, so the first surface of a list gets number
    // 1. The number matters because the surface's component IDs are computed from it.
    if (s.number == 0) s.number = static_cast<int>(place) + 1;
    return s;
}

// The component IDs that a reaction of the water may use: water, the water's components
// (found in the database), the site and potential components of its surfaces.
std::set<int> components_of(const Problem& p, const Database& db) {
    // Reads the components, the adsorption model and the surfaces of the water, so these must be
    // complete before the call.
    std::set<int> ids = {kWater};
    for (const Component& c : p.components) {
        // An ID is taken as it stands. A name is looked up, and one that the database does not
        // know is left out of the set, so no reaction can be taken on its account.
        if (c.ref.id != 0) ids.insert(c.ref.id);
        else if (const auto info = db.component(c.ref)) ids.insert(info->id);
    }
    // How many potential components each surface brings: three for the triple layer, one for the
    // constant capacitance and diffuse layer models, none for the other models or without
    // adsorption.
    const int potentials = p.adsorption == AdsorptionModel::triple_layer ? 3
                           : p.adsorption == AdsorptionModel::constant_capacitance ||
                                   p.adsorption == AdsorptionModel::diffuse_layer
                               ? 1
                               : 0;
    for (const Surface& s : p.surfaces) {
        // Each surface has a block of ten IDs. Surface 2 has base 820: sites 821 and 822, then
        // potentials from 823, which run to 825 in the triple layer model.
        const int base = 800 + 10 * s.number;
        // A site type with zero concentration is absent, so a reaction that needs it is not taken.
        for (int t = 1; t <= 2; ++t)
            if (s.sites[static_cast<std::size_t>(t - 1)] != 0.0) ids.insert(base + t);
        for (int q = 0; q < potentials; ++q) ids.insert(base + 3 + q);
    }
    return ids;
}

// Unlike the key in named(), this keeps '-' and '_', so names that differ by such a sign stay
// different.
bool same_name(const std::string& a, const std::string& b) { return folded(a) == folded(b); }

// The reactions of an auxiliary file the water takes: those named (by ID or name), or
// those whose components it has.
void take_reactions(Problem& p, const std::string& path, py::handle names, py::handle db) {
    // The whole file is read before anything is chosen, so a reading error comes before the water
    // gets any of its reactions.
    const std::vector<AddedSpecies> file = read_adsorption_file(path);
    // None and an empty list differ: with None the reactions are chosen by their components, while
    // an empty list names nothing and so takes nothing.
    if (!names.is_none()) {
        each_item(names, [&](py::handle h) {
            const Ref r = ref_of(h);
            // An ID is compared with IDs and a name with names; the first reaction of the file
            // that fits is taken. They are added in the order of `names`, not of the file, and a
            // name given twice adds its reaction twice.
            const auto at = std::find_if(file.begin(), file.end(), [&](const AddedSpecies& a) {
                return r.id != 0 ? a.id == r.id : same_name(a.name, r.name);
            });
            if (at == file.end())
                throw py::value_error("the adsorption file " + path + " has no reaction " +
                                      py::str(h).cast<std::string>());
            p.added.push_back(*at);
        });
        // The database is not needed for named reactions, so the default one is not looked for on
        // this path.
        return;
    }
    // `found` owns a reference to the Python object and must stay in scope while the Database
    // inside it is used below. The default is asked for through the corvane module when no `db`
    // was given.
    const py::object found = db.is_none() ? py::module_::import("corvane").attr("_default_database")()
                                          : py::reinterpret_borrow<py::object>(db);
    const std::set<int> ids = components_of(p, found.cast<const Database&>());
    // The second of each pair is the component ID. A reaction on components 811 and 330 is taken
    // when surface 1 has its first site type (800 + 10 + 1) and H+ is among the water's
    // components; a single ID missing from the set leaves it out.
    for (const AddedSpecies& a : file)
        if (std::all_of(a.reaction.begin(), a.reaction.end(), [&](const auto& pair) { return ids.count(pair.second); }))
            p.added.push_back(a);
}

// The constructor fills this by position, the strings first and then the numbers. Reordering
// fields of the same type would still compile and would silently exchange, for instance, the title
// and the units.
struct Settings {
    std::string title, title2, units, activity_model, report;
    double temperature = 25.0;
    std::optional<double> ionic_strength;
    int max_iterations = 40;
    bool stop_on_imbalance = true;
};

// Builds the water in a local Problem and returns it at the end, so an exception from any step
// leaves no half-made water in Python. Later steps read what earlier ones set, so the steps cannot
// be moved freely.
Problem make_water(py::object totals, const Settings& s, std::optional<double> pH, bool charge_balance,
                   std::optional<double> h_total, std::optional<double> pe, std::optional<double> Eh,
                   std::optional<double> pe_guess, std::optional<double> alkalinity,
                   std::optional<std::string> alkalinity_units, py::object solids, bool all_solids,
                   py::object finite_solids, py::object gases, py::object fixed, py::object excluded, py::object logk,
                   std::optional<std::string> adsorption, py::object surfaces, double soil_mass,
                   py::object species, py::object adsorption_file, py::object reactions, py::object db) {
    Problem p;
    // 1. The settings.
    p.title = s.title;
    p.title2 = s.title2;
    // Set before the alkalinity, whose default units follow from these.
    p.units = units_of(s.units);
    p.temperature = s.temperature;
    p.ionic_strength = s.ionic_strength;
    p.activity_model = named(kActivity, s.activity_model, "activity model");
    p.max_iterations = s.max_iterations;
    p.stop_on_imbalance = s.stop_on_imbalance;
    p.report = named(kReport, s.report, "report level");

    // 2. Totals, pH, pe, alkalinity.
    each_pair(totals, [&](py::handle k, py::handle v) { p.add(ref_of(k), v.cast<double>()); });
    // A pH may go with either of the two as its starting guess, but the two exclude each other.
    if (charge_balance && h_total) throw py::value_error("the pH comes either from the charge balance or from h_total");
    // A pH of 6.5 alone is fixed; with charge_balance or h_total the same 6.5 is the guess, and 7
    // stands in when none is given. With none of the three arguments no pH setter is called.
    if (charge_balance) p.pH_from_charge_balance(pH.value_or(7.0));
    else if (h_total) p.pH_from_total(*h_total, pH.value_or(7.0));
    else if (pH) p.fix_pH(*pH);
    // The optionals are tested for presence and not for value, so a pe of 0 counts as given. With
    // all three left out, no pe setter is called.
    if ((pe ? 1 : 0) + (Eh ? 1 : 0) + (pe_guess ? 1 : 0) > 1)
        throw py::value_error("give one of pe, Eh and pe_guess");
    if (pe) p.fix_pe(*pe);
    if (Eh) p.fix_Eh(*Eh);
    if (pe_guess) p.pe_from_guess(*pe_guess);
    if (alkalinity) {
        double factor = 1.0;
        // This call also writes `factor`, so it must come before the multiplication. For a water
        // in mmol/kg the default is "meq/l", and an alkalinity of 2 is passed on as 0.002 eq/l.
        const AlkalinityUnits u = alkalinity_units_of(alkalinity_units.value_or(default_alkalinity_units(p.units)), factor);
        p.alkalinity(*alkalinity * factor, u);
    } else if (alkalinity_units) {
        // Units without a value have nothing to apply to, and the mistake is reported instead of
        // being passed over.
        throw py::value_error("alkalinity_units without an alkalinity");
    }

    // 3. Solids, gases, fixed and excluded species, log K changes.
    each_item(solids, [&](py::handle h) { p.possible_solid(ref_of(h)); });
    p.all_solids_possible = all_solids;
    each_pair(finite_solids, [&](py::handle k, py::handle v) { p.finite_solid(ref_of(k), v.cast<double>()); });
    each_pair(gases, [&](py::handle k, py::handle v) { p.gas(ref_of(k), v.cast<double>()); });
    each_pair(fixed, [&](py::handle k, py::handle v) { p.fix(ref_of(k), v.cast<double>()); });
    each_item(excluded, [&](py::handle h) { p.exclude(ref_of(h)); });
    each_pair(logk, [&](py::handle k, py::handle v) {
        // A bare number changes log K without giving an enthalpy. Anything else must convert to a
        // pair of numbers, such as (5.0, -2.0) for log K and enthalpy.
        if (py::isinstance<py::float_>(v) || py::isinstance<py::int_>(v)) return p.change_logk(ref_of(k), v.cast<double>());
        const auto pair = v.cast<std::pair<double, double>>();
        p.change_logk(ref_of(k), pair.first, pair.second);
    });

    // 4. Adsorption.
    if (adsorption) p.adsorption = named(kAdsorption, *adsorption, "adsorption model");
    // Counts each surface, including those that carry their own number: in a list whose first
    // surface has number 3 and whose second has 0, the second becomes number 2.
    std::size_t place = 0;
    each_item(surfaces, [&](py::handle h) { p.surfaces.push_back(surface_of(h, place++)); });
    p.soil_mass = soil_mass;
    // These come before the reactions of the file in `added`, and each item must be a Reaction
    // object; a dict is not converted here as it is for a surface.
    each_item(species, [&](py::handle h) { p.added.push_back(h.cast<AddedSpecies>()); });
    if (!adsorption_file.is_none()) {
        // os.fspath takes a str or a path object such as pathlib's and raises a TypeError for
        // other things.
        const std::string path = py::module_::import("os").attr("fspath")(adsorption_file).cast<std::string>();
        // Comes last because the choice by components depends on the totals, the adsorption model
        // and the surfaces set above.
        take_reactions(p, path, reactions, db);
    } else if (!reactions.is_none()) {
        // A list of reactions has no source without the file, so it is refused rather than
        // ignored.
        throw py::value_error("reactions without an adsorption_file");
    }
    return p;
}

// The log activity of a fixed component, as the pH or pe.
py::object fixed_component(const Problem& p, int id) {
    // The sign is turned: a stored log activity of -7 reads as 7.0. The match is by ID, so an
    // entry held by name, whose ID is 0, is not found, and None is returned when nothing matches.
    for (const FixedSpecies& f : p.fixed)
        if (f.ref.id == id) return py::float_(-f.log_activity);
    return py::none();
}

// Works on any list whose items have a `ref`; `value` picks the figure. The dict keeps the order
// of the list, and if a reference occurs twice the later value replaces the earlier one.
template <class List, class Value>
py::dict dict_of(const List& list, Value value) {
    py::dict d;
    for (const auto& e : list) d[ref_object(e.ref)] = value(e);
    return d;
}

py::list list_of(const std::vector<Ref>& refs) {
    py::list l;
    for (const Ref& r : refs) l.append(ref_object(r));
    return l;
}

// Meant for reading, not for evaluating: parts such as "carbonate as alkalinity" and "a series of
// 5" are no constructor arguments. Most settings appear when they are in use, while the totals,
// units and temperature are shown for every water.
std::string water_repr(const Problem& p) {
    std::ostringstream s;
    s << "Water(" << py::repr(dict_of(p.components, [](const Component& c) { return c.total; })).cast<std::string>()
      << ", units='" << units_name(p.units) << "', temperature=" << py::repr(py::float_(p.temperature)).cast<std::string>();
    if (p.ph_from_charge_balance) s << ", charge_balance=True";
    // Shown when fixed; a pH or pe that is to be computed has no fixed entry, so fixed_component
    // gives None and it is skipped.
    for (const auto& [name, id] : {std::pair<const char*, int>{"pH", kHydrogen}, {"pe", kElectron}}) {
        const py::object v = fixed_component(p, id);
        if (!v.is_none()) s << ", " << name << "=" << py::repr(v).cast<std::string>();
    }
    if (p.carbonate_as_alkalinity) s << ", carbonate as alkalinity";
    if (!p.possible_solids.empty()) s << ", solids=" << py::repr(list_of(p.possible_solids)).cast<std::string>();
    if (p.all_solids_possible) s << ", all_solids=True";
    if (!p.gases.empty()) s << ", gases=" << py::repr(dict_of(p.gases, [](const Gas& g) { return g.pressure; })).cast<std::string>();
    if (p.adsorption != AdsorptionModel::none) s << ", adsorption='" << name_of(kAdsorption, p.adsorption) << "'";
    if (p.sweep.kind != Sweep::Kind::none) s << ", a series of " << p.sweep.values.size();
    s << ")";
    return s.str();
}

void bind_surface(py::module_& m) {
    // Python reads `sites` as a new list made from the C++ array, so assigning to one item of it
    // does not change the surface; the whole pair has to be assigned.
    py::class_<Surface>(m, "Surface",
                        "An adsorbing surface: solid concentration (g/l), specific surface area (m2/g), the site\n"
                        "concentrations of its two site types (mol/l, 0 for none), the capacitances (F/m2) and its\n"
                        "number 1 to 5 (0: its place in the water's list).")
        .def(py::init([](double solid, double area, std::array<double, 2> sites, double c1, double c2, int number) {
                 // The fields of the struct come in another order than the constructor's
                 // arguments, with the number first and the sites last. Most are doubles, so two
                 // exchanged here would compile without complaint.
                 return Surface{number, solid, area, c1, c2, sites};
             }),
             "solid"_a, "area"_a, "sites"_a, "c1"_a = 0.0, "c2"_a = 0.0, "number"_a = 0)
        .def_readwrite("solid", &Surface::solid)
        .def_readwrite("area", &Surface::area)
        .def_readwrite("sites", &Surface::sites)
        .def_readwrite("c1", &Surface::c1)
        .def_readwrite("c2", &Surface::c2)
        .def_readwrite("number", &Surface::number)
        .def("__repr__", [](const Surface& s) {
            return "Surface(solid=" + py::repr(py::float_(s.solid)).cast<std::string>() +
                   ", area=" + py::repr(py::float_(s.area)).cast<std::string>() +
                   ", sites=" + py::repr(py::cast(s.sites)).cast<std::string>() + ", number=" + std::to_string(s.number) + ")";
        });
}

void bind_reaction(py::module_& m) {
    py::class_<AddedSpecies>(m, "Reaction",
                             "A species that the water defines itself (an adsorption reaction, for instance): the\n"
                             "fields of a database record, its formation reaction as (coefficient, component ID)\n"
                             "pairs and, where its mass balance differs, the mass-balance pairs.")
        .def(py::init([](int id, const std::string& name, double logk, std::vector<std::pair<double, int>> reaction,
                         double charge, double dh, int type, std::vector<std::pair<double, int>> balance) {
                 // The fields that are no argument of the constructor, such as min_logk, max_logk,
                 // dha, dhb and gfw, keep the defaults of AddedSpecies and can be set on the
                 // object afterwards.
                 AddedSpecies a;
                 a.id = id;
                 a.name = name;
                 a.logk = logk;
                 a.reaction = std::move(reaction);
                 a.charge = charge;
                 a.dh = dh;
                 a.type = type;
                 a.balance = std::move(balance);
                 return a;
             }),
             "id"_a, "name"_a, "logk"_a, "reaction"_a, "charge"_a = 0.0, "dh"_a = 0.0, "type"_a = 2,
             "balance"_a = std::vector<std::pair<double, int>>{})
        .def_readwrite("type", &AddedSpecies::type)
        .def_readwrite("id", &AddedSpecies::id)
        .def_readwrite("name", &AddedSpecies::name)
        .def_readwrite("logk", &AddedSpecies::logk)
        .def_readwrite("dh", &AddedSpecies::dh)
        .def_readwrite("min_logk", &AddedSpecies::min_logk)
        .def_readwrite("max_logk", &AddedSpecies::max_logk)
        .def_readwrite("charge", &AddedSpecies::charge)
        .def_readwrite("dha", &AddedSpecies::dha)
        .def_readwrite("dhb", &AddedSpecies::dhb)
        .def_readwrite("gfw", &AddedSpecies::gfw)
        .def_readwrite("alk", &AddedSpecies::alk)
        .def_readwrite("reaction", &AddedSpecies::reaction)
        .def_readwrite("balance", &AddedSpecies::balance)
        .def("__repr__", [](const AddedSpecies& a) {
            return "Reaction(" + std::to_string(a.id) + ", '" + a.name + "', logk=" +
                   py::repr(py::float_(a.logk)).cast<std::string>() + ")";
        });
    m.def(
        "read_adsorption_file",
        [](py::object path) {
            // The path is resolved as in make_water. The reactions are returned as Reaction
            // objects, which can be changed and then given to a water as `species`.
            return read_adsorption_file(py::module_::import("os").attr("fspath")(path).cast<std::string>());
        },
        "path"_a, "The reactions of an auxiliary adsorption file such as HFODLM.ADS.");
}

}  // namespace

// This and the functions down to ref_object stand outside the unnamed namespace; the table code
// uses several of them, so that labels and units mean the same there as for a single water.
Units units_of(std::string_view text) { return named(kUnits, text, "units"); }
std::string units_name(Units u) { return name_of(kUnits, u); }

AlkalinityUnits alkalinity_units_of(std::string_view text, double& factor) {
    // The comparison ignores case and blanks but, unlike named(), not '-' and '_'. `factor` is
    // written on a match alone, so it is unchanged when the name is unknown and the error is
    // thrown.
    for (const AlkalinityName& a : kAlkalinity)
        if (folded(a.name) == folded(text)) {
            factor = a.factor;
            return a.units;
        }
    std::string names;
    for (const AlkalinityName& a : kAlkalinity) names += (names.empty() ? "" : ", ") + std::string(a.name);
    throw py::value_error("unknown alkalinity units '" + std::string(text) + "': one of " + names);
}

// Each string returned here must be a name in kAlkalinity, because callers pass it straight to
// alkalinity_units_of.
std::string default_alkalinity_units(Units u) {
    switch (u) {
        case Units::mol_kg: return "eq/l";
        case Units::mg_l:
        case Units::ppm: return "mg/l as CaCO3";
        // Covers mmol/kg and meq/l.
        default: return "meq/l";
    }
}

// The one place where a Python label becomes a reference. A string is taken as a name even when it
// holds digits, so "330" is a name and 330 an ID.
Ref ref_of(py::handle h) {
    if (is_str(h)) return Ref(h.cast<std::string>());
    // bool is a subclass of int in Python; without the exclusion True would be read as ID 1, the
    // electron.
    if (PyIndex_Check(h.ptr()) && !py::isinstance<py::bool_>(h))  // an int, or numpy's
        return Ref(py::reinterpret_borrow<py::object>(h).cast<int>());
    throw py::type_error("a name (str) or an ID (int) is expected, not " + py::repr(h).cast<std::string>());
}

// The reverse of ref_of: ID 0 means that the reference is held by name. What the properties return
// as keys or items can therefore be passed back to the constructor or the setters.
py::object ref_object(const Ref& r) { return r.id != 0 ? py::object(py::int_(r.id)) : py::object(py::str(r.name)); }

void bind_water(py::module_& m) {
    // Surface and Reaction are registered before Water, whose constructor and properties take and
    // return them.
    bind_surface(m);
    bind_reaction(m);
    py::class_<Problem> water(m, "Water", R"(One water: its analysis and what it is to be solved with.

Water(totals, units="mol/kg", pH=..., temperature=25, ...) takes the totals as a mapping
of component names (as COMP.DBS names them, with or without the charge: "Ca" or "Ca+2")
or IDs to totals in `units` ("mol/kg", "mmol/kg", "mg/l", "meq/l", "ppm"), converted as
corvane converts a problem file's. Total inorganic carbon is the component CO3.

pH: a fixed pH; with charge_balance=True the pH comes from the charge balance (pH is then
the starting guess), with h_total from that total of H+. pe, Eh (mV) or pe_guess (pe
computed). alkalinity: carbonate alkalinity instead of a CO3 total, in alkalinity_units
("eq/l", "meq/l", "mg/l as CaCO3", "mg/l as CO3"; by default mg/l as CaCO3 for a water in
mg/l or ppm, meq/l for mmol/kg and meq/l, eq/l for mol/kg).
solids: minerals that may precipitate (all_solids=True: every one of the database);
finite_solids {mineral: mol}; gases {gas: atm}; fixed {species: log activity}; excluded
[species]; logk {species: log K or (log K, enthalpy kcal/mol)}.
adsorption: the model ("diffuse_layer", "constant_capacitance", "triple_layer",
"ion_exchange", "activity_kd", "activity_langmuir", "activity_freundlich") with surfaces
(Surface objects or dicts of their fields); species: Reaction objects the water defines;
adsorption_file: an auxiliary file such as HFODLM.ADS, of which the water takes the
reactions named in `reactions` (IDs or names) or else every one whose components it has
(looked up in `db`, or in Database()).
ionic_strength (fixed), activity_model ("debye-hueckel", "davies"), max_iterations (10, 40,
100, 200, 500), stop_on_imbalance (an input charge imbalance above 30 % stops the water),
title, title2, report ("full", "intermediate", "abbreviated") for the problem file.)");
    // Overloads are tried in order, so the copy must be registered first. The keyword constructor
    // takes any object as `totals` and would accept a Water too, then fail when it tried to make a
    // dict of it.
    water.def(py::init<const Problem&>(), "water"_a, "A copy of the water.")
        .def(py::init([](py::object totals, const std::string& units, double temperature, std::optional<double> pH,
                         bool charge_balance, std::optional<double> h_total, std::optional<double> pe,
                         std::optional<double> Eh, std::optional<double> pe_guess, std::optional<double> alkalinity,
                         std::optional<std::string> alkalinity_units, py::object solids, bool all_solids,
                         py::object finite_solids, py::object gases, py::object fixed, py::object excluded,
                         py::object logk, std::optional<std::string> adsorption, py::object surfaces, double soil_mass,
                         py::object species, py::object adsorption_file, py::object reactions, py::object db,
                         std::optional<double> ionic_strength, const std::string& activity_model, int max_iterations,
                         bool stop_on_imbalance, const std::string& title, const std::string& title2,
                         const std::string& report) {
                 // Filled by position in the order in which Settings declares its fields, not in
                 // that of the arguments above.
                 const Settings s{title,       title2,         units,          activity_model,   report,
                                  temperature, ionic_strength, max_iterations, stop_on_imbalance};
                 // The order here is that of make_water, which differs from the constructor's.
                 // Several neighbours, from h_total to alkalinity, are optional doubles, so an
                 // exchange would not be caught by the compiler.
                 return make_water(totals, s, pH, charge_balance, h_total, pe, Eh, pe_guess, alkalinity,
                                   alkalinity_units, solids, all_solids, finite_solids, gases, fixed, excluded, logk,
                                   adsorption, surfaces, soil_mass, species, adsorption_file, reactions, db);
             }),
             "totals"_a = py::none(), py::kw_only(), "units"_a = "mol/kg", "temperature"_a = 25.0,
             "pH"_a = py::none(), "charge_balance"_a = false, "h_total"_a = py::none(), "pe"_a = py::none(),
             "Eh"_a = py::none(), "pe_guess"_a = py::none(), "alkalinity"_a = py::none(),
             "alkalinity_units"_a = py::none(), "solids"_a = py::none(), "all_solids"_a = false,
             "finite_solids"_a = py::none(), "gases"_a = py::none(), "fixed"_a = py::none(),
             "excluded"_a = py::none(), "logk"_a = py::none(), "adsorption"_a = py::none(),
             "surfaces"_a = py::none(), "soil_mass"_a = 0.0, "species"_a = py::none(),
             "adsorption_file"_a = py::none(), "reactions"_a = py::none(), "db"_a = py::none(),
             "ionic_strength"_a = py::none(), "activity_model"_a = "debye-hueckel", "max_iterations"_a = 40,
             "stop_on_imbalance"_a = true, "title"_a = "", "title2"_a = "", "report"_a = "full")
        .def("copy", [](const Problem& p) { return Problem(p); })
        .def("__copy__", [](const Problem& p) { return Problem(p); })
        .def("__deepcopy__", [](const Problem& p, py::handle) { return Problem(p); }, "memo"_a)
        .def("__repr__", &water_repr)
        .def_readwrite("title", &Problem::title)
        .def_readwrite("title2", &Problem::title2)
        .def_readwrite("temperature", &Problem::temperature, "degrees C")
        .def_property(
            "units", [](const Problem& p) { return units_name(p.units); },
            [](Problem& p, const std::string& u) { p.units = units_of(u); }, "the units of the totals")
        .def_property_readonly(
            "totals", [](const Problem& p) { return dict_of(p.components, [](const Component& c) { return c.total; }); },
            "{component: total} in the water's units, in the order of the problem file")
        .def_property_readonly(
            "pH", [](const Problem& p) { return fixed_component(p, kHydrogen); }, "the fixed pH, or None")
        .def_property_readonly(
            "pe", [](const Problem& p) { return fixed_component(p, kElectron); }, "the fixed pe, or None")
        .def_readonly("charge_balance", &Problem::ph_from_charge_balance, "the pH comes from the charge balance")
        .def_readwrite("carbonate_as_alkalinity", &Problem::carbonate_as_alkalinity,
                       "the CO3 total is carbonate alkalinity (in the units the problem file holds it)")
        .def_property_readonly("solids", [](const Problem& p) { return list_of(p.possible_solids); })
        .def_readwrite("all_solids", &Problem::all_solids_possible)
        .def_property_readonly("finite_solids",
                               [](const Problem& p) { return dict_of(p.finite_solids, [](const FiniteSolid& s) { return s.amount; }); })
        .def_property_readonly("gases", [](const Problem& p) { return dict_of(p.gases, [](const Gas& g) { return g.pressure; }); })
        .def_property_readonly("fixed",
                               [](const Problem& p) { return dict_of(p.fixed, [](const FixedSpecies& f) { return f.log_activity; }); })
        .def_property_readonly("excluded", [](const Problem& p) { return list_of(p.excluded); })
        .def_property_readonly("logk", [](const Problem& p) {
            // Given as a pair even when log K alone was changed, a form that the constructor's
            // `logk` accepts again.
            return dict_of(p.logk_changes, [](const LogKChange& c) { return py::make_tuple(c.logk, c.dh); });
        })
        .def_property_readonly("adsorption",
                               [](const Problem& p) -> py::object {
                                   // The table has no name for this case, and Python gets None,
                                   // the same value that the constructor takes for no adsorption.
                                   if (p.adsorption == AdsorptionModel::none) return py::none();
                                   return py::str(name_of(kAdsorption, p.adsorption));
                               })
        .def_readonly("surfaces", &Problem::surfaces)
        .def_readonly("species", &Problem::added, "the species (reactions) the water defines")
        .def_readwrite("ionic_strength", &Problem::ionic_strength, "fixed, mol/kg; None: computed")
        .def_property(
            "activity_model", [](const Problem& p) { return name_of(kActivity, p.activity_model); },
            [](Problem& p, const std::string& s) { p.activity_model = named(kActivity, s, "activity model"); })
        .def_readwrite("max_iterations", &Problem::max_iterations)
        .def_readwrite("stop_on_imbalance", &Problem::stop_on_imbalance)
        .def_property(
            "report", [](const Problem& p) { return name_of(kReport, p.report); },
            [](Problem& p, const std::string& s) { p.report = named(kReport, s, "report level"); })
        // The library's setters.
        .def("add", [](Problem& p, py::handle c, double total) { p.add(ref_of(c), total); }, "component"_a, "total"_a,
             "Adds a component with its total (or sets the total of one already there).")
        .def("fix_pH", &Problem::fix_pH, "pH"_a)
        .def("pH_from_charge_balance", &Problem::pH_from_charge_balance, "pH_guess"_a = 7.0)
        .def("pH_from_total", &Problem::pH_from_total, "h_total"_a, "pH_guess"_a = 7.0)
        .def("fix_pe", &Problem::fix_pe, "pe"_a)
        .def("fix_Eh", &Problem::fix_Eh, "millivolts"_a, "Eh converted to pe at the water's temperature.")
        .def("pe_from_guess", &Problem::pe_from_guess, "pe_guess"_a)
        .def(
            "alkalinity",
            [](Problem& p, double value, std::optional<std::string> units) {
                // The same conversion as in make_water. The default units follow the water's units
                // at the time of the call, so a change of `units` should come before it: for a
                // water in mg/l a bare value is taken as mg/l as CaCO3.
                double factor = 1.0;
                const AlkalinityUnits u = alkalinity_units_of(units.value_or(default_alkalinity_units(p.units)), factor);
                p.alkalinity(value * factor, u);
            },
            "value"_a, "units"_a = py::none(), "Carbonate alkalinity instead of a CO3 total.")
        .def("fix", [](Problem& p, py::handle s, double log_a) { p.fix(ref_of(s), log_a); }, "species"_a,
             "log_activity"_a)
        .def("gas", [](Problem& p, py::handle g, double atm) { p.gas(ref_of(g), atm); }, "gas"_a, "pressure"_a)
        .def("possible_solid", [](Problem& p, py::handle s) { p.possible_solid(ref_of(s)); }, "mineral"_a)
        .def("finite_solid", [](Problem& p, py::handle s, double mol) { p.finite_solid(ref_of(s), mol); }, "mineral"_a,
             "amount"_a)
        .def("exclude", [](Problem& p, py::handle s) { p.exclude(ref_of(s)); }, "species"_a)
        .def("change_logk", [](Problem& p, py::handle s, double logk, double dh) { p.change_logk(ref_of(s), logk, dh); },
             "species"_a, "logk"_a, "dh"_a = 0.0)
        .def(
            "sweep_activity",
            [](Problem& p, py::handle c, std::vector<double> values) { p.sweep_activity(ref_of(c), std::move(values)); },
            "component"_a, "values"_a,
            "A series over the activity of a fixed component, as -log10 activity (the pH for H+).")
        .def(
            "sweep_total",
            [](Problem& p, py::handle c, std::vector<double> values) { p.sweep_total(ref_of(c), std::move(values)); },
            "component"_a, "values"_a, "A series over the total of a component, in the water's units.")
        .def_property_readonly(
            "series",
            [](const Problem& p) -> py::object {
                // Tested first, since the line below calls everything that is not an activity
                // sweep a "total".
                if (p.sweep.kind == Sweep::Kind::none) return py::none();
                return py::make_tuple(p.sweep.kind == Sweep::Kind::activity ? "activity" : "total",
                                      ref_object(p.sweep.component), p.sweep.values);
            },
            "(\"activity\" or \"total\", component, values) of a series the water holds, or None")
        .def(
            "problem_text", [](const Problem& p, const Database& db) { return problem_file_text(db, p); }, "db"_a,
            "The water as problem-file text, which corvane and briskel read (the file's fields hold\n"
            "fewer digits than the water).");
}

}  // namespace corvane::python
