// The waters of a deck of the peer program:
//   1. SOLUTION blocks: the number or range and description, temp, pH [charge], pe,
//      redox, units, density, water, and the element lines (name, value, then in any
//      order a unit, "as" formula, "gfw" weight, "charge", a redox couple, a phase with its
//      saturation index); isotope and pressure lines are not taken, which is said once;
//   2. SOLUTION_SPREAD: options, the heading line, a line of units and "as" forms when
//      the line after the headings holds no number, then one solution per row, each cell
//      read as the rest of an element line (a value and what follows it);
//   3. EQUILIBRIUM_PHASES: name, saturation index, amount; each joins the solution its
//      simulation reacts (the one of its number, else the one USE names, else the first of
//      the simulation), or, through USE, a solution of an earlier simulation as a water of
//      its own;
//   4. every other block that changes the waters (REACTION, MIX, KINETICS, TRANSPORT,
//      EXCHANGE, SURFACE, GAS_PHASE, ...) is refused with what it does; blocks that change
//      the thermodynamic data refuse the solutions after them; output blocks are passed
//      over; INCLUDE$ refuses the deck;
//   5. each water made a problem by make_water, in the order of the deck.
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>

#include "importer/deck.h"
#include "importer/text.h"
#include "importer/water.h"

namespace corvane {

namespace {

using importer::Block;
using importer::DeckLine;
using importer::Dialect;
using importer::Entry;
using importer::PhaseEntry;
using importer::Sample;
using importer::lower;
using importer::trimmed;

// Block keywords are compared in lower case throughout this reader; messages show them in
// capitals, as in "MIX". The cast to unsigned char is needed because std::toupper is undefined for
// a negative char.
std::string upper_keyword(const std::string& k) {
    std::string r;
    for (char c : k) r += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

// Line positions in messages go through here, so refusals, notes and sources share one wording.
std::string at_line(int line) { return "line " + std::to_string(line); }

// What a block that cannot be expressed does, for its message.
const std::map<std::string, std::string>& not_expressible() {
    // Built on the first call and shared afterwards. The keys are lower case to match
    // Block::keyword. Each text is a verb phrase without a subject, because refuse_block puts the
    // keyword before it and block() adds the ending: "mix" gives "MIX mixes solutions, which
    // corvane cannot express". A new entry must keep that form.
    static const std::map<std::string, std::string> table = {
        {"reaction", "adds reactants step by step (a reaction path)"},
        {"reaction_temperature", "changes the temperature during the reaction"},
        {"reaction_pressure", "changes the pressure during the reaction"},
        {"mix", "mixes solutions"},
        {"kinetics", "reacts by rates"},
        {"transport", "moves the solutions through a column of cells"},
        {"advection", "moves the solutions through a column of cells"},
        {"exchange", "defines an ion exchanger"},
        {"surface", "defines a surface for complexation (not read from decks for now)"},
        {"gas_phase", "defines a gas phase of its own amount"},
        {"solid_solutions", "defines solid solutions"},
        {"inverse_modeling", "models the reactions between solutions"},
        {"run_cells", "runs the reactions of cells"},
        {"solution_modify", "changes a solution as the peer keeps it"},
        {"equilibrium_phases_modify", "changes phases as the peer keeps them"},
        {"exchange_modify", "changes an exchanger"},
        {"surface_modify", "changes a surface"},
        {"solid_solutions_modify", "changes solid solutions"},
        {"gas_phase_modify", "changes a gas phase"},
        {"kinetics_modify", "changes kinetic reactions"},
        {"reaction_modify", "changes a reaction"},
        {"reaction_temperature_modify", "changes a reaction temperature"},
        {"reaction_pressure_modify", "changes a reaction pressure"},
        {"solution_raw", "holds a solution as the peer keeps it internally"},
        {"exchange_raw", "holds an exchanger"},
        {"surface_raw", "holds a surface"},
        {"equilibrium_phases_raw", "holds phases as the peer keeps them internally"},
        {"gas_phase_raw", "holds a gas phase"},
        {"solid_solutions_raw", "holds solid solutions"},
        {"kinetics_raw", "holds kinetic reactions"},
        {"mix_raw", "holds a mixture"},
        {"reaction_raw", "holds a reaction"},
        {"reaction_temperature_raw", "holds a reaction temperature"},
        {"reaction_pressure_raw", "holds a reaction pressure"},
    };
    return table;
}

// Kept apart from not_expressible() because the effect is wider: such a block also refuses the
// solutions of its simulation and of those after it, through model_changed_.
bool changes_aqueous_model(const std::string& k) {
    return k == "solution_species" || k == "solution_master_species" || k == "pitzer" || k == "sit" ||
           k == "llnl_aqueous_model_parameters";
}

// The number or range and the description after a keyword: "1", "1-3", "2 River water".
struct Numbered {
    // A keyword without a number stands for number 1.
    int first = 1, last = 1;
    std::string description;
};

// Reads digits, then an optional dash with more digits, and takes what is left as the description.
// "1-3 River" gives first 1, last 3 and "River"; "River" alone gives 1, 1 and "River".
Numbered numbered(const std::string& rest) {
    Numbered n;
    const std::string r = trimmed(rest);
    std::size_t k = 0;
    while (k < r.size() && std::isdigit(static_cast<unsigned char>(r[k]))) ++k;
    if (k == 0) {
        n.description = r;
        return n;
    }
    n.first = n.last = std::atoi(r.substr(0, k).c_str());
    std::size_t m = k;
    while (m < r.size() && r[m] == ' ') ++m;
    if (m < r.size() && r[m] == '-') {
        std::size_t d = m + 1;
        while (d < r.size() && r[d] == ' ') ++d;
        std::size_t e = d;
        while (e < r.size() && std::isdigit(static_cast<unsigned char>(r[e]))) ++e;
        // A dash makes a range only when digits follow it. In "2 - River" k stays behind the 2, so
        // first and last are both 2 and the description is "- River".
        if (e > d) {
            n.last = std::atoi(r.substr(d, e - d).c_str());
            k = e;
        }
    }
    n.description = trimmed(r.substr(k));
    return n;
}

// A single number is written once: 2 and 2 give "2", 1 and 3 give "1-3".
std::string range_text(int first, int last) {
    return first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
}

// The option word of a line: "-temp" and "temp" alike, in lower case.
std::string option_word(const std::string& w) { return lower(w[0] == '-' ? w.substr(1) : w); }

// Exact comparison, no prefixes: `o` must already be in lower case and without its dash, as
// option_word returns it.
bool is_option(const std::string& o, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (o == n) return true;
    return false;
}

// The rest of an element line after its value: a unit, "as" formula, "gfw" weight,
// "charge", a redox couple, a phase with its saturation index. False with the reason
// when a word fits none of them.
bool element_tail(const std::vector<std::string>& w, std::size_t k, Entry& e, std::string& why) {
    // The order of the tests matters. The words that take an argument come first and consume it
    // with ++k. Units are tried before couples because a unit such as mg/L also holds a slash.
    // What is left and is not a number is taken as a phase name, so a misspelt word ends up there,
    // not in the error branch.
    for (; k < w.size(); ++k) {
        const std::string o = lower(w[k]);
        if (o == "as" && k + 1 < w.size()) {
            e.as = w[++k];
        } else if (o == "gfw" && k + 1 < w.size()) {
            // A word that is not a number here ends the line with a reason; it is not passed on to
            // the tests for a unit or a phase.
            const auto g = importer::number(w[++k]);
            if (!g) {
                why = "gfw " + w[k] + " is not a number";
                return false;
            }
            e.gfw = *g;
        } else if (o == "charge") {
            e.charge = true;
        } else if (o == "pe") {
            // distributed by the pe, as without a couple
        } else if (auto u = importer::unit(w[k])) {
            e.unit = u;
        } else if (w[k].find('/') != std::string::npos) {
            e.couple = w[k];
        } else if (!importer::number(w[k])) {
            e.phase = w[k];
            // The saturation index is optional. "Calcite 0.5" sets phase_si to 0.5 and skips the
            // number; with no number behind the name, phase_si keeps its default and the next word
            // is read on its own.
            if (k + 1 < w.size())
                if (const auto si = importer::number(w[k + 1])) {
                    e.phase_si = *si;
                    ++k;
                }
        } else {
            // Only a number that follows neither "gfw" nor a phase name gets here.
            why = "the number " + w[k] + " after the value is not understood";
            return false;
        }
    }
    return true;
}

// A solution as defined, where it was, and the phases its simulation reacts it with.
struct Solution {
    // A range stays one Solution and gives one water; first and last serve to find it by number in
    // holds().
    int first = 1, last = 1;
    // The simulation decides which phases and which changes of the data apply to the solution; the
    // line decides its place in the output and what counts as earlier.
    int simulation = 0;
    int line = 0;
    Sample sample;
    // Set once phases are attached, so that a second block for the same solution can be refused.
    bool has_phases = false;
};

struct Phases {
    // The first number of the block's range; target() looks for a solution that holds it.
    int number = 1;
    int simulation = 0;
    int line = 0;
    std::vector<PhaseEntry> phases;
    std::string refused;  // the whole block cannot be taken: why
};

class DeckReader {
public:
    // Both references are kept, not copied, so the database and the options must outlive the
    // reader.
    DeckReader(const Database& db, const ImportOptions& o) : db_(db), o_(o) {}

    // Works in two passes. All blocks are read first, because the SOLUTION, USE or SAVE that a
    // phase block depends on may be read after it; only then are phases attached and waters made.
    // The results are moved out at the end, so a reader serves for one run.
    Imported run(std::string_view text) {
        const std::vector<Block> blocks = importer::deck_blocks(text);
        for (const Block& b : blocks) block(b);
        // An error gives up the whole deck: the notes and errors gathered so far are returned,
        // without waters and without the list of refusals.
        if (!out_.errors.empty()) return std::move(out_);
        for (Phases& p : phases_) attach(p);
        make_waters();
        // Refusals come from three stages (reading, attaching, making waters), so they are out of
        // deck order until sorted by line. The stable sort keeps those of one line in the order
        // they were found.
        std::stable_sort(refused_.begin(), refused_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [line, r] : refused_) out_.refused.push_back(std::move(r));
        return std::move(out_);
    }

private:
    // Keywords with a reader of their own come first, then those that only leave a trace for later
    // stages. A keyword that matches nothing falls off the end without a message.
    void block(const Block& b) {
        const std::string& k = b.keyword;
        if (k == "solution") return solution(b);
        if (k == "solution_spread") return spread(b);
        if (k == "equilibrium_phases") return equilibrium_phases(b);
        if (k == "use") return use(b);
        if (k == "save") return save(b);
        // Recorded as an error, not a refusal, so run() makes no waters: the solutions of the deck
        // could depend on what the included file holds.
        if (k == "include$")
            return out_.errors.push_back(at_line(b.line) + ": INCLUDE$ " + trimmed(b.rest) +
                                         ": included files are not read (give corimport the deck with the file in it)");
        if (k == "database") {
            // Only part of the name is looked for, in lower case, so a path or capitals around
            // "wateq4f" still match. Another database leads to a note and nothing is refused for
            // it.
            const std::string name = lower(trimmed(b.rest));
            if (name.find("wateq4f") == std::string::npos)
                out_.notes.push_back(at_line(b.line) + ": the deck names the database " + trimmed(b.rest) +
                                     "; corvane uses its own, built from wateq4f.dat");
            return;
        }
        if (k == "phases") {
            for (const DeckLine& l : b.lines) {
                // A phase name is told from the other lines by three signs: it does not begin with
                // a dash, it begins with a letter, and its line has no equals sign, which a
                // reaction has. The folded name is stored with the line of the block, for
                // equilibrium_phases to look up.
                const std::vector<std::string> w = importer::deck_words(l.text);
                if (!w.empty() && w[0][0] != '-' && std::isalpha(static_cast<unsigned char>(w[0][0])) &&
                    l.text.find('=') == std::string::npos)
                    defined_phases_[importer::folded(w[0])] = b.line;
            }
            return;
        }
        if (changes_aqueous_model(k)) {
            // Only the first change is kept: make_waters refuses from its simulation onwards, so a
            // later one would add nothing.
            if (!model_changed_) model_changed_ = {b.simulation, b.line, upper_keyword(k)};
            return refuse_block(b, "changes the thermodynamic data (corvane uses its own database); the solutions of "
                                   "its simulation and after it are not taken");
        }
        const auto what = not_expressible().find(k);
        if (what != not_expressible().end()) {
            // Noted by simulation as well as refused, because attach() must also refuse an
            // EQUILIBRIUM_PHASES that would react together with this block.
            reactants_[b.simulation].push_back({upper_keyword(k), b.line});
            return refuse_block(b, what->second + ", which corvane cannot express");
        }
    }

    // What cannot be imported, listed in the order of the deck at the end.
    void refused(int line, RefusedWater r) { refused_.emplace_back(line, std::move(r)); }

    void refuse_block(const Block& b, const std::string& why) {
        const std::string rest = trimmed(b.rest);
        refused(b.line, RefusedWater{upper_keyword(b.keyword) + (rest.empty() ? "" : " " + rest) + " at " + at_line(b.line),
                                     "", {upper_keyword(b.keyword) + " " + why}});
    }

    // The starting state for a SOLUTION and for the defaults of a spread. The unit is mmol/kgw
    // until a units line replaces it. A spread writes a title and a source of its own for each
    // row.
    Sample new_sample(const Block& b, const Numbered& n) const {
        Sample s;
        s.dialect = Dialect::peer;
        s.title = "Solution " + range_text(n.first, n.last) + (n.description.empty() ? "" : ": " + n.description);
        s.source = "SOLUTION " + range_text(n.first, n.last) + " at " + at_line(b.line);
        s.units = importer::unit("mmol/kgw");
        return s;
    }

    // A line of SOLUTION that sets a condition; false when it is an element line.
    bool condition_line(const std::vector<std::string>& w, int line, Sample& s, bool& isotope_noted) {
        // One-letter abbreviations only with their '-' (U, P and I are elements).
        const std::string o = w[0].size() == 1 ? lower(w[0]) + "!" : option_word(w[0]);
        const std::string where = at_line(line);
        // Fetches word k as a number, or records why it cannot and returns nothing. The callers
        // then leave the field as it was, and the reason stays in s.refused.
        const auto value = [&](std::size_t k) -> std::optional<double> {
            if (k >= w.size()) {
                s.refused.push_back(where + ": " + w[0] + " without a value");
                return std::nullopt;
            }
            const auto v = importer::number(w[k]);
            if (!v) s.refused.push_back(where + ": " + w[0] + " " + w[k] + " is not a number");
            return v;
        };
        // A bare letter arrives with "!" behind it: "U" is "u!" and matches no name, so it falls
        // through to the element lines, while "-u" is "u" and sets the units.
        if (is_option(o, {"temp", "temperature", "t"})) {
            if (const auto v = value(1)) s.temperature = *v;
        } else if (o == "ph") {
            if (const auto v = value(1)) s.pH = *v;
            // Behind the value, "charge" asks for a balance by the pH, another word is refused as
            // a phase, and numbers are passed over. In "pH 7 Calcite 0.5" Calcite is refused once
            // and its 0.5 adds no second reason.
            for (std::size_t k = 2; k < w.size(); ++k) {
                if (lower(w[k]) == "charge") s.pH_charge = true;
                else if (!importer::number(w[k]))
                    s.refused.push_back(where + ": the pH adjusted to the phase " + w[k] + " cannot be expressed");
            }
        } else if (o == "pe") {
            if (const auto v = value(1)) s.pe = *v;
            // "pe 4 O2(g) -0.7" keeps 4 as the pe and also names O2(g) with the index -0.7;
            // without a number behind the phase, its index keeps the default.
            if (w.size() > 2) {
                s.pe_phase = w[2];
                if (w.size() > 3)
                    if (const auto si = importer::number(w[3])) s.pe_phase_si = *si;
            }
        } else if (o == "redox") {
            if (w.size() > 1 && lower(w[1]) != "pe") s.redox = w[1];  // "redox pe": by the pe, as without it
        } else if (is_option(o, {"units", "unit", "u"})) {
            if (w.size() < 2) s.refused.push_back(where + ": units without a unit");
            else if (auto u = importer::unit(w[1])) s.units = u;
            else s.refused.push_back(where + ": " + w[1] + " is no unit the peer or corvane knows");
        } else if (is_option(o, {"density", "dens", "d"})) {
            if (const auto v = value(1)) {
                if (*v > 0.0) s.density = *v;
                else s.refused.push_back(where + ": the density must be above 0");
            }
            // A prefix test, so "calc" and "calculate" both match. The number given is kept as the
            // density and the note says so.
            if (w.size() > 2 && lower(w[2]).rfind("calc", 0) == 0)
                s.notes.push_back("density " + w[1] + " kg/L taken as given");
        } else if (is_option(o, {"water", "w"})) {
            if (const auto v = value(1)) {
                if (*v > 0.0) s.water_kg = *v;
                else s.refused.push_back(where + ": the mass of water must be above 0");
            }
        } else if (is_option(o, {"isotope", "i", "isotope_uncertainty", "uncertainty", "uncertainties"})) {
            // The flag belongs to the caller and lasts for its whole block, so many isotope lines
            // give one note.
            if (!isotope_noted) s.notes.push_back("isotope ratios not taken");
            isotope_noted = true;
        } else if (is_option(o, {"pressure", "press", "p"})) {
            // 1 atm is passed over without a note; another pressure is noted and does not refuse
            // the solution.
            const auto v = value(1);
            if (v && *v != 1.0) s.notes.push_back("pressure " + w[1] + " atm not taken");
        } else if (w[0][0] == '-') {
            // Without this branch an unknown option would go on to element_line and be read as an
            // element whose name begins with a dash.
            s.refused.push_back(where + ": the option " + w[0] + " is not known");
        } else {
            return false;
        }
        return true;
    }

    // Adds an entry only when the whole line is understood. A failure records one reason and
    // leaves the entry out, so a half-read element never reaches s.entries.
    void element_line(const std::vector<std::string>& w, int line, Sample& s) {
        Entry e;
        e.name = w[0];
        e.where = at_line(line);
        if (w.size() < 2) return s.refused.push_back(e.where + ": " + w[0] + " without a concentration");
        const auto v = importer::number(w[1]);
        if (!v) return s.refused.push_back(e.where + ": the concentration " + w[1] + " of " + w[0] + " is not a number");
        e.value = *v;
        std::string why;
        if (!element_tail(w, 2, e, why)) return s.refused.push_back(e.where + ": " + why);
        s.entries.push_back(e);
    }

    void solution(const Block& b) {
        const Numbered n = numbered(b.rest);
        Solution sol;
        sol.first = n.first;
        sol.last = n.last;
        sol.simulation = b.simulation;
        sol.line = b.line;
        sol.sample = new_sample(b, n);
        bool isotope_noted = false;
        for (const DeckLine& l : b.lines) {
            const std::vector<std::string> w = importer::deck_words(l.text);
            // The conditions must be tried first: element_line takes any first word as a name and
            // would read "temp 25" as an element.
            if (!condition_line(w, l.number, sol.sample, isotope_noted)) element_line(w, l.number, sol.sample);
        }
        solutions_.push_back(std::move(sol));
    }

    // SOLUTION_SPREAD: cells by tabs (by blanks when the heading line has no tab).
    static std::vector<std::string> cells(const std::string& line, bool tabs) {
        // With tabs an empty cell is kept, so later columns stay under their headings: "Ca", two
        // tabs, "Mg" gives three cells, the middle one empty. Split by blanks, an empty cell
        // cannot be seen.
        if (!tabs) return importer::deck_words(line);
        std::vector<std::string> out;
        std::size_t from = 0;
        // The text behind the last tab is a cell too, so a line with n tabs gives n + 1 cells.
        for (;;) {
            const std::size_t t = line.find('\t', from);
            out.push_back(trimmed(line.substr(from, t == std::string::npos ? std::string::npos : t - from)));
            if (t == std::string::npos) break;
            from = t + 1;
        }
        return out;
    }

    void spread(const Block& b) {
        // Options ahead of the headings change this sample, and each row starts from a copy of it.
        Sample defaults = new_sample(b, numbered(b.rest));
        bool isotope_noted = false;
        std::size_t k = 0;
        for (; k < b.lines.size(); ++k) {
            const std::string t = trimmed(b.lines[k].text);
            if (t.empty() || t[0] != '-') break;
            const std::vector<std::string> w = importer::deck_words(t);
            // The returned value is not needed: a first word with a dash is either a known option
            // or refused inside, so it is never left over as an element.
            condition_line(w, b.lines[k].number, defaults, isotope_noted);
        }
        if (k >= b.lines.size()) return;
        // The heading line decides for the whole block, so that headings, units and rows are split
        // the same way and their columns agree.
        const bool tabs = b.lines[k].text.find('\t') != std::string::npos;
        const std::vector<std::string> heads = cells(b.lines[k].text, tabs);
        ++k;
        // A line of units and "as" forms under the headings: no cell of it a number.
        std::vector<std::string> specs(heads.size());
        if (k < b.lines.size()) {
            const std::vector<std::string> c = cells(b.lines[k].text, tabs);
            // One number in the line is enough to make it the first row of data. Otherwise its
            // cells are kept by column and the rows start one line later.
            if (std::none_of(c.begin(), c.end(), [](const std::string& x) { return importer::number(x).has_value(); })) {
                for (std::size_t j = 0; j < c.size() && j < specs.size(); ++j) specs[j] = c[j];
                ++k;
            }
        }
        // Rows without a number of their own count on from the row before: 1, 2, 3, or 11 after a
        // row numbered 10.
        int next_number = 1;
        for (; k < b.lines.size(); ++k) {
            const DeckLine& l = b.lines[k];
            const std::vector<std::string> c = cells(l.text, tabs);
            // A fresh copy for each row keeps a temperature or pH set by one row from reaching the
            // next.
            Sample s = defaults;
            s.notes = defaults.notes;
            int number = next_number;
            std::string description;
            // Stops at the shorter of the two: a short row leaves its last columns unset, and
            // cells beyond the headings are ignored.
            for (std::size_t j = 0; j < heads.size() && j < c.size(); ++j) {
                // An empty cell leaves the default of a condition in place, and an element is left
                // out without being listed in no_value.
                if (c[j].empty()) continue;
                const std::string h = option_word(heads[j]);
                if (h == "number") {
                    if (const auto v = importer::number(c[j])) number = static_cast<int>(*v);
                    continue;
                }
                if (h == "description") {
                    description = c[j];
                    continue;
                }
                if (!heads[j].empty() && heads[j][0] == '[') continue;  // isotopes
                // Rebuilds the line that a SOLUTION block would hold, so both forms share the same
                // readers. Heading "Ca", cell "40" and unit "mg/L" become the words Ca, 40, mg/L.
                std::vector<std::string> w = importer::deck_words(c[j] + " " + specs[j]);
                w.insert(w.begin(), heads[j]);
                if (condition_line(w, l.number, s, isotope_noted)) continue;
                // As in a table: a value below detection or without a number leaves the
                // element out of that solution.
                const importer::Cell v = importer::cell(w[1]);
                // Sorted out before element_line, which would refuse the row for a concentration
                // that is not a number. Here only the element is dropped, and its name is listed.
                if (v.kind == importer::Cell::Kind::below_detection) s.below_detection.push_back(heads[j]);
                else if (v.kind != importer::Cell::Kind::number) s.no_value.push_back(heads[j]);
                else element_line(w, l.number, s);
            }
            next_number = number + 1;
            s.title = "Solution " + std::to_string(number) + (description.empty() ? "" : ": " + description);
            s.source = "SOLUTION_SPREAD row for solution " + std::to_string(number) + " at " + at_line(l.number);
            Solution sol;
            sol.first = sol.last = number;
            sol.simulation = b.simulation;
            // The line of the row, not of the block, so that waters and refusals keep the order of
            // the rows.
            sol.line = l.number;
            sol.sample = std::move(s);
            solutions_.push_back(std::move(sol));
        }
    }

    // Reads the phases and notes what cannot be taken, but decides nothing about the solution:
    // attach() does that once the whole deck is read.
    void equilibrium_phases(const Block& b) {
        Phases p;
        p.number = numbered(b.rest).first;
        p.simulation = b.simulation;
        p.line = b.line;
        for (const DeckLine& l : b.lines) {
            const std::vector<std::string> w = importer::deck_words(l.text);
            const std::string where = at_line(l.number);
            if (w[0][0] == '-') {
                const std::string o = option_word(w[0]);
                // A force option belongs to the phase line above it, hence back(); only that phase
                // is marked. An unknown option refuses the whole block instead.
                if (o.rfind("force", 0) == 0 && !p.phases.empty())
                    p.phases.back().refused = "the phase " + p.phases.back().name + " forced to be present cannot be expressed";
                else if (o.rfind("force", 0) != 0)
                    p.refused = where + ": the option " + w[0] + " is not known";
                continue;
            }
            PhaseEntry e;
            e.name = w[0];
            e.where = where;
            std::size_t k = 1;
            // The index and the amount are told by position, and both may be missing: "Calcite 0
            // 10" has index 0 and amount 10, "Calcite" alone keeps both defaults.
            if (k < w.size()) {
                if (const auto si = importer::number(w[k])) {
                    e.si = *si;
                    ++k;
                }
            }
            if (k < w.size()) {
                if (const auto amount = importer::number(w[k])) {
                    e.amount = *amount;
                    // A word that is no number stands for an alternative reaction, unless it is
                    // one of the two restrictions, which are left for the loop below.
                    ++k;
                } else if (lower(w[k]) != "dissolve_only" && lower(w[k]) != "precipitate_only") {
                    e.refused = "the phase " + e.name + " reacting as " + w[k] + " (an alternative reaction) cannot be expressed";
                    // Skips the remaining words, since they belong to the alternative reaction and
                    // would otherwise be judged as words of this phase.
                    k = w.size();
                }
            }
            // A restriction replaces an earlier reason, while a word that is not understood is
            // reported only if nothing else was.
            for (; k < w.size(); ++k) {
                const std::string o = lower(w[k]);
                if (o == "dissolve_only" || o == "precipitate_only")
                    e.refused = "the phase " + e.name + " that may only " + (o[0] == 'd' ? "dissolve" : "precipitate") +
                                " cannot be expressed";
                else if (e.refused.empty())
                    e.refused = "the word " + w[k] + " after the phase " + e.name + " is not understood";
            }
            if (e.amount < 0.0) e.refused = "the amount of " + e.name + " must not be negative";
            // Each phase carries one reason, and this last test overrides the others. A phase the
            // deck defines is refused even if the database has the same name, because the deck's
            // own data would not be used.
            if (const auto d = defined_phases_.find(importer::folded(e.name)); d != defined_phases_.end())
                e.refused = "the phase " + e.name + " is defined by the deck's PHASES at " + at_line(d->second);
            p.phases.push_back(e);
        }
        phases_.push_back(std::move(p));
    }

    // Only "USE solution n" matters here. A word such as "none" in place of the number is passed
    // over, and a later USE in the same simulation replaces the earlier one.
    void use(const Block& b) {
        const std::vector<std::string> w = importer::deck_words(b.rest);
        if (w.size() >= 2 && lower(w[0]) == "solution")
            if (const auto n = importer::number(w[1])) uses_[b.simulation] = static_cast<int>(*n);
    }

    // Kept with its line, because attach() must know whether the SAVE lies between a solution and
    // the phases that react it.
    void save(const Block& b) {
        const std::vector<std::string> w = importer::deck_words(b.rest);
        if (w.size() >= 2 && lower(w[0]) == "solution")
            if (const auto n = importer::number(w[1])) saves_.push_back({static_cast<int>(*n), b.line});
    }

    // Both ends count: 1-3 holds 1, 2 and 3.
    static bool holds(const Solution& s, int n) { return n >= s.first && n <= s.last; }

    // The solution that an EQUILIBRIUM_PHASES block reacts, and whether it is one of its
    // own simulation.
    Solution* target(const Phases& p, bool& own) {
        // A solution of the same simulation that holds the block's number wins at once. Failing
        // that, USE decides, and only without a USE does the first solution of the simulation
        // serve. The result is null when none fits.
        own = true;
        Solution* first_of_simulation = nullptr;
        for (Solution& s : solutions_) {
            if (s.simulation != p.simulation) continue;
            if (!first_of_simulation) first_of_simulation = &s;
            if (holds(s, p.number)) return &s;
        }
        const auto u = uses_.find(p.simulation);
        if (u == uses_.end()) return first_of_simulation;
        own = false;
        Solution* used = nullptr;
        for (Solution& s : solutions_)
            if (s.line < p.line && holds(s, u->second)) used = &s;
        return used;
    }

    // Goes from the block itself to its surroundings: a bad option, phases the database cannot
    // take, other reactants in the simulation, then the solution. The first stage that fails ends
    // the attempt, so a refused block leaves the solutions as they were.
    void attach(Phases& p) {
        const std::string source = "EQUILIBRIUM_PHASES " + std::to_string(p.number) + " at " + at_line(p.line);
        const auto refuse = [&](const std::string& why) { refused(p.line, RefusedWater{source, "", {why}}); };
        if (!p.refused.empty()) return refuse(p.refused);
        const std::vector<std::string> problems = importer::check_phases(db_, p.phases);
        if (!problems.empty()) return refused(p.line, RefusedWater{source, "", problems});
        // The blocks of one simulation react at once, so the phases alone would give a different
        // water. Only the first such block is named.
        if (const auto r = reactants_.find(p.simulation); r != reactants_.end())
            return refuse("EQUILIBRIUM_PHASES reacts together with " + r->second.front().first + " at " +
                          at_line(r->second.front().second) + ", which corvane cannot express");
        bool own = true;
        Solution* s = target(p, own);
        if (!s) return refuse("EQUILIBRIUM_PHASES reacts no SOLUTION of the deck");
        if (!own) {
            for (const auto& [number, line] : saves_)
                if (holds(*s, number) && line > s->line && line < p.line)
                    return refuse("EQUILIBRIUM_PHASES reacts solution " + std::to_string(number) + " as SAVE at " +
                                  at_line(line) + " left it, which corvane does not know");
            // A copy, so the solution as defined still appears as a water of its own. The line of
            // the phases places the copy where the reaction stands in the deck.
            Solution reacted = *s;
            reacted.line = p.line;
            reacted.sample.phases = p.phases;
            reacted.sample.title = s->sample.title + ", reacted";
            reacted.sample.source = source + " with " + s->sample.source;
            reacted.has_phases = true;
            // Kept out of solutions_, so that target() cannot pick a reacted copy for a later
            // block.
            extra_.push_back(std::move(reacted));
            return;
        }
        // The phases attached first stay; the second block is refused, not merged with them.
        if (s->has_phases) return refuse("a second EQUILIBRIUM_PHASES for " + s->sample.source);
        // Changes the solution in place: within its own simulation it gives one water, with its
        // phases, and no unreacted one beside it.
        s->sample.phases = p.phases;
        s->has_phases = true;
    }

    void make_waters() {
        // Pointers merge the two lists without copying the samples. They stay valid because
        // neither list grows from here on.
        std::vector<Solution*> all;
        for (Solution& s : solutions_) all.push_back(&s);
        for (Solution& s : extra_) all.push_back(&s);
        std::stable_sort(all.begin(), all.end(), [](const Solution* a, const Solution* b) { return a->line < b->line; });
        for (Solution* s : all) {
            // Compared by simulation, not by line, so a solution written above the change in the
            // same simulation is refused too.
            if (model_changed_ && s->simulation >= model_changed_->simulation)
                s->sample.refused.push_back("the thermodynamic data were changed by " + model_changed_->keyword + " at " +
                                            at_line(model_changed_->line));
            std::vector<std::string> reasons;
            // Called even for a solution already refused above. An empty list of reasons is what
            // marks success; otherwise the water returned is dropped and the reasons are reported.
            ImportedWater w = importer::make_water(db_, s->sample, o_, reasons);
            if (reasons.empty()) out_.waters.push_back(std::move(w));
            else refused(s->line, RefusedWater{s->sample.source, s->sample.title, reasons});
        }
    }

    const Database& db_;
    const ImportOptions& o_;
    Imported out_;
    std::vector<Solution> solutions_;
    std::vector<Solution> extra_;   // solutions of earlier simulations reacted through USE
    // Held back until every block is read, then passed to attach() in deck order.
    std::vector<Phases> phases_;
    std::vector<std::pair<int, RefusedWater>> refused_;  // with the line each begins on
    std::map<int, std::vector<std::pair<std::string, int>>> reactants_;  // simulation -> blocks not expressible
    std::map<int, int> uses_;                   // simulation -> solution it USEs
    std::vector<std::pair<int, int>> saves_;    // (solution, line) of SAVE
    std::map<std::string, int> defined_phases_; // phases the deck defines, and where
    struct Change {
        // The simulation decides which solutions are refused; the line and the keyword only serve
        // the message.
        int simulation = 0, line = 0;
        std::string keyword;
    };
    std::optional<Change> model_changed_;        // the first block that changes the aqueous model
};

}  // namespace

// The reader lives only for this expression, and the result is returned by value, so nothing
// returned refers to the reader.
Imported from_phreeqc(const Database& db, std::string_view text, const ImportOptions& options) {
    return DeckReader(db, options).run(text);
}

}  // namespace corvane
