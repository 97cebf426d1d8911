// The problem record: its reset, the writer's records, the reader as the model reads,
// the listing, and the end-of-problem check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

namespace {

using builder::ReadResult;
using harness::Bench;
using harness::Folder;

// Shared fixture for the record tests, and for the FINI tests through the derived Fini. Each test
// builds its own Folder and Bench, so no state passes between tests; the fixture only decides
// whether they run at all.
class Record : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP inside SetUp keeps the test body from running, so without the database a test
        // is reported as skipped, not failed.
        if (!harness::database_available()) GTEST_SKIP() << "installation database not built";
    }
};

// The line of `text` that holds `needle`, 1-based; 0 when none.
int line_holding(const std::string& text, const std::string& needle) {
    const std::vector<std::string> lines = harness::lines_of(text);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(needle) != std::string::npos) return static_cast<int>(i) + 1;
    return 0;
}

const std::string kBlankTitle(66, ' ');

// The whole text is compared, so a change in any field's width or in the trailing blanks shows
// here. The three blank records end, in order, the components, the type sections and the added
// species; all three are written even when the sections are empty.
TEST_F(Record, DefaultProblemIsHeadersOneComponentAndThreeBlankRecords) {
    Folder folder;
    Bench bench(folder.path());
    EXPECT_EQ(harness::problem_text(*bench.b), kBlankTitle + "\n" + kBlankTitle +
                                                   "\n"
                                                   "25.00 MOLAL  0.000  0.00000E+00\n"
                                                   "0 0 1 0 0 0 0 0 1 1 0 0 0\n"
                                                   "0   0   0\n"
                                                   "    330  0.000E+00   -7.00 y                    /H+1               \n"
                                                   "  \n  \n  \n");
}

// Two checks per example: the rewritten file must equal the original byte for byte, and corvane
// must give the same report for both. The second check shows whether a difference in the text
// would matter to the model.
TEST_F(Record, ExamplesSurviveReadAndWriteAndGiveTheSameReport) {
    Folder folder;
    for (const char* name : {"RIVER.DAT", "RIVERALK.DAT", "GROUNDW.DAT", "MINEWATR.DAT", "ZNHFO.DAT", "CORIN.DAT"}) {
        SCOPED_TRACE(name);
        const std::string original = harness::read_text(std::string(EXAMPLES_DIR) + "/" + name);
        Bench bench(folder.path());
        const std::string written = harness::rewrite(*bench.b, original);
        EXPECT_EQ(written, original);
        harness::write_text(folder / "ORIGINAL.DAT", original);
        harness::write_text(folder / "WRITTEN.DAT", written);
        const harness::ModelRun a = harness::run_corvane(folder, "ORIGINAL.DAT");
        const harness::ModelRun b = harness::run_corvane(folder, "WRITTEN.DAT");
        // Both statuses must be 0, because two runs that stopped with the same error would also
        // give equal reports.
        EXPECT_EQ(a.status, 0);
        EXPECT_EQ(b.status, 0);
        EXPECT_TRUE(a.report == b.report) << "the reports differ";
    }
}

// A problem with every kind of record: a listed-value sweep over two lines, a spreadsheet
// selection, two surfaces, every type section and added species with all their pairs.
const char* const kFullProblem =
    "Every record                                                      \n"
    "of a problem file                                                 \n"
    "25.00 MG/L   0.000  1.25000E-01\n"
    "0 0 1 2 3 0 0 0 2 0 2 3 2\n"
    "TOTAL CONC 950  8\n"
    "  1.000E-06  2.000E-06  3.000E-06  4.000E-06  5.000E-06  6.000E-06\n"
    "  7.000E-06\n"
    "ZINC.PRN         950     180     500\n"
    "2   2   5\n"
    "8.900E-02  600.00 1.400 0.000 81\n"
    "1.000E+00   50.00 1.200 0.000 83\n"
    "    330  0.000E+00   -7.00 N                    /H+1               \n"
    "    950  1.000E-06   -6.00 y                    /Zn+2              \n"
    "    500  1.000E-02   -2.00 N                    /Na+1              \n"
    "    180  1.000E-02   -2.00 y                    /Cl-1              \n"
    "    811  5.000E-06   -5.30 y                    /ADS1TYP1          \n"
    "    813  0.000E+00    0.00 N                    /ADS1PSIo          \n"
    "    831  1.000E-05   -5.00 y                    /ADS3TYP1          \n"
    "    833  0.000E+00    0.00 N                    /ADS3PSIo          \n"
    "  \n"
    "  2   1\n"
    "9503300    -8.9000    13.4000                   /ZnOH+             \n"
    "  3   1\n"
    "    330     7.0000     0.0000                   /H+1               \n"
    "  4   1\n"
    "2095006     0.0000     0.0000   1.000E-03       /Zincite(c)        \n"
    "  5   1\n"
    "2095000     0.0000     0.0000                   /Zn(OH)2-a         \n"
    "  6   2\n"
    "    813     0.0000     0.0000                   /ADS1PSIo          \n"
    "    833     0.0000     0.0000                   /ADS3PSIo          \n"
    "  \n"
    "  2   1\n"
    "8119500 Hfo_sOZn+       1.5000    0.9900   0.000   0.000 1.00 0.00 0.00   0.0000\n"
    " 0.0012   1.000 811   1.000 813   1.000 950  -1.000 330   2.000 180   3.000 500\n"
    "  4.000 831   5.000 833   6.000 181   7.000 182   8.000 183   9.000 184\n"
    "3  0.500 950   0.250 180  -0.125 500\n"
    "  5   1\n"
    "9914003 MySolid         0.0000   -3.2500   0.000   0.000 0.00 0.00 0.00 100.0000\n"
    " 0.00 2   1.000 950   1.000 180   0.000   0   0.000   0   0.000   0   0.000   0\n"
    "  0.000   0   0.000   0   0.000   0   0.000   0   0.000   0   0.000   0\n"
    "0  0.000   0   0.000   0   0.000   0\n"
    "  \n";

// The text comparison proves that reader and writer agree with each other; the field checks after
// it prove that the values landed in the right places of the record, which a matching pair of
// mistakes could hide.
TEST_F(Record, EveryRecordKindSurvivesReadAndWrite) {
    Folder folder;
    Bench bench(folder.path());
    builder::Builder& b = *bench.b;
    EXPECT_EQ(harness::rewrite(b, kFullProblem), kFullProblem) << bench.screen();
    const builder::Problem& p = b.p;
    // The file's N is held in the record as a lower-case n, and the writer turns it back into N,
    // as the text comparison above requires.
    EXPECT_EQ(p.improve_flag(1), 'n');
    EXPECT_EQ(p.improve_flag(3), 'n');
    EXPECT_EQ(p.improve_flag(2), 'y');
    // The sweep header says 8 but the file lists only 7 values. Value 1 is the total on component
    // 950's own line, 1.000E-06, and the list fills values 2 to 8, so value 8 is the last one
    // listed, 7.000E-06.
    EXPECT_EQ(p.sweep_count, 8);
    EXPECT_FLOAT_EQ(p.sweep_value(1), 1.0e-6f);  // the swept component's own total
    EXPECT_FLOAT_EQ(p.sweep_value(8), 7.0e-6f);
    EXPECT_EQ(p.select_id(3), 500);
    // Surfaces are indexed by their number, not by their order in the file: the second surface
    // line ends in 83, which is surface 3, and its 1.200 is therefore found at index 3 and not at
    // 2.
    EXPECT_FLOAT_EQ(p.surf_c1(3), 1.2f);
    // The pair count sits directly against the field before it: " 0.0012" is 0.00 followed by 12
    // pairs, just as " 0.00 2" in the solid's record is 0.00 followed by 2. Pair 12 is the last on
    // the continuation line, 9.000 with ID 184.
    EXPECT_EQ(p.added_pairs(1), 12);
    EXPECT_EQ(p.added_comp(1, 12), 184);
    EXPECT_FLOAT_EQ(p.added_mb_coef(1, 3), -0.125f);
    // Added species of all types share one table, and added_index maps a type and a position in it
    // to a slot. The type 2 species 8119500 was read first and holds slot 1, so the first type 5
    // species, 9914003, holds slot 2.
    EXPECT_EQ(p.added_index(5, 1), 2);
    EXPECT_FLOAT_EQ(p.finite_amount(1), 1.0e-3f);
    EXPECT_EQ(p.conc_units_code, 2);
}

TEST_F(Record, AddedSpeciesWithoutTypeSectionsAreReadByTheModel) {
    // Components, the blank that ends them, the (empty) type sections' blank, the added
    // species, the last blank: the layout the model reads.
    Folder folder;
    // The record is filled from the full problem and then cut down by lowering its counts, not by
    // clearing its tables. Entries past a count stay in memory, and the test relies on the writer
    // to go by the counts.
    Bench bench(folder.path());
    builder::Builder& b = *bench.b;
    harness::rewrite(b, kFullProblem);
    // The sweep, the selection and the surfaces go first. The surface entries 811 to 833 lie after
    // the first four components, so lowering the component count below drops them, and the surface
    // records have to go with them.
    b.p.flag(11) = 0;
    b.p.select_count() = 0;
    b.p.ads_class = b.p.ads_model = 0;
    for (int t = 2; t <= 6; ++t) b.p.entry_count(t) = 0;
    b.p.entry_count(1) = 4;  // H+, Zn, Na, Cl
    // The added solid is dropped in two places: its type's own count falls to 0 and the total of
    // added species falls from 2 to 1. The two must agree.
    b.p.added_count(5) = 0;
    b.p.entry_count(7) = 1;
    b.p.added_comp(1, 5) = b.p.added_comp(1, 6) = 0;  // the main pairs keep to the four components
    b.p.added_pairs(1) = 4;
    const std::string text = harness::problem_text(b);
    const int components_end = line_holding(text, "/Cl-1") + 1;
    EXPECT_EQ(harness::lines_of(text)[components_end - 1], "  ");
    EXPECT_EQ(harness::lines_of(text)[components_end], "  ");
    EXPECT_EQ(harness::lines_of(text)[components_end + 1], "  2   1");
    harness::write_text(folder / "ADDED.DAT", text);
    const harness::ModelRun run = harness::run_corvane(folder, "ADDED.DAT");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.report.find("8119500"), std::string::npos);
}

TEST_F(Record, ReaderTakesWhatTheModelTakes) {
    // A header with count 0 is legal and two blocks of one type add up.
    const std::string text = std::string(kBlankTitle) + "\n" + kBlankTitle +
                             "\n25.00 MOLAL  0.000  0.00000E+00\n0 0 1 0 0 0 0 0 1 1 0 0 0\n0   0   0\n"
                             "    330  0.000E+00   -7.00 y\n    150  1.000E-03   -3.00 y\n  \n"
                             "  2   0\n  3   1\n    330     7.5000     0.0000\n  3   1\n    150     3.0000\n  \n"
                             "  2   0\n  \n";
    Folder folder;
    Bench bench(folder.path());
    fio::LineBuffer file(text);
    // ASSERT and not EXPECT, because the checks that follow would mean nothing on a record that
    // was not read.
    ASSERT_EQ(builder::READP(*bench.b, file, 1), ReadResult::problem) << bench.screen();
    const builder::Problem& p = bench.b->p;
    // The two type 3 blocks hold one entry each, H+1 and then 150, so the second block must
    // continue after the first: 150 becomes entry 2 instead of replacing entry 1. Its line also
    // stops after the 3.0000, so the reader has to accept a missing last field.
    EXPECT_EQ(p.entry_count(3), 2);
    EXPECT_EQ(p.entry_id(3, 2), 150);
    EXPECT_EQ(p.entry_name(1, 2), "Ca+2");  // no name in the file: the catalogue's
    // The fixed H+1 carries 7.5000 and is kept as a log activity with the sign reversed. It takes
    // precedence over the guess of -7.00 on the component line.
    EXPECT_FLOAT_EQ(p.h_log_activity, -7.5f);
    EXPECT_EQ(builder::READP(*bench.b, file, 0), ReadResult::end_of_file);
    EXPECT_EQ(p.entry_count(3), 2);  // the end of the file leaves the record
}

// Each case changes one record of a small problem; the reader refuses it, names the line
// and leaves the record as it was.
struct Refusal {
    const char* what;
    int line;            // line the message names
    std::string text;    // the problem file
};

std::string small_problem(const std::string& digits, const std::string& middle, const std::string& components,
                          const std::string& tail) {
    return kBlankTitle + "\n" + kBlankTitle + "\n25.00 MOLAL  0.000  0.00000E+00\n" + digits + "\n" + middle +
           components + "  \n" + tail;
}

std::string many_components(int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += "    150  1.000E-03   -3.00 y\n";
    return s;
}

std::vector<Refusal> refusals() {
    const std::string digits = "0 0 1 0 0 0 0 0 1 1 0 0 0";
    const std::string no_ads = "0   0   0\n";
    const std::string one = "    330  0.000E+00   -7.00 y\n";
    const std::string ends = "  \n  \n";
    return {
        {"51 components", 56, small_problem(digits, no_ads, many_components(51), ends)},
        {"25 sweep values", 5, small_problem("0 0 1 0 0 0 0 0 1 1 2 0 0", "ACTIVITY   330 25\n", one, ends)},
        {"six surfaces", 5, small_problem(digits, "4   6   7\n", one, ends)},
        {"surface number 86", 6, small_problem(digits, "4   1   7\n8.900E-02  600.00 0.000 0.000 86\n", one, ends)},
        {"iteration digit 7", 4, small_problem("0 0 1 0 7 0 0 0 1 1 0 0 0", no_ads, one, ends)},
        {"adsorption model 0", 5, small_problem(digits, "1   0   0\n", one, ends)},
        {"adsorption model 8", 5, small_problem(digits, "1   0   8\n", one, ends)},
        {"type 7 block", 8, small_problem(digits, no_ads, one, "  7   1\n")},
        {"51 fixed species", 8, small_problem(digits, no_ads, one, "  3  51\n")},
        {"13 stoichiometry pairs", 11,
         small_problem(digits, no_ads, one,
                       "  \n  2   1\n8119500 X               0.0000    0.9900   0.000   0.000 1.00 0.00 0.00   0.0000\n"
                       " 0.0013\n\n0\n")},
        {"end inside the problem", 8, small_problem(digits, no_ads, one, "")},
        {"unreadable total", 6, small_problem(digits, no_ads, "    330  0.0x0E+00   -7.00 y\n", ends)},
        // Values that single precision keeps as more than their fields hold.
        {"fixed pH 9999.9999", 9, small_problem(digits, no_ads, one, "  3   1\n    330  9999.9999     0.0000\n  \n  \n")},
        {"total 3.5E+38", 6, small_problem(digits, no_ads, "    330  3.5E+38     -7.00 y\n", ends)},
        {"guess 1.0E+04", 6, small_problem(digits, no_ads, "    330  0.000E+00 1.0E+04 y\n", ends)},
        {"charge 1.E+2", 10,
         small_problem(digits, no_ads, one,
                       "  \n  2   1\n8119500 X               0.0000    0.9900   0.000   0.0001.E+2 0.00 0.00   0.0000\n"
                       " 0.00 1   1.000 330\n\n0\n  \n")},
    };
}

// Just below 10000 single precision has steps of about 0.001, so 9999.9999 is kept as 10000.
// Written with four decimals that is 10000.0000, ten characters for the nine of F9.4. Refusing it
// on reading means the record never holds a value that the writer could not put back.
TEST_F(Record, ReaderRefusesAValueItsFieldCannotHoldOnceKept) {
    Folder folder;
    Bench bench(folder.path());
    fio::LineBuffer file(small_problem("0 0 1 0 0 0 0 0 1 1 0 0 0", "0   0   0\n", "    330  0.000E+00   -7.00 y\n",
                                       "  3   1\n    330  9999.9999     0.0000\n  \n  \n"));
    EXPECT_EQ(builder::READP(*bench.b, file, 1), ReadResult::refused);
    // The message gives the value as kept, 10000, and not the text of the file; the second line
    // explains the difference to the user.
    EXPECT_EQ(bench.screen(), " Line     9 of the problem file: value 10000 does not fit its field F9.4.\n"
                              " (BRISKEL keeps values in single precision, to about 7 digits.)\n");
}

TEST_F(Record, ReaderRefusesWhatTheTablesCannotHoldNamingTheLine) {
    Folder folder;
    for (const Refusal& c : refusals()) {
        SCOPED_TRACE(c.what);
        Bench bench(folder.path());
        bench.b->p.temperature = 12.0f;  // the record before the read
        fio::LineBuffer file(c.text);
        EXPECT_EQ(builder::READP(*bench.b, file, 1), ReadResult::refused);
        // The line number is right-aligned in five columns: 56 gets three blanks before it and 5
        // gets four, in addition to the blank after "Line".
        EXPECT_NE(bench.screen().find(" Line " + std::string(5 - std::to_string(c.line).size(), ' ') +
                                      std::to_string(c.line) + " of the problem file: "),
                  std::string::npos)
            << bench.screen();
        EXPECT_FLOAT_EQ(bench.b->p.temperature, 12.0f);
    }
}

// The line number for this file is covered by the "type 7 block" case; here it is the wording that
// counts, with the offending type printed in the message.
TEST_F(Record, IllegalTypeIsNamed) {
    Folder folder;
    Bench bench(folder.path());
    fio::LineBuffer file(small_problem("0 0 1 0 0 0 0 0 1 1 0 0 0", "0   0   0\n", "    330  0.000E+00   -7.00 y\n",
                                       "  7   1\n"));
    EXPECT_EQ(builder::READP(*bench.b, file, 1), ReadResult::refused);
    EXPECT_NE(bench.screen().find(" TYPE OF SPECIES READ IS NOT LEGAL:    7"), std::string::npos);
}

// Two decimals would make 100.00, six characters in a field of five, and would shift the units and
// all that follows. The writer gives up one decimal instead, and the model still reads 100.00.
TEST_F(Record, HundredDegreesFitsItsFieldAndTheModelReadsIt) {
    Folder folder;
    Bench bench(folder.path());
    bench.b->p.temperature = 100.0f;
    const std::string text = harness::problem_text(*bench.b);
    EXPECT_EQ(harness::lines_of(text)[2], "100.0 MOLAL  0.000  0.00000E+00");
    harness::write_text(folder / "HOT.DAT", text);
    const harness::ModelRun run = harness::run_corvane(folder, "HOT.DAT");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.report.find("  Temperature (Celsius): 100.00"), std::string::npos);
}

// Flags 11 and 12 are set in the record, yet digits 11 and 12 are written as 0, since a digit that
// announced a sweep or selection would make a reader expect its record next. The surface line
// directly after the digits shows that neither record was written.
TEST_F(Record, IncompleteSweepAndSelectionAreLeftOut) {
    Folder folder;
    Bench bench(folder.path());
    builder::Problem& p = bench.b->p;
    p.flag(11) = 1;
    p.sweep_variable = "ACTIVITY  ";
    p.sweep_component = 330;
    p.sweep_count = 5;
    p.sweep_increment = 0.0f;  // no increment: not complete
    p.flag(12) = 2;            // IDs without a file name
    p.select_id(1) = 330;
    const std::vector<std::string> lines = harness::lines_of(harness::problem_text(*bench.b));
    EXPECT_EQ(lines[3], "0 0 1 0 0 0 0 0 1 1 0 0 0");
    EXPECT_EQ(lines[4], "0   0   0");
}

class Fini : public Record {};

TEST_F(Fini, OverConstrainedProblemIsWrittenToNeitherFile) {
    Folder folder;
    Bench bench(folder.path());
    builder::Builder& b = *bench.b;
    harness::write_text(folder / "LAST.DAT", "the last good problem\n");
    ASSERT_TRUE(b.files.output.open(folder / "OUT.DAT", common::OutputFile::Mode::replace, "\n"));
    fio::LineBuffer file(kFullProblem);
    ASSERT_EQ(builder::READP(b, file, 1), ReadResult::problem);
    // Three components now face one fixed species and one finite solid. The species added next
    // makes three constraints, and an equal number is already too many.
    b.p.entry_count(1) = 3;  // 3 components, 1 fixed species and 1 finite solid ... and one more
    int full = 0;
    builder::SPEADD(b, 3, 2000000, "X", 1.0f, 0.0f, 0.0f, 0.0f, 1, 1, full, 0);
    bench.answer({""});
    // In these tests error starts at the opposite of the value expected, so FINI must really set
    // it, on success as well as on refusal.
    int error = 0;
    builder::FINI(b, error);
    EXPECT_EQ(error, 1);
    EXPECT_NE(bench.screen().find("   There are   3 independent components (TYPE 1) and   3 constraining"),
              std::string::npos);
    // The output is closed before the file is read, so that text still waiting in a buffer would
    // show up as well.
    b.files.output.close();
    EXPECT_EQ(harness::read_text(folder / "OUT.DAT"), "");
    EXPECT_EQ(harness::read_text(folder / "LAST.DAT"), "the last good problem\n");
}

TEST_F(Fini, GoodProblemGoesToBothFilesAndTheListing) {
    Folder folder;
    Bench bench(folder.path());
    builder::Builder& b = *bench.b;
    // The transcript must be open before FINI runs, because the listing goes there, and both files
    // are closed before they are read back.
    ASSERT_TRUE(b.dlg.open_transcript(folder / "SAMPLE.QUE"));
    ASSERT_TRUE(b.files.output.open(folder / "OUT.DAT", common::OutputFile::Mode::replace, "\n"));
    int error = 1;
    builder::FINI(b, error);
    EXPECT_EQ(error, 0);
    b.files.output.close();
    b.dlg.close_transcript();
    const std::string problem = harness::problem_text(b);
    EXPECT_EQ(harness::read_text(folder / "OUT.DAT"), problem);
    EXPECT_EQ(harness::read_text(folder / "LAST.DAT"), problem);
    const std::string listing = harness::read_text(folder / "SAMPLE.QUE");
    EXPECT_NE(listing.find("1\n " + kBlankTitle + "\n"), std::string::npos);
    // The listing is not a copy of the file: its lines start with a blank and the temperature line
    // is spaced more widely, so it is compared in pieces instead of with the problem text.
    EXPECT_NE(listing.find("\n   25.00   MOLAL  0.000  0.00000E+00\n 0 0 1 0 0 0 0 0 1 1 0 0 0\n"), std::string::npos);
}

TEST_F(Fini, ProblemWithoutComponentsIsRefused) {
    Folder folder;
    Bench bench(folder.path());
    // The default problem already has H+1 as a component, so the count must be cleared to get an
    // empty one.
    bench.b->p.entry_count(1) = 0;
    bench.answer({""});
    int error = 0;
    builder::FINI(*bench.b, error);
    EXPECT_EQ(error, 1);
    EXPECT_NE(bench.screen().find("  You have specified no components in this problem."), std::string::npos);
}

// The model holds 35 components with the water it inserts: a 35th component written by the
// builder would end its run with error 1.
TEST_F(Fini, MoreComponentsThanTheModelHoldsAreRefused) {
    Folder folder;
    Bench bench(folder.path());
    builder::Builder& b = *bench.b;
    int full = 0;
    // The default H+1 counts as the first component, so 33 more are taken from the catalogue. 330
    // is passed over because it is already there, and IDs from 811 up are left for the surface
    // component added later as the 35th.
    for (int i = 1; i <= b.catalogue.entries.count && b.p.entry_count(1) < 34; ++i) {
        const int id = b.catalogue.entries(i).id;
        if (id > 2 && id < 811 && id != 330) builder::SPEADD(b, 1, id, "", 1e-6f, -6.0f, 0.0f, 0.0f, 1, 1, full, 1);
    }
    // Stops the test if the catalogue yields too few components, since the limit would then not be
    // reached.
    ASSERT_EQ(b.p.entry_count(1), 34);
    // 34 components and the model's water make exactly 35, which is accepted; one more is refused.
    // Testing both sides pins the limit itself.
    int error = 1;
    builder::FINI(b, error);
    EXPECT_EQ(error, 0);
    builder::SPEADD(b, 1, 811, "ADS1TYP1", 1e-6f, -6.0f, 0.0f, 0.0f, 1, 1, full, 1);
    bench.answer({""});
    builder::FINI(b, error);
    EXPECT_EQ(error, 1);
    EXPECT_NE(bench.screen().find("  CORVANE holds 35 components, water among them; this problem has 35.\n"),
              std::string::npos);
}

TEST_F(Fini, ChargeBalanceWithAFixedPhIsRefused) {
    Folder folder;
    Bench bench(folder.path());
    builder::Builder& b = *bench.b;
    int full = 0;
    builder::SPEADD(b, 1, 500, "Na+1", 1e-3f, -3.0f, 0.0f, 0.0f, 1, 1, full, 1);
    b.p.flag(6) = 1;
    int error = 1;
    // Accepted, because the default problem still has H+1 as a component and its pH is free to be
    // computed.
    builder::FINI(b, error);
    EXPECT_EQ(error, 0);
    builder::SPEADD(b, 3, 330, "H+1", 7.0f, 0.0f, 0.0f, 0.0f, 1, 0, full, 0);
    EXPECT_EQ(b.p.flag(6), 0);  // a fixed pH ends the pH from the charge balance
    // The flag has to be set again by hand, since SPEADD has just cleared it; without this FINI
    // would see no conflict.
    b.p.flag(6) = 1;            // as a seed problem may still hold both
    bench.answer({""});
    builder::FINI(b, error);
    EXPECT_EQ(error, 1);
    EXPECT_NE(bench.screen().find("  The pH is to be computed from the charge balance, but H+1 is not a component,"),
              std::string::npos);
}

// A seed may hold a pH from the charge balance with carbon given as alkalinity, which the
// model refuses (the alkalinity counts the same charge): the problem is not written.
TEST_F(Fini, ChargeBalanceWithCarbonAsAlkalinityIsRefused) {
    Folder folder;
    Bench bench(folder.path());
    builder::Builder& b = *bench.b;
    int full = 0;
    builder::SPEADD(b, 1, 500, "Na+1", 1e-3f, -3.0f, 0.0f, 0.0f, 1, 1, full, 1);
    builder::SPEADD(b, 1, 330, "H+1", 0.0f, -7.0f, 0.0f, 0.0f, 1, 1, full, 1);
    builder::SPEADD(b, 1, 140, "Total CO3-2 alkalinity", 1e-3f, -3.0f, 0.0f, 0.0f, 1, 1, full, 1);
    b.p.flag(6) = 1;
    b.p.flag(1) = 1;
    bench.answer({""});
    int error = 0;
    builder::FINI(b, error);
    EXPECT_EQ(error, 1);
    EXPECT_NE(bench.screen().find("  The pH is to be computed from the charge balance, but the carbon is given as\n"),
              std::string::npos);
    // Only the flag changes between the two calls, so the refusal above is due to the alkalinity
    // and not to the components.
    b.p.flag(1) = 0;  // total carbon: written
    builder::FINI(b, error);
    EXPECT_EQ(error, 0);
}

// The model takes H+1 in any type-change entry as a fixed pH: excluded, or listed as a
// species of another type, it refuses the problem with a pH from the charge balance.
TEST_F(Fini, ChargeBalanceWithHydrogenInAnyTypeIsRefused) {
    for (int type = 2; type <= 6; ++type) {
        Folder folder;
        Bench bench(folder.path());
        builder::Builder& b = *bench.b;
        ASSERT_TRUE(b.files.output.open(folder / "OUT.DAT", common::OutputFile::Mode::replace, "\n"));
        int full = 0;
        builder::SPEADD(b, 1, 500, "Na+1", 1e-3f, -3.0f, 0.0f, 0.0f, 1, 1, full, 1);
        // With Na+1 and Cl-1 present, one constraining entry cannot over-constrain the problem, so
        // the refusal does not come from that check.
        builder::SPEADD(b, 1, 180, "Cl-1", 1e-3f, -3.0f, 0.0f, 0.0f, 1, 1, full, 1);
        builder::SPEADD(b, type, 330, "H+1", 0.0f, 0.0f, 0.0f, 0.0f, 1, 1, full, 0);
        // Set after SPEADD and not before, because adding H+1 as type 3 clears this flag.
        b.p.flag(6) = 1;
        bench.answer({""});
        int error = 0;
        builder::FINI(b, error);
        EXPECT_EQ(error, 1) << "type " << type;
        b.files.output.close();
        EXPECT_EQ(harness::read_text(folder / "OUT.DAT"), "") << "type " << type;
    }
}

}  // namespace
