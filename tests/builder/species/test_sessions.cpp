// Whole briskel sessions against the installation database, and corvane on what they wrote.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "harness.h"

namespace {

using harness::Folder;

class Sessions : public ::testing::Test {
protected:
    void SetUp() override {
        if (!harness::database_available()) GTEST_SKIP() << "installation database not built";
    }
};

constexpr int kHydrogen = 330;

TEST_F(Sessions, CalciteFoundByItsConstituentsReachesTheOpenSystemPh) {
    Folder folder;
    const harness::Session s = harness::run_briskel(
        folder, {"CAL.DAT", "", "",
                 // components: 1 mmol of calcite put into the water, more than dissolves
                 "2", "1", "1", "150", "1e-3", "140", "1e-3", "0",
                 // CO2(g) from the gas menu at 10^-3.5 atm
                 "4", "n", "y", "5", "3.16228e-4",
                 // calcite by a near search from its class (carbonate) and cation, as a possible solid
                 "8", "1", "n", "y", "50", "150", "1", "n", "n", "R", "X"});
    ASSERT_EQ(s.status, 0) << s.screen;
    EXPECT_NE(s.transcript.find("\n   Is the id # known for MINERAL SPECIES     ? (Y,N,[D]=N) >  n\n"), std::string::npos);
    EXPECT_NE(s.transcript.find("\n   1 5015000 Calcite     <-  1.0 CO3-2    +   1.0 Ca+2    \n"), std::string::npos);
    const std::string file = harness::read_text(folder / "CAL.DAT");
    EXPECT_NE(file.find("  3   1\n3301403    21.6486    -0.9620 "), std::string::npos) << file;
    EXPECT_NE(file.find("  5   1\n5015000     8.4799     2.2970 "), std::string::npos) << file;
    const harness::ModelRun run = harness::run_corvane(folder, "CAL.DAT");
    ASSERT_EQ(run.status, 0) << run.report;
    ASSERT_FALSE(run.log_activity.empty());
    EXPECT_NEAR(-run.log_activity.back().at(kHydrogen), 8.279, 0.02);  // the peer's figure at 25 C
}

TEST_F(Sessions, IronRatioFollowsTheFixedPe) {
    Folder folder;
    const harness::Session s = harness::run_briskel(
        folder, {"FE.DAT", "",
                 "12", "1", "7", "13", "1", "4", "",           // pH 7 and pe 4 fixed
                 "2", "1", "1", "280", "1e-5", "180", "2e-5", "0",
                 "5", "n", "y", "4", "", "n", "n", "R",       // Fe(2)/Fe(3) from the menu; ENTER after Fe+3's notice
                 "M", "", "13", "1", "5", "", "X"});           // the same problem at pe 5
    ASSERT_EQ(s.status, 0) << s.screen;
    const std::string file = harness::read_text(folder / "FE.DAT");
    EXPECT_NE(file.find("2802810    13.0200    -9.6800 "), std::string::npos) << file;
    const harness::ModelRun run = harness::run_corvane(folder, "FE.DAT");
    ASSERT_EQ(run.status, 0) << run.report;
    ASSERT_EQ(run.log_activity.size(), 2u);
    double ratio[2];
    for (int i = 0; i < 2; ++i) {
        ratio[i] = run.log_activity[i].at(281) - run.log_activity[i].at(280);
        EXPECT_NEAR(ratio[i], 4 + i - 13.02, 1e-3);  // Fe+3 + e- = Fe+2, log K 13.02
    }
    EXPECT_NEAR(ratio[1] - ratio[0], 1.0, 1e-3);
}

TEST_F(Sessions, NewSpeciesIsWrittenAsAddedAndUsedByTheModel) {
    Folder folder;
    const harness::Session s = harness::run_briskel(
        folder, {"NEW.DAT", "", "12", "1", "8", "",
                 "2", "1", "1", "500", "1e-3", "730", "1e-4", "180", "1e-3", "0",
                 // NaHS: searched by its constituents, not found, defined
                 "2", "1", "1", "n", "y", "500", "730", "y", "y", "NaHS", "0", "0", "0", "0", "56.06",
                 "500", "1", "y", "730", "1", "n", "1.5", "2.0", "R", "X"});
    ASSERT_EQ(s.status, 0) << s.screen;
    const std::string file = harness::read_text(folder / "NEW.DAT");
    EXPECT_NE(file.find("  2   1\n5007300 NaHS            2.0000    1.5000 "), std::string::npos) << file;
    const harness::ModelRun run = harness::run_corvane(folder, "NEW.DAT");
    ASSERT_EQ(run.status, 0) << run.report;
    EXPECT_NE(run.report.find("\n 5007300  NaHS    "), std::string::npos);
    const auto& a = run.log_activity.back();
    // At 25 C the constant is the one given: log a(NaHS) = 1.5 + log a(Na+) + log a(HS-).
    EXPECT_NEAR(a.at(5007300), 1.5 + a.at(500) + a.at(730), 1e-4);
}

}  // namespace
