// Whole runs of briskel: the output and seed prompts, the problem loop with the main menu,
// M and X, the checkpoint, the transcript and the end of the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using harness::Folder;
using harness::Session;

// Runs briskel on lists of scripted answers and checks the exit status, the messages and the files
// left in the folder. Each test has a Folder of its own and writes the seed files it needs there.
// Expected problem files are put together by problem() and default_problem() and compared byte for
// byte, so the blanks and column widths in them count. An empty string in an answer list is a bare
// Enter, and a list must follow the prompts in their exact order.
const std::string kBlankTitle(66, ' ');

// Skips a test when the installation database is not there, since briskel stops when a database
// file it needs is absent.
class Briskel : public ::testing::Test {
protected:
    void SetUp() override {
        if (!harness::database_available()) GTEST_SKIP() << "installation database not built";
    }
};

// Builds the text of one problem: two title lines, the fixed settings, the H+1 component that each
// of them has, then the extra components and the blocks. The lines of two blanks belong to the
// expected text and stay even when the arguments are empty.
std::string problem(const std::string& title, const std::string& extra_components, const std::string& blocks) {
    std::string t = title;
    // Cuts or pads the title to 66 characters, the width of the blank second title.
    t.resize(66, ' ');
    return t + "\n" + kBlankTitle +
           "\n25.00 MOLAL  0.000  0.00000E+00\n0 0 1 0 0 0 0 0 1 1 0 0 0\n0   0   0\n"
           "    330  0.000E+00   -7.00 y                    /H+1               \n" +
           extra_components + "  \n" + blocks + "  \n  \n";
}

const std::string kNaCl = "    500  1.000E-03   -3.00 y                    /Na+1              \n"
                          "    180  1.000E-03   -3.00 y                    /Cl-1              \n";

std::string default_problem() { return problem("", "", ""); }

int count(const std::string& text, const std::string& what) {
    int n = 0;
    // Moves on by one character, so overlapping matches count too.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(Briskel, ExitAtTheFirstPromptWritesNoProblemFile) {
    Folder folder;
    // The first x is taken back with N, which leads to the file name prompt again; the second is
    // confirmed. Hence each prompt is counted twice, and the answers are taken in either case.
    const Session s = harness::run_briskel(folder, {"x", "N", "X", "y"});
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(count(s.transcript, "        ENTER FILENAME (enter \"X\" to exit BRISKEL) > "), 2);
    EXPECT_EQ(count(s.transcript, "  Do you want to exit from the program ? (Y,N) > "), 2);
    EXPECT_FALSE(std::filesystem::exists(folder / "LAST.DAT"));
    EXPECT_EQ(s.screen.find("Has Now Been Generated"), std::string::npos);
}

TEST_F(Briskel, NameEnterEnterExitWritesTheDefaultProblem) {
    Folder folder;
    const Session s = harness::run_briskel(folder, {"NEW.DAT", "", "", "X"});
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(harness::read_text(folder / "NEW.DAT"), default_problem());
    EXPECT_EQ(harness::read_text(folder / "LAST.DAT"), default_problem());
    EXPECT_NE(s.screen.find(" A Problem File Named NEW.DAT      Has Now Been Generated.\n"
                            " It Can Be Modified By This Same Program By Recalling It As The Old File.\n"),
              std::string::npos);
    // The file must also be accepted by corvane, which gives one set of activities for the one
    // problem.
    const harness::ModelRun run = harness::run_corvane(folder, "NEW.DAT");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.log_activity.size(), 1u);
}

TEST_F(Briskel, MainMenuAsTheRunDescribesIt) {
    Folder folder;
    const Session s = harness::run_briskel(folder, {"NEW.DAT", "", "", "5", "X"});
    const std::vector<std::string> expected = {
        " _________________ M A I N  M E N U:  S E L E C T  O P T I O N _____PROB #  1__",
        "",
        "     1 = EDIT LEVEL I  (Change ionic strength, pH, Eh, temperature, adsorption",
        "         parameters, number of iterations, precipitation options, etc.)",
        "",
        "     2 = EDIT LEVEL II  (Specify components, gas, redox, aqueous, and mineral",
        "         species, adsorption sites and reactions, add new species of all types)",
        "",
        "     3 = EDIT LEVEL III  (Check, individually edit all entries)",
        "",
        "     4 = EDIT LEVEL IV  (Sweep a range of pH, pE, or dissolved concentration;",
        "         Designate an auxillary CORVANE output file to receive equilibrated",
        "         output for spreadsheet import.)",
        "",
        "     M = MULTI-PROBLEM GENERATOR",
        "",
        "     X = EXIT  (Write the current problem to the new CORVANE input file",
        "         and EXIT PROGRAM)",
        "       ENTER CHOICE  >  5"};  // the transcript: prompt, one blank, the answer
    const std::vector<std::string> lines = harness::lines_of(s.transcript);
    std::size_t at = 0;
    while (at < lines.size() && lines[at] != expected[0]) ++at;
    // Guards the indexing below: it fails when the menu was not found, where at equals
    // lines.size(), and otherwise ensures that the line after the menu can be read too.
    ASSERT_LT(at + expected.size(), lines.size()) << s.transcript;
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[at + i], expected[i]) << "line " << i + 1;
    EXPECT_EQ(lines[at + expected.size()], expected[0]);  // 5 is not offered: the menu again
}

TEST_F(Briskel, EveryEditLevelReturnsToTheMainMenu) {
    Folder folder;
    const Session s = harness::run_briskel(folder, {"NEW.DAT", "", "", "2", "", "3", "", "4", "", "X"});
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(s.transcript.find("is not built yet"), std::string::npos);
    // Once at the start and once after each of levels 2, 3 and 4, which are left by a bare Enter.
    EXPECT_EQ(harness::occurrences(s.transcript, "M A I N  M E N U"), 4);
}

TEST_F(Briskel, OutputNameMustBeAPlainNewNameOfTwelveCharacters) {
    Folder folder;
    harness::write_text(folder / "OLD.DAT", "kept\n");
    // In turn: a name with a directory, one of 13 characters, three reserved names, an existing
    // file first kept and then replaced, and last that same file as the seed. The mixed upper and
    // lower case shows that names are compared without regard to it.
    const Session s = harness::run_briskel(
        folder, {"../UP.DAT", "ABCDEFGHIJKLM", "comp.dbs", "Last.Dat", "SAMPLE.QUE", "old.dat", "N", "old.dat", "Y",
                 "OLD.DAT", "", "", "", "X"});
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(count(s.transcript, "  The name must be a plain file name (no directory) of at most 12 characters."), 2);
    EXPECT_EQ(count(s.transcript, "  The name is that of a database file or of BRISKEL's own files: give another."), 3);
    EXPECT_EQ(count(s.transcript, "  The file old.dat already exists.  Do you want to replace it ? (Y,N) > "), 2);
    EXPECT_NE(s.transcript.find("  The seed file cannot be the file being created"), std::string::npos);
    EXPECT_EQ(harness::read_text(folder / "OLD.DAT"), default_problem());
    EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path() / "UP.DAT"));
}

TEST_F(Briskel, MissingSeedAsksAgain) {
    Folder folder;
    // After the missing seed, R goes back to the output name, so the problem ends up in OTHER.DAT.
    const Session s = harness::run_briskel(folder, {"NEW.DAT", "NOSUCH.DAT", "", "R", "OTHER.DAT", "", "", "X"});
    EXPECT_EQ(s.status, 0);
    EXPECT_NE(s.transcript.find("  The file specified does not exist."), std::string::npos);
    EXPECT_EQ(harness::read_text(folder / "OTHER.DAT"), default_problem());
}

TEST_F(Briskel, SeedProblemsAreReadInTurnAndTheLastIsCopied) {
    Folder folder;
    const std::string p1 = problem("one", "", ""), p2 = problem("two", kNaCl, ""), p3 = problem("three", "", "");
    harness::write_text(folder / "SEED.DAT", p1 + p2 + p3);
    // Each M writes the current problem and takes up the next of the seed. After the third the
    // seed is used up, so problem 4 starts as a copy of problem 3 and X writes it: p3 stands twice
    // in OUT.DAT, while LAST.DAT holds just the latest problem.
    const Session s = harness::run_briskel(folder, {"OUT.DAT", "SEED.DAT", "", "M", "", "", "M", "", "", "M", "", "",
                                                    "X"});
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(harness::read_text(folder / "OUT.DAT"), p1 + p2 + p3 + p3);
    EXPECT_EQ(harness::read_text(folder / "LAST.DAT"), p3);
    EXPECT_NE(s.transcript.find(" _________________ M A I N  M E N U:  S E L E C T  O P T I O N _____PROB #  4__"),
              std::string::npos);
    EXPECT_NE(s.transcript.find(" Press ENTER to write PROBLEM  3 to the new CORVANE input file and to generate\n"
                                " an identical PROBLEM  4 for further modification or, if you are using\n"),
              std::string::npos);
    EXPECT_NE(s.screen.find(" The last problem of this multi-problem set is in  file \"LAST.DAT\"\n"), std::string::npos);
}

TEST_F(Briskel, RejectedProblemIsWrittenToNeitherFile) {
    Folder folder;
    const std::string good = problem("good", kNaCl, "");
    // One component and one fixed species: over-constrained.
    const std::string bad = problem("bad", "", "  3   1\n    330     7.0000     0.0000                   /H+1               \n");
    harness::write_text(folder / "SEED.DAT", good + bad);
    // The first M writes the good problem; the second M and the X each meet the bad one and are
    // refused, which makes the two messages counted below. The N declines to leave after the first
    // refusal, and the Y ends the run after the second.
    const Session s = harness::run_briskel(folder, {"OUT.DAT", "SEED.DAT", "", "M", "", "", "M", "", "", "N", "X", "",
                                                    "Y"});
    EXPECT_EQ(s.status, 1);  // the run ended with the current problem refused
    EXPECT_EQ(harness::read_text(folder / "OUT.DAT"), good);
    EXPECT_EQ(harness::read_text(folder / "LAST.DAT"), good);
    EXPECT_EQ(count(s.transcript, "   The problem as defined is over-constrained."), 2);
    // N at the exit question: the main menu again, with the same problem number.
    EXPECT_EQ(count(s.transcript, "_____PROB #  2__\n"), 2);
    EXPECT_EQ(s.screen.find("Has Now Been Generated"), std::string::npos);
}

TEST_F(Briskel, ItemNinetyNineStartsAgainInTheSameFile) {
    Folder folder;
    // 99 starts over with problem 1 but stays with OUT.DAT, so the new problem is added behind the
    // first. Item 3 then sets the temperature to 50.
    const Session s = harness::run_briskel(folder, {"OUT.DAT", "", "", "M", "", "99", "", "3", "50", "", "X"});
    EXPECT_EQ(s.status, 0);
    std::string warm = default_problem();
    // The title lines are blank, so the first 25.00 found is the temperature; a replacement of the
    // same length keeps the columns in place.
    warm.replace(warm.find("25.00"), 5, "50.00");
    EXPECT_EQ(harness::read_text(folder / "OUT.DAT"), default_problem() + warm);
    EXPECT_EQ(count(s.transcript, "PROB #  1___"), 3);  // the second problem is number 1 again
}

TEST_F(Briskel, EndOfInputStopsInOrder) {
    Folder folder;
    // The answers stop after the temperature, without an X: OUT.DAT has only the problem that M
    // wrote, while the changed one is found in LAST.DAT.
    const Session s = harness::run_briskel(folder, {"OUT.DAT", "", "", "M", "", "3", "40"});
    EXPECT_EQ(s.status, 1);
    EXPECT_EQ(harness::read_text(folder / "OUT.DAT"), default_problem());
    std::string warm = default_problem();
    warm.replace(warm.find("25.00"), 5, "40.00");
    EXPECT_EQ(harness::read_text(folder / "LAST.DAT"), warm);  // the last checkpoint
    EXPECT_NE(s.screen.find(" The keyboard input has ended"), std::string::npos);
}

TEST_F(Briskel, MissingDatabaseFileStopsTheRun) {
    Folder folder;
    std::filesystem::remove(folder / "GASES.DBS");
    const Session s = harness::run_briskel(folder, {"NEW.DAT"});
    EXPECT_EQ(s.status, 1);
    EXPECT_NE(s.screen.find(" THE REQUIRED FILE GASES.DBS    IS NOT PRESENT IN THIS SUB-DIRECTORY.\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "NEW.DAT"));
}

// An empty THERMO.UNF (what a packdb that failed its checks leaves) holds none of its
// sections: briskel must not build problems on it.
TEST_F(Briskel, DatabaseFileWithoutItsSectionsStopsTheRun) {
    Folder folder;
    // The file is present but empty, so the refusal comes from reading its first record, not from
    // the test for a missing file as with GASES.DBS above.
    harness::write_text(folder / "THERMO.UNF", "");
    const Session s = harness::run_briskel(folder, {"NEW.DAT"});
    EXPECT_EQ(s.status, 1);
    EXPECT_NE(s.screen.find(" THERMO.UNF is damaged at record 1 (byte 0)"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "NEW.DAT"));
}

TEST_F(Briskel, ProgramTakesItsAnswersOnStandardInput) {
    Folder folder;
    harness::write_text(folder / "answers", "NEW.DAT\n\n\nX\n");
    // Starts the program through the shell, in the test folder and with its answers redirected
    // from a file. The command reads that file anew each time, so the same string serves both
    // runs.
    const std::string run = "cd '" + folder.path().string() + "' && '" BRISKEL_PATH "' < answers > screen";
    EXPECT_EQ(std::system(run.c_str()), 0);
    EXPECT_EQ(harness::read_text(folder / "NEW.DAT"), default_problem());
    harness::write_text(folder / "answers", "NEW2.DAT\n\n3\n");  // input ends at the temperature
    const int status = std::system(run.c_str());
    // WEXITSTATUS means something only after a normal exit, so that is checked first; the shell
    // passes on the status of briskel.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
