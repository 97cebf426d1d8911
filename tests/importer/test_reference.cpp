// The peer's reference decks (river water, hard groundwater, acid mine water, pure water
// with calcite and CO2(g), waters whose pH balances the charge), imported and run by
// corvane, against the peer's figures for the same decks within 0.01 (log activities, pH,
// saturation indices; the ionic strength within 1 %). Figures typed from the reference
// tables (species named as this database names them: H+1 for H+, H2CO3 for CO2(aq)).
//
// And the round trip: the imported problems, run by corvane, give the results of the
// problem files briskel made for the same waters (examples/), and briskel takes an
// imported problem file as its seed.
#include <cmath>

#include "importer_check.h"

namespace {

using importtest::DatabaseTest;

constexpr double kLog = 0.01;        // log activities, pH, saturation indices
constexpr double kIonic = 0.01;      // relative, ionic strength

struct Figure {
    const char* key;  // as the result table names it: "log_activity:Ca+2", "pH", ...
    double value;
};

struct Reference {
    const char* deck;
    int problem;  // 1-based, in the order of the deck
    double ionic_strength;
    std::vector<Figure> figures;
};

const std::vector<Reference>& references() {
    static const std::vector<Reference> r = {
        {"A1_river.pqi", 1, 4.725e-03,
         {{"pH", 7.800}, {"log_activity:H+1", -7.800}, {"log_activity:OH-", -6.200}, {"log_activity:Ca+2", -3.148},
          {"log_activity:CaSO4", -4.561}, {"log_activity:CaHCO3+", -4.795}, {"log_activity:Mg+2", -3.545},
          {"log_activity:MgSO4", -4.888}, {"log_activity:MgHCO3+", -5.230}, {"log_activity:Na+1", -3.334},
          {"log_activity:K+1", -4.334}, {"log_activity:Cl-1", -3.254}, {"log_activity:SO4-2", -3.713},
          {"log_activity:CO3-2", -5.282}, {"log_activity:HCO3-", -2.753}, {"log_activity:H2CO3", -4.201},
          {"saturation_index:Calcite", 0.050}, {"saturation_index:Aragonite", -0.094},
          {"saturation_index:Dolomite", -0.166}, {"saturation_index:Gypsum", -2.280},
          {"saturation_index:Dolomite(d)", -0.716}}},
        {"A2_hardgw.pqi", 1, 1.420e-02,
         {{"pH", 7.200}, {"log_activity:OH-", -7.334}, {"log_activity:Ca+2", -2.766}, {"log_activity:CaSO4", -3.658},
          {"log_activity:CaHCO3+", -4.145}, {"log_activity:Mg+2", -3.063}, {"log_activity:MgSO4", -3.998},
          {"log_activity:MgHCO3+", -4.360}, {"log_activity:Na+1", -3.053}, {"log_activity:K+1", -4.054},
          {"log_activity:Cl-1", -2.973}, {"log_activity:SO4-2", -3.128}, {"log_activity:CO3-2", -5.635},
          {"log_activity:HCO3-", -2.347}, {"log_activity:H2CO3", -3.084}, {"log_activity:H4SiO4", -3.522},
          {"log_activity:F-1", -4.376}, {"log_activity:MgF+", -5.743}, {"saturation_index:Calcite", 0.010},
          {"saturation_index:Dolomite", -0.375}, {"saturation_index:Gypsum", -1.303},
          {"saturation_index:Fluorite", -0.721}, {"saturation_index:Chalcedony", 0.213},
          {"saturation_index:Quartz", 0.691}, {"saturation_index:Dolomite(d)", -0.989}}},
        {"A3_amd.pqi", 1, 2.361e-02,
         {{"pH", 3.000}, {"pe", 12.000}, {"log_activity:OH-", -11.168}, {"log_activity:Fe+2", -3.071},
          {"log_activity:FeSO4", -3.278}, {"log_activity:Fe+3", -5.081}, {"log_activity:FeSO4+", -3.506},
          {"log_activity:FeOH+2", -4.401}, {"log_activity:Fe(SO4)2-", -4.592}, {"log_activity:Fe(OH)2+", -4.965},
          {"log_activity:Al+3", -4.248}, {"log_activity:AlSO4+", -3.194}, {"log_activity:Al(SO4)2-", -4.121},
          {"log_activity:SO4-2", -2.417}, {"log_activity:CaSO4", -3.232}, {"log_activity:HSO4-", -3.475},
          {"log_activity:MgSO4", -3.504}, {"log_activity:Ca+2", -3.094}, {"log_activity:Mg+2", -3.401},
          {"log_activity:Cu+1", -13.997}, {"log_activity:Cu+2", -4.696}, {"log_activity:CuSO4", -4.818},
          {"log_activity:Zn+2", -4.422}, {"log_activity:ZnSO4", -4.486}, {"log_activity:Zn(SO4)2-2", -5.976},
          {"log_activity:Cl-1", -3.367}, {"saturation_index:Gypsum", -0.930},
          {"saturation_index:Fe(OH)3(a)", -0.972}, {"saturation_index:Goethite", 4.738},
          {"saturation_index:Gibbsite", -3.644}, {"saturation_index:Jurbanite", -0.435},
          {"saturation_index:Melanterite", -3.217}}},
        // Pure water with calcite and CO2(g) at 10^-3.5 atm, from 0 to 99 C.
        {"A4_open_calcite.pqi", 1, 0.002209,
         {{"pH", 8.328}, {"log_activity:Ca+2", -3.221}, {"log_activity:HCO3-", -2.859},
          {"log_activity:CO3-2", -5.160}, {"log_activity:H2CO3", -4.608}, {"saturation_index:Aragonite", -0.163}}},
        {"A4_open_calcite.pqi", 2, 0.001463,
         {{"pH", 8.279}, {"log_activity:Ca+2", -3.389}, {"log_activity:HCO3-", -3.041},
          {"log_activity:CO3-2", -5.091}, {"log_activity:H2CO3", -4.968}, {"saturation_index:Aragonite", -0.144}}},
        {"A4_open_calcite.pqi", 3, 8.565e-04,
         {{"pH", 8.285}, {"log_activity:Ca+2", -3.611}, {"log_activity:HCO3-", -3.289},
          {"log_activity:CO3-2", -5.148}, {"log_activity:H2CO3", -5.284}, {"saturation_index:Aragonite", -0.121}}},
        {"A4_open_calcite.pqi", 4, 5.567e-04,
         {{"pH", 8.295}, {"log_activity:Ca+2", -3.792}, {"log_activity:HCO3-", -3.602},
          {"log_activity:CO3-2", -5.460}, {"log_activity:H2CO3", -5.476}, {"saturation_index:Aragonite", -0.101}}},
        // The pH from the charge balance.
        {"A5_charge.pqi", 1, 0.009997,
         {{"pH", 6.896}, {"log_activity:Ca+2", -2.916}, {"log_activity:HCO3-", -2.452}, {"log_activity:H2CO3", -2.997},
          {"log_activity:SO4-2", -3.276}, {"saturation_index:Calcite", -0.321}, {"saturation_index:Gypsum", -1.611}}},
        {"A5_charge.pqi", 2, 0.01015,
         {{"pH", 7.011}, {"log_activity:Ca+2", -2.907}, {"log_activity:HCO3-", -2.450}, {"log_activity:H2CO3", -2.997},
          {"log_activity:SO4-2", -3.256}, {"saturation_index:Calcite", -0.423}, {"saturation_index:Gypsum", -1.572}}},
    };
    return r;
}

std::string reference_deck(const std::string& name) {
    return apitest::read_text(apitest::fs::path(REFERENCE_DIR) / name);
}

// The deck imported, written as one problem file and run by corvane: the result table.
apitest::Table imported_and_run(const std::string& deck_name) {
    const corvane::Imported in = importtest::deck(reference_deck(deck_name));
    EXPECT_TRUE(in.ok()) << importtest::reasons(in);
    const apitest::Run run = apitest::run_corvane(importtest::problem_file(in));
    EXPECT_EQ(run.status, 0) << run.report;
    return apitest::parse_table(run.table);
}

class PeerFigures : public DatabaseTest, public ::testing::WithParamInterface<Reference> {};

TEST_P(PeerFigures, WithinAHundredthOfTheReference) {
    const Reference& ref = GetParam();
    const apitest::Table t = imported_and_run(ref.deck);
    ASSERT_TRUE(t.figures.count({ref.problem, 1})) << ref.deck << " problem " << ref.problem;
    const apitest::Figures& f = t.figures.at({ref.problem, 1});
    EXPECT_NEAR(f.at("ionic_strength") / ref.ionic_strength, 1.0, kIonic);
    for (const Figure& x : ref.figures) {
        ASSERT_TRUE(f.count(x.key)) << ref.deck << " has no " << x.key;
        EXPECT_NEAR(f.at(x.key), x.value, kLog) << ref.deck << " " << ref.problem << " " << x.key;
    }
}

INSTANTIATE_TEST_SUITE_P(ReferenceDecks, PeerFigures, ::testing::ValuesIn(references()),
                         [](const ::testing::TestParamInfo<Reference>& i) {
                             std::string n = i.param.deck;
                             return n.substr(0, 2) + "_" + std::to_string(i.param.problem);
                         });

// The total copper of the mine water is split by its pe as the peer splits it: 1.250e-14
// mol/kg of Cu(I) in the reference.
TEST_F(DatabaseTest, MineWaterCopperSplitAsThePeerSplitsIt) {
    const apitest::Table t = imported_and_run("A3_amd.pqi");
    EXPECT_NEAR(std::log10(t.figures.at({1, 1}).at("dissolved:Cu+1")), std::log10(1.250e-14), kLog);
}

// Every figure of corvane's table, the title aside, the same in both tables.
void expect_same_figures(const apitest::Figures& a, const apitest::Figures& b) {
    for (const auto& [key, v] : a) {
        ASSERT_TRUE(b.count(key)) << key;
        EXPECT_NEAR(b.at(key), v, 1e-9 * std::max(1.0, std::fabs(v))) << key;
    }
    EXPECT_EQ(a.size(), b.size());
}

// The river and the groundwater, entered through briskel (examples/RIVER.DAT and
// GROUNDW.DAT, the same waters in mol/kg), give corvane the same figures as the imported
// decks.
TEST_F(DatabaseTest, ImportedDecksGiveTheResultsOfTheWatersBriskelMade) {
    for (const auto& [deck, example] : {std::pair<const char*, const char*>{"A1_river.pqi", "RIVER.DAT"},
                                        {"A2_hardgw.pqi", "GROUNDW.DAT"}}) {
        SCOPED_TRACE(deck);
        const apitest::Table imported = imported_and_run(deck);
        const apitest::Table made = apitest::parse_table(
            apitest::run_corvane(apitest::read_text(apitest::fs::path(EXAMPLES_DIR) / example)).table);
        expect_same_figures(made.figures.at({1, 1}), imported.figures.at({1, 1}));
    }
}

// briskel takes the imported mine water (the pH, the pe and a redox couple fixed) as its
// seed and writes it again; corvane gives the same figures on both files.
TEST_F(DatabaseTest, BriskelTakesAnImportedFileAsSeed) {
    const corvane::Imported in = importtest::deck(reference_deck("A3_amd.pqi"));
    ASSERT_TRUE(in.ok()) << importtest::reasons(in);
    const std::string text = importtest::problem_file(in);
    const apitest::Rewrite briskel = apitest::rewritten_by_briskel(text);
    ASSERT_EQ(briskel.status, 0) << briskel.screen;
    const apitest::Table ours = apitest::parse_table(apitest::run_corvane(text).table);
    const apitest::Table briskels = apitest::parse_table(apitest::run_corvane(briskel.text).table);
    expect_same_figures(ours.figures.at({1, 1}), briskels.figures.at({1, 1}));
}

}  // namespace
