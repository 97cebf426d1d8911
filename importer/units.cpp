// Units of concentration read from their text: ppt, ppm, ppb, or a prefixed amount
// (mol, g, eq; m, u or µ, n) over L, kgs, kgw or kg, in any letter case.
#include "importer/units.h"

#include <cctype>

namespace corvane::importer {

namespace {

std::string lower(std::string_view s) {
    std::string r;
    for (std::size_t k = 0; k < s.size(); ++k) {
        const unsigned char c = static_cast<unsigned char>(s[k]);
        // The micro sign (UTF-8 C2 B5, Greek mu CE BC, Latin-1 B5) is written as u.
        if ((c == 0xC2 && k + 1 < s.size() && static_cast<unsigned char>(s[k + 1]) == 0xB5) ||
            (c == 0xCE && k + 1 < s.size() && static_cast<unsigned char>(s[k + 1]) == 0xBC)) {
            r += 'u';
            ++k;
        } else if (c == 0xB5) {
            r += 'u';
        } else if (c != ' ') {
            r += static_cast<char>(std::tolower(c));
        }
    }
    return r;
}

}  // namespace

std::optional<Unit> unit(std::string_view text) {
    const std::string t = lower(text);
    Unit u;
    u.text = std::string(text);
    if (t == "ppt" || t == "ppm" || t == "ppb") {
        u.amount = Unit::Amount::gram;
        u.per = Unit::Per::kg_solution;
        u.scale = t == "ppt" ? 1.0 : t == "ppm" ? 1.0e-3 : 1.0e-6;
        return u;
    }
    const std::size_t slash = t.find('/');
    if (slash == std::string::npos) return std::nullopt;
    std::string amount = t.substr(0, slash);
    const std::string per = t.substr(slash + 1);
    double prefix = 1.0;
    for (const auto& [base, kind] : {std::pair<const char*, Unit::Amount>{"mol", Unit::Amount::mol},
                                     {"eq", Unit::Amount::eq}, {"g", Unit::Amount::gram}}) {
        const std::string b(base);
        if (amount.size() < b.size() || amount.compare(amount.size() - b.size(), b.size(), b) != 0) continue;
        const std::string p = amount.substr(0, amount.size() - b.size());
        if (p == "") prefix = 1.0;
        else if (p == "m") prefix = 1.0e-3;
        else if (p == "u") prefix = 1.0e-6;
        else if (p == "n") prefix = 1.0e-9;
        else return std::nullopt;
        u.amount = kind;
        u.scale = prefix;
        amount.clear();
        break;
    }
    if (!amount.empty()) return std::nullopt;
    if (per == "l") u.per = Unit::Per::litre;
    else if (per == "kgs") u.per = Unit::Per::kg_solution;
    else if (per == "kgw") u.per = Unit::Per::kg_water;
    else if (per == "kg") u.per = u.amount == Unit::Amount::gram ? Unit::Per::kg_solution : Unit::Per::kg_water;
    else return std::nullopt;
    return u;
}

const char* unit_list() {
    return "mg/L, ug/L, g/L, mmol/L, umol/L, mol/L, meq/L, ueq/L, eq/L, mol/kg (of water), mmol/kg, "
           "umol/kg, meq/kg, the same per kgw (water) or kgs (solution), mg/kgw, mg/kgs, ppt, ppm, ppb";
}

}  // namespace corvane::importer
