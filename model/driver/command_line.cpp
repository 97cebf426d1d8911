// The command line of corvane:
//   1. no arguments: the dialogue run in the working directory;
//   2. the options, left to right: --help and --version answer at once, an unknown option
//      or a missing option value is a usage error;
//   3. PROBLEM must be an existing file; REPORT defaults to PROBLEM with the extension
//      .OUT; neither the report nor a table may be the problem file, another of them or
//      a database file, and their folders must exist;
//   4. the database folder: the working directory when it holds all seven files, else the
//      --db folder, else the installed one; when none of those searched holds them all, a
//      usage error names each with the files it lacks;
//   5. the run on the named files.
// A usage error writes its message and the usage line to the error output and returns 2
// before any file is opened for writing.
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"
#include "common/line_stream.h"
#include "model/driver/driver.h"
#include "model/ops.h"

namespace model {

namespace {

namespace fs = std::filesystem;

constexpr int kUsageError = 2;
constexpr int kMaxThreads = 1024;  // more threads than any machine has cores
constexpr std::string_view kVersion = "corvane 3.11\n";
constexpr std::string_view kUsage =
    "Usage: corvane PROBLEM [REPORT] [--db DIR] [--table FILE] [--table-wide FILE]\n"
    "               [--threads N] [--quiet]\n"
    "       corvane --help | --version\n";
constexpr std::string_view kHelp =
    "Runs the equilibrium model on every problem of the problem file PROBLEM and writes the\n"
    "report to REPORT (default: PROBLEM with the extension .OUT, in the same folder). A\n"
    "spreadsheet import file that a problem names is written beside the report.\n"
    "Started without arguments, corvane asks for the two file names instead.\n"
    "\n"
    "  --db DIR      database folder, used when the working directory does not hold all\n"
    "                seven database files (default then: the installed database)\n"
    "  --table FILE  also write the results as a tab-separated table (one row per value)\n"
    "  --table-wide FILE  the same values in a table of one row per problem or sweep and\n"
    "                one column per quantity and name\n"
    "  --threads N   solve up to N problems side by side (default: two fewer than the\n"
    "                machine has cores); the output is the same for every N\n"
    "  --quiet       show no status screen\n"
    "  --help        show this text\n"
    "  --version     show the version\n"
    "\n"
    "Exit status: 0 for a run without errors, 1 when an error was reported, 2 for a\n"
    "usage error (nothing is written then), 130 when interrupted (Ctrl-C: the report\n"
    "holds every problem before the interrupt, complete).\n";

struct Options {
    std::vector<std::string> files;  // PROBLEM and REPORT as given
    std::string db, table, table_wide, threads;  // option values as given
    bool quiet = false;
};

int usage_error(common::Console& console, const std::string& message) {
    console.write_error("corvane: " + message + "\n" + std::string(kUsage) +
                        "Try 'corvane --help' for more information.\n");
    return kUsageError;
}

// An option's value, from "--name=value" or the next argument; false when there is none.
bool option_value(const std::vector<std::string>& args, std::size_t& i, std::string_view name,
                  std::string& value, bool& matched) {
    const std::string& a = args[i];
    matched = false;
    if (a == name) {
        matched = true;
        if (i + 1 >= args.size()) return false;
        value = args[++i];
        return true;
    }
    if (a.size() > name.size() && a.compare(0, name.size(), name) == 0 && a[name.size()] == '=') {
        matched = true;
        value = a.substr(name.size() + 1);
        return !value.empty();
    }
    return true;
}

// The value of --threads: a whole number of threads from 1 to kMaxThreads.
bool thread_count(const std::string& text, int& n) {
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    n = std::stoi(text);
    return n >= 1 && n <= kMaxThreads;
}

// The usage error of a run without a database: the folders searched, in order, and how
// to name the right one.
std::string no_database(const std::vector<DatabaseFolder>& searched, bool db_named) {
    const std::string hint =
        db_named ? "The folder named with --db must hold all seven.\n" : "Name the database folder with --db DIR.\n";
    return no_database_found(searched) + hint + "A build of the suite has them in build/db, an installed suite in share/corvane.";
}

// The same file, by any path to it; for a file that does not exist yet, the same place.
bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
    return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}

bool is_database_file(const fs::path& p, const fs::path& db_dir) {
    for (const char* name : kDatabaseFiles) {
        const auto f = common::find_file(db_dir, name);
        if (f && same_file(p, *f)) return true;
    }
    return false;
}

// The folder an output file goes into exists (the working directory for a bare name).
bool folder_exists(const fs::path& p) {
    std::error_code ec;
    const fs::path folder = p.parent_path();
    return folder.empty() || fs::is_directory(folder, ec);
}

// The number of the first problem of the file whose import file is `output`, when that
// file holds something already (0 when none is): opening the output would empty the rows
// gathered there, and the problem would then be refused. The import file of a problem
// named on the command line is looked for beside the report.
int problem_importing_into(const RunFiles& run, const fs::path& output) {
    std::error_code ec;
    if (output.empty() || fs::file_size(output, ec) == 0 || ec) return 0;
    common::LineStream file;
    if (!file.open(run.problem)) return 0;  // the run itself says why
    common::StreamCursor at(file);
    const fs::path folder = run.report.parent_path().empty() ? fs::path(".") : run.report.parent_path();
    common::Text<12> name;
    for (int n = 1; problem_extent(at, &name) == Extent::problem; ++n) {
        file.release_before(at.position() + 1);
        if (name.is_blank()) continue;
        const auto path = common::find_file(folder, name.trimmed());
        if (path && same_file(*path, output)) return n;
    }
    return 0;
}

}  // namespace

int corvane_command(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& installed_db,
                    common::Console& console, common::Clock& clock) {
    if (args.empty()) return CORVANE(cwd, console, clock);

    Options o;
    bool only_files = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (only_files || a.empty() || a[0] != '-' || a == "-") {
            o.files.push_back(a);
            continue;
        }
        if (a == "--") {
            only_files = true;
        } else if (a == "--help" || a == "-h") {
            console.write(std::string(kUsage) + "\n" + std::string(kHelp));
            return 0;
        } else if (a == "--version") {
            console.write(std::string(kVersion));
            return 0;
        } else if (a == "--quiet" || a == "-q") {
            o.quiet = true;
        } else {
            bool matched = false;
            for (auto [name, value] : {std::pair<std::string_view, std::string*>{"--db", &o.db},
                                       std::pair<std::string_view, std::string*>{"--table", &o.table},
                                       std::pair<std::string_view, std::string*>{"--table-wide", &o.table_wide},
                                       std::pair<std::string_view, std::string*>{"--threads", &o.threads}}) {
                if (!option_value(args, i, name, *value, matched))
                    return usage_error(console, "option " + std::string(name) + " needs a value");
                if (matched) break;
            }
            if (!matched) return usage_error(console, "unknown option " + a);
        }
    }
    if (o.files.empty()) return usage_error(console, "no problem file named");
    if (o.files.size() > 2) return usage_error(console, "too many file names: " + o.files[2]);

    // Relative names are taken from the working directory.
    auto at_cwd = [&](const std::string& name) { return (cwd / fs::path(name)).lexically_normal(); };
    RunFiles run;
    run.quiet = o.quiet;
    if (!o.threads.empty() && !thread_count(o.threads, run.threads))
        return usage_error(console, "--threads needs a whole number from 1 to " + std::to_string(kMaxThreads) +
                                        ": " + o.threads);
    run.problem = at_cwd(o.files[0]);
    std::error_code ec;
    if (!fs::is_regular_file(run.problem, ec)) return usage_error(console, "no problem file " + o.files[0]);
    run.report = o.files.size() > 1 ? at_cwd(o.files[1]) : fs::path(run.problem).replace_extension(".OUT");
    if (!o.table.empty()) run.table = at_cwd(o.table);
    if (!o.table_wide.empty()) run.table_wide = at_cwd(o.table_wide);

    std::vector<DatabaseFolder> searched = {{cwd, "working directory"}};
    if (!o.db.empty()) searched.push_back({at_cwd(o.db), "--db"});
    else if (!installed_db.empty()) searched.push_back({installed_db, "installed"});
    for (const DatabaseFolder& f : searched) {
        if (f.chosen == "--db" && !fs::is_directory(f.dir, ec)) return usage_error(console, "no database folder " + o.db);
        if (!has_database(f.dir)) continue;
        run.db_dir = f.dir;
        run.db_note = database_note(f.dir, f.chosen);
        break;
    }
    if (run.db_dir.empty()) return usage_error(console, no_database(searched, !o.db.empty()));

    struct Output {
        const fs::path& path;
        const char* what;
    };
    const Output outputs[] = {{run.report, "report"}, {run.table, "table"}, {run.table_wide, "wide table"}};
    for (const Output& out : outputs) {
        if (out.path.empty()) continue;
        const std::string shown = out.path.string();
        if (same_file(out.path, run.problem))
            return usage_error(console, std::string("the ") + out.what + " would replace the problem file " + shown);
        if (is_database_file(out.path, run.db_dir))
            return usage_error(console, std::string("the ") + out.what + " would replace the database file " + shown);
        if (fs::is_directory(out.path, ec))
            return usage_error(console, std::string("the ") + out.what + " is a folder: " + shown);
        if (!folder_exists(out.path)) return usage_error(console, "no folder for the " + std::string(out.what) + " " + shown);
    }
    for (std::size_t a = 0; a < std::size(outputs); ++a)
        for (std::size_t b = a + 1; b < std::size(outputs); ++b)
            if (!outputs[a].path.empty() && !outputs[b].path.empty() && same_file(outputs[a].path, outputs[b].path))
                return usage_error(console, std::string("the ") + outputs[b].what + " and the " + outputs[a].what +
                                                " are the same file " + outputs[b].path.string());
    for (const Output& out : outputs)
        if (const int n = problem_importing_into(run, out.path))
            return usage_error(console, std::string("the ") + out.what + " would empty the import file of problem " +
                                            std::to_string(n) + ": " + out.path.string());
    return CORVANE(run, console, clock);
}

}  // namespace model
