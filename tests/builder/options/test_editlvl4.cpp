// EDIT LEVEL IV: the sweep dialogue with its status screen, and the spreadsheet import
// file; the model runs what the builder writes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "builder/options/options.h"
#include "harness.h"

namespace {

class EditLevel4 : public harness::BuilderTest {
protected:
    void SetUp() override {
        harness::BuilderTest::SetUp();
        if (b == nullptr) return;
        install_operations();
    }
    void run(void (*op)(builder::Builder&), std::initializer_list<std::string> answers) {
        dialogue([this, op] { op(*b); }, answers);
    }
    void fix_ph(float ph) {
        int full = 0;
        builder::SPEADD(*b, 3, 330, "H+1", ph, 0.0f, 0.0f, 0.0f, 1, 0, full, 0);
    }
    std::string screen() const { return bench->screen(); }
};

TEST_F(EditLevel4, ANewSweepIsWalkedThroughAndTheModelRunsItsTotals) {
    component(950, 1e-3f);
    component(500, 1e-2f);
    component(180, 1e-2f);
    fix_ph(7.0f);
    // Menu 1; the component (by ID), total concentration, 3 values, a start and an
    // increment; the status and menu, R; the level's menu, R.
    run(builder::EDITLVL4, {"1", "950", "1", "3", "1", "Y", "5e-4", "R", "R"});
    const builder::Problem& p = b->p;
    EXPECT_EQ(p.sweep_variable, "TOTAL CONC");
    EXPECT_EQ(p.sweep_component, 950);
    EXPECT_EQ(p.sweep_kind(), 1);
    EXPECT_EQ(p.sweep_count, 3);
    EXPECT_FLOAT_EQ(p.sweep_start, 1e-3f);
    // The menu of options comes only once the sweep is complete.
    const std::string s = screen();
    EXPECT_EQ(harness::occurrences(s, "  1 = Change the SWEEP COMPONENT"), 1);
    EXPECT_LT(s.find(" SPECIFY THE SWEEP COMPONENT:"), s.find("  1 = Change the SWEEP COMPONENT"));
    EXPECT_NE(s.find("       >>>>>>>  CURRENT SETTINGS for Sweep Component Zn+2      <<<<<<<\n\n"
                     "     Series of values represent:  TOTAL CONCENTRATION\n"
                     "     Number of values:            3\n"
                     "     Starting value:              1.000E-03\n"
                     "     Incremental value:           5.000E-04\n"),
              std::string::npos)
        << s;

    harness::write_text(folder->path() / "SWEEP.DAT", harness::problem_text(*b));
    const harness::ModelRun m = harness::run_corvane(*folder, "SWEEP.DAT");
    ASSERT_EQ(m.status, 0) << m.report;
    EXPECT_EQ(m.log_activity.size(), 3u);
    EXPECT_NE(m.report.find("       successive sweeps will be: \r\n        1.000E-03  1.500E-03  2.000E-03\r\n"),
              std::string::npos)
        << m.report;
}

TEST_F(EditLevel4, NumberOfValuesOutsideTwoToTwentyAsksAgainAndOneAborts) {
    component(950, 1e-3f);
    run(builder::SWEEPR, {"950", "1", "21", "-1", "1"});
    EXPECT_EQ(b->p.sweep_component, 0);
    EXPECT_EQ(b->p.sweep_count, 0);
    EXPECT_EQ(harness::occurrences(screen(), "       Enter number of values > "), 3);
}

TEST_F(EditLevel4, OnlyHydrogenAndTheElectronTakeANegativeStartingTotal) {
    component(150, 1e-3f);
    // H+1: a negative start is taken, with the guess asked for (a total of 0 or less).
    run(builder::SWEEPR, {"330", "1", "2", "1", "N", "-1e-4", "3.5", "3.0", "1e-5", "R"});
    EXPECT_FLOAT_EQ(b->p.entry_value_1(1, 1), -1e-4f);
    EXPECT_FLOAT_EQ(b->p.entry_value_2(1, 1), 3.0f);
    EXPECT_EQ(harness::occurrences(screen(), " Enter the starting log activity guess for H+1          in MOLAL > "), 2);
    // Ca: refused, then 0.002 with the guess from the total.
    run(builder::SWEEPR, {"1", "150", "1", "2", "1", "N", "-1e-4", "2e-3", "1e-3", "R"});
    EXPECT_EQ(harness::occurrences(screen(), " The value must lie from 0 to 1.0E+38."), 1);
    EXPECT_FLOAT_EQ(b->p.entry_value_1(1, 2), 2e-3f);
    EXPECT_NEAR(b->p.entry_value_2(1, 2), std::log10(2e-3), 1e-6);
}

TEST_F(EditLevel4, ActivityIsRefusedForAComponentThatIsNotFixed) {
    component(950, 1e-3f);
    // ACTIVITY refused, back at the component question; ended there.
    run(builder::SWEEPR, {"950", "2", "", "0"});
    EXPECT_NE(screen().find(" THE COMPONENT SPECIFIED IS NOT CURRENTLY FIXED.  IF YOU WISH IT TO BE,"), std::string::npos);
    EXPECT_EQ(b->p.sweep_component, 0);
    EXPECT_TRUE(b->p.sweep_variable.is_blank());
}

TEST_F(EditLevel4, ExplicitPhValuesFollowTheProblemsOwnAndAChangedMeaningAsksForThemAgain) {
    component(950, 1e-3f);
    fix_ph(5.0f);
    // pH, 5 values given explicitly (4 asked for, the start kept; a list with a word and
    // one too short asked again, saying what is taken), R.
    run(builder::SWEEPR, {"330", "2", "5", "2", "N", "6 abc 7 8", "6 7", "6, 6.5 7,8", "R"});
    const builder::Problem& p = b->p;
    EXPECT_EQ(p.sweep_kind(), 2);
    EXPECT_EQ(p.sweep_count, 5);
    EXPECT_FLOAT_EQ(p.sweep_value(1), 5.0f);
    EXPECT_FLOAT_EQ(p.sweep_value(5), 8.0f);
    EXPECT_NE(screen().find(" Enter the next  4 successive pH   values separating them from one another\n"),
              std::string::npos);
    EXPECT_EQ(harness::occurrences(screen(), "\n 4 numbers are expected here, separated by commas or spaces.\n"), 2);
    EXPECT_NE(screen().find("                          ------ VALUES ------\n"
                            "         5.00    6.00    6.50    7.00    8.00\n"),
              std::string::npos)
        << screen();
    const std::string text = harness::problem_text(*b);
    EXPECT_NE(text.find("0 0 1 0 0 0 0 0 1 1 2 0 0\nACTIVITY   330  5\n   6.00   6.50   7.00   8.00\n"),
              std::string::npos)
        << text;
    // The meaning changed: one value again, increment 0, the values asked again.
    run(builder::SWEEPR, {"3", "1", "", "3", "1", "Y", "1e-3", "R"});
    EXPECT_EQ(p.sweep_variable, "TOTAL CONC");
    EXPECT_EQ(p.sweep_count, 3);
    EXPECT_NE(screen().find(" WARNING:  Having changed their meaning, you must re-specify any previously"),
              std::string::npos);
}

TEST_F(EditLevel4, APhIncrementTooSmallForTwoDecimalsIsRefused) {
    component(950, 1e-3f);
    fix_ph(5.0f);
    run(builder::SWEEPR, {"330", "2", "3", "1", "N", "0.004", "-0.5", "R"});
    EXPECT_EQ(harness::occurrences(screen(), " The increment must be 0.01 to 99.99 in magnitude (two decimals are written)."), 1);
    EXPECT_FLOAT_EQ(b->p.sweep_increment, -0.5f);
    EXPECT_NE(harness::problem_text(*b).find("ACTIVITY   330  3\n -0.50\n"), std::string::npos);
}

TEST_F(EditLevel4, SpreadsheetSelectionMenusAndTheirChecks) {
    component(140, 2e-3f);
    component(500, 1e-2f);
    // No selection: the kind first; components by ID: 140 and 999 refused together.
    run(builder::MPORT123, {"1", "1", "ZN.PRN", "2", "2", "140,999", "", "140,500", "R"});
    const builder::Problem& p = b->p;
    EXPECT_EQ(p.select_kind(), 1);
    EXPECT_EQ(p.select_count(), 2);
    EXPECT_EQ(p.select_id(2), 500);
    EXPECT_EQ(p.import_file, "ZN.PRN");
    EXPECT_NE(screen().find(" *** At least one of the component id numbers specified is not a valid"), std::string::npos);
    EXPECT_NE(harness::problem_text(*b).find("\nZN.PRN           140     500\n"), std::string::npos);
    // With IDs selected the status screen comes first; C clears, and R says so.
    run(builder::MPORT123, {"C", "R", ""});
    EXPECT_EQ(harness::occurrences(screen(), "  Choose one of these mutually exclusive special output options:"), 1);
    EXPECT_TRUE(p.import_file.is_blank());
    EXPECT_EQ(p.select_count(), 0);
    EXPECT_EQ(p.select_id(1), 0);
    EXPECT_NE(screen().find(" specified, it will NOT be implemented. *****"), std::string::npos);
    // A file name without IDs is not written.
    run(builder::MPORT123, {"3", "1", "A.PRN", "R", ""});
    EXPECT_EQ(harness::lines_of(harness::problem_text(*b))[3], "0 0 1 0 0 0 0 0 1 1 0 0 3");
    // Species IDs are taken as given; a name with a directory is refused.
    run(builder::MPORT123, {"3", "2", "2", "9501400 x", "9501400 1400000", "", "1", "../X.PRN", "", "X.PRN", "R"});
    EXPECT_EQ(p.select_id(2), 1400000);
    EXPECT_NE(screen().find(" 2 id numbers (whole numbers up to 9999999) are expected here.\n"), std::string::npos);
    EXPECT_EQ(p.import_file, "X.PRN");
    EXPECT_NE(screen().find("   9501400   1400000\n"), std::string::npos);
}

// What a sweep puts into the problem must fit the fields of the file and give the model
// numbers: the swept pH (its guess is written in F7.2), a starting guess, an increment
// and listed totals within single precision.
TEST_F(EditLevel4, SweepValuesFitTheirFields) {
    component(950, 1e-3f);
    fix_ph(7.0f);
    // pH from a new start: 9999 refused, 6 taken; increment 0.5.
    run(builder::SWEEPR, {"330", "2", "3", "1", "Y", "9999", "6", "0.5", "R"});
    EXPECT_FLOAT_EQ(b->p.sweep_start, 6.0f);
    EXPECT_FLOAT_EQ(b->p.entry_value_2(1, 1), -6.0f);
    EXPECT_EQ(harness::occurrences(screen(), " A value must lie from -99.99 to 999.99."), 1);
    // Zn from a start of 0: the guess -1e30 refused, -8 taken; the increment 1e39 refused.
    run(builder::SWEEPR, {"C"});
    run(builder::SWEEPR, {"950", "1", "3", "1", "N", "0", "-1e30", "-8", "1e39", "1e-4", "R"});
    EXPECT_FLOAT_EQ(b->p.entry_value_2(1, 2), -8.0f);
    EXPECT_FLOAT_EQ(b->p.sweep_increment, 1e-4f);
    EXPECT_EQ(harness::occurrences(screen(), " The guess must lie from -999.99 to 3."), 1);
    EXPECT_EQ(harness::occurrences(screen(), " The value must lie between -1.0E+38 and 1.0E+38."), 1);
    // Listed totals: 1e39 refused.
    run(builder::SWEEPR, {"2", "3", "2", "N", "1e-6", "1e39 1e-3", "1e-5 1e-3", "R"});
    EXPECT_FLOAT_EQ(b->p.sweep_value(2), 1e-5f);
    EXPECT_EQ(harness::occurrences(screen(), " The value must lie between -1.0E+38 and 1.0E+38."), 2);
    harness::write_text(folder->path() / "SWEEP.DAT", harness::problem_text(*b));
    const harness::ModelRun m = harness::run_corvane(*folder, "SWEEP.DAT");
    EXPECT_EQ(m.status, 0) << m.report;
    EXPECT_EQ(m.log_activity.size(), 3u);
}

// The model appends its rows to the import file: it may not be a database file, the
// builder's own files, the problem file being built, the report corvane writes for it or
// its seed.
TEST_F(EditLevel4, TheImportFileIsNoneOfTheFilesOfTheRun) {
    component(140, 2e-3f);
    b->run.output_name = "RIVER.DAT";
    b->run.seed_name = "SEED.DAT";
    run(builder::MPORT123, {"3", "1", "thermo.unf", "", "LAST.DAT", "", "river.dat", "", "SEED.DAT", "", "SAMPLE.QUE",
                            "", "river.out", "", "RIVER.PRN", "R", ""});
    EXPECT_EQ(harness::occurrences(screen(), "  The name is that of a file of the run: give another."), 6);
    EXPECT_EQ(b->p.import_file, "RIVER.PRN");
}

// The pH from the charge balance does not use the H+1 total: a sweep of that total is
// refused, and one set before the pH option changed is not written.
TEST_F(EditLevel4, NoSweepOfTheHydrogenTotalWhileThePhComesFromTheChargeBalance) {
    b->p.flag(6) = 1;
    run(builder::SWEEPR, {"330", "1", "", "0"});
    EXPECT_NE(screen().find(" The pH is computed from the charge balance, which does not use the total of"),
              std::string::npos);
    EXPECT_EQ(b->p.sweep_component, 0);
    b->p.flag(6) = 0;
    run(builder::SWEEPR, {"330", "1", "3", "1", "N", "1e-4", "1e-4", "R"});
    ASSERT_EQ(b->p.sweep_count, 3);
    EXPECT_EQ(harness::lines_of(harness::problem_text(*b))[4], "TOTAL CONC 330  3");
    b->p.flag(6) = 1;
    EXPECT_EQ(harness::lines_of(harness::problem_text(*b))[3], "0 0 1 0 0 1 0 0 1 1 0 0 0");
    EXPECT_EQ(builder::sweep_mismatch(*b), " The sweep of the H+1 total is not written: the pH is from the charge balance.");
}

// An import file chosen for one output file is not written when the run then builds
// another of that name's report: the model would refuse the problem.
TEST_F(EditLevel4, AnImportFileThatBecameAFileOfTheRunIsNotWritten) {
    component(950, 1e-3f);
    b->run.output_name = "ZN.DAT";
    run(builder::MPORT123, {"1", "1", "T.OUT", "2", "1", "950", "R"});
    EXPECT_NE(harness::problem_text(*b).find("T.OUT            950\n"), std::string::npos);
    b->run.output_name = "T.DAT";
    const std::vector<std::string> lines = harness::lines_of(harness::problem_text(*b));
    EXPECT_EQ(lines[3], "0 0 1 0 0 0 0 0 1 1 0 0 1");  // no IDs for the spreadsheet
    EXPECT_EQ(lines[4], "0   0   0");                  // and no import line
    EXPECT_EQ(builder::import_mismatch(*b), " The import file is not written: T.OUT is a file of this run.");
}

}  // namespace
