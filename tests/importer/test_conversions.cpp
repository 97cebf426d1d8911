// Every unit and "as" form of a table heading and of a deck's element line, against the
// conversion worked by hand: a mass per litre or per kilogram of solution becomes moles
// per kilogram of solution by the weight the name or its "as" form gives, then mol/kg of
// water as corvane converts ppm, m = n / (1 - 1e-6 S), with S the dissolved mass in mg/kg
// (each sample here holds one analyte, so S is its own mass as the component: 40.08 mg
// of Ca+2, 62.0067 mg of NO3-, 30.00555 mg of CO3-2 for 1 meq of alkalinity, ...).
// Per kilogram of water, the amount is the molality itself.
#include <cmath>

#include "importer_check.h"

namespace {

using importtest::DatabaseTest;

constexpr double kRelative = 2e-7;  // the model holds gram formula weights in single precision

struct Case {
    const char* heading;   // table heading, or the deck's element line
    const char* value;
    int component;         // 140 with alkalinity: the CO3-2 total, half the equivalents
    double expected;       // mol/kg, worked by hand
};

// S in mg/kg for 1 mmol of each component.
constexpr double kCa = 1.0e-3 / (1.0 - 40.08e-6);
constexpr double kNO3 = 1.0e-3 / (1.0 - 62.0067e-6);
constexpr double kNH4 = 1.0e-3 / (1.0 - 18.0387e-6);
constexpr double kSO4 = 1.0e-3 / (1.0 - 96.064e-6);
constexpr double kH4SiO4 = 1.0e-3 / (1.0 - 96.1163e-6);
constexpr double kPO4 = 1.0e-3 / (1.0 - 94.9738e-6);
constexpr double kFe = 1.0e-3 / (1.0 - 55.847e-6);
constexpr double kCO3 = 1.0e-3 / (1.0 - 60.0111e-6);       // 2 meq of alkalinity, as 1 mmol CO3-2
constexpr double kHalfCO3 = 0.5e-3 / (1.0 - 30.00555e-6);  // 1 meq

const Case kTableCases[] = {
    {"Ca (mg/L)", "40.08", 150, kCa},
    {"Ca (ug/L)", "40080", 150, kCa},
    {"Ca (\xC2\xB5g/L)", "40080", 150, kCa},
    {"Ca (g/L)", "0.04008", 150, kCa},
    {"Ca (mmol/L)", "1", 150, kCa},
    {"Ca (umol/L)", "1000", 150, kCa},
    {"Ca (meq/L)", "2", 150, kCa},          // 2 meq of a divalent ion: 1 mmol
    {"Ca (ppm)", "40.08", 150, kCa},
    {"Ca (ppb)", "40080", 150, kCa},
    {"Ca (mg/kg)", "40.08", 150, kCa},      // per kilogram of sample
    {"Ca (mol/kg)", "0.001", 150, 1.0e-3},  // per kilogram of water
    {"Ca (mmol/kgw)", "1", 150, 1.0e-3},
    {"Ca (mg/kgw)", "40.08", 150, 1.0e-3},
    {"Ca [mg/l]", "40.08", 150, kCa},
    {"Ca mg/L", "40.08", 150, kCa},
    {"Calcium (mg/L)", "40.08", 150, kCa},
    {"Ca2+ (mg/L)", "40.08", 150, kCa},
    {"Ca+2 (mg/L)", "40.08", 150, kCa},
    {"NO3 (mg/L)", "62.0067", 492, kNO3},
    {"NO3 (mg/L as N)", "14.0067", 492, kNO3},
    {"NO3- (mg/L as N)", "14.0067", 492, kNO3},
    {"NO3-N (mg/L)", "14.0067", 492, kNO3},
    {"NO3 (mg N/L)", "14.0067", 492, kNO3},
    {"N(5) (mg/L)", "14.0067", 492, kNO3},  // a valence state in a table: a mass of the element
    {"Nitrate (mg/L as N)", "14.0067", 492, kNO3},
    {"NH4 (mg/L as N)", "14.0067", 490, kNH4},
    {"NH4 (mg/L)", "18.0387", 490, kNH4},
    {"SO4 (mg/L)", "96.064", 732, kSO4},
    {"SO42- (mg/L)", "96.064", 732, kSO4},
    {"SO4 (mg/L as S)", "32.064", 732, kSO4},
    {"S(6) (mg/L)", "32.064", 732, kSO4},
    {"SiO2 (mg/L)", "60.0843", 770, kH4SiO4},
    {"Si (mg/L)", "28.0843", 770, kH4SiO4},
    {"PO4 (mg/L as P)", "30.9738", 580, kPO4},
    {"Fe (mg/L)", "55.847", 280, kFe},      // a total without pe: its principal state
    {"Fe(2) (mg/L)", "55.847", 280, kFe},
    {"Fe(3) (mg/L)", "55.847", 281, kFe},
    {"Fe(III) (mg/L)", "55.847", 281, kFe},
    {"Fe3+ (mg/L)", "55.847", 281, kFe},
    {"Alkalinity (mg/L as CaCO3)", "100.0911", 140, kCO3},  // CaCO3 / 2 = 50.04555 g/eq
    {"Alkalinity (mg/L)", "100.0911", 140, kCO3},           // as CaCO3 when not said
    {"Alkalinity (mg/L as HCO3)", "61.0191", 140, kHalfCO3},
    {"Alkalinity (mg/L as CO3)", "30.00555", 140, kHalfCO3},
    {"Alkalinity (meq/L)", "2", 140, kCO3},
    {"Alkalinity (mmol/kgw)", "2", 140, 1.0e-3},
    {"HCO3 (mg/L)", "61.0191", 140, kHalfCO3},
    {"Bicarbonate (mg/L)", "61.0191", 140, kHalfCO3},
};

class TableConversion : public DatabaseTest, public ::testing::WithParamInterface<Case> {};

TEST_P(TableConversion, GivesTheHandMolality) {
    const Case& c = GetParam();
    const corvane::Imported in = importtest::table(std::string("Sample,pH,") + c.heading + "\nS1,7.0," + c.value + "\n");
    ASSERT_TRUE(in.ok()) << importtest::reasons(in);
    ASSERT_EQ(in.waters.size(), 1u);
    const corvane::Problem& p = in.waters[0].problem;
    EXPECT_EQ(p.units, corvane::Units::mol_kg);
    EXPECT_NEAR(importtest::total(p, c.component) / c.expected, 1.0, kRelative) << c.heading;
    EXPECT_EQ(p.carbonate_as_alkalinity, c.component == 140) << c.heading;
}

INSTANTIATE_TEST_SUITE_P(UnitsAndForms, TableConversion, ::testing::ValuesIn(kTableCases));

// The same in the peer's element lines, in a block whose units are mg/l. Without "as", a
// mass is weighed as the peer weighs it: Si as SiO2, S(6) as SO4, C(4) as HCO3, N(5) as N,
// alkalinity as CaCO3 (50.05 g/eq).
const Case kDeckCases[] = {
    {"Ca 40.08", "", 150, kCa},
    {"Ca 40.08 mg/l", "", 150, kCa},
    {"Ca 1 mmol/kgw", "", 150, 1.0e-3},
    {"Ca 40.08 ppm", "", 150, kCa},
    {"Ca 2 meq/l", "", 150, kCa},
    {"Ca 0.001 mol/kgw", "", 150, 1.0e-3},
    {"Si 60.0843", "", 770, kH4SiO4},
    {"Si 28.0843 as Si", "", 770, kH4SiO4},
    {"S(6) 96.0616", "", 732, kSO4},
    {"S(6) 32.064 as S", "", 732, kSO4},
    {"N(5) 14.0067", "", 492, kNO3},
    {"N(+5) 62.0067 as NO3", "", 492, kNO3},
    {"N(5) 62.0067 gfw 62.0067", "", 492, kNO3},
    {"N(-3) 14.0067", "", 490, kNH4},
    {"C(4) 61.0173", "", 140, kCO3},
    {"Fe 55.847", "", 280, kFe},
    {"Fe(3) 55.847", "", 281, kFe},
    {"Alkalinity 50.05", "", 140, kHalfCO3},
    {"Alkalinity 100.0911 as CaCO3", "", 140, kCO3},
    {"Alkalinity 61.0191 as HCO3", "", 140, kHalfCO3},
    {"Alkalinity 2 meq/l", "", 140, kCO3},
    {"Alkalinity 50.04555 as Ca0.5(CO3)0.5", "", 140, kHalfCO3},  // half a CaCO3: one equivalent
    {"Alkalinity 84.0089 as NaHCO3", "", 140, kHalfCO3},          // 22.9898 + 61.0191: one equivalent
};

class DeckConversion : public DatabaseTest, public ::testing::WithParamInterface<Case> {};

TEST_P(DeckConversion, GivesTheHandMolality) {
    const Case& c = GetParam();
    const corvane::Imported in = importtest::deck(std::string("SOLUTION 1\n  units mg/l\n  pH 7\n  ") + c.heading + "\nEND\n");
    ASSERT_TRUE(in.ok()) << importtest::reasons(in);
    ASSERT_EQ(in.waters.size(), 1u);
    EXPECT_NEAR(importtest::total(in.waters[0].problem, c.component) / c.expected, 1.0, kRelative) << c.heading;
}

INSTANTIATE_TEST_SUITE_P(UnitsAndForms, DeckConversion, ::testing::ValuesIn(kDeckCases));

// A sample's density turns a mass per litre into one per kilogram of solution: 40.08 mg/L
// at 1.25 kg/L is 32.064 mg/kg, 0.8 mmol per kg of solution, the dissolved mass 32.064.
TEST_F(DatabaseTest, DensityConvertsPerLitre) {
    constexpr double kExpected = 0.8e-3 / (1.0 - 32.064e-6);
    const corvane::Imported t = importtest::table("pH,Density,Ca (mg/L)\n7,1.25,40.08\n");
    ASSERT_TRUE(t.ok()) << importtest::reasons(t);
    EXPECT_NEAR(importtest::total(t.waters[0].problem, 150) / kExpected, 1.0, kRelative);
    const corvane::Imported d = importtest::deck("SOLUTION\n units mg/l\n density 1.25\n Ca 40.08\n");
    ASSERT_TRUE(d.ok()) << importtest::reasons(d);
    EXPECT_NEAR(importtest::total(d.waters[0].problem, 150) / kExpected, 1.0, kRelative);
}

// The dissolved mass is that of every analyte of the sample: Ca 40.08 mg/L with
// NO3 62.0067 mg/L makes S = 102.0867, for both.
TEST_F(DatabaseTest, DissolvedMassSumsTheSample) {
    const corvane::Imported in = importtest::table("pH,Ca (mg/L),NO3 (mg/L as N)\n7,40.08,14.0067\n");
    ASSERT_TRUE(in.ok()) << importtest::reasons(in);
    constexpr double kBoth = 1.0e-3 / (1.0 - 102.0867e-6);
    EXPECT_NEAR(importtest::total(in.waters[0].problem, 150) / kBoth, 1.0, kRelative);
    EXPECT_NEAR(importtest::total(in.waters[0].problem, 492) / kBoth, 1.0, kRelative);
}

}  // namespace
