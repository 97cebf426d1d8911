// The settings of a problem built in code, as the builder's dialogues make them:
//   - pH fixed (H+ a component with total 0 and a fixed-activity entry), from the total of
//     H+, or from the charge balance; pe likewise, Eh converted to pe at the problem's
//     temperature; H+ is put first among the components, the electron after it;
//   - inorganic carbon as a total of CO3-2 or as carbonate alkalinity, converted to the
//     CO3-2 total the problem file holds (the builder's conversion);
//   - fixed species, gases, solids, excluded species and log K changes by name or ID.
#include "api/problem.h"

#include <algorithm>
#include <cctype>

namespace corvane {

namespace {

constexpr int kElectron = 1;
constexpr int kHydrogen = 330;
constexpr int kCarbonate = 140;
constexpr double kRho = 1.0;                 // solution density of the model, kg/l
constexpr double kCo3Gfw = 59.998;           // g/mol of CO3-2 as the builder converts alkalinity
constexpr double kCaco3ToCo3 = 0.59951;      // mg/l CaCO3 -> mg/l CO3-2
constexpr double kEhFactor = 5040.24;        // pe = Eh (V) x 5040.24 / T
constexpr double kKelvin = 273.16;

std::string folded(std::string_view s) {
    std::string r;
    for (char c : s)
        if (c != ' ') r += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

// Names by which the problem's special components may be given without the database.
bool is_component(const Ref& r, int id) {
    if (r.id != 0) return r.id == id;
    const std::string n = folded(r.name);
    switch (id) {
        case kHydrogen: return n == "H+1" || n == "H+" || n == "H";
        case kElectron: return n == "E-1" || n == "E-" || n == "E";
        case kCarbonate: return n == "CO3-2" || n == "CO3";
        default: return false;
    }
}

bool same(const Ref& a, const Ref& b) {
    if (a.id != 0 || b.id != 0) return a.id == b.id;
    return folded(a.name) == folded(b.name);
}

template <class List>
auto entry_of(List& list, const Ref& r) {
    return std::find_if(list.begin(), list.end(), [&](const auto& e) { return same(e.ref, r); });
}

}  // namespace

Component& Problem::add(const Ref& component, double total) {
    auto at = std::find_if(components.begin(), components.end(), [&](const Component& c) { return same(c.ref, component); });
    if (at == components.end()) {
        components.push_back(Component{component, total});
        return components.back();
    }
    at->total = total;
    return *at;
}

namespace {

// The entry of a special component, made (at the front for H+, after H+ for the
// electron, at the end for CO3-2) when the problem has none.
Component& special(std::vector<Component>& components, int id) {
    auto at = std::find_if(components.begin(), components.end(), [&](const Component& c) { return is_component(c.ref, id); });
    if (at != components.end()) return *at;
    auto place = components.end();
    if (id == kHydrogen) place = components.begin();
    if (id == kElectron)
        place = std::find_if(components.begin(), components.end(), [](const Component& c) { return !is_component(c.ref, kHydrogen); });
    return *components.insert(place, Component{Ref(id), 0.0});
}

void unfix(std::vector<FixedSpecies>& fixed, int id) {
    fixed.erase(std::remove_if(fixed.begin(), fixed.end(), [&](const FixedSpecies& f) { return is_component(f.ref, id); }),
                fixed.end());
}

void fix_component(std::vector<FixedSpecies>& fixed, int id, double log_activity) {
    unfix(fixed, id);
    fixed.push_back(FixedSpecies{Ref(id), log_activity});
}

}  // namespace

void Problem::fix_pH(double pH) {
    Component& h = special(components, kHydrogen);
    h.total = 0.0;
    h.log_guess = kDefaultGuess;  // from the fixed pH
    fix_component(fixed, kHydrogen, -pH);
    ph_from_charge_balance = false;
}

void Problem::pH_from_total(double total_h, double pH_guess) {
    Component& h = special(components, kHydrogen);
    h.total = total_h;
    h.log_guess = -pH_guess;
    unfix(fixed, kHydrogen);
    ph_from_charge_balance = false;
}

void Problem::pH_from_charge_balance(double pH_guess) {
    Component& h = special(components, kHydrogen);
    h.total = 0.0;
    h.log_guess = -pH_guess;
    unfix(fixed, kHydrogen);
    ph_from_charge_balance = true;
}

void Problem::fix_pe(double pe) {
    Component& e = special(components, kElectron);
    e.total = 0.0;
    e.log_guess = kDefaultGuess;  // from the fixed pe
    fix_component(fixed, kElectron, -pe);
}

void Problem::fix_Eh(double millivolts) { fix_pe(millivolts / 1000.0 * kEhFactor / (temperature + kKelvin)); }

void Problem::pe_from_guess(double pe_guess) {
    Component& e = special(components, kElectron);
    e.total = 0.0;
    e.log_guess = -pe_guess;
    unfix(fixed, kElectron);
}

void Problem::carbonate(double total) {
    special(components, kCarbonate).total = total;
    carbonate_as_alkalinity = false;
}

void Problem::alkalinity(double value, AlkalinityUnits u) {
    // The builder's conversion: X, the alkalinity as moles of CO3-2 per litre, then X in the
    // problem's units.
    double x = 0.0;
    if (u == AlkalinityUnits::eq_l) x = value / 2.0;
    else x = (u == AlkalinityUnits::mg_l_caco3 ? value * kCaco3ToCo3 : value) * 0.001 / (kCo3Gfw * kRho);
    double total = x;
    if (units == Units::mmol_kg) total = x * 1000.0;
    else if (units == Units::mg_l || units == Units::ppm) total = x * 1000.0 * kCo3Gfw;
    else if (units == Units::meq_l) total = x * 2000.0 * kRho;
    special(components, kCarbonate).total = total;
    carbonate_as_alkalinity = true;
}

void Problem::fix(const Ref& species, double log_activity) {
    const auto at = entry_of(fixed, species);
    if (at != fixed.end()) at->log_activity = log_activity;
    else fixed.push_back(FixedSpecies{species, log_activity});
}

void Problem::gas(const Ref& g, double pressure_atm) {
    const auto at = entry_of(gases, g);
    if (at != gases.end()) at->pressure = pressure_atm;
    else gases.push_back(Gas{g, pressure_atm});
}

void Problem::possible_solid(const Ref& mineral) {
    if (std::none_of(possible_solids.begin(), possible_solids.end(), [&](const Ref& r) { return same(r, mineral); }))
        possible_solids.push_back(mineral);
}

void Problem::finite_solid(const Ref& mineral, double amount) {
    const auto at = entry_of(finite_solids, mineral);
    if (at != finite_solids.end()) at->amount = amount;
    else finite_solids.push_back(FiniteSolid{mineral, amount});
}

void Problem::exclude(const Ref& species) {
    if (std::none_of(excluded.begin(), excluded.end(), [&](const Ref& r) { return same(r, species); }))
        excluded.push_back(species);
}

void Problem::change_logk(const Ref& species, double logk, double dh) {
    const auto at = entry_of(logk_changes, species);
    if (at != logk_changes.end()) *at = LogKChange{species, logk, dh};
    else logk_changes.push_back(LogKChange{species, logk, dh});
}

void Problem::sweep_activity(const Ref& component, std::vector<double> values) {
    sweep = Sweep{Sweep::Kind::activity, component, std::move(values)};
}

void Problem::sweep_total(const Ref& component, std::vector<double> values) {
    sweep = Sweep{Sweep::Kind::total, component, std::move(values)};
}

}  // namespace corvane
