// The database folder of a run, chosen among the folders searched in order:
//   1. a folder will do when it holds all seven database files (letter case aside);
//   2. when none does, the message names the seven files and then each folder searched,
//      with how it was chosen and what it lacks.
#include <system_error>

#include "common/files.h"
#include "model/driver/driver.h"

namespace model {

namespace {

namespace fs = std::filesystem;

// The names of the database files, or of those that `dir` lacks, as a list.
std::string database_files(const fs::path* lacking_in = nullptr) {
    std::string list;
    for (const char* name : kDatabaseFiles)
        if (!lacking_in || !common::find_file(*lacking_in, name)) list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

// What a folder searched for the database lacks, for a message.
std::string lacking(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return "no such folder";
    const std::string missing = database_files(&dir);
    return missing == database_files() ? "none of them" : "lacks " + missing;
}

}  // namespace

bool has_database(const fs::path& dir) {
    for (const char* name : kDatabaseFiles)
        if (!common::find_file(dir, name)) return false;
    return true;
}

std::string no_database_found(const std::vector<DatabaseFolder>& searched) {
    std::string s = "no database found. These folders were searched, in this order, for the seven database\nfiles (" +
                    database_files() + "):\n";
    for (const DatabaseFolder& f : searched) s += "  " + database_note(f.dir, f.chosen) + ": " + lacking(f.dir) + "\n";
    return s;
}

}  // namespace model
