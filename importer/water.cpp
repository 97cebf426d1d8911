// A sample made into a problem in mol/kg:
//   1. every entry's name resolved (the sample's dialect says how a bare element is
//      weighed), its unit and "as" form or weight found, its value checked; a value of 0
//      leaves the analyte out; what the model cannot take (the charge balance on an
//      element, a redox couple that distributes it, a mineral it is adjusted to, a valence
//      state without a component) is a reason the sample is refused;
//   2. the amounts converted: mass per litre over the density to mass per kilogram of
//      solution, moles and equivalents by the component's weight and charge, then to mol/kg
//      as the model converts a problem in ppm, with the dissolved mass of all the entries;
//      per kilogram of water as it stands;
//   3. the problem: temperature, the pH fixed or from the charge balance, the pe fixed (or
//      taken from O2(g)), the components; an element of several valence states entered as
//      a total becomes its principal state with the redox couples to the others when a pe
//      is given (in a deck, the peer's pe 4 when the block gives none), the principal state
//      alone otherwise; alkalinity as carbonate alkalinity; a gas an element is adjusted to
//      held at its pressure; with the electron in the problem, the species the electron
//      makes of a valence state that was entered alone are left out, as the peer has no
//      species of a state not entered;
//   4. the solids of the options; a pH from the charge balance that corvane does not reach
//      itself found with the pH fixed (alkalinity with it refused: it holds the very charge
//      the pH would balance); the phases of EQUILIBRIUM_PHASES: a gas at its pressure, a
//      mineral present with its amount (or one that may precipitate, amount 0), the pH and
//      the carbonate then following from the proton and carbon totals of the water as it
//      was before the phases, found by solving it first;
//   5. the second title line: what was left out first, then what the import did, as far
//      as it fits.
#include "importer/water.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "importer/reaction.h"

namespace corvane::importer {

namespace {

constexpr int kElectron = 1;
constexpr int kWater = 2;
constexpr int kHydrogen = 330;
constexpr int kCarbonate = 140;
constexpr double kPeerPh = 7.0;          // the peer's pH when a block gives none
constexpr double kPeerPe = 4.0;          // the peer's pe when a block gives none
constexpr double kDefaultTemperature = 25.0;
constexpr double kCo3Gfw = 60.0111;      // g/mol of CO3-2, for the dissolved mass of alkalinity
constexpr std::size_t kTitleWidth = 75;
constexpr int kIterations = 100;         // the iteration limit of the problems (corvane's default is 40)
constexpr double kMaxTemperature = 300.0;  // below the critical point of water, which the model's water needs

std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string general(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string joined(const std::vector<std::string>& items, const char* sep) {
    std::string s;
    for (const std::string& i : items) s += (s.empty() ? "" : sep) + i;
    return s;
}

// The element a species of the electron belongs to: the symbol its name begins with.
std::string leading_symbol(std::string_view name) {
    if (name.empty() || !std::isupper(static_cast<unsigned char>(name[0]))) return {};
    if (name.size() > 1 && std::islower(static_cast<unsigned char>(name[1])) && element(name.substr(0, 2)))
        return std::string(name.substr(0, 2));
    return element(name.substr(0, 1)) ? std::string(name.substr(0, 1)) : std::string();
}

// An entry resolved and converted.
struct Solute {
    const Entry* entry = nullptr;
    Analyte analyte;
    double weight = 0.0;      // g per mol (per eq) of its mass
    double per_kg = 0.0;      // mol (eq) per kg of solution, or per kg of water when direct
    bool direct = false;      // given per kg of water
    double mass_mg = 0.0;     // its dissolved mass, mg per kg
    double molality = 0.0;    // mol/kg (alkalinity: eq/kg)
};

class WaterMaker {
public:
    WaterMaker(const Database& db, const Sample& s, const ImportOptions& o, std::vector<std::string>& reasons)
        : db_(db), s_(s), o_(o), reasons_(reasons) {}

    ImportedWater run() {
        for (const std::string& r : s_.refused) reasons_.push_back(r);
        for (const std::string& n : s_.notes) notes_.push_back(n);
        for (const Entry& e : s_.entries) resolve(e);
        check_carbon();
        convert();
        Problem p;
        p.title = s_.title;
        p.units = Units::mol_kg;
        p.stop_on_imbalance = false;
        p.max_iterations = kIterations;
        p.report = o_.report;
        conditions(p);
        solutes(p);
        electron_species(p);
        solids(p);
        // What was left out goes first in the title line.
        std::vector<std::string> left_out;
        if (!s_.below_detection.empty()) left_out.push_back("below detection: " + joined(s_.below_detection, ", "));
        if (!s_.no_value.empty()) left_out.push_back("no value: " + joined(s_.no_value, ", "));
        if (!zero_.empty()) left_out.push_back("zero: " + joined(zero_, ", "));
        notes_.insert(notes_.begin(), left_out.begin(), left_out.end());
        if (reasons_.empty()) charge_balance(p);
        if (reasons_.empty()) phases(p);
        p.title2 = title_line(notes_.empty() ? s_.source : joined(notes_, "; "));
        return ImportedWater{std::move(p), s_.source, notes_};
    }

private:
    void refuse(const std::string& where, const std::string& why) { reasons_.push_back(where.empty() ? why : where + ": " + why); }

    static std::string title_line(const std::string& text) {
        if (text.size() <= kTitleWidth) return text;
        return text.substr(0, kTitleWidth - 3) + "...";
    }

    // 1. The entry's analyte, weight and unit, and the checks of its value.
    void resolve(const Entry& e) {
        const std::optional<Analyte> a = analyte(e.name, s_.dialect);
        if (!a) return refuse(e.where, e.name + " names no element or ion corvane knows");
        if (a->kind == Analyte::Kind::left_out) {
            notes_.push_back(a->label + " left out (it has only its own species)");
            return;
        }
        if (a->kind == Analyte::Kind::no_component)
            return refuse(e.where, a->label + " has no component of its own in corvane's database");
        if (!std::isfinite(e.value)) return refuse(e.where, e.name + " is not a number");
        if (e.value < 0.0) return refuse(e.where, "negative concentration " + general(e.value) + " of " + e.name);
        if (e.value == 0.0 && e.phase.empty()) {
            zero_.push_back(e.name);  // nothing of it: a component without a total has no equilibrium
            return;
        }
        if (e.charge)
            return refuse(e.where, "the charge balance on " + a->label +
                                       " cannot be expressed (corvane balances the charge on the pH only)");
        if (!e.couple.empty() && a->kind == Analyte::Kind::total)
            return refuse(e.where, a->label + " distributed by the redox couple " + e.couple + " cannot be expressed");
        Solute v;
        v.entry = &e;
        v.analyte = *a;
        v.weight = a->weight;
        if (e.gfw) v.weight = *e.gfw;
        else if (!e.as.empty()) {
            std::string why;
            const std::optional<double> w = weight_as(*a, e.as, why);
            if (!w) return refuse(e.where, why);
            v.weight = *w;
        }
        if (!(v.weight > 0.0)) return refuse(e.where, "the gram formula weight of " + e.name + " must be above 0");
        for (const Solute& other : solutes_) {
            const Analyte& b = other.analyte;
            const bool same_state = b.kind != Analyte::Kind::alkalinity && a->kind != Analyte::Kind::alkalinity &&
                                    b.component == a->component && b.kind == a->kind;
            const bool total_and_state = a->element && b.element == a->element &&
                                         (a->kind == Analyte::Kind::total) != (b.kind == Analyte::Kind::total);
            if (same_state || total_and_state)
                return refuse(e.where, e.name + " is given twice (also as " + other.entry->name + ")");
        }
        if (!e.phase.empty() && a->kind == Analyte::Kind::alkalinity)
            return refuse(e.where, "alkalinity adjusted to the phase " + e.phase + " cannot be expressed");
        solutes_.push_back(v);
    }

    // Inorganic carbon once: as alkalinity (the amounts of several forms, HCO3 and CO3,
    // add up) or as a total.
    void check_carbon() {
        const Solute* alk = nullptr;
        const Solute* carbon = nullptr;
        for (const Solute& v : solutes_) {
            if (v.analyte.kind == Analyte::Kind::alkalinity) alk = alk ? alk : &v;
            else if (v.analyte.component == kCarbonate) carbon = &v;
        }
        if (alk && carbon)
            refuse(carbon->entry->where, "inorganic carbon is given both as alkalinity (" + alk->entry->name + ") and as " +
                                             carbon->entry->name + "; corvane takes one of them");
    }

    // 2. The amounts in mol/kg.
    void convert() {
        double ppm_sum = 0.0;
        for (Solute& v : solutes_) {
            const Entry& e = *v.entry;
            const Unit* u = e.unit ? &*e.unit : s_.units ? &*s_.units : nullptr;
            if (!u) {
                refuse(e.where, "no unit for " + e.name);
                continue;
            }
            const bool alk = v.analyte.kind == Analyte::Kind::alkalinity;
            const std::optional<ComponentInfo> c = db_.component(Ref(v.analyte.component));
            if (!c) {
                refuse(e.where, "component " + std::to_string(v.analyte.component) + " (" + v.analyte.label +
                                    ") is not in the database's COMP.DBS");
                continue;
            }
            const double amount = e.value * u->scale;
            double n = 0.0;  // mol, or eq of alkalinity
            switch (u->amount) {
                case Unit::Amount::gram: n = amount / v.weight; break;
                case Unit::Amount::mol: n = amount; break;
                case Unit::Amount::eq: n = alk ? amount : amount / std::max(1.0, std::fabs(c->charge)); break;
            }
            if (u->per == Unit::Per::litre) n /= s_.density;
            v.direct = u->per == Unit::Per::kg_water;
            v.per_kg = n;
            // Mass units keep their own weight in the conversion; moles and equivalents
            // are weighed as the component (or, for alkalinity, as an equivalent).
            if (u->amount != Unit::Amount::gram) v.weight = alk ? v.weight : c->gfw;
            v.mass_mg = 1000.0 * (alk ? n / 2.0 * kCo3Gfw : n * c->gfw);
            ppm_sum += v.mass_mg;
        }
        for (Solute& v : solutes_) {
            if (v.direct) {
                v.molality = v.per_kg;
                continue;
            }
            ComponentInfo weighed;
            weighed.gfw = v.weight;
            v.molality = mol_kg_of(1000.0 * v.per_kg * v.weight, weighed, ppm_sum);
        }
    }

    // 3. Temperature, pH and pe.
    void conditions(Problem& p) {
        p.temperature = s_.temperature.value_or(kDefaultTemperature);
        if (!(p.temperature >= 0.0 && p.temperature <= kMaxTemperature))
            refuse("", "the temperature " + general(p.temperature) + " C is outside 0 to " + general(kMaxTemperature) + " C");
        if (s_.pH && !(*s_.pH >= 0.0 && *s_.pH <= 14.0)) refuse("", "the pH " + general(*s_.pH) + " is outside 0 to 14");
        if (o_.charge_balance || s_.pH_charge) {
            p.pH_from_charge_balance(s_.pH.value_or(kPeerPh));
            notes_.push_back("pH from the charge balance");
        } else if (s_.pH) {
            p.fix_pH(*s_.pH);
        } else if (s_.dialect == Dialect::peer) {
            p.fix_pH(kPeerPh);
            if (s_.phases.empty()) notes_.push_back("pH 7 (none given)");  // with phases, the pH follows from them
        } else {
            refuse("", "no pH (give one, or --charge-balance to compute it)");
        }
        for (const PhaseEntry& ph : s_.phases)
            if (const auto gas = phase(db_, ph.name); gas && is_gas_name(gas->name) && sets_pe(*gas)) pe_gas_ = gas->name;
        if (s_.pe) pe_ = *s_.pe;
        else if (s_.eh_mv) pe_ = *s_.eh_mv / 1000.0 * 5040.24 / (p.temperature + 273.16);  // the builder's Eh to pe
        else if (o_.pe) {
            pe_ = *o_.pe;
            notes_.push_back("pe " + general(*o_.pe) + " (--pe)");
        }
        if (!pe_ && !pe_gas_.empty()) pe_ = kPeerPe;  // the water's own pe, before the gas sets it
        if (!s_.pe_phase.empty()) return pe_from_gas(p);
        if (pe_) p.fix_pe(*pe_);
        redox_ = s_.redox;
    }

    // The pe adjusted to a gas: O2(g) or H2(g) held at its pressure sets it.
    void pe_from_gas(Problem& p) {
        const std::optional<SpeciesInfo> gas = phase(db_, s_.pe_phase);
        if (!gas || !is_gas_name(gas->name) || !sets_pe(*gas))
            return refuse("", "the pe adjusted to " + s_.pe_phase + " cannot be expressed (only to O2(g) or H2(g))");
        if (!pe_) pe_ = kPeerPe;
        p.pe_from_guess(*pe_);
        p.gas(Ref(gas->name), std::pow(10.0, s_.pe_phase_si));
        notes_.push_back("pe from " + gas->name + " at log P " + fixed(s_.pe_phase_si, 2));
    }

    // The components of the solutes, in the order given.
    void solutes(Problem& p) {
        double alkalinity = 0.0;
        bool has_alkalinity = false;
        for (const Solute& v : solutes_) {
            const Analyte& a = v.analyte;
            if (a.kind == Analyte::Kind::alkalinity) {
                alkalinity += v.molality;
                has_alkalinity = true;
                continue;
            }
            if (!v.entry->phase.empty()) {
                adjusted_to_gas(p, v);
                continue;
            }
            add_component(p, a.component, v.molality);
            given_.insert(a.component);
            if (a.kind != Analyte::Kind::total) continue;
            const std::string principal = state_label(*a.element, a.component);
            if (!pe_ && s_.dialect == Dialect::peer) {
                // The peer distributes it by its own pe when the block gives none.
                pe_ = kPeerPe;
                p.fix_pe(kPeerPe);
                notes_.push_back("pe 4 (none given)");
            }
            if (!pe_) {
                principal_.push_back(a.label + " as " + principal);
                continue;
            }
            if (!redox_.empty())
                refuse(v.entry->where, a.label + " distributed by the redox couple " + redox_ + " cannot be expressed");
            for (int couple : a.element->couples) p.fix(Ref(couple), 0.0);
            for (const ValenceState& st : a.element->states)
                if (st.component != 0) given_.insert(st.component);
            split_.insert(a.element->symbol);
            split_labels_.push_back(a.label);
        }
        if (has_alkalinity) p.alkalinity(alkalinity, AlkalinityUnits::eq_l);  // mol/kg: half of it as CO3-2
        if (!principal_.empty()) notes_.push_back(joined(principal_, ", ") + " (no pe)");
        if (!split_labels_.empty()) notes_.push_back(joined(split_labels_, ", ") + " split by pe " + fixed(*pe_, 2));
    }

    static std::string state_label(const Element& e, int component) {
        for (const ValenceState& s : e.states)
            if (s.component == component) return std::string(e.symbol) + "(" + std::to_string(s.valence) + ")";
        return e.symbol;
    }

    static void add_component(Problem& p, int id, double total) {
        if (id == kCarbonate) p.carbonate(total);
        else p.add(Ref(id), total);
    }

    // An element whose total the peer adjusts to a gas's partial pressure: the gas held at
    // that pressure takes the place of the element's mass balance, which it can only when
    // the element's component is the one component of the gas left free (the pH fixed).
    void adjusted_to_gas(Problem& p, const Solute& v) {
        const Entry& e = *v.entry;
        const std::optional<SpeciesInfo> gas = phase(db_, e.phase);
        if (!gas || !is_gas_name(gas->name)) {
            if (phase(db_, e.phase))
                return refuse(e.where, e.name + " adjusted to the saturation of the mineral " + e.phase +
                                           " cannot be expressed");
            return refuse(e.where, e.phase + " is no gas of corvane's database");
        }
        if (o_.charge_balance || s_.pH_charge)
            return refuse(e.where, e.name + " adjusted to " + e.phase + " with the pH from the charge balance cannot be expressed");
        for (const auto& [coef, id] : gas->reaction) {
            const bool free_part = id == v.analyte.component || id == kHydrogen || id == kWater || (id == kElectron && pe_);
            if (!free_part)
                return refuse(e.where, e.name + " adjusted to " + e.phase + " cannot be expressed (the gas holds component " +
                                           std::to_string(id) + ")");
        }
        if (std::none_of(gas->reaction.begin(), gas->reaction.end(), [&](const auto& r) { return r.second == v.analyte.component; }))
            return refuse(e.where, e.phase + " holds no " + v.analyte.label);
        add_component(p, v.analyte.component, 0.0);
        given_.insert(v.analyte.component);
        p.gas(Ref(gas->name), std::pow(10.0, e.phase_si));
        phase_guesses(p, *gas, e.phase_si, s_.pH.value_or(kPeerPh), pe_.value_or(kPeerPe));
        notes_.push_back(v.analyte.label + " from " + gas->name + " at log P " + fixed(e.phase_si, 2));
    }

    // With the electron a component, the species it makes of a state that was entered
    // alone (N2 of nitrate, MnO4- of Mn(2), UO2+ of U(6)) are left out.
    void electron_species(Problem& p) {
        if (!pe_) return;
        for (const SpeciesInfo& s : db_.all_species()) {
            if (s.type != 2) continue;
            bool has_electron = false;
            bool all_given = true;
            for (const auto& [coef, id] : s.reaction) {
                if (id == kElectron) has_electron = true;
                else if (id != kWater && id != kHydrogen && !given_.count(id)) all_given = false;
            }
            if (!has_electron || !all_given) continue;
            const std::string symbol = leading_symbol(s.name);
            const Element* e = element(symbol);
            if (!e || !e->several_states() || symbol == "H" || symbol == "O" || split_.count(symbol)) continue;
            p.exclude(Ref(s.id));
        }
    }

    void solids(Problem& p) {
        for (const std::string& name : o_.solids) {
            const std::optional<SpeciesInfo> mineral = phase(db_, name);
            if (!mineral || is_gas_name(name)) {
                refuse("", name + " is no mineral of corvane's database");
                continue;
            }
            p.possible_solid(Ref(mineral->name));
        }
        if (o_.all_solids) p.all_solids_possible = true;
    }

    // 4. The phases of EQUILIBRIUM_PHASES (checked by check_phases before they join the
    // water). The water reacts with them as the peer reacts it: with its protons and
    // carbon conserved, so the pH is computed from the proton total of the water at its
    // own pH, and alkalinity becomes the carbon total it stands for.
    void phases(Problem& p) {
        if (s_.phases.empty()) return;
        Problem reacted = p;
        std::vector<std::string> names;
        for (const PhaseEntry& ph : s_.phases) {
            if (is_gas_name(ph.name)) {
                const std::string gas = phase(db_, ph.name)->name;
                reacted.gas(Ref(gas), std::pow(10.0, ph.si));
                names.push_back(gas + " at log P " + fixed(ph.si, 2));
                continue;
            }
            const std::string mineral = phase(db_, ph.name)->name;
            if (ph.amount > 0.0) {
                reacted.finite_solid(Ref(mineral), ph.amount / s_.water_kg);
                names.push_back(mineral + " " + general(ph.amount / s_.water_kg) + " mol");
            } else {
                reacted.possible_solid(Ref(mineral));
                names.push_back(mineral + " may form");
            }
        }
        if (!reasons_.empty()) return;
        // Pure water holds no proton excess (and corvane has no unknown to solve it for).
        const bool pure = std::all_of(p.components.begin(), p.components.end(), [](const Component& c) {
            return c.ref.id == kHydrogen || c.ref.id == kElectron;
        });
        if (pure) {
            reacted.pH_from_total(0.0, s_.pH.value_or(kPeerPh));
            phases_guesses(reacted, s_.pH.value_or(kPeerPh));
            p = std::move(reacted);
            notes_.push_back("with " + joined(names, ", "));
            return;
        }
        const Result before = solve(db_, p);
        if (!before.ok()) {
            refuse("", "the water without its phases, solved to find its proton total, fails: error " +
                           std::to_string(before.error_no) + " " + first_line(before.error_message));
            return;
        }
        const std::optional<ComponentInfo> h = db_.component(Ref(kHydrogen));
        const ComponentFigures* total_h = h ? before->find_component(h->name) : nullptr;
        if (!total_h) {
            refuse("", "the water without its phases gives no proton total");
            return;
        }
        if (reacted.carbonate_as_alkalinity) {
            const std::optional<ComponentInfo> c = db_.component(Ref(kCarbonate));
            const ComponentFigures* carbon = c ? before->find_component(c->name) : nullptr;
            if (carbon) reacted.carbonate(carbon->dissolved);
        }
        double proton_total = total_h->dissolved;
        if (!pe_gas_.empty()) {
            // The gas sets the pe; what the electron balance of the water holds goes with the
            // proton balance, as the gas's reaction pairs them.
            const std::optional<ComponentInfo> e = db_.component(Ref(kElectron));
            if (const ComponentFigures* total_e = e ? before->find_component(e->name) : nullptr)
                proton_total -= total_e->dissolved;
            reacted.pe_from_guess(before->pe);
        }
        reacted.pH_from_total(proton_total, before->pH);
        phases_guesses(reacted, before->pH);
        p = std::move(reacted);
        notes_.push_back("with " + joined(names, ", "));
        if (!pe_gas_.empty()) notes_.push_back("pe from " + pe_gas_);
        else if (pe_) notes_.push_back("pe held at " + fixed(*pe_, 2));
    }

    static std::string first_line(const std::string& s) { return s.substr(0, s.find('\n')); }

    // The pH from the charge balance; a water that corvane does not bring to the balance
    // itself is written at the pH that balances it.
    void charge_balance(Problem& p) {
        if (!p.ph_from_charge_balance) return;
        const double guess = s_.pH.value_or(kPeerPh);
        if (p.carbonate_as_alkalinity) {
            // Alkalinity is the charge of the species whose share the pH changes (their
            // charge and alkalinity add up to that of their component), so the charge
            // balance does not depend on the pH and no pH can close it.
            return refuse("", "the pH cannot balance the charge when alkalinity is given: the alkalinity counts the "
                              "charge of the species the pH changes, so the balance does not depend on the pH "
                              "(give C(4) instead, or fix the pH)");
        }
        if (solve(db_, p).ok()) return;
        const std::optional<double> root = balanced_pH(db_, p, guess);
        if (!root) return refuse("", "no pH from 0 to 14 balances the charge");
        p.fix_pH(*root);
        notes_.push_back("pH " + fixed(*root, 4) + " balances the charge");
    }

    void phases_guesses(Problem& p, double pH) const {
        for (const PhaseEntry& ph : s_.phases) {
            if (!(ph.amount > 0.0)) continue;  // one that may only form brings no components
            const std::optional<SpeciesInfo> s = phase(db_, ph.name);
            if (s) phase_guesses(p, *s, ph.si, pH, pe_.value_or(kPeerPe));
        }
    }

    const Database& db_;
    const Sample& s_;
    const ImportOptions& o_;
    std::vector<std::string>& reasons_;
    std::vector<std::string> notes_;
    std::vector<Solute> solutes_;
    std::optional<double> pe_;
    std::string pe_gas_;             // a gas of the phases that sets the pe (O2(g), H2(g))
    std::string redox_;
    std::set<int> given_;            // components given, with those of the states of a split element
    std::set<std::string> split_;    // elements split by pe
    std::vector<std::string> split_labels_;  // as the notes name them
    std::vector<std::string> principal_;     // totals taken as their principal state, for the notes
    std::vector<std::string> zero_;          // analytes given as 0, left out
};

}  // namespace

ImportedWater make_water(const Database& db, const Sample& s, const ImportOptions& o, std::vector<std::string>& reasons) {
    return WaterMaker(db, s, o, reasons).run();
}

std::optional<double> number(std::string_view text, bool decimal_comma) {
    std::string t(text);
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
    std::size_t start = 0;
    while (start < t.size() && std::isspace(static_cast<unsigned char>(t[start]))) ++start;
    t.erase(0, start);
    if (t.empty() || t.find_first_not_of("0123456789.,eE+-") != std::string::npos) return std::nullopt;
    if (decimal_comma && t.find(',') != std::string::npos) {
        if (t.find('.') != std::string::npos || std::count(t.begin(), t.end(), ',') > 1) return std::nullopt;
        std::replace(t.begin(), t.end(), ',', '.');
    } else if (t.find(',') != std::string::npos) {
        return std::nullopt;
    }
    if (t.find_first_of("0123456789") == std::string::npos) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size()) return std::nullopt;
    return v;
}

Cell cell(std::string_view text, bool decimal_comma) {
    std::string_view t = text;
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
    if (t.empty()) return {Cell::Kind::empty, 0.0};
    if (t.front() == '<') return {Cell::Kind::below_detection, 0.0};
    const std::string key = folded(t);
    for (const char* below : {"ND", "NOTDETECTED", "BDL", "BLD", "BQL", "DL", "LOD", "LOQ", "MDL"})
        if (key == below) return {Cell::Kind::below_detection, 0.0};
    if (const auto v = number(t, decimal_comma)) return {Cell::Kind::number, *v};
    return {Cell::Kind::text, 0.0};
}

}  // namespace corvane::importer
