// The database folder as the command line chooses it: the working folder when it holds
// all seven files, else the folder given, else the installed one; a folder given that is
// none, or no folder with all seven, is an error that names what was searched.
#include "table_check.h"

namespace {

using apitest::DatabaseTest;
using apitest::fs::path;

class DatabaseFolder : public DatabaseTest {};

// A folder with the seven files of the built database (by links), or with all but ERROR.DBS.
void fill(const path& dir, bool complete) {
    apitest::fs::create_directories(dir);
    for (const char* name : {"THERMO.UNF", "TYPE6.UNF", "COMP.DBS", "COMPLIG.DBS", "ALK.DBS", "ANALYT.DBS", "ERROR.DBS"})
        if (complete || std::string(name) != "ERROR.DBS")
            apitest::fs::create_symlink(path(DATABASE_DIR) / name, dir / name);
}

TEST_F(DatabaseFolder, TheFolderRulesOfTheCommandLine) {
    apitest::TempDir t;
    fill(t / "full", true);
    fill(t / "part", false);
    apitest::fs::create_directories(t / "empty");
    struct Case {
        const char* working;
        const char* given;
        const char* installed;
        const char* chosen;  // nullptr: an error
    };
    const Case cases[] = {
        {"full", "part", "part", "full"},    // the working folder first, whatever is given
        {"empty", "full", "part", "full"},   // then the folder given
        {"empty", "", "full", "full"},       // then the installed one
        {"part", "", "full", "full"},
        {"empty", "part", "full", nullptr},  // a folder given is not passed over for the installed one
        {"empty", "", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.working) + " / " + c.given + " / " + c.installed);
        const path given = *c.given ? t / c.given : path();
        const path installed = *c.installed ? t / c.installed : path();
        if (c.chosen) {
            EXPECT_EQ(corvane::Database::locate(given, installed, t / c.working), t / c.chosen);
            continue;
        }
        EXPECT_THROW(corvane::Database::locate(given, installed, t / c.working), corvane::DatabaseError);
    }
    // A relative folder given is taken from the working folder.
    EXPECT_EQ(corvane::Database::locate("../full", {}, t / "empty"), t / "full");
}

TEST_F(DatabaseFolder, TheMessageNamesEachFolderSearched) {
    apitest::TempDir t;
    fill(t / "part", false);
    apitest::fs::create_directories(t / "empty");
    try {
        corvane::Database::locate({}, t / "part", t / "empty");
        FAIL() << "no error";
    } catch (const corvane::DatabaseError& e) {
        const std::string m = e.what();
        EXPECT_EQ(m.rfind("no database found. These folders were searched, in this order", 0), 0u) << m;
        EXPECT_NE(m.find("  " + (t / "empty").string() + " (working directory): none of them\n"), std::string::npos) << m;
        EXPECT_NE(m.find("  " + (t / "part").string() + " (installed): lacks ERROR.DBS\n"), std::string::npos) << m;
    }
    try {
        corvane::Database::locate("nowhere", {}, t / "empty");
        FAIL() << "no error";
    } catch (const corvane::DatabaseError& e) {
        EXPECT_EQ(std::string(e.what()), "no database folder nowhere");
    }
}

}  // namespace
