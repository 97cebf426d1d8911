// The corvane program as a procedure, so that a test can run it headless.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/console.h"

namespace model {

// Runs the whole program in the working directory `dir`. Returns 0 when the run ended
// without an error (or the user chose X at the first prompt), non-zero when an error was
// reported or a database file is missing or damaged.
// `after_report`, when given, sees the model state of every converged problem (or sweep)
// right after its report is written; the problems are then solved one after another.
// Otherwise they are solved side by side (default_threads()), with the same
// report, import file, result table and screen.
struct Model;
int CORVANE(const std::filesystem::path& dir, common::Console& console, common::Clock& clock,
            const std::function<void(const Model&)>& after_report = {});

// The seven database files of the folder m.io.db_dir checked in order and read into m.io,
// as corvane reads them at start-up; false when one is missing or damaged (its message is
// on m.io.screen).
bool load_database(Model& m);

// The files of a run named on the command line: no dialogue.
struct RunFiles {
    std::filesystem::path db_dir;   // folder of the seven database files
    std::string db_note;            // names that folder in PART 1 of the report
    std::filesystem::path problem;  // problem file
    std::filesystem::path report;   // report, created or replaced; the import file a problem names goes beside it
    std::filesystem::path table;    // result table, created or replaced; empty for none
    std::filesystem::path table_wide;  // result table in wide form, created or replaced; empty for none
    bool quiet = false;             // no status screen
    int threads = 0;                // problems solved side by side; 0: default_threads()
    bool workers_at_once = false;   // every worker started as soon as problems are found ahead,
                                    // not as the work ahead is worth (tests of the side-by-side run)
};
// Runs the program on the named files; the exit status as above.
int CORVANE(const RunFiles& files, common::Console& console, common::Clock& clock,
            const std::function<void(const Model&)>& after_report = {});

// The PART 1 note naming a database folder: its path and how it was chosen, e.g.
// "/data/db (--db)".
std::string database_note(const std::filesystem::path& dir, std::string_view chosen);

// The seven files of a database folder that corvane reads, in the order it checks them.
inline constexpr const char* kDatabaseFiles[] = {"THERMO.UNF",  "COMP.DBS",   "TYPE6.UNF", "ALK.DBS",
                                                 "COMPLIG.DBS", "ANALYT.DBS", "ERROR.DBS"};

// A folder searched for the database, and how it was chosen ("working directory", "--db",
// "installed"), which PART 1 of the report says.
struct DatabaseFolder {
    std::filesystem::path dir;
    std::string chosen;
};
// True when the folder holds all seven database files (letter case aside).
bool has_database(const std::filesystem::path& dir);
// Why none of the folders searched will do: the seven files, then each folder in the
// order searched with what it lacks, a line each.
std::string no_database_found(const std::vector<DatabaseFolder>& searched);

// The command line of corvane (the arguments after the program name), run in the working
// directory `cwd`; `installed_db` is the database folder of an installed suite (empty when
// there is none). Without arguments it is the dialogue run. A usage error (an unknown
// option, a missing file, a report that would replace an input) writes its message and
// returns 2 before any file is written.
int corvane_command(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                    const std::filesystem::path& installed_db, common::Console& console,
                    common::Clock& clock);

}  // namespace model
