// The command line of corimport:
//   1. the options, left to right; --help and --version answer at once; an unknown option,
//      a missing value or a value that is none (a unit, a report level, a pe) is a usage
//      error, and so are a missing input, a missing -o, an output that would replace the
//      input or a database file, and a folder without the database;
//   2. the input read and taken as a deck when it holds a SOLUTION or SOLUTION_SPREAD
//      keyword line (or --deck), as a table otherwise (or --table);
//   3. every water made problem-file text; one that the file cannot hold is refused too;
//   4. with everything sound, or with --keep-going, the problems written at once (the
//      output replaced whole, never left half-written); otherwise nothing is written and
//      every refused sample or block is listed with its reasons.
#include "importer/command.h"

#include <cctype>
#include <cmath>
#include <string_view>

#include "common/files.h"
#include "importer/deck.h"
#include "importer/import.h"
#include "importer/reaction.h"
#include "importer/units.h"
#include "importer/water.h"

namespace corvane::importer {

namespace {

namespace fs = std::filesystem;

// The one named status: corimport_command returns 0 and 1 as plain literals.
constexpr int kUsageError = 2;
constexpr std::string_view kVersion = "corimport 1.0\n";
// Shown by --help and repeated with every usage error, so a new option belongs here, in kHelp and
// in the option chain of corimport_command alike.
constexpr std::string_view kUsage =
    "Usage: corimport INPUT -o PROBLEMS [--units UNIT] [--charge-balance] [--solids A,B,...]\n"
    "                 [--all-solids] [--report full|intermediate|abbreviated] [--pe PE]\n"
    "                 [--ignore COLUMN,...] [--keep-going] [--table | --deck] [--db DIR]\n"
    "       corimport --help | --version\n";
constexpr std::string_view kHelp =
    "Makes a problem file for corvane (and briskel) of the water samples of INPUT: a\n"
    "laboratory table (CSV: one row per sample, one column per quantity, the unit in the\n"
    "heading, as in \"Ca (mg/L)\" or \"NO3 (mg/L as N)\") or an input deck of the peer\n"
    "program (its SOLUTION and SOLUTION_SPREAD blocks, with the EQUILIBRIUM_PHASES that\n"
    "react them). Every sample becomes one problem in mol/kg.\n"
    "\n"
    "  -o FILE           the problem file to write (replaced whole)\n"
    "  --units UNIT      unit of the table columns whose heading names none (mg/L, ug/L,\n"
    "                    mmol/L, umol/L, meq/L, mol/kg, ppm, ppb, ...)\n"
    "  --charge-balance  the pH from the charge balance (a given pH is the first guess)\n"
    "  --solids A,B      these solids may precipitate\n"
    "  --all-solids      every possible solid of the database may precipitate\n"
    "  --report LEVEL    report level of the problems: full (default), intermediate or\n"
    "                    abbreviated\n"
    "  --pe PE           pe of the samples that give none (an element of several valence\n"
    "                    states is then split by it; the peer's own default is 4)\n"
    "  --ignore A,B      table columns to leave out\n"
    "  --keep-going      write the sound samples even when others cannot be imported\n"
    "  --table, --deck   read INPUT as a table or as a deck (default: by its content)\n"
    "  --db DIR          database folder, used when the working directory does not hold\n"
    "                    all seven database files (default then: the installed database)\n"
    "  --help, --version\n"
    "\n"
    "Exit status: 0 when every sample became a problem, 1 when some could not (nothing is\n"
    "written then, unless --keep-going), 2 for a usage error (nothing is written).\n";

// Prints the message, the usage lines and the pointer to --help on the error output, then hands
// back the status, so that a failed check can report and leave in a single return statement.
int usage_error(common::Console& console, const std::string& message) {
    console.write_error("corimport: " + message + "\n" + std::string(kUsage) +
                        "Try 'corimport --help' for more information.\n");
    return kUsageError;
}

// Splits a comma-separated option value into its items. Blanks around an item are dropped, blanks
// inside it are kept, and empty items vanish: "A, B C,," gives "A" and "B C", and an empty string
// gives an empty list.
std::vector<std::string> list_of(const std::string& s) {
    std::vector<std::string> out;
    std::string item;
    // The comma added at the end closes the last item, so it needs no separate step after the
    // loop.
    for (char c : s + ",") {
        if (c == ',') {
            while (!item.empty() && item.back() == ' ') item.pop_back();
            if (!item.empty()) out.push_back(item);
            item.clear();
        } else if (!(c == ' ' && item.empty())) {
            item += c;
        }
    }
    return out;
}

// Tells whether two paths name one file. When both exist the file system decides, so a link to the
// input is recognised too; otherwise, as for an output not yet created, the resolved paths are
// compared.
bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
    return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}

// A deck holds a SOLUTION or SOLUTION_SPREAD keyword line.
bool looks_like_deck(std::string_view text) {
    // Only the first word of a line counts, so "solution" inside a title or a remark does not make
    // the text a deck. The search stops at the first match.
    for (const DeckLine& l : deck_lines(text)) {
        const std::vector<std::string> w = deck_words(l.text);
        if (w.empty()) continue;
        const std::string k = keyword_of(w[0]);
        if (k == "solution" || k == "solution_spread") return true;
    }
    return false;
}

// The command line as typed, before its values are checked. An empty string means the option was
// not given, so an option with an empty value counts as absent.
struct Options {
    std::string input, output, db, units, report, pe, solids, ignore;
    bool charge_balance = false, all_solids = false, keep_going = false, table = false, deck = false;
};

// Writes one heading per refused water with its reasons indented below. The title follows in
// brackets only when there is one and the source text does not already contain it.
void list_refused(common::Console& console, const std::vector<RefusedWater>& refused) {
    for (const RefusedWater& r : refused) {
        console.write_error("  " + r.source + (r.title.empty() || r.source.find(r.title) != std::string::npos ? "" : " (" + r.title + ")") + ":\n");
        for (const std::string& why : r.reasons) console.write_error("    " + why + "\n");
    }
}

}  // namespace

// Works in stages that each return on failure: options, paths, database, solids, reading,
// conversion to text, writing. The usage checks all come before the input is loaded, and the
// output is not replaced until every water has been turned into text or refused.
int corimport_command(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& installed_db,
                      common::Console& console) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves the loop index past it, so the
        // loop does not see it again. The value may begin with a dash, which lets "--pe -2"
        // through; it returns false when the option is the last argument.
        const auto value = [&](std::string& to) {
            if (i + 1 >= args.size()) return false;
            to = args[++i];
            return true;
        };
        // Answers without looking at the arguments that follow; an error in an earlier argument
        // has already ended the run.
        if (a == "--help" || a == "-h") {
            console.write(std::string(kUsage) + "\n" + std::string(kHelp));
            return 0;
        }
        if (a == "--version") {
            console.write(std::string(kVersion));
            return 0;
        }
        // Turns false only when an option that needs a value has none left to take. An option
        // given twice keeps its last value.
        bool ok = true;
        // The test for a leading dash must stay after all known options, since it rejects whatever
        // they did not match. A lone "-" is too short for it and is taken as the input name.
        if (a == "-o" || a == "--output") ok = value(o.output);
        else if (a == "--db") ok = value(o.db);
        else if (a == "--units") ok = value(o.units);
        else if (a == "--report") ok = value(o.report);
        else if (a == "--pe") ok = value(o.pe);
        else if (a == "--solids") ok = value(o.solids);
        else if (a == "--ignore") ok = value(o.ignore);
        else if (a == "--charge-balance") o.charge_balance = true;
        else if (a == "--all-solids") o.all_solids = true;
        else if (a == "--keep-going") o.keep_going = true;
        else if (a == "--table") o.table = true;
        else if (a == "--deck") o.deck = true;
        else if (a.size() > 1 && a[0] == '-') return usage_error(console, "unknown option " + a);
        else if (!o.input.empty()) return usage_error(console, "more than one input: " + a);
        else o.input = a;
        if (!ok) return usage_error(console, "option " + a + " needs a value");
    }
    if (o.input.empty()) return usage_error(console, "no input named");
    if (o.output.empty()) return usage_error(console, "no problem file named (-o PROBLEMS)");
    if (o.table && o.deck) return usage_error(console, "--table and --deck exclude each other");

    ImportOptions io;
    io.charge_balance = o.charge_balance;
    io.all_solids = o.all_solids;
    io.solids = list_of(o.solids);
    io.ignore = list_of(o.ignore);
    // Checked here so that a wrong unit ends the run as one usage error before the input is
    // opened.
    if (!o.units.empty() && !unit(o.units))
        return usage_error(console, "--units " + o.units + " is no unit (" + unit_list() + ")");
    io.units = o.units;
    // Without --report, io.report keeps the default that ImportOptions gives it; the level names
    // are matched exactly, in lower case.
    if (!o.report.empty()) {
        if (o.report == "full") io.report = ReportLevel::full;
        else if (o.report == "intermediate") io.report = ReportLevel::intermediate;
        else if (o.report == "abbreviated") io.report = ReportLevel::abbreviated;
        else return usage_error(console, "--report is full, intermediate or abbreviated, not " + o.report);
    }
    if (!o.pe.empty()) {
        const auto pe = number(o.pe);
        if (!pe) return usage_error(console, "--pe needs a number: " + o.pe);
        io.pe = *pe;
    }

    // Joining with cwd leaves an absolute name as it is and places a relative one under cwd.
    const fs::path input = (cwd / o.input).lexically_normal();
    const fs::path output = (cwd / o.output).lexically_normal();
    // With an error code passed in, the file tests answer false for a path that cannot be examined
    // instead of throwing.
    std::error_code ec;
    if (!fs::is_regular_file(input, ec)) return usage_error(console, "no input file " + o.input);
    if (same_file(input, output)) return usage_error(console, "the problem file would replace the input " + o.output);
    if (fs::is_directory(output, ec)) return usage_error(console, "the problem file is a folder: " + o.output);
    // An empty parent means a bare file name in the current folder, which needs no check.
    if (!output.parent_path().empty() && !fs::is_directory(output.parent_path(), ec))
        return usage_error(console, "no folder for the problem file " + o.output);
    // Judged by the file name alone, so such a name is refused in whatever folder the output lies.
    if (common::is_database_file_name(output.filename().string()))
        return usage_error(console, "the problem file would be named as a database file: " + o.output);

    // The database folder as corvane chooses it: the working directory when it holds all
    // seven files, else --db, else the installed suite's.
    std::optional<Database> db;
    // The optional lets the database be built inside the try block and used after it. A
    // DatabaseError becomes a usage error with its own text.
    try {
        db.emplace(Database::locate(o.db.empty() ? fs::path() : (cwd / o.db).lexically_normal(), installed_db, cwd));
    } catch (const DatabaseError& e) {
        return usage_error(console, e.what());
    }
    // These names can be checked only now, because the check needs the database. A gas is refused
    // even when the database has a phase of that name.
    for (const std::string& solid : io.solids)
        if (!phase(*db, solid) || is_gas_name(solid)) return usage_error(console, "--solids: " + solid + " is no mineral of corvane's database");

    std::string text;
    if (!common::load_file(input, text)) return usage_error(console, "the input " + o.input + " cannot be read");
    io.source_name = input.filename().string();
    // --deck settles it, --table rules a deck out, and the content is examined only when neither
    // is given.
    const bool deck = o.deck || (!o.table && looks_like_deck(text));
    // Not const, because waters that fail in the text step below are added to its refused list.
    Imported in = deck ? from_phreeqc(*db, text, io) : read_table(*db, text, io);

    const std::string what = deck ? "block" : "sample";
    for (const std::string& n : in.notes) console.write_error("corimport: note: " + n + "\n");
    // Errors of the input as a whole end the run with status 1 even under --keep-going, which
    // covers only single refused waters.
    if (!in.errors.empty()) {
        for (const std::string& e : in.errors) console.write_error("corimport: " + o.input + ": " + e + "\n");
        console.write_error("corimport: nothing written\n");
        return 1;
    }
    // The problems as the file holds them; one it cannot hold is refused too.
    std::vector<std::string> texts;
    std::size_t written = 0;
    // Each water adds exactly one entry to texts: its problem text, or an empty one if
    // problem_file_text throws. The empty entry yields no records when the file is written.
    for (ImportedWater& w : in.waters) {
        try {
            texts.push_back(problem_file_text(*db, w.problem));
            // When the second title ends in three dots, the notes of the water are printed in full
            // on the error output, joined as "first; second".
            if (w.problem.title2.size() >= 3 && w.problem.title2.compare(w.problem.title2.size() - 3, 3, "...") == 0) {
                std::string all;
                for (const std::string& n : w.notes) all += (all.empty() ? "" : "; ") + n;
                console.write_error("corimport: note: " + w.source + ": " + all + "\n");
            }
            ++written;
        } catch (const ProblemError& e) {
            texts.emplace_back();
            in.refused.push_back(RefusedWater{w.source, w.problem.title, {e.what()}});
        }
    }
    // Counts the waters refused by the reader as well as those refused above. With five waters
    // read, one refused by the reader and one of the five failing here, written is 4, refused is 2
    // and the total is 6.
    const std::size_t total = written + in.refused.size();
    if (!in.refused.empty()) {
        console.write_error("corimport: " + std::to_string(in.refused.size()) + " of " + std::to_string(total) + " " + what +
                            "s cannot be imported:\n");
        list_refused(console, in.refused);
        // Past this point a non-empty refused list means --keep-going was given, which the final
        // status relies on.
        if (!o.keep_going) {
            console.write_error("corimport: nothing written (--keep-going writes the " + std::to_string(written) +
                                " that can)\n");
            return 1;
        }
    }
    common::ReplacedFile file;
    // Passes each text on line by line without its newlines. The loop relies on every non-empty
    // text ending in a newline: "a\nb\n" gives the records "a" and "b", after which from is 4, the
    // size, and the loop ends.
    const bool saved = file.replace(output, "\n", [&](fio::RecordSink& out) {
        for (const std::string& t : texts) {
            std::size_t from = 0;
            while (from < t.size()) {
                const std::size_t end = t.find('\n', from);
                out.put_record(std::string_view(t).substr(from, end - from));
                from = end + 1;
            }
        }
    });
    file.release();
    if (!saved) {
        console.write_error("corimport: the problem file " + o.output + " cannot be written: " +
                            common::failure_text(file.error()) + "\n");
        return 1;
    }
    console.write(std::to_string(written) + " problem" + (written == 1 ? "" : "s") + " written to " + o.output + "\n");
    // A run under --keep-going that left waters out still returns 1, so a calling script can tell
    // it from a complete import.
    return in.refused.empty() ? 0 : 1;
}

}  // namespace corvane::importer
