// The two programs agree: a river water built in a briskel session is read by corvane and
// gives the speciation of the example written by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using harness::Folder;

class Agreement : public ::testing::Test {
protected:
    void SetUp() override {
        if (!harness::database_available()) GTEST_SKIP() << "installation database not built";
        harness::write_text(folder / "RIVER.DAT", harness::read_text(std::string(EXAMPLES_DIR) + "/RIVER.DAT"));
        harness::write_text(folder / "RIVERALK.DAT", harness::read_text(std::string(EXAMPLES_DIR) + "/RIVERALK.DAT"));
    }
    Folder folder;
};

// The river seeded from its molal example: totals converted to mg/l, the pH fixed at 7.8
// through the pH dialogue and the carbon given as its alkalinity, 1.9525E-03 eq/l, through
// the carbon dialogue; `ph_answers` replace the pH dialogue, `carbon_answers` the carbon
// dialogue (none: the seed's total carbon, converted).
const std::vector<std::string> kRiverAlkalinity = {"6", "Y", "Y", "3", "1.9525e-3"};

harness::Session build_river(const Folder& folder, std::vector<std::string> ph_answers,
                             const std::vector<std::string>& carbon_answers = kRiverAlkalinity) {
    std::vector<std::string> answers = {"OUT.DAT", "RIVER.DAT", "4", "2", "Y", "12"};
    answers.insert(answers.end(), ph_answers.begin(), ph_answers.end());
    answers.insert(answers.end(), carbon_answers.begin(), carbon_answers.end());
    for (const char* a : {"", "X"}) answers.push_back(a);
    return harness::run_briskel(folder, answers);
}

TEST_F(Agreement, RiverBuiltInMilligramsWithAlkalinityMatchesTheExample) {
    const harness::Session s = build_river(folder, {"1", "7.8"});
    ASSERT_EQ(s.status, 0) << s.screen;
    const std::string built = harness::read_text(folder / "OUT.DAT");
    const std::vector<std::string> lines = harness::lines_of(built);
    EXPECT_EQ(lines[2], "25.00 MG/L   0.000  0.00000E+00");
    EXPECT_EQ(lines[3], "1 0 1 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(lines[6], "    150  4.008E+01   -3.00 y                    /Ca+2              ");
    EXPECT_NE(built.find("    140  5.857E+01"), std::string::npos) << built;  // 9.763E-04 mol/l of CO3-2

    const harness::ModelRun ours = harness::run_corvane(folder, "OUT.DAT");
    const harness::ModelRun example = harness::run_corvane(folder, "RIVERALK.DAT");
    ASSERT_EQ(ours.status, 0) << ours.report;
    ASSERT_EQ(example.status, 0);
    ASSERT_EQ(ours.log_activity.size(), 1u);
    ASSERT_EQ(example.log_activity.size(), 1u);
    const auto& a = ours.log_activity[0];
    const auto& e = example.log_activity[0];
    EXPECT_EQ(a.size(), e.size());
    // mg/l in the file, rounded to four figures, and the model's mass of water per litre
    // move the molalities by less than 0.05 %.
    for (const auto& [id, value] : e) {
        ASSERT_TRUE(a.count(id)) << id;
        EXPECT_NEAR(a.at(id), value, 0.002) << "species " << id;
    }
}

// With the pH from the charge balance the carbon is the seed's total: an alkalinity would
// count the same charge and leave the balance no pH to fix, so it is refused and the
// carbon question comes again.
TEST_F(Agreement, RiverWithPhFromTheChargeBalance) {
    const harness::Session s = build_river(folder, {"3"}, {"6", "Y", "Y", "N", "N"});
    ASSERT_EQ(s.status, 0) << s.screen;
    EXPECT_NE(s.screen.find(" While the pH comes from the charge balance, the carbon cannot be given as\n"),
              std::string::npos);
    const std::string built = harness::read_text(folder / "OUT.DAT");
    const std::vector<std::string> lines = harness::lines_of(built);
    EXPECT_EQ(lines[3], "0 0 1 0 0 1 0 0 0 0 0 0 0");  // total carbon; option digit 6 = 1
    EXPECT_EQ(lines[5], "    330  0.000E+00   -7.00 y                    /H+1               ");
    EXPECT_EQ(built.find("  3   1"), std::string::npos);  // the pH is not fixed
    // Whether or not the model knows the digit, it reads the whole problem and goes on to
    // solve it (a model that does not know it solves the H+ row with a total of 0).
    const harness::ModelRun ours = harness::run_corvane(folder, "OUT.DAT");
    EXPECT_EQ(ours.report.find("An error has occurred"), std::string::npos) << ours.report;
    EXPECT_NE(ours.report.find("PART 3 of OUTPUT FILE"), std::string::npos);
}

}  // namespace
