// The phase rule on real minerals of the installation database, starting from the river
// water example.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "run_case.h"

namespace {

constexpr int kCalcite = 5015000;
constexpr int kAragonite = 5015002;
constexpr int kGypsum = 6015001;
constexpr double kSiZero = 0.0015;  // the SI listing prints three decimals

// The river water with its pH block replaced by `blocks` (type-change blocks in the
// problem-file layout), and with all possible solids allowed when `solids` is set.
std::string river(const std::string& blocks, bool solids) {
    std::string p = integration::read_text(std::string(EXAMPLES_DIR) + "/RIVER.DAT");
    const std::string ph = "  3   1\n    330     7.8000     0.0000                   /H+1               \n";
    const std::size_t at = p.find(ph);
    if (at == std::string::npos) return "";
    p.replace(at, ph.size(), blocks);
    if (solids) {
        const std::size_t opt = p.find("0 0 1 0 0 0");
        p[opt + 6] = '1';  // option 4: every possible solid may precipitate
    }
    return p;
}

std::string fixed_ph(double ph) {
    char line[64];
    std::snprintf(line, sizeof line, "    330  %9.4f     0.0000\n", ph);
    return std::string("  3   1\n") + line;
}

std::string finite_gypsum(double moles) {
    char line[64];
    std::snprintf(line, sizeof line, "%7d  %9.4f  %9.4f  %10.3E\n", kGypsum, 0.0, 0.0, moles);
    return std::string("  4   1\n") + line;
}

class RealMinerals : public ::testing::Test {
protected:
    void SetUp() override {
        if (!integration::database_available()) GTEST_SKIP() << "installation database not built";
    }
};

TEST_F(RealMinerals, SupersaturatedWaterPrecipitatesCalciteToSaturation) {
    // At pH 8.5 the river is about 0.7 supersaturated with calcite.
    const integration::Result r = integration::run_problem(
        river(fixed_ph(8.5), true), {{150, 1.0e-3}, {140, 2.0e-3}, {460, 4.0e-4}, {732, 3.0e-4}});
    ASSERT_EQ(r.status, 0) << r.report;
    ASSERT_TRUE(r.solid_amount.count(kCalcite)) << r.report;
    EXPECT_GT(r.solid_amount.at(kCalcite), 1.0e-4);
    EXPECT_NEAR(r.si.at(kCalcite), 0.0, kSiZero);
    EXPECT_LT(r.si.at(kAragonite), 0.0);
    for (const auto& [id, err] : r.balance_error) EXPECT_LT(err, 1e-4) << "component " << id;
}

TEST_F(RealMinerals, FiniteSolidInExcessStaysAndSaturatesTheWater) {
    const double given = 0.05;  // far more gypsum than a litre dissolves (about 0.015 mol)
    const integration::Result r = integration::run_problem(
        river(fixed_ph(7.8) + finite_gypsum(given), false),
        {{150, 1.0e-3 + given}, {732, 3.0e-4 + given}, {140, 2.0e-3}});
    ASSERT_EQ(r.status, 0) << r.report;
    ASSERT_TRUE(r.solid_amount.count(kGypsum)) << r.report;
    EXPECT_GT(r.solid_amount.at(kGypsum), 0.0);
    EXPECT_LT(r.solid_amount.at(kGypsum), given);
    EXPECT_NEAR(r.si.at(kGypsum), 0.0, kSiZero);
    for (const auto& [id, err] : r.balance_error) EXPECT_LT(err, 1e-4) << "component " << id;
}

TEST_F(RealMinerals, FiniteSolidTooSmallDissolvesAndIsCountedOnce) {
    const double given = 1.0e-4;
    const integration::Result r = integration::run_problem(
        river(fixed_ph(7.8) + finite_gypsum(given), false),
        {{150, 1.0e-3 + given}, {732, 3.0e-4 + given}, {140, 2.0e-3}});
    ASSERT_EQ(r.status, 0) << r.report;
    EXPECT_FALSE(r.solid_amount.count(kGypsum) && r.solid_amount.at(kGypsum) > 0.0) << r.report;
    EXPECT_LT(r.si.at(kGypsum), 0.0);
    ASSERT_EQ(r.balance_error.size(), 3u);
    for (const auto& [id, err] : r.balance_error) EXPECT_LT(err, 1e-4) << "component " << id;
}

}  // namespace
