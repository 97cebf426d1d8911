// A problem built in code made into the records of a problem file:
//   1. titles, conditions (the unit text corvane converts), the option digits;
//   2. the components, their names looked up in COMP.DBS (an ID is taken as it stands, for
//      problem input to check), mmol/kg divided by 1000, the starting guesses the builder
//      would give where none is set, rounded as the file holds them;
//   3. the adsorption model: the header, a line per surface, the site and potential
//      components and their fixed and excluded entries as the builder makes them;
//   4. the type changes in the builder's order of types: log K changes, the fixed species
//      (the database species before the components), gases at their pressure, finite,
//      possible and excluded solids and species (the electron excluded when the pe is not
//      fixed), a log K change joined to the entry of its species;
//   5. the added species by type; the series of sweeps, whose first value becomes the
//      problem's own.
// A name the database does not know is error 6 (a component) or 3 (a species), a setting
// the problem file cannot hold error 5, each with a message naming it.
#include <charconv>
#include <cmath>
#include <map>

#include "api/detail.h"

namespace corvane::detail {

namespace {

constexpr int kElectron = 1;
constexpr int kWater = 2;
constexpr int kHydrogen = 330;
constexpr int kCarbonate = 140;
constexpr int kMaxTitle = 75;
constexpr double kNoCarbonGuess = -35.0;  // the builder's guess without carbon
constexpr double kNoTotalGuess = -16.0;   // the builder's guess of a component without total

bool is_surface_component(int id) { return id >= 811 && id <= 859; }

// A value as the problem file holds it with `decimals` decimals (F fields).
double as_written(double v, int decimals) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    double back = v;
    std::from_chars(buf, r.ptr, back);
    return back == 0.0 ? 0.0 : back;  // no negative zero
}

common::Text<75> title_text(const std::string& s) {
    std::string t = s.substr(0, kMaxTitle);
    for (char& c : t)
        if (c == '\n' || c == '\r') c = ' ';
    return common::Text<75>(t);
}

std::string name_of(const Ref& r) { return r.id != 0 ? std::to_string(r.id) : r.name; }

[[noreturn]] void unknown_component(const Catalogue& db, const Ref& r) {
    std::string message = "The component " + name_of(r) + " listed in the problem is not in COMP.DBS";
    const auto candidates = db.components_named(bare_name(r.name));
    if (candidates.size() > 1) {
        message += ": it may be";
        for (std::size_t k = 0; k < candidates.size(); ++k)
            message += (k == 0 ? " " : k + 1 == candidates.size() ? " or " : ", ") + candidates[k]->name + " (" +
                       std::to_string(candidates[k]->id) + ")";
    }
    throw ProblemError(6, message + ".");
}

[[noreturn]] void unknown_species(const Ref& r) {
    throw ProblemError(3, "Species " + name_of(r) + " listed in the problem was not found in any CORVANE database file.");
}

[[noreturn]] void out_of_range(const std::string& what) { throw ProblemError(5, what); }

// A component by name or ID; an ID the database lacks is kept for problem input to refuse.
int component_id(const Catalogue& db, const Ref& r) {
    if (r.id != 0) return r.id;
    const ComponentInfo* c = db.component(r);
    if (!c) unknown_component(db, r);
    return c->id;
}

// A species (or, for the fixed and excluded entries, a component) by name or ID, with the
// log K the database gives it (0 for a component and for an ID it lacks).
struct Found {
    int id = 0;
    double logk = 0.0;
    int type = 0;      // its type when loaded, 0 for a component
    std::string name;
    const SpeciesInfo* info = nullptr;  // its record, when the database has one
};

// `or_component`: a component of COMP.DBS may be meant (by an ID below 1000, or by its
// exact name), which a fixed or excluded entry takes with log K 0.
Found species(const Catalogue& db, const Ref& r, bool mineral_first, bool or_component) {
    if (or_component && r.id != 0 && r.id <= 999) {
        const ComponentInfo* c = db.component(r);
        return Found{r.id, 0.0, 0, c ? c->name : std::string()};
    }
    if (or_component && r.id == 0) {
        const auto at = db.component_by_name.find(name_key(r.name));
        if (at != db.component_by_name.end()) {
            const ComponentInfo& c = db.components[static_cast<std::size_t>(at->second)];
            return Found{c.id, 0.0, 0, c.name};
        }
    }
    if (const SpeciesInfo* s = db.species_of(r, mineral_first)) return Found{s->id, s->logk, s->type, s->name, s};
    if (r.id != 0) return Found{r.id, 0.0, 0, ""};  // problem input looks for it and reports it
    if (or_component)
        if (const ComponentInfo* c = db.component(r)) return Found{c->id, 0.0, 0, c->name};
    unknown_species(r);
}

std::string component_name(const Catalogue& db, int id) {
    const ComponentInfo* c = db.component(Ref(id));
    return c ? c->name : std::string();
}

// mmol/kg is divided by 1000 for every component but those of the adsorbing surfaces.
bool in_millimoles(Units u, int id) { return u == Units::mmol_kg && !is_surface_component(id); }

// The molality a total stands for, roughly, for the starting guess.
double molal_estimate(const Catalogue& db, Units u, int id, double total) {
    const ComponentInfo* c = db.component(Ref(id));
    const double gfw = c && c->gfw > 0.0 ? c->gfw : 1.0;
    const double z = c ? std::max(1.0, std::fabs(c->charge)) : 1.0;
    switch (u) {
        case Units::mol_kg: return total;
        case Units::mmol_kg: return total / 1000.0;
        case Units::mg_l:
        case Units::ppm: return total / (1000.0 * gfw);
        case Units::meq_l: return total / (1000.0 * z);
    }
    return total;
}

// The builder's guess for CO3-2 from the pH guess: log10(X / (1 + Y)).
double carbonate_guess(const Problem& p, double total, double log_h) {
    double x = total;  // moles of CO3-2 per litre
    const bool alk = p.carbonate_as_alkalinity;
    switch (p.units) {
        case Units::mol_kg: break;
        case Units::mmol_kg: x = total / 1000.0; break;
        case Units::mg_l:
        case Units::ppm: x = alk ? total / (1000.0 * 59.998) : total * 8.33333e-5; break;
        case Units::meq_l: x = alk ? total / 2000.0 : total * 0.0005; break;
    }
    if (!(x > 0.0)) return kNoCarbonGuess;
    const double h = std::pow(10.0, log_h);
    const double y = h * h * 4.797e16 + h * 2.133e10;
    return std::log10(x / (1.0 + y));
}

int max_iter_code(int n) {
    switch (n) {
        case 40: return 0;
        case 10: return 1;
        case 100: return 2;
        case 200: return 3;
        case 500: return 4;
        default: out_of_range("The iteration limit " + std::to_string(n) + " is none of 10, 40, 100, 200 and 500.");
    }
}

// A type-change entry being made, with its note.
struct Entry {
    int type = 0;
    model::TypeChange change;
    std::string name;
};

class Compiler {
public:
    Compiler(const Catalogue& db, const Problem& p) : db_(db), p_(p) {}

    ProblemRecords run() {
        heading();
        components();
        adsorption();
        type_changes();
        added_species();
        sweep();
        guesses();
        return std::move(r_);
    }

private:
    void heading() {
        r_.title1.text = title_text(p_.title);
        r_.title2.text = title_text(p_.title2);
        static const char* const kUnits[] = {"MOLAL", "MOLAL", "MG/L ", "MEQ/L", "PPM  "};
        r_.conditions.temp_c = p_.temperature;
        r_.conditions.units = kUnits[static_cast<int>(p_.units)];
        r_.conditions.ionic_strength = p_.ionic_strength.value_or(0.0);
        r_.soil_mass = p_.soil_mass;
        auto& d = r_.options.digit;
        d[0] = p_.carbonate_as_alkalinity ? 1 : 0;
        d[2] = p_.stop_on_imbalance ? 0 : 1;
        d[3] = p_.all_solids_possible ? 1 : 0;
        d[4] = max_iter_code(p_.max_iterations);
        d[5] = p_.ph_from_charge_balance ? 1 : 0;
        d[6] = p_.ionic_strength ? 1 : 0;
        d[8] = p_.activity_model == ActivityModel::davies ? 1 : 0;
        d[9] = static_cast<int>(p_.report);
    }

    void add_component(int id, double total, double guess, char refine) {
        model::ComponentLine c;
        c.id = id;
        c.total = total;
        c.log_guess = guess;
        c.refine = refine;
        r_.components.push_back(c);
        r_.component_names.push_back(common::Text<20>(component_name(db_, id)));
    }

    void components() {
        for (const Component& c : p_.components) {
            const int id = component_id(db_, c.ref);
            const double total = in_millimoles(p_.units, id) ? c.total / 1000.0 : c.total;
            add_component(id, total, c.log_guess, c.refine ? 'y' : 'N');
            given_.push_back(c.total);
        }
    }

    void add_entry(int type, const Found& f, double logk, double dh = 0.0, double amount = 0.0) {
        Entry e;
        e.type = type;
        e.change.finite_solid = type == 4;
        e.change.id = f.id;
        e.change.logk = logk;
        e.change.dh = dh;
        e.change.amount = amount;
        e.name = f.name;
        entries_.push_back(e);
    }

    // The site and potential components of each surface and their entries (the builder's).
    void adsorption() {
        const int model = static_cast<int>(p_.adsorption);
        if (model == 0) return;
        r_.adsorption.ads_class = model <= 4 ? 1 : model - 3;
        r_.adsorption.n_surf = static_cast<int>(p_.surfaces.size());
        r_.adsorption.name_index = model;
        const bool infinite_sites = p_.adsorption == AdsorptionModel::activity_kd ||
                                    p_.adsorption == AdsorptionModel::activity_freundlich;
        for (const Surface& s : p_.surfaces) {
            model::SurfaceLine line;
            line.solid = s.solid;
            line.area = s.area;
            line.c1 = s.c1;
            line.c2 = s.c2;
            line.number = 80 + s.number;
            r_.surfaces.push_back(line);
            const int base = 800 + 10 * s.number;
            for (int t = 1; t <= 2; ++t) {
                const double conc = s.sites[static_cast<std::size_t>(t - 1)];
                if (conc == 0.0) continue;
                const int id = base + t;
                if (infinite_sites) {
                    add_component(id, 0.0, 0.0, 'y');
                    site_entries_.push_back({id, 0.0, 0, component_name(db_, id)});
                } else {
                    add_component(id, conc, as_written(std::log10(conc), 2), 'y');
                }
                given_.push_back(0.0);
            }
            const int potentials = model == 6 ? 3 : (model == 5 || model == 7) ? 1 : 0;
            for (int q = 0; q < potentials; ++q) {
                const int id = base + 3 + q;
                add_component(id, 0.0, 0.0, 'N');
                given_.push_back(0.0);
                excluded_.push_back({id, 0.0, 0, component_name(db_, id)});
            }
        }
    }

    const LogKChange* change_of(int id) {
        for (std::size_t k = 0; k < changes_.size(); ++k)
            if (changes_[k].id == id && !change_used_[k]) {
                change_used_[k] = true;
                return &p_.logk_changes[k];
            }
        return nullptr;
    }

    void type_changes() {
        for (const LogKChange& c : p_.logk_changes) {
            changes_.push_back(species(db_, c.ref, false, false));
            change_used_.push_back(false);
        }
        // Fixed species: those of the database first, then the components (the builder's
        // order), with the site components of an infinite supply among them.
        std::vector<Entry> fixed_species, fixed_components;
        const auto fixed_entry = [&](const Found& f, double logk, std::vector<Entry>& to) {
            Entry e;
            e.type = 3;
            e.change.id = f.id;
            e.change.logk = logk;
            e.name = f.name;
            if (const LogKChange* c = change_of(f.id)) {
                e.change.logk = (c->logk != 0.0 ? c->logk : f.logk) - (f.logk - logk);
                e.change.dh = c->dh;
            }
            to.push_back(e);
        };
        for (const FixedSpecies& f : p_.fixed) {
            const Found s = species(db_, f.ref, false, true);
            needs_components(s);
            // A fixed species' log K: its log K less its log activity (for a component, whose
            // log K is 0, the negated log activity).
            fixed_entry(s, s.logk - f.log_activity, s.id <= 999 ? fixed_components : fixed_species);
        }
        for (const Gas& g : p_.gases) {
            const Found s = species(db_, g.ref, false, false);
            needs_components(s);
            if (!(g.pressure > 0.0))
                out_of_range("The partial pressure of " + name_of(g.ref) + " must be above 0 atm.");
            fixed_entry(s, s.logk - std::log10(g.pressure), fixed_species);
        }
        for (const Found& f : site_entries_) fixed_entry(f, 0.0, fixed_components);
        for (Entry& e : fixed_species) entries_.push_back(e);
        for (Entry& e : fixed_components) entries_.push_back(e);
        for (const FiniteSolid& s : p_.finite_solids) {
            const Found f = species(db_, s.ref, true, false);
            needs_components(f);
            const LogKChange* c = change_of(f.id);
            add_entry(4, f, c ? c->logk : 0.0, c ? c->dh : 0.0, s.amount);
        }
        for (const Ref& r : p_.possible_solids) {
            const Found f = species(db_, r, true, false);
            const LogKChange* c = change_of(f.id);
            add_entry(5, f, c ? c->logk : 0.0, c ? c->dh : 0.0);
        }
        std::vector<Found> excluded = excluded_;
        for (const Ref& r : p_.excluded) excluded.push_back(species(db_, r, false, true));
        // The electron stays out of the mass balances when the pe is not fixed.
        const bool electron = has_component(kElectron);
        const bool pe_fixed = std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.type == 3 && e.change.id == kElectron; });
        const bool electron_excluded = std::any_of(excluded.begin(), excluded.end(), [](const Found& f) { return f.id == kElectron; });
        if (electron && !pe_fixed && !electron_excluded) excluded.push_back({kElectron, 0.0, 0, component_name(db_, kElectron)});
        for (const Found& f : excluded) {
            const LogKChange* c = change_of(f.id);
            add_entry(6, f, c ? c->logk : 0.0, c ? c->dh : 0.0);
        }
        // Log K changes of species no other entry names, in the species' own type.
        for (std::size_t k = 0; k < changes_.size(); ++k) {
            if (change_used_[k]) continue;
            const Found& f = changes_[k];
            add_entry(f.type >= 2 ? f.type : 2, f, p_.logk_changes[k].logk, p_.logk_changes[k].dh);
        }
        for (int type = 1; type <= 6; ++type) {
            ProblemRecords::TypeBlock b;
            b.type = type;
            for (const Entry& e : entries_)
                if (e.type == type) {
                    b.entries.push_back(e.change);
                    b.names.push_back(common::Text<20>(e.name));
                }
            if (!b.entries.empty()) r_.type_blocks.push_back(std::move(b));
        }
    }

    // A fixed species, gas or finite solid brings the components it is made of, with a
    // total of 0, as the builder adds them (water aside, which problem input adds).
    void needs_components(const Found& f) {
        const auto need = [&](int id) {
            if (id == kWater || has_component(id)) return;
            add_component(id, 0.0, kDefaultGuess, 'y');
            given_.push_back(0.0);
        };
        if (f.type == 0) need(f.id);
        else if (f.info)
            for (const auto& [coef, id] : f.info->reaction) need(id);
    }

    bool has_component(int id) const {
        return std::any_of(r_.components.begin(), r_.components.end(), [&](const model::ComponentLine& c) { return c.id == id; });
    }

    void added_species() {
        std::map<int, ProblemRecords::AddedBlock> by_type;
        for (const AddedSpecies& a : p_.added) {
            const model::AddedSpecies s = added_record(a);
            ProblemRecords::AddedBlock& b = by_type[a.type];
            b.type = a.type;
            b.species.push_back(s);
        }
        for (auto& [type, b] : by_type) r_.added_blocks.push_back(std::move(b));
    }

    void sweep() {
        const Sweep& s = p_.sweep;
        if (s.kind == Sweep::Kind::none) return;
        const bool activity = s.kind == Sweep::Kind::activity;
        const int id = component_id(db_, s.component);
        r_.options.digit[10] = 2;
        r_.sweep_header.variable = activity ? "ACTIVITY  " : "TOTAL CONC";
        r_.sweep_header.component = id;
        r_.sweep_header.count = static_cast<int>(s.values.size());
        r_.sweep_values.activity = activity;
        r_.sweep_values.count = r_.sweep_header.count;
        for (std::size_t k = 1; k < s.values.size() && k - 1 < r_.sweep_values.value.size(); ++k)
            r_.sweep_values.value[k - 1] = s.values[k];
        if (s.values.empty()) return;
        // The first value is the problem's own: the fixed entry's, or the component's total.
        if (activity) {
            for (ProblemRecords::TypeBlock& b : r_.type_blocks)
                if (b.type == 3)
                    for (model::TypeChange& e : b.entries)
                        if (e.id == id) e.logk = s.values.front();
            return;
        }
        for (std::size_t k = 0; k < r_.components.size(); ++k)
            if (r_.components[k].id == id) {
                given_[k] = s.values.front();
                r_.components[k].total = in_millimoles(p_.units, id) ? s.values.front() / 1000.0 : s.values.front();
            }
    }

    double fixed_log_activity(int id) const {
        for (const ProblemRecords::TypeBlock& b : r_.type_blocks)
            if (b.type == 3)
                for (const model::TypeChange& e : b.entries)
                    if (e.id == id) return -e.logk;
        return kDefaultGuess;
    }

    // The starting guesses not set: the fixed activity of a fixed component, -7 for H+
    // otherwise, the builder's for CO3-2, log10 of the molality for the others.
    void guesses() {
        double log_h = -7.0;
        for (model::ComponentLine& c : r_.components)
            if (c.id == kHydrogen) {
                if (std::isnan(c.log_guess)) c.log_guess = std::isnan(fixed_log_activity(kHydrogen)) ? -7.0 : fixed_log_activity(kHydrogen);
                log_h = c.log_guess;
            }
        for (std::size_t k = 0; k < r_.components.size(); ++k) {
            model::ComponentLine& c = r_.components[k];
            if (!std::isnan(c.log_guess)) continue;
            double g = fixed_log_activity(c.id);
            if (std::isnan(g)) {
                if (c.id == kCarbonate) g = carbonate_guess(p_, given_[k], log_h);
                else if (c.id == kElectron || c.id == kWater) g = 0.0;
                else {
                    const double m = molal_estimate(db_, p_.units, c.id, given_[k]);
                    g = m > 0.0 ? std::log10(m) : kNoTotalGuess;
                }
            }
            c.log_guess = as_written(g, 2);
        }
    }

    const Catalogue& db_;
    const Problem& p_;
    ProblemRecords r_;
    std::vector<double> given_;         // each component's total as the problem gives it
    std::vector<Entry> entries_;
    std::vector<Found> site_entries_;   // sites of an infinite supply (fixed)
    std::vector<Found> excluded_;       // potential components (excluded)
    std::vector<Found> changes_;        // the species of the log K changes
    std::vector<bool> change_used_;
};

}  // namespace

ProblemRecords compile(const Catalogue& db, const Problem& p) { return Compiler(db, p).run(); }

model::AddedSpecies added_record(const AddedSpecies& a) {
    model::AddedSpecies s;
    common::ThermoRecord& t = s.rec;
    t.id = a.id;
    t.name.assign(a.name);
    t.dh = a.dh;
    t.logk = a.logk;
    t.min_logk = a.min_logk;
    t.max_logk = a.max_logk;
    t.z = a.charge;
    t.dha = a.dha;
    t.dhb = a.dhb;
    t.gfw = a.gfw;
    t.alk = a.alk;
    t.n = static_cast<int>(a.reaction.size());  // more than the record holds: problem input refuses it
    for (std::size_t k = 0; k < a.reaction.size() && k < t.coef.size(); ++k) {
        t.coef[k] = a.reaction[k].first;
        t.comp[k] = a.reaction[k].second;
    }
    s.n_balance = static_cast<int>(a.balance.size());
    for (std::size_t k = 0; k < a.balance.size() && k < s.balance_coef.size(); ++k) {
        s.balance_coef[k] = a.balance[k].first;
        s.balance_comp[k] = a.balance[k].second;
    }
    return s;
}

AddedSpecies added_species(const model::AddedSpecies& s, int type) {
    const common::ThermoRecord& t = s.rec;
    AddedSpecies a;
    a.type = type;
    a.id = t.id;
    a.name = std::string(t.name.trimmed());
    a.dh = t.dh;
    a.logk = t.logk;
    a.min_logk = t.min_logk;
    a.max_logk = t.max_logk;
    a.charge = t.z;
    a.dha = t.dha;
    a.dhb = t.dhb;
    a.gfw = t.gfw;
    a.alk = t.alk;
    for (std::size_t k = 0; k < t.coef.size() && static_cast<int>(k) < t.n; ++k) a.reaction.emplace_back(t.coef[k], t.comp[k]);
    for (std::size_t k = 0; k < s.balance_coef.size() && static_cast<int>(k) < s.n_balance; ++k)
        a.balance.emplace_back(s.balance_coef[k], s.balance_comp[k]);
    return a;
}

}  // namespace corvane::detail
