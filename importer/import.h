// Waters brought in from outside: a laboratory table (CSV, one row per sample) or the
// SOLUTION blocks of the peer program's input decks become problems in mol/kg, with a
// second title line that says what the import did (what was left out as below detection or
// without a value, how an element of several valence states was taken). What a source
// holds that the model cannot express is named, with the sample or block it concerns.
//
//   corvane::Database db("build/db");
//   corvane::Imported in = corvane::read_table(db, csv_text, {});
//   for (const corvane::ImportedWater& w : in.waters) corvane::solve(db, w.problem);
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/corvane.h"

namespace corvane {

struct ImportOptions {
    std::string units;                 // unit of the table columns whose heading names none
    bool charge_balance = false;       // the pH from the charge balance (a given pH is the guess)
    std::vector<std::string> solids;   // solids that may precipitate, by name
    bool all_solids = false;           // every possible solid of the database may precipitate
    ReportLevel report = ReportLevel::full;  // of the problems written
    std::optional<double> pe;          // the pe of the waters that give none
    std::vector<std::string> ignore;   // table columns left out, by their name
    std::string source_name;           // the file's name, for messages
};

struct ImportedWater {
    Problem problem;
    std::string source;              // where it comes from: "row 4", "SOLUTION 2 at line 12"
    std::vector<std::string> notes;  // what the import did; the second title line holds what fits
};

struct RefusedWater {
    std::string source;
    std::string title;
    std::vector<std::string> reasons;
};

struct Imported {
    std::vector<ImportedWater> waters;   // in the order of the source
    std::vector<RefusedWater> refused;   // samples or blocks that cannot become problems
    std::vector<std::string> errors;     // errors of the source as a whole: nothing of it is taken
    std::vector<std::string> notes;      // what the source holds that concerns no one water
    bool ok() const { return errors.empty() && refused.empty(); }
};

// A table: comma-, semicolon- or tab-separated, a heading line naming the quantities (with
// their units: "Ca (mg/L)", "NO3 (mg/L as N)", "Alkalinity (mg/L as CaCO3)"), optionally a
// line of units under it, then one row per sample.
Imported read_table(const Database& db, std::string_view text, const ImportOptions& options = {});
Imported read_table_file(const Database& db, const std::filesystem::path& path, ImportOptions options = {});

// The SOLUTION and SOLUTION_SPREAD blocks of an input deck of the peer program, with the
// EQUILIBRIUM_PHASES that react them.
Imported from_phreeqc(const Database& db, std::string_view text, const ImportOptions& options = {});

}  // namespace corvane
