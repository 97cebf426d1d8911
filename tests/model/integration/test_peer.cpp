// The example waters against the peer program's figures for the same samples and the
// same thermodynamic compilation.
//
// Differences of method, and the size computed for them at these ionic strengths (at most
// 0.024 molal): the peer takes 0.3 I in the Davies equation where we take 0.24 I, which
// moves log gamma of a divalent Davies species by 0.51 * 4 * 0.06 * I = 0.003 and of a
// monovalent one by 0.0007; the peer's Debye-Hueckel A and B at t + 273.15 K (A = 0.5100 at
// 25 degrees C against our 0.51084) move log gamma of a trivalent ion by less than 0.001;
// water activity from the totals rather than from the speciated molalities changes
// log a(H2O) by about 2e-5. All of these lie well inside the tolerances below.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "run_case.h"

namespace {

using integration::Result;

constexpr double kLogTolerance = 0.02;   // log activities
constexpr double kSiTolerance = 0.05;    // saturation indices and gas log p
constexpr double kIonicTolerance = 0.02; // relative, ionic strength

struct Value {
    int id;
    const char* name;
    double value;
};

struct Case {
    const char* file;
    double ionic_strength;
    std::vector<Value> log_activity;
    std::vector<Value> si;
    std::vector<Value> gas_log_p;
    std::map<int, double> totals;
};

// Figures typed from the reference tables (molal totals as the problem files give them).
const Case kRiver = {
    "RIVER.DAT",
    4.725e-03,
    {{330, "H+", -7.800},        {3300020, "OH-", -6.200},     {150, "Ca+2", -3.148},
     {1507320, "CaSO4", -4.561}, {1501400, "CaHCO3+", -4.795}, {460, "Mg+2", -3.545},
     {4607320, "MgSO4", -4.888}, {4601401, "MgHCO3+", -5.230}, {500, "Na+", -3.334},
     {410, "K+", -4.334},        {180, "Cl-", -3.254},         {732, "SO4-2", -3.713},
     {140, "CO3-2", -5.282},     {3301400, "HCO3-", -2.753},   {3301401, "CO2", -4.201}},
    {{5015000, "Calcite", 0.050}, {5015002, "Aragonite", -0.094}, {5015004, "Dolomite", -0.166},
     {6015001, "Gypsum", -2.280}, {5015001, "Dolomite(d)", -0.716}},
    {{3301403, "CO2(g)", -2.733}},
    {{150, 1.0e-3}, {460, 4.0e-4}, {500, 5.0e-4}, {410, 5.0e-5}, {180, 6.0e-4}, {732, 3.0e-4},
     {140, 2.0e-3}}};

const Case kGroundwater = {
    "GROUNDW.DAT",
    1.420e-02,
    {{330, "H+", -7.200},        {3300020, "OH-", -7.334},     {150, "Ca+2", -2.766},
     {1507320, "CaSO4", -3.658}, {1501400, "CaHCO3+", -4.145}, {460, "Mg+2", -3.063},
     {4607320, "MgSO4", -3.998}, {4601401, "MgHCO3+", -4.360}, {500, "Na+", -3.053},
     {410, "K+", -4.054},        {180, "Cl-", -2.973},         {732, "SO4-2", -3.128},
     {140, "CO3-2", -5.635},     {3301400, "HCO3-", -2.347},   {3301401, "CO2", -3.084},
     {770, "H4SiO4", -3.522},    {270, "F-", -4.376},          {4602700, "MgF+", -5.743}},
    {{5015000, "Calcite", 0.010},    {5015004, "Dolomite", -0.375}, {6015001, "Gypsum", -1.303},
     {4215000, "Fluorite", -0.721},  {8477000, "Chalcedony", 0.213}, {8477003, "Quartz", 0.691},
     {5015001, "Dolomite(d)", -0.989}},
    {{3301403, "CO2(g)", -1.814}},
    {{150, 3.0e-3}, {460, 1.5e-3}, {500, 1.0e-3}, {410, 1.0e-4}, {180, 1.2e-3}, {732, 1.5e-3},
     {770, 3.0e-4}, {270, 5.0e-5}, {140, 6.0e-3}}};

const Case kMineWater = {
    "MINEWATR.DAT",
    2.361e-02,
    {{330, "H+", -3.000},           {3300020, "OH-", -11.168},      {280, "Fe+2", -3.071},
     {2807320, "FeSO4", -3.278},    {281, "Fe+3", -5.081},          {2817320, "FeSO4+", -3.506},
     {2813300, "FeOH+2", -4.401},   {2817322, "Fe(SO4)2-", -4.592}, {2813301, "Fe(OH)2+", -4.965},
     {30, "Al+3", -4.248},          {307320, "AlSO4+", -3.194},     {307321, "Al(SO4)2-", -4.121},
     {732, "SO4-2", -2.417},        {1507320, "CaSO4", -3.232},     {3307320, "HSO4-", -3.475},
     {4607320, "MgSO4", -3.504},    {150, "Ca+2", -3.094},          {460, "Mg+2", -3.401},
     {231, "Cu+2", -4.696},         {2317320, "CuSO4", -4.818},     {950, "Zn+2", -4.422},
     {9507320, "ZnSO4", -4.486},    {9507321, "Zn(SO4)2-2", -5.976}, {180, "Cl-", -3.367}},
    {{6015001, "Gypsum", -0.930},  {2028103, "Fe(OH)3(a)", -0.972}, {2028102, "Goethite", 4.738},
     {2003000, "Gibbsite", -3.644}, {6003000, "Jurbanite", -0.435}, {6028000, "Melanterite", -3.217}},
    {},
    {{280, 2.0e-3}, {281, 5.0e-4}, {30, 1.0e-3}, {732, 1.0e-2}, {150, 2.0e-3}, {460, 1.0e-3},
     {231, 5.0e-5}, {950, 1.0e-4}, {180, 5.0e-4}}};

void expect_agreement(const Case& c, const Result& r) {
    ASSERT_EQ(r.status, 0) << c.file << "\n" << r.report;
    EXPECT_NEAR(r.ionic_strength / c.ionic_strength, 1.0, kIonicTolerance) << c.file;
    for (const Value& v : c.log_activity) {
        ASSERT_TRUE(r.log_activity.count(v.id)) << c.file << " lacks " << v.name;
        EXPECT_NEAR(r.log_activity.at(v.id), v.value, kLogTolerance) << c.file << " " << v.name;
    }
    for (const Value& v : c.si) {
        ASSERT_TRUE(r.si.count(v.id)) << c.file << " lists no SI for " << v.name;
        EXPECT_NEAR(r.si.at(v.id), v.value, kSiTolerance) << c.file << " " << v.name;
    }
    for (const Value& v : c.gas_log_p) {
        ASSERT_TRUE(r.excluded_log.count(v.id)) << c.file << " lacks " << v.name;
        EXPECT_NEAR(r.excluded_log.at(v.id), v.value, kSiTolerance) << c.file << " " << v.name;
    }
}

class PeerAgreement : public ::testing::TestWithParam<const Case*> {
protected:
    void SetUp() override {
        if (!integration::database_available()) GTEST_SKIP() << "installation database not built";
    }
};

TEST_P(PeerAgreement, SpeciationSaturationAndMassBalance) {
    const Case& c = *GetParam();
    const Result r = integration::run_problem(
        integration::read_text(std::string(EXAMPLES_DIR) + "/" + c.file), c.totals);
    expect_agreement(c, r);
    // Mass balance closes for every component (dissolved species against the total).
    ASSERT_EQ(r.balance_error.size(), c.totals.size()) << c.file;
    for (const auto& [id, err] : r.balance_error) EXPECT_LT(err, 1e-4) << c.file << " component " << id;
}

INSTANTIATE_TEST_SUITE_P(ExampleWaters, PeerAgreement,
                         ::testing::Values(&kRiver, &kGroundwater, &kMineWater),
                         [](const ::testing::TestParamInfo<const Case*>& i) {
                             return std::string(i.param->file).substr(0, 5);
                         });

// The river given with the peer's alkalinity (1.9525e-3 eq/kg) in place of its total
// carbonate speciates as the river itself.
TEST(Alkalinity, RiverFromAlkalinityMatchesRiverFromTotalCarbonate) {
    if (!integration::database_available()) GTEST_SKIP() << "installation database not built";
    const Result from_alk =
        integration::run_problem(integration::read_text(std::string(EXAMPLES_DIR) + "/RIVERALK.DAT"), {});
    Case c = kRiver;
    c.file = "RIVERALK.DAT";
    expect_agreement(c, from_alk);
    const Result from_total =
        integration::run_problem(integration::read_text(std::string(EXAMPLES_DIR) + "/RIVER.DAT"), {});
    for (const Value& v : kRiver.log_activity)
        EXPECT_NEAR(from_alk.log_activity.at(v.id), from_total.log_activity.at(v.id), kLogTolerance)
            << v.name;
}

}  // namespace

namespace {

// Improved initial guesses on the acid mine water (pe fixed, Fe+2 and Fe+3 apart) save
// Newton iterations against the same problem with refinement switched off.
TEST(InitialGuesses, CutTheIterationsOfTheMineWater) {
    if (!integration::database_available()) GTEST_SKIP() << "installation database not built";
    const std::string refined = integration::read_text(std::string(EXAMPLES_DIR) + "/MINEWATR.DAT");
    std::string kept = refined;
    // Component lines: the refine flag in column 28 becomes "n".
    std::size_t at = 0;
    int changed = 0;
    while ((at = kept.find("\n    ", at)) != std::string::npos) {
        const std::size_t flag = at + 1 + 27;
        if (flag < kept.size() && kept[flag] == 'y') {
            kept[flag] = 'n';
            ++changed;
        }
        ++at;
    }
    ASSERT_EQ(changed, 11);
    const Result with_guess = integration::run_problem(refined, {});
    const Result without = integration::run_problem(kept, {});
    ASSERT_EQ(with_guess.status, 0);
    ASSERT_EQ(without.status, 0);
    std::printf("Newton iterations, acid mine water: %d with improved guesses, %d without\n",
                with_guess.iterations, without.iterations);
    EXPECT_LT(with_guess.iterations, without.iterations);
    for (const auto& [id, la] : with_guess.log_activity) {
        if (la > -30.0) { EXPECT_NEAR(without.log_activity.at(id), la, 1e-4) << id; }
    }
}

// The mine water, with both H+ and the electron fixed (pH 3.0, pe 12.0), asks for an import
// row of its calcium: the row holds 330 and the pH, then 1 and the pe, each in its own
// columns, then calcium, all dissolved (no surface, no solid).
TEST(ImportFile, MineWaterRowHoldsPhAndPeInTheirColumns) {
    if (!integration::database_available()) GTEST_SKIP() << "installation database not built";
    std::string problem = integration::read_text(std::string(EXAMPLES_DIR) + "/MINEWATR.DAT");
    const std::string options = "0 0 1 0 0 0 0 0 0 0 0 0 0";
    ASSERT_NE(problem.find(options), std::string::npos);
    problem.replace(problem.find(options), options.size(), "0 0 1 0 0 0 0 0 0 0 0 1 1\nMINE.PRN         150");
    const integration::Run run = integration::run_file(problem, {}, "MINE.PRN");
    ASSERT_EQ(run.status, 0) << run.report;
    ASSERT_FALSE(run.import_file.empty());
    const std::string row = run.import_file.substr(0, run.import_file.find_first_of("\r\n"));
    // I6,1X,I8 then, column by column: 1X,I3 (17-19), 1X,F6.2 (21-26), 1X,I3 (28-30),
    // 1X,F6.2 (32-37), and the group 1X,I3,3(1X,F6.1) (38-62).
    ASSERT_EQ(row.size(), 62u) << row;
    EXPECT_EQ(row.substr(16, 3), "330") << row;
    EXPECT_EQ(row.substr(20, 6), "  3.00") << row;
    EXPECT_EQ(row.substr(27, 3), "  1") << row;
    EXPECT_EQ(row.substr(31, 6), " 12.00") << row;
    EXPECT_EQ(row.substr(37), " 150  100.0    0.0    0.0") << row;
}

}  // namespace
