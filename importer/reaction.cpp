// The parts of an import that react a water:
//   1. phases as gases and as the pe they may set; phases that hold electrons;
//   2. the lines of EQUILIBRIUM_PHASES checked against what the model can take;
//   3. the pH that balances the charge, found with the pH fixed;
//   4. starting activities for the components a phase brings without a total.
#include "importer/reaction.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>

#include "common/files.h"
#include "importer/text.h"

namespace corvane::importer {

namespace {

constexpr int kElectron = 1;
constexpr int kWater = 2;
constexpr int kHydrogen = 330;

std::string general(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// The names of the source by which the database's list names its records ("...; source
// Rhodochrosite (MnCO3)"), folded, to the database's names; read once per folder.
const std::map<std::string, std::string>& source_names(const Database& db) {
    static std::mutex lock;
    static std::map<std::string, std::map<std::string, std::string>> by_folder;
    std::lock_guard<std::mutex> hold(lock);
    const std::string key = db.folder().string();
    const auto at = by_folder.find(key);
    if (at != by_folder.end()) return at->second;
    std::map<std::string, std::string>& names = by_folder[key];
    std::string text;
    const auto path = common::find_file(db.folder(), "IDLIST.TXT");
    if (!path || !common::load_file(*path, text)) return names;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        const std::string line = text.substr(from, end - from);
        from = end + 1;
        const std::vector<std::string> w = words(line);
        const std::size_t source = line.find("; source ");
        if (w.size() < 3 || source == std::string::npos) continue;
        const std::vector<std::string> s = words(line.substr(source + 9));
        if (!s.empty() && s[0] != w[2]) names.emplace(folded(s[0]), w[2]);
    }
    return names;
}

}  // namespace

bool is_gas_name(std::string_view name) {
    return name.size() > 3 && (name.substr(name.size() - 3) == "(g)" || name.substr(name.size() - 3) == "(G)");
}

std::optional<SpeciesInfo> phase(const Database& db, std::string_view name) {
    const auto find = [&](const std::string& n) -> std::optional<SpeciesInfo> {
        if (!is_gas_name(n)) return db.mineral(Ref(n));
        std::optional<SpeciesInfo> gas = db.species(Ref(n));
        return gas && is_gas_name(gas->name) ? gas : std::nullopt;
    };
    if (auto p = find(std::string(name))) return p;
    const auto& names = source_names(db);
    const auto at = names.find(folded(name));
    return at == names.end() ? std::nullopt : find(at->second);
}

bool sets_pe(const SpeciesInfo& gas) {
    bool electron = false;
    for (const auto& [coef, id] : gas.reaction) {
        if (id == kElectron) electron = true;
        else if (id != kHydrogen && id != kWater) return false;
    }
    return electron;
}

bool holds_electrons(const SpeciesInfo& s) {
    return std::any_of(s.reaction.begin(), s.reaction.end(), [](const auto& r) { return r.second == kElectron; });
}

std::vector<std::string> check_phases(const Database& db, const std::vector<PhaseEntry>& phases) {
    std::vector<std::string> reasons;
    const auto refuse = [&](const PhaseEntry& ph, const std::string& why) { reasons.push_back(ph.where + ": " + why); };
    // The peer keeps the electrons of the water while it reacts; corvane holds the pe, or
    // takes it from O2(g) or H2(g).
    const std::string electron_phase =
        " changes oxidation states (its reaction holds electrons), which corvane cannot express while the "
        "peer keeps the electrons of the water (O2(g) and H2(g) can: they set the pe)";
    for (const PhaseEntry& ph : phases) {
        if (!ph.refused.empty()) {
            refuse(ph, ph.refused);
        } else if (is_gas_name(ph.name)) {
            const std::optional<SpeciesInfo> gas = phase(db, ph.name);
            if (!gas) refuse(ph, ph.name + " is no gas of corvane's database");
            else if (!(ph.amount > 0.0))
                refuse(ph, "the gas " + ph.name + " with no amount (it may only form) cannot be expressed");
            else if (holds_electrons(*gas) && !sets_pe(*gas))
                refuse(ph, "the gas " + ph.name + electron_phase);
        } else if (!phase(db, ph.name)) {
            refuse(ph, ph.name + " is no mineral or gas of corvane's database");
        } else if (holds_electrons(*phase(db, ph.name))) {
            refuse(ph, "the mineral " + ph.name + electron_phase);
        } else if (ph.si != 0.0) {
            refuse(ph, "the mineral " + ph.name + " at a saturation index of " + general(ph.si) +
                           " cannot be expressed (only at 0)");
        }
    }
    return reasons;
}

// The pH that balances the charge, found with the pH fixed (corvane converges on a
// fixed pH where it may not on the charge balance itself): the charge imbalance falls
// as the pH rises, so the root is bracketed from the guess outwards and closed by
// regula falsi (Illinois). Nothing when a solve fails or no pH from 0 to 14 balances.
std::optional<double> balanced_pH(const Database& db, const Problem& p, double guess) {
    constexpr double kStep = 0.5, kTolerance = 1e-7;
    constexpr int kMaxSolves = 80;
    int solves = 0;
    const auto imbalance = [&](double pH) -> std::optional<double> {
        Problem q = p;
        q.fix_pH(pH);
        ++solves;
        const Result r = solve(db, q);
        return r.ok() ? std::optional<double>(r->charge_imbalance) : std::nullopt;
    };
    double lo = std::min(std::max(guess, 0.0), 14.0), hi = lo;
    std::optional<double> f_lo = imbalance(lo), f_hi = f_lo;
    if (!f_lo) return std::nullopt;
    while (*f_lo * *f_hi > 0.0) {  // a positive imbalance wants a higher pH
        if (*f_lo > 0.0) {
            lo = hi;
            f_lo = f_hi;
            hi = std::min(14.0, hi + kStep);
            f_hi = imbalance(hi);
        } else {
            hi = lo;
            f_hi = f_lo;
            lo = std::max(0.0, lo - kStep);
            f_lo = imbalance(lo);
        }
        if (!f_lo || !f_hi || ((lo == 0.0 || hi == 14.0) && *f_lo * *f_hi > 0.0)) return std::nullopt;
    }
    double x = lo, kept = 0.0;  // kept: the end that stayed last (+1 high, -1 low)
    while (hi - lo > kTolerance && solves < kMaxSolves) {
        x = hi - *f_hi * (hi - lo) / (*f_hi - *f_lo);
        if (!(x > lo && x < hi)) x = 0.5 * (lo + hi);
        const std::optional<double> f = imbalance(x);
        if (!f) return std::nullopt;
        if (*f == 0.0) break;
        if (*f * *f_hi > 0.0) {
            hi = x;
            f_hi = f;
            if (kept < 0.0) *f_lo /= 2.0;
            kept = -1.0;
        } else {
            lo = x;
            f_lo = f;
            if (kept > 0.0) *f_hi /= 2.0;
            kept = 1.0;
        }
    }
    return x;
}


// Starting activities for the components a phase brings without a total (guessed from
// a total of 0 they would start at 10^-16, CO3-2 at 10^-35, far from the phase): the
// phase at its saturation index (a gas at its log P), its components without a total
// at one activity, the others at their totals, H+ and the electron at their guesses.
void phase_guesses(Problem& p, const SpeciesInfo& phase, double si, double pH, double pe) {
    constexpr double kLowest = -20.0;
    double known = 0.0, unknown = 0.0;
    std::vector<int> ids;
    for (const auto& [coef, id] : phase.reaction) {
        const auto c = std::find_if(p.components.begin(), p.components.end(), [&](const Component& x) { return x.ref.id == id; });
        if (id == kWater) continue;
        if (id == kHydrogen) known -= coef * pH;
        else if (id == kElectron) known -= coef * pe;
        else if (c != p.components.end() && c->total > 0.0) known += coef * std::log10(c->total);
        else {
            unknown += coef;
            ids.push_back(id);
        }
    }
    if (ids.empty() || unknown == 0.0) return;
    const double guess = std::min(0.0, std::max(kLowest, (si - phase.logk - known) / unknown));
    for (int id : ids) {
        auto c = std::find_if(p.components.begin(), p.components.end(), [&](const Component& x) { return x.ref.id == id; });
        Component& comp = c != p.components.end() ? *c : p.add(Ref(id), 0.0);
        if (comp.total == 0.0 && std::isnan(comp.log_guess)) comp.log_guess = guess;
    }
}

}  // namespace corvane::importer
