// The units of concentration as labs and the peer write them: an amount (moles, grams or
// equivalents, with a prefix) per litre of solution, per kilogram of solution or per
// kilogram of water; ppt, ppm and ppb are per kilogram of solution.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane::importer {

struct Unit {
    enum class Amount { mol, gram, eq };
    enum class Per { litre, kg_solution, kg_water };
    Amount amount = Amount::mol;
    double scale = 1.0;  // moles, grams or equivalents in one unit of the amount
    Per per = Per::kg_water;
    std::string text;    // as written
};

// "mg/L", "ug/l", "µg/L", "mmol/kgw", "mol/kgs", "meq/L", "ppm", "ppb", ...; "mol/kg"
// (and the other units per kg without "s" or "w") is per kilogram of water, except
// "mg/kg", "ug/kg" and "g/kg", which labs write for per kilogram of sample (ppm, ppb,
// ppt). Nothing when the text is no unit.
std::optional<Unit> unit(std::string_view text);

// The units written in messages, for one that is not understood.
const char* unit_list();

}  // namespace corvane::importer
