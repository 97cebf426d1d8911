// Saturation indices: the four line layouts, SI from log IAP and log K (analytic or
// van 't Hoff), the mark of added species, the mode filter, page breaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/records.h"
#include "model/ops.h"

namespace {

using common::ThermoRecord;

// Each pair is a coefficient followed by a component ID, as in {2, 140}. Fields not set here keep
// what the default ThermoRecord holds.
ThermoRecord mineral(int id, const char* name, double logk, double dh,
                     std::vector<std::pair<double, int>> pairs) {
    ThermoRecord r;
    r.id = id;
    r.name.assign(name);
    r.logk = logk;
    r.dh = dh;
    r.n = static_cast<int>(pairs.size());
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        r.coef[p] = pairs[p].first;
        r.comp[p] = pairs[p].second;
    }
    return r;
}

// A problem at 35 C with six components of exactly representable log activities.
struct IapCase : ::testing::Test {
    std::unique_ptr<model::Model> m = std::make_unique<model::Model>();
    fio::StringSink report;
    common::FixedClock clock{common::DateTime{2026, 3, 4, 5, 6, 7, 8}};
    std::filesystem::path type6_path;
    std::vector<int> display_modes;
    // The display hook below is a lambda without captures, so it reaches the running test through
    // this pointer; SetUp must set it before IAP is called.
    static IapCase* current;

    void SetUp() override {
        current = this;
        m->io.output = &report;
        m->io.clock = &clock;
        m->hooks.display = [](model::Model&, int mode) { current->display_modes.push_back(mode); };
        const int ids[] = {150, 140, 460, 732, 2, 330};
        // Entry j belongs to ids[j]. The values are multiples of a quarter, so the sums can be
        // checked by hand: CALCITE gives -3.0 - 5.0 = -8, and GYPSUM -3.0 - 3.75 + 2 * 0.0 =
        // -6.75.
        const double logs[] = {-3.0, -5.0, -3.5, -3.75, 0.0, -7.75};
        m->n_comp = 6;
        // The model's tables count from 1 and the two arrays from 0, hence the j - 1.
        for (int j = 1; j <= 6; ++j) {
            m->comp_id.set(j, ids[j - 1]);
            m->comp_log_activity(j) = logs[j - 1];
        }
        m->temp_c = 35.0;
        m->temp_k = 308.16;
        // About -0.0238 at this temperature. With GYPSUM's DH of -5.0 the product is about 0.119,
        // the amount by which its log K of 2.0 drops to 1.8811. A mineral with DH 0.0 keeps its
        // log K unchanged.
        m->vhoff_factor = -(m->temp_k - 298.16) / (m->temp_k * 298.16 * 2.302585 * 0.00198719);
        // The test name is part of the file name, so two tests of this fixture do not write to the
        // same file.
        type6_path = std::filesystem::temp_directory_path() /
                     ("iap_type6_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                      "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".unf");
    }
    // Removing a file that does not exist is not an error, so this also holds for a test that ends
    // before the file is written.
    void TearDown() override { std::filesystem::remove(type6_path); }

    // Sends the records through a real file, so IAP reads them from m->io.type6 as it would a
    // database. The function returns void because the ASSERT macros need that.
    void load_type6(const std::vector<ThermoRecord>& recs) {
        common::UnformattedWriter w;
        ASSERT_TRUE(w.create(type6_path));
        for (const ThermoRecord& r : recs) ASSERT_TRUE(w.write(r));
        ASSERT_TRUE(w.write(ThermoRecord()));  // section terminator
        ASSERT_TRUE(w.close());
        ASSERT_TRUE(m->io.type6.load(type6_path, "TYPE6.UNF"));
    }

    // The mineral lines: every report record after the column header that is not blank.
    std::vector<std::string> mineral_lines() const {
        std::vector<std::string> out;
        bool seen = false;
        for (const std::string& r : report.records) {
            // The column header comes again on each new page. Skipping it here, and the eject and
            // blank records below, makes the result independent of where pages break.
            if (r.rfind("0    ID #", 0) == 0) { seen = true; continue; }
            if (seen && r != "1" && !r.empty()) out.push_back(r);
        }
        return out;
    }
};
IapCase* IapCase::current = nullptr;

// Standard fixture: one mineral of each layout, analytic and van 't Hoff constants, a
// mineral lacking a component and an added one.
std::vector<ThermoRecord> standard_minerals() {
    // A printed line takes three pairs: 2 or 3 pairs need one line, 5 need two, 8 need three and
    // 10 need four. NOFE3HERE asks for component 281, which SetUp does not provide, so no expected
    // list contains it. The last two records repeat components on purpose in EIGHTPAIR and
    // TENPAIR, where each pair must count and print separately.
    return {
        mineral(5015000, "CALCITE", 8.48, -2.297, {{1, 150}, {1, 140}}),
        mineral(5015001, "GYPSUM", 2.0, -5.0, {{1, 150}, {1, 732}, {2, 2}}),
        mineral(5015002, "FIVEPAIR", 20.0, 0.0, {{1, 150}, {1, 460}, {2, 140}, {1, 732}, {-1, 330}}),
        mineral(5015003, "EIGHTPAIR", 26.25, 0.0,
                {{1, 150}, {1, 460}, {1, 140}, {1, 732}, {1, 2}, {1, 330}, {0.5, 150}, {0.5, 460}}),
        mineral(5015004, "TENPAIR", 20.0, 0.0,
                {{1, 150}, {1, 460}, {1, 140}, {1, 732}, {1, 2}, {-1, 330}, {1, 150}, {1, 460}, {1, 140}, {1, 732}}),
        mineral(2815000, "NOFE3HERE", 5.0, 0.0, {{1, 281}, {3, 2}}),
        mineral(9990001, "ADDED", 14.0, 0.0, {{1, 150}, {2, 140}}),
    };
}

// Calcite: analytic 10 - 500/T (first section); gypsum has an expression only in the
// second section, which the listing ignores.
const char* kAnalyt =
    "5015000  1.000E+01  0.000E+00 -5.000E+02  0.000E+00  0.000E+00  0.000E+00  0.000E+00\n"
    "      0\n"
    "5015001  9.000E+01  0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00\n"
    "      0\n";

// Expected lines, by hand. SIs: calcite -8 + (10 - 500/308.16) = 0.377; gypsum
// -6.75 + 1.8811 (the van 't Hoff value of log K 2.0, DH -5.0 at 35 C) = -4.869; fivepair
// -12.5 + 20 = 7.5; eightpair -26.25 + 26.25 = 0; tenpair -22.75 + 20 = -2.75; added
// -13 + 14 = 1.
const std::string kCalcite = "   5015000 CALCITE         0.377    [  1.000] 150  [  1.000] 140";
const std::string kGypsum = "   5015001 GYPSUM         -4.869    [  1.000] 150  [  1.000] 732  [  2.000]   2";
const std::string kFive1 = "   5015002 FIVEPAIR        7.500    [  1.000] 150  [  1.000] 460  [  2.000] 140";
// The 36 blanks put the first bracket of a continuation line under the first bracket of the line
// above it.
const std::string kFive2 = std::string(36, ' ') + "[  1.000] 732  [ -1.000] 330";
const std::string kEight1 = "   5015003 EIGHTPAIR       0.000    [  1.000] 150  [  1.000] 460  [  1.000] 140";
const std::string kEight2 = std::string(36, ' ') + "[  1.000] 732  [  1.000]   2  [  1.000] 330";
// Components 150 and 460 already stand in the first line with coefficient 1. The repeated pairs
// are not merged, and they add 0.5 * (-3.0 - 3.5) = -3.25 to the -23 of the first six, which makes
// -26.25.
const std::string kEight3 = std::string(36, ' ') + "[  0.500] 150  [  0.500] 460";
const std::string kTen1 = "   5015004 TENPAIR        -2.750    [  1.000] 150  [  1.000] 460  [  1.000] 140";
const std::string kTen2 = std::string(36, ' ') + "[  1.000] 732  [  1.000]   2  [ -1.000] 330";
const std::string kTen3 = std::string(36, ' ') + "[  1.000] 150  [  1.000] 460  [  1.000] 140";
const std::string kTen4 = std::string(36, ' ') + "[  1.000] 732";
// The two asterisks replace two of the three leading blanks, so a marked line keeps its columns.
const std::string kAdded = " **9990001 ADDED           1.000    [  1.000] 150  [  2.000] 140";
const std::string kAddedUnmarked = "   9990001 ADDED           1.000    [  1.000] 150  [  2.000] 140";

TEST_F(IapCase, BothModeListsEveryFormableMineralInItsLayout) {
    load_type6(standard_minerals());
    m->io.analyt.assign(kAnalyt);
    // The pending list holds the ID of ADDED alone, so that is the one line expected with the
    // mark.
    m->n_pend = 1;
    m->pend_id(1) = 9990001;
    model::IAP(*m, "both ");

    // Minerals come in the order of the TYPE6 records, not sorted by index.
    const std::vector<std::string> expected = {kCalcite, kGypsum, kFive1, kFive2, kEight1, kEight2, kEight3,
                                               kTen1,    kTen2,   kTen3,  kTen4,  kAdded};
    EXPECT_EQ(mineral_lines(), expected);
    EXPECT_EQ(display_modes, std::vector<int>{4});

    // PART 6 header with a new page, then the time stamp, the heading and the column header.
    ASSERT_GE(report.records.size(), 4u);
    EXPECT_EQ(report.records[0], "1");
    EXPECT_EQ(report.records[3], " ______________________________ PART 6 of OUTPUT FILE ___________________________");
    const auto& r = report.records;
    EXPECT_NE(std::find(r.begin(), r.end(), "0Saturation indices and stoichiometry of all minerals"), r.end());
    EXPECT_NE(std::find(r.begin(), r.end(),
                        "0    ID #     NAME      Sat. Index        Stoichiometry in [brackets] "),
              r.end());
    // The clock is fixed, so stamping a scratch sink a second time yields the identifiers that IAP
    // should have stored in the model.
    fio::StringSink scratch;
    const common::StampIds ids = common::TSTAMP(scratch, clock);
    EXPECT_EQ(m->date_id, ids.date_id);  // the stamp's identifiers are kept
    EXPECT_EQ(m->time_id, ids.time_id);
}

// EIGHTPAIR has an index of exactly 0 and must appear under both modes. The other minerals appear
// under one mode, according to their sign.
TEST_F(IapCase, ModesFilterBySignAndKeepAnSiOfZero) {
    struct Row {
        const char* mode;
        const char* heading;
        std::vector<std::string> lines;
    };
    // Mode strings are five characters long, padded with a blank where the word is shorter.
    const Row rows[] = {
        {"over ", "0Saturation indices and stoichiometry of all supersaturated minerals",
         {kCalcite, kFive1, kFive2, kEight1, kEight2, kEight3, kAddedUnmarked}},
        {"under", "0Saturation indices and stoichiometry of all undersaturated minerals",
         {kGypsum, kEight1, kEight2, kEight3, kTen1, kTen2, kTen3, kTen4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        // Without this the second run would append to the first one's report, and mineral_lines
        // would return the lines of both. The two inputs are loaded anew as well, so neither run
        // depends on what the other left.
        report.records.clear();
        load_type6(standard_minerals());
        m->io.analyt.assign(kAnalyt);
        m->n_pend = 0;
        model::IAP(*m, row.mode);
        EXPECT_EQ(mineral_lines(), row.lines);  // no pending IDs: no mark
        const auto& r = report.records;
        EXPECT_NE(std::find(r.begin(), r.end(), row.heading), r.end());
    }
}

// At output level 2 IAP must neither write to the report nor call the display hook, even though
// formable minerals are loaded.
TEST_F(IapCase, AbbreviatedOutputPrintsNothing) {
    load_type6(standard_minerals());
    m->output_level = 2;
    model::IAP(*m, "both ");
    EXPECT_TRUE(report.records.empty());
    EXPECT_TRUE(display_modes.empty());
}

TEST_F(IapCase, PagesBreakAfter42LinesThenAfter50) {
    std::vector<ThermoRecord> many;
    // Log K 8.0 cancels the -8 of the two components, so each index is 0 and the record fills one
    // line. The IDs run from 5100001 to 5100100, which gives every line the prefix counted below.
    for (int k = 1; k <= 100; ++k) many.push_back(mineral(5100000 + k, "ONELINE", 8.0, 0.0, {{1, 150}, {1, 140}}));
    load_type6(many);
    model::IAP(*m, "both ");
    // Position of each new-page record among the mineral lines and headers.
    std::vector<int> minerals_before_eject;
    int seen = 0;
    bool started = false;
    const auto& r = report.records;
    for (std::size_t k = 0; k < r.size(); ++k) {
        if (r[k].rfind("   51", 0) == 0) ++seen;
        // The report opens with a new-page record of its own, for the PART 6 header. Ejects
        // therefore count from the first column header on.
        if (r[k].rfind("0    ID #", 0) == 0) started = true;
        if (started && r[k] == "1") {
            minerals_before_eject.push_back(seen);
            // Guards the three reads that follow, which would run past the end if an eject came
            // last.
            ASSERT_LT(k + 3, r.size());
            EXPECT_EQ(r[k + 1], "");
            EXPECT_EQ(r[k + 2], "");
            EXPECT_EQ(r[k + 3].rfind("0    ID #", 0), 0u);  // the column header again
        }
    }
    EXPECT_EQ(seen, 100);
    // The eject comes once the count has gone past its limit: 42 + 1 = 43 lines on the first page,
    // then 50 + 1 = 51 more, which makes 94. The remaining 6 lines do not fill a page.
    EXPECT_EQ(minerals_before_eject, (std::vector<int>{43, 94}));
}

TEST_F(IapCase, AnalyticTableHoldsMoreThanTwentyEntries) {
    // 25 expressions in the first section: the last one is still used.
    std::string analyt;
    for (int k = 1; k <= 25; ++k) {
        // A line takes 85 characters with its newline, so the buffer has room for it and the
        // closing null.
        char line[100];
        std::snprintf(line, sizeof line, "%7d  %9.3E  0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00\n",
                      5200000 + k, 9.0);
        analyt += line;
    }
    // The first zero ID ends the first section; the second one closes an empty second section.
    analyt += "      0\n      0\n";
    m->io.analyt.assign(analyt);
    // The ID is that of the 25th expression. If that entry were dropped, the database value would
    // print an index of -7.000 in place of 1.000.
    load_type6({mineral(5200025, "LATE", 1.0, 0.0, {{1, 150}, {1, 140}})});
    model::IAP(*m, "both ");
    // -8 + 9 (analytic) rather than -8 + 1 (database).
    EXPECT_EQ(mineral_lines(), std::vector<std::string>{"   5200025 LATE            1.000    [  1.000] 150  [  1.000] 140"});
}

// The lines of a mineral are made once and filled in at each listing: a later listing of
// the same model shows its own saturation indices and marks (an index too wide for its
// field as asterisks), and a record that changed in the file gives its new lines.
TEST_F(IapCase, LaterListingsShowTheirOwnIndicesMarksAndRecords) {
    m->io.analyt.assign(kAnalyt);
    const ThermoRecord big = mineral(5015009, "BIG", 20000.0, 0.0, {{1, 150}, {1, 140}});
    std::vector<ThermoRecord> minerals = {standard_minerals()[0], standard_minerals()[1], big,
                                          standard_minerals()[6]};
    load_type6(minerals);
    m->n_pend = 1;
    m->pend_id(1) = 9990001;
    model::IAP(*m, "both ");
    EXPECT_EQ(mineral_lines(),
              (std::vector<std::string>{kCalcite, kGypsum,
                                        "   5015009 BIG          ********    [  1.000] 150  [  1.000] 140", kAdded}));

    // Ca+2 one log unit lower, nothing added any more, calcite with two calcium in the file:
    // calcite -13 + 8.377 = -4.623, gypsum -7.75 + 1.8811 = -5.869, big -9 + 20000,
    // added -14 + 14 = 0.
    report.records.clear();
    minerals[0] = mineral(5015000, "CALCITE", 8.48, -2.297, {{2, 150}, {1, 140}});
    load_type6(minerals);
    m->comp_log_activity(1) = -4.0;
    m->n_pend = 0;
    model::IAP(*m, "both ");
    EXPECT_EQ(mineral_lines(),
              (std::vector<std::string>{
                  "   5015000 CALCITE        -4.623    [  2.000] 150  [  1.000] 140",
                  "   5015001 GYPSUM         -5.869    [  1.000] 150  [  1.000] 732  [  2.000]   2",
                  "   5015009 BIG          ********    [  1.000] 150  [  1.000] 140",
                  "   9990001 ADDED           0.000    [  1.000] 150  [  2.000] 140"}));
}

TEST_F(IapCase, AnalyticExpressionIsTheFirstOfItsIdInFileOrder) {
    // Out of order, with an ID given twice: the first of the two is used, for each mineral.
    const struct {
        int id;
        double a1;
    } entries[] = {{5200009, 2.0}, {5200003, 5.0}, {5200007, 4.0}, {5200003, 6.0}, {5200001, 3.0}};
    std::string analyt;
    for (const auto& e : entries) {
        char line[100];
        std::snprintf(line, sizeof line, "%7d  %9.3E  0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00\n",
                      e.id, e.a1);
        analyt += line;
    }
    analyt += "      0\n      0\n";
    m->io.analyt.assign(analyt);
    load_type6({mineral(5200003, "TWICE", 1.0, 0.0, {{1, 150}, {1, 140}}),
                mineral(5200001, "FIRST", 1.0, 0.0, {{1, 150}, {1, 140}}),
                mineral(5200005, "NONE", 1.0, 0.0, {{1, 150}, {1, 140}}),
                mineral(5200009, "LAST", 1.0, 0.0, {{1, 150}, {1, 140}})});
    model::IAP(*m, "both ");
    // log IAP -8; SI = -8 + the expression's A1, or -8 + 1 from the database without one.
    EXPECT_EQ(mineral_lines(), (std::vector<std::string>{
                                   "   5200003 TWICE          -3.000    [  1.000] 150  [  1.000] 140",
                                   "   5200001 FIRST          -5.000    [  1.000] 150  [  1.000] 140",
                                   "   5200005 NONE           -7.000    [  1.000] 150  [  1.000] 140",
                                   "   5200009 LAST           -6.000    [  1.000] 150  [  1.000] 140"}));
}

}  // namespace
