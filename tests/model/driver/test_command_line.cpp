// The command line: usage errors that write nothing, help and version, the report beside
// the problem, the order in which the database folder is chosen, a quiet run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/files.h"
#include "fixtures.h"
#include "model/driver/driver.h"
#include "screen_emulator.h"

namespace {

namespace fs = std::filesystem;

const std::string kBasic = fixtures::read("basic.dat");

// A scratch tree: work/ is the working directory, data/ holds a problem, db/ and share/
// may hold a database.
struct Tree {
    // Declared first because the paths below are built from root.path(), and members are
    // initialised in the order of their declaration.
    fixtures::TempDir root;
    common::FixedClock clock{common::DateTime{2026, 3, 14, 9, 26, 53, 58}};
    common::ScriptedConsole console;
    fs::path work = root.path() / "work", data = root.path() / "data";
    fs::path db = root.path() / "db", share = root.path() / "share";
    Tree() {
        // db and share start out empty and work holds no database either: a test that expects a
        // run to succeed has to write the seven files somewhere first.
        for (const fs::path& p : {work, data, db, share}) fs::create_directories(p);
        put(data / "prob.dat", kBasic);
    }
    static void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    static std::string get(const fs::path& p) {
        std::string s;
        common::load_file(p, s);
        return s;
    }
    // Relative names in args count from work, which is handed over as a parameter; the working
    // directory of the test process is not changed. So "../data/prob.dat" reaches the problem
    // written by the constructor. An empty `installed` stands for no installed folder.
    int run(const std::vector<std::string>& args, const fs::path& installed = {}) {
        return model::corvane_command(args, work, installed, console, clock);
    }
    // Every file of the tree with its content.
    std::map<std::string, std::string> files() const {
        // Two such maps are equal only if no file was added, removed or altered between them.
        // Folders are not entered, so a new empty folder would go unnoticed.
        std::map<std::string, std::string> all;
        for (const auto& e : fs::recursive_directory_iterator(root.path()))
            if (e.is_regular_file()) all[e.path().string()] = get(e.path());
        return all;
    }
};

TEST(CommandLine, UsageErrorsWriteNothing) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"../data/prob.dat", "-x"}, "unknown option -x"},
        {{"../data/prob.dat", "--db"}, "option --db needs a value"},
        {{"../data/prob.dat", "--table="}, "option --table needs a value"},
        {{"--quiet"}, "no problem file named"},
        {{"../data/none.dat"}, "no problem file ../data/none.dat"},
        {{"../data"}, "no problem file ../data"},
        {{"a", "b", "c"}, "too many file names: c"},
        {{"../data/prob.dat", "../data/./prob.dat"}, "the report would replace the problem file"},
        {{"../data/prob.dat", "out.txt", "--table", "../data/prob.dat"}, "the table would replace the problem file"},
        {{"../data/prob.dat", "COMP.DBS"}, "the report would replace the database file"},
        {{"../data/prob.dat", "out.txt", "--table", "./out.txt"}, "the table and the report are the same file"},
        {{"../data/prob.dat", "out.txt", "--table-wide", "../data/prob.dat"}, "the wide table would replace the problem file"},
        {{"../data/prob.dat", "out.txt", "--table", "t.tsv", "--table-wide=./t.tsv"},
         "the wide table and the table are the same file"},
        {{"../data/prob.dat", "out.txt", "--table-wide"}, "option --table-wide needs a value"},
        {{"../data/prob.dat", "nofolder/out.txt"}, "no folder for the report"},
        {{"../data/prob.dat", "../data"}, "the report is a folder"},
        {{"../data/prob.dat", "--db", "../nodb"}, "no database folder ../nodb"},
        {{"../data/prob.dat", "--threads", "0"}, "--threads needs a whole number from 1 to 1024: 0"},
        {{"../data/prob.dat", "--threads=two"}, "--threads needs a whole number from 1 to 1024: two"},
        {{"../data/prob.dat", "--threads", "-3"}, "--threads needs a whole number from 1 to 1024: -3"},
        {{"../data/prob.dat", "--threads"}, "option --threads needs a value"},
    };
    for (const Case& c : cases) {
        Tree t;
        fixtures::write_database(t.work);
        if (std::string(c.message).find("database folder") != std::string::npos) fs::remove(t.work / "ALK.DBS");
        t.put(t.work / "out.txt", "an earlier report\n");
        const auto before = t.files();
        EXPECT_EQ(t.run(c.args), 2) << c.message;
        EXPECT_NE(t.console.errors.find(std::string("corvane: ") + c.message), std::string::npos)
            << t.console.errors;
        EXPECT_NE(t.console.errors.find("Usage: corvane PROBLEM [REPORT]"), std::string::npos);
        EXPECT_TRUE(t.console.output.empty()) << c.message;
        EXPECT_EQ(t.files(), before) << c.message;
    }
}

// A report or table named as the import file of a problem of the run would empty the
// rows gathered there before the problem is refused for it: the run does not start.
TEST(CommandLine, AnOutputThatIsAProblemsImportFileIsRefused) {
    const std::string importing =
        fixtures::with_line(kBasic, 4, "0 0 0 0 0 0 0 0 2 0 0 1 0\nSHEET.PRN        150");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"../data/two.dat", "SHEET.PRN"}, "the report would empty the import file of problem 2: "},
        {{"../data/two.dat", "out.txt", "--table", "SHEET.PRN"}, "the table would empty the import file of problem 2: "},
        {{"../data/two.dat", "out.txt", "--table-wide", "SHEET.PRN"},
         "the wide table would empty the import file of problem 2: "},
    };
    for (const Case& c : cases) {
        Tree t;
        fixtures::write_database(t.work);
        t.put(t.data / "two.dat", kBasic + importing);
        t.put(t.work / "SHEET.PRN", "rows of earlier runs\r\n");
        const auto before = t.files();
        EXPECT_EQ(t.run(c.args), 2) << c.message;
        EXPECT_NE(t.console.errors.find(std::string("corvane: ") + c.message), std::string::npos) << t.console.errors;
        EXPECT_EQ(t.files(), before) << c.message;
    }
    // An import file that is still empty loses nothing: the run goes on (and the problem
    // is refused for it, as every problem whose import file is one of the run's files).
    Tree t;
    fixtures::write_database(t.work);
    t.put(t.data / "two.dat", kBasic + importing);
    EXPECT_EQ(t.run({"../data/two.dat", "out.txt", "--table", "SHEET.PRN"}), 1) << t.console.errors;
}

TEST(CommandLine, HelpAndVersionWriteNoFile) {
    for (const char* option : {"--help", "-h", "--version"}) {
        Tree t;
        fixtures::write_database(t.work);
        // This is the default report name for prob.dat, so a run started in spite of the option
        // would overwrite it and change the file map.
        t.put(t.data / "prob.OUT", "an earlier report\n");
        const auto before = t.files();
        // The problem name before the option and the unknown option after it make no difference:
        // help and version still end with 0 and leave the error text empty.
        EXPECT_EQ(t.run({"../data/prob.dat", option, "--bogus"}), 0) << option;
        EXPECT_EQ(t.files(), before) << option;
        EXPECT_TRUE(t.console.errors.empty());
        const bool version = std::string(option) == "--version";
        // Position 0 means that the output begins with this text, with no screen sequence ahead of
        // it.
        EXPECT_EQ(t.console.output.find(version ? "corvane 3.11" : "Usage: corvane"), 0u) << t.console.output;
    }
}

// The report goes beside the problem as <name>.OUT unless it is named; the screen shows
// the start-up box and the names, and no question is asked.
TEST(CommandLine, RunsTheProblemWithoutAQuestion) {
    Tree t;
    fixtures::write_database(t.work);
    EXPECT_EQ(t.run({"../data/prob.dat"}), 0) << t.console.errors;
    const std::string report = Tree::get(t.data / "prob.OUT");
    EXPECT_NE(report.find("\r\n ______________________________ PART 1 of OUTPUT FILE ___"), std::string::npos);
    EXPECT_NE(report.find("\r\n  Database folder: " + t.work.string() + " (working directory)\r\n"),
              std::string::npos);
    screen::Emulator s;
    // The whole output is fed at once, so the grid holds just the final screen. The banner and the
    // file names, which appear earlier, are therefore sought in the raw output.
    s.feed(t.console.output);
    EXPECT_NE(t.console.output.find("CORVANE Version 3.11"), std::string::npos);
    EXPECT_NE(t.console.output.find(" INPUT: prob.dat              <--  FILES  -->              OUTPUT: prob.OUT    "),
              std::string::npos);
    // Both file name prompts of the dialogue begin with these characters.
    EXPECT_EQ(t.console.output.find("<- Type"), std::string::npos);
    EXPECT_TRUE(screen::shows(s, 12, 23, "CORVANE EXECUTION COMPLETED NORMALLY"));

    Tree named;
    fixtures::write_database(named.work);
    // A report named without a folder goes to work, even though the problem is given by its full
    // path in data.
    EXPECT_EQ(named.run({"--quiet", named.data.string() + "/prob.dat", "sub.out"}), 0);
    EXPECT_TRUE(fs::exists(named.work / "sub.out"));
    EXPECT_FALSE(fs::exists(named.data / "prob.OUT"));
    EXPECT_TRUE(named.console.output.empty());  // quiet: no screen at all
}

// The working directory wins when it holds all seven files, then --db, then the
// installed folder; with none of them the run is a usage error and nothing is written.
TEST(CommandLine, ChoosesTheDatabaseFolder) {
    struct Case {
        bool in_work, in_db, in_share, db_option;
        const char* used;  // expected PART 1 note, or nullptr for a failed start
    };
    const Case cases[] = {
        {true, true, true, true, "work (working directory)"},
        {false, true, true, true, "db (--db)"},
        {false, false, true, true, nullptr},  // an explicit --db without the files
        {false, true, true, false, "share (installed)"},
        {false, false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        Tree t;
        if (c.in_work) fixtures::write_database(t.work);
        else t.put(t.work / "COMP.DBS", fixtures::read("COMP.DBS"));  // six files missing
        if (c.in_db) fixtures::write_database(t.db);
        if (c.in_share) fixtures::write_database(t.share);
        std::vector<std::string> args = {"../data/prob.dat", "--quiet"};
        if (c.db_option) args.insert(args.end(), {"--db", "../db"});
        const int status = t.run(args, t.share);
        if (!c.used) {
            EXPECT_EQ(status, 2);
            EXPECT_NE(t.console.errors.find("corvane: no database found."), std::string::npos) << t.console.errors;
            EXPECT_TRUE(t.console.output.empty());
            EXPECT_FALSE(fs::exists(t.data / "prob.OUT"));
            continue;
        }
        EXPECT_EQ(status, 0) << c.used;
        const std::string report = Tree::get(t.data / "prob.OUT");
        const std::string note = "  Database folder: " + (t.root.path() / c.used).string() + "\r\n";
        EXPECT_NE(report.find(note), std::string::npos) << c.used;
    }
}

// Without a database the message names every folder searched, in the order searched,
// with what it lacks, and says how to name the right one: exit status 2, nothing written.
TEST(CommandLine, NoDatabaseNamesTheFoldersSearched) {
    const std::string all = "THERMO.UNF, COMP.DBS, TYPE6.UNF, ALK.DBS, COMPLIG.DBS, ANALYT.DBS, ERROR.DBS";
    struct Case {
        const char* what;
        std::vector<std::string> options;
        bool installed_known, installed_made;
        std::vector<std::string> lines;  // after the list of files; {work}, {db}, {share} for the folders
    };
    const Case cases[] = {
        {"installed folder without the files", {}, true, true,
         {"  {work} (working directory): lacks THERMO.UNF, TYPE6.UNF, ALK.DBS, COMPLIG.DBS, ANALYT.DBS, ERROR.DBS\n",
          "  {share} (installed): none of them\n", "Name the database folder with --db DIR.\n"}},
        {"no installed folder", {}, true, false,
         {"  {work} (working directory): lacks", "  {share} (installed): no such folder\n",
          "Name the database folder with --db DIR.\n"}},
        {"program location unknown", {}, false, false,
         {"  {work} (working directory): lacks", "Name the database folder with --db DIR.\n"}},
        {"--db folder without the files", {"--db", "../db"}, true, true,
         {"  {work} (working directory): lacks", "  {db} (--db): none of them\n",
          "The folder named with --db must hold all seven.\n"}},
    };
    for (const Case& c : cases) {
        Tree t;
        t.put(t.work / "COMP.DBS", fixtures::read("COMP.DBS"));  // six files missing
        if (!c.installed_made) fs::remove(t.share);
        const auto before = t.files();
        std::vector<std::string> args = {"../data/prob.dat"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        EXPECT_EQ(t.run(args, c.installed_known ? t.share : fs::path()), 2) << c.what;
        EXPECT_EQ(t.files(), before) << c.what;
        EXPECT_TRUE(t.console.output.empty()) << c.what;
        const std::string& e = t.console.errors;
        const std::string head = "corvane: no database found. These folders were searched, in this order, for the "
                                 "seven database\nfiles (" + all + "):\n";
        ASSERT_EQ(e.find(head), 0u) << c.what << "\n" << e;
        std::size_t at = head.size();
        for (std::string line : c.lines) {  // in this order, one after the other
            for (const auto& [key, dir] : {std::pair<std::string, fs::path>{"{work}", t.work}, {"{db}", t.db},
                                           {"{share}", t.share}})
                if (const auto k = line.find(key); k != std::string::npos) line.replace(k, key.size(), dir.string());
            EXPECT_EQ(e.compare(at, line.size(), line), 0) << c.what << ": " << line << "\n" << e;
            at = e.find('\n', at) + 1;
        }
        const std::string where = "A build of the suite has them in build/db, an installed suite in share/corvane.\n";
        EXPECT_EQ(e.compare(at, where.size(), where), 0) << c.what << "\n" << e;
        EXPECT_NE(e.find("Usage: corvane PROBLEM [REPORT]", at), std::string::npos) << c.what;
    }
}

}  // namespace
