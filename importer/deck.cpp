// An input deck of the peer program cut into keyword blocks:
//   1. physical lines (LF or CR LF); one that ends in a backslash goes on on the next;
//   2. everything from '#' to the end of a line is a comment; ';' separates logical lines
//      on one physical line; blank logical lines are left out;
//   3. a logical line whose first word is a keyword (in any letter case, or a synonym)
//      begins a block; END ends the simulation as well.
#include "importer/deck.h"

#include <cctype>
#include <map>

#include "importer/text.h"

namespace corvane::importer {

namespace {

// True for an empty view too, since the loop finds nothing to reject. The cast matters because
// std::isspace is undefined for the negative values a plain char can hold.
bool blank(std::string_view s) {
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

// Looks the word up in a table of synonyms, so "PURE" and "equilibria" both give
// "equilibrium_phases". The empty string is the answer for a word that is no keyword, and
// deck_blocks relies on it to tell a data line from a keyword line.
std::string keyword_of(std::string_view word) {
    static const std::map<std::string, std::string> table = {
        {"solution", "solution"}, {"solution_spread", "solution_spread"},
        {"equilibrium_phases", "equilibrium_phases"}, {"equilibrium_phase", "equilibrium_phases"},
        {"equilibrium", "equilibrium_phases"}, {"equilibria", "equilibrium_phases"},
        {"pure_phases", "equilibrium_phases"}, {"pure", "equilibrium_phases"},
        {"end", "end"}, {"title", "title"}, {"comment", "title"}, {"database", "database"},
        {"print", "print"}, {"selected_output", "selected_output"}, {"selected_out", "selected_output"},
        {"select_output", "selected_output"}, {"user_punch", "user_punch"}, {"user_print", "user_print"},
        {"user_graph", "user_graph"}, {"knobs", "knobs"}, {"rates", "rates"},
        {"reaction", "reaction"}, {"reactions", "reaction"},
        {"reaction_temperature", "reaction_temperature"}, {"reaction_temp", "reaction_temperature"},
        {"reaction_pressure", "reaction_pressure"}, {"reaction_press", "reaction_pressure"},
        {"mix", "mix"}, {"kinetics", "kinetics"}, {"transport", "transport"}, {"advection", "advection"},
        {"exchange", "exchange"}, {"exchange_species", "exchange_species"},
        {"exchange_master_species", "exchange_master_species"}, {"surface", "surface"},
        {"surface_species", "surface_species"}, {"surface_master_species", "surface_master_species"},
        {"gas_phase", "gas_phase"}, {"solid_solutions", "solid_solutions"}, {"solid_solution", "solid_solutions"},
        {"inverse_modeling", "inverse_modeling"}, {"inverse_modelling", "inverse_modeling"},
        {"use", "use"}, {"save", "save"}, {"copy", "copy"}, {"delete", "delete"}, {"dump", "dump"},
        {"run_cells", "run_cells"}, {"solution_species", "solution_species"},
        {"solution_master_species", "solution_master_species"}, {"phases", "phases"},
        {"isotopes", "isotopes"}, {"isotope_ratios", "isotope_ratios"}, {"isotope_alphas", "isotope_alphas"},
        {"calculate_values", "calculate_values"}, {"named_expressions", "named_expressions"},
        {"named_analytical_expressions", "named_expressions"},
        {"llnl_aqueous_model_parameters", "llnl_aqueous_model_parameters"}, {"pitzer", "pitzer"},
        {"sit", "sit"}, {"mean_gammas", "mean_gammas"}, {"incremental_reactions", "incremental_reactions"},
        {"solution_modify", "solution_modify"}, {"equilibrium_phases_modify", "equilibrium_phases_modify"},
        {"exchange_modify", "exchange_modify"}, {"surface_modify", "surface_modify"},
        {"solid_solutions_modify", "solid_solutions_modify"}, {"gas_phase_modify", "gas_phase_modify"},
        {"kinetics_modify", "kinetics_modify"}, {"reaction_modify", "reaction_modify"},
        {"reaction_temperature_modify", "reaction_temperature_modify"},
        {"reaction_pressure_modify", "reaction_pressure_modify"}, {"solution_raw", "solution_raw"},
        {"exchange_raw", "exchange_raw"}, {"surface_raw", "surface_raw"},
        {"equilibrium_phases_raw", "equilibrium_phases_raw"}, {"gas_phase_raw", "gas_phase_raw"},
        {"solid_solutions_raw", "solid_solutions_raw"}, {"kinetics_raw", "kinetics_raw"}, {"mix_raw", "mix_raw"},
        {"reaction_raw", "reaction_raw"}, {"reaction_temperature_raw", "reaction_temperature_raw"},
        {"reaction_pressure_raw", "reaction_pressure_raw"}, {"include$", "include$"},
    };
    // The word is put in lower case before the lookup, so a key added to the table must be in
    // lower case or it will not be found.
    const auto at = table.find(lower(word));
    return at == table.end() ? std::string() : at->second;
}

std::vector<std::string> deck_words(std::string_view line) { return words(line, true); }

std::vector<DeckLine> deck_lines(std::string_view text) {
    std::vector<DeckLine> out;
    std::string joined;
    int start = 0;
    int number = 0;
    std::size_t at = 0;
    // With <= an empty text, or the empty piece after a final newline, still counts as a line; it
    // yields nothing by itself because blank text is left out.
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The number is taken only when nothing is pending, so a continued line keeps the number
        // of its first physical line.
        if (joined.empty()) start = number;
        const std::size_t hash = line.find('#');
        std::string_view kept = line.substr(0, hash);
        std::size_t last = kept.find_last_not_of(" \t");
        // A backslash followed by blanks or tabs still continues the line. One on a line that
        // holds a '#' does not, whether it stands before the comment or inside it.
        const bool goes_on = hash == std::string_view::npos && last != std::string_view::npos && kept[last] == '\\';
        if (goes_on) {
            joined.append(kept.substr(0, last));
            // The blank keeps words on both sides of the join apart. It also leaves joined
            // non-empty after a line holding just a backslash, so start is not moved.
            joined += ' ';
        } else {
            joined.append(kept);
            std::size_t from = 0;
            for (;;) {
                const std::size_t semi = joined.find(';', from);
                const std::string part = joined.substr(from, semi == std::string::npos ? std::string::npos : semi - from);
                // Every piece gets the same start number; the text keeps its leading blanks and
                // tabs.
                if (!blank(part)) out.push_back(DeckLine{start, part});
                // The piece after the last ';' runs to the end of the text and has been handled by
                // now.
                if (semi == std::string::npos) break;
                from = semi + 1;
            }
            joined.clear();
        }
        if (end == text.size()) break;
        at = end + 1;
    }
    return out;
}

// Opens a block at each keyword line and gives the lines that follow to the newest block. Lines
// after END therefore belong to the END block until another keyword comes.
std::vector<Block> deck_blocks(std::string_view text) {
    std::vector<Block> out;
    int simulation = 0;
    for (const DeckLine& l : deck_lines(text)) {
        const std::vector<std::string> w = deck_words(l.text);
        const std::string k = w.empty() ? std::string() : keyword_of(w[0]);
        if (k.empty()) {
            // Lines ahead of the first keyword have no block to go to and are dropped.
            if (!out.empty()) out.back().lines.push_back(l);
            continue;
        }
        Block b;
        b.keyword = k;
        b.written = w[0];
        const std::size_t kw = l.text.find(w[0]);
        // The rest keeps its leading blank: "SOLUTION 1 Well" gives " 1 Well".
        b.rest = l.text.substr(kw + w[0].size());
        b.line = l.number;
        b.simulation = simulation;
        out.push_back(b);
        // Counted after the block is stored, so END carries the number of the simulation it
        // closes: the first END has 0 and the next block has 1.
        if (k == "end") ++simulation;
    }
    return out;
}

}  // namespace corvane::importer
