// corimport on the command line: what it writes, when it writes nothing, --keep-going, the
// options that reach the problems, and the usage errors.
#include "common/console.h"
#include "importer/command.h"
#include "importer_check.h"

namespace {

using importtest::DatabaseTest;

struct Outcome {
    int status = -1;
    std::string out, err;
};

Outcome corimport(const apitest::TempDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), {"--db", DATABASE_DIR});
    common::ScriptedConsole console;
    Outcome r;
    r.status = corvane::importer::corimport_command(args, dir.path(), {}, console);
    r.out = console.output;
    r.err = console.errors;
    return r;
}

const char* const kTable =
    "Sample,pH,Ca (mg/L),Na (mg/L),Cl (mg/L),Alkalinity (mg/L as CaCO3)\n"
    "A,7.8,40,10,15,100\n"
    "B,7.2,-4,10,15,100\n"
    "C,8.0,20,5,8,50\n";

// Sound samples are written, one problem each, and corvane runs the file.
TEST_F(DatabaseTest, WritesTheProblemsCorvaneRuns) {
    apitest::TempDir dir;
    apitest::write_text(dir / "lab.csv", "Sample,pH,Ca (mg/L),Cl (mg/L)\nA,7.8,40,71\nB,7.0,20,35\n");
    const Outcome r = corimport(dir, {"lab.csv", "-o", "LAB.DAT"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "2 problems written to LAB.DAT\n");
    const apitest::Run run = apitest::run_corvane(apitest::read_text(dir / "LAB.DAT"));
    EXPECT_EQ(run.status, 0) << run.report;
    EXPECT_EQ(apitest::parse_table(run.table).figures.size(), 2u);
}

// A sample in error: nothing is written (an earlier output stays as it was), and the
// sample is named with its row, column and reason; --keep-going writes the others.
TEST_F(DatabaseTest, NothingWrittenUnlessKeepGoing) {
    apitest::TempDir dir;
    apitest::write_text(dir / "lab.csv", kTable);
    apitest::write_text(dir / "OLD.DAT", "earlier\n");
    const Outcome stopped = corimport(dir, {"lab.csv", "-o", "OLD.DAT"});
    EXPECT_EQ(stopped.status, 1);
    EXPECT_EQ(apitest::read_text(dir / "OLD.DAT"), "earlier\n");
    EXPECT_NE(stopped.err.find("1 of 3 samples cannot be imported"), std::string::npos) << stopped.err;
    EXPECT_NE(stopped.err.find("row 3 (B) of lab.csv:\n    row 3, column \"Ca (mg/L)\": negative concentration -4 of Ca"),
              std::string::npos) << stopped.err;
    EXPECT_NE(stopped.err.find("nothing written (--keep-going writes the 2 that can)"), std::string::npos);
    const Outcome going = corimport(dir, {"lab.csv", "-o", "OLD.DAT", "--keep-going"});
    EXPECT_EQ(going.status, 1);
    EXPECT_EQ(going.out, "2 problems written to OLD.DAT\n");
    const std::string written = apitest::read_text(dir / "OLD.DAT");
    EXPECT_EQ(written.rfind("A\n", 0), 0u);
    EXPECT_NE(written.find("\nC\n"), std::string::npos);
    EXPECT_EQ(written.find("\nB\n"), std::string::npos);
}

// An error of the table as a whole writes nothing, --keep-going or not.
TEST_F(DatabaseTest, ErrorOfTheWholeTableWritesNothing) {
    apitest::TempDir dir;
    apitest::write_text(dir / "lab.csv", "Sample,pH,Calcim (mg/L)\nA,7,40\n");
    const Outcome r = corimport(dir, {"lab.csv", "-o", "P.DAT", "--keep-going"});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(apitest::fs::exists(dir / "P.DAT"));
    EXPECT_NE(r.err.find("column 3 \"Calcim (mg/L)\""), std::string::npos) << r.err;
}

// A deck is known by its content; the options reach the option digits of the problems
// written: --charge-balance (digit 6), --all-solids (digit 4), --report (digit 10), and
// --solids as a block of possible solids.
TEST_F(DatabaseTest, OptionsReachTheProblemFile) {
    apitest::TempDir dir;
    apitest::write_text(dir / "river.txt", apitest::read_text(apitest::fs::path(REFERENCE_DIR) / "A1_river.pqi"));
    const Outcome r = corimport(dir, {"river.txt", "-o", "R.DAT", "--charge-balance", "--all-solids", "--report",
                                  "abbreviated", "--solids", "Calcite, Gypsum"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = apitest::lines_of(apitest::read_text(dir / "R.DAT"));
    ASSERT_GT(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Solution 1: River water");
    EXPECT_EQ(lines[1], "pH from the charge balance");
    EXPECT_EQ(lines[3], "0 0 1 1 2 1 0 0 0 2 0 0 0");  // 100 iterations
    bool possible = false;
    for (std::size_t k = 0; k + 2 < lines.size(); ++k)
        if (lines[k] == "  5   2") possible = lines[k + 1].find("Calcite") != std::string::npos;
    EXPECT_TRUE(possible);
}

TEST_F(DatabaseTest, UsageErrorsWriteNothing) {
    apitest::TempDir dir;
    apitest::write_text(dir / "lab.csv", "pH,Ca (mg/L)\n7,40\n");
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"lab.csv"}, "no problem file named (-o PROBLEMS)"},
        {{"-o", "P.DAT"}, "no input named"},
        {{"nosuch.csv", "-o", "P.DAT"}, "no input file nosuch.csv"},
        {{"lab.csv", "-o", "lab.csv"}, "the problem file would replace the input lab.csv"},
        {{"lab.csv", "-o", "THERMO.DBS"}, "would be named as a database file"},
        {{"lab.csv", "-o", "P.DAT", "--units", "furlongs"}, "--units furlongs is no unit"},
        {{"lab.csv", "-o", "P.DAT", "--report", "long"}, "--report is full, intermediate or abbreviated"},
        {{"lab.csv", "-o", "P.DAT", "--pe", "high"}, "--pe needs a number"},
        {{"lab.csv", "-o", "P.DAT", "--solids", "Calcitte"}, "Calcitte is no mineral of corvane's database"},
        {{"lab.csv", "-o", "P.DAT", "--frob"}, "unknown option --frob"},
        {{"lab.csv", "-o"}, "option -o needs a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome r = corimport(dir, c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Usage: corimport"), std::string::npos);
        EXPECT_FALSE(apitest::fs::exists(dir / "P.DAT"));
    }
}

}  // namespace
