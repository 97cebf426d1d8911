// The pH, redox and inorganic-carbon dialogues, reached as EDIT LEVEL I reaches them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "harness.h"

namespace {

class Dialogues : public harness::BuilderTest {
protected:
};

TEST_F(Dialogues, FixedPh) {
    item(12, {"1", "15", "8.2"});
    EXPECT_TRUE(shown(" The pH must lie from 0 to 14.\n"));
    const builder::Problem& p = b->p;
    ASSERT_EQ(p.entry_count(3), 1);
    EXPECT_EQ(p.entry_id(3, 1), 330);
    EXPECT_FLOAT_EQ(p.entry_value_1(3, 1), 8.2f);
    EXPECT_FLOAT_EQ(p.entry_value_2(1, 1), -8.2f);
    EXPECT_FLOAT_EQ(p.entry_value_1(1, 1), 0.0f);
    EXPECT_FLOAT_EQ(p.h_log_activity, -8.2f);
    bench->answer({""});
    builder::EDITLVL1(*b);
    EXPECT_TRUE(shown(" 12 The pH is: FIXED at  8.20\n"));
}

TEST_F(Dialogues, PhFromTotalHydrogenOrFromTheChargeBalance) {
    item(12, {"1", "8.2"});
    item(12, {"3"});
    const builder::Problem& p = b->p;
    EXPECT_EQ(p.entry_count(3), 0);
    EXPECT_EQ(p.flag(6), 1);
    EXPECT_FLOAT_EQ(p.h_log_activity, -7.0f);
    bench->answer({""});
    builder::EDITLVL1(*b);
    EXPECT_TRUE(shown(" 12 The pH is: COMPUTED FROM THE CHARGE BALANCE\n"));
    item(12, {"2", "abc", "1.5e-3"});  // an answer that is not a number: the prompt again
    EXPECT_EQ(p.flag(6), 0);
    EXPECT_FLOAT_EQ(p.entry_value_1(1, 1), 1.5e-3f);
    EXPECT_FLOAT_EQ(p.entry_value_2(1, 1), -7.0f);
    item(12, {""});  // ENTER: back without change
    EXPECT_FLOAT_EQ(p.entry_value_1(1, 1), 1.5e-3f);
}

TEST_F(Dialogues, ChargeBalanceIsRefusedWithAdsorbingSurfaces) {
    b->p.ads_model = 7;
    b->p.ads_class = 4;
    item(12, {"3", ""});
    EXPECT_EQ(b->p.flag(6), 0);
    EXPECT_TRUE(shown(" The pH cannot be computed from the charge balance"));
}

// The alkalinity counts the charge of the species whose share the pH sets, so the charge
// balance cannot fix the pH of a water whose carbon is given as alkalinity: neither order
// of the two answers is taken.
TEST_F(Dialogues, ChargeBalanceAndAlkalinityExcludeEachOther) {
    item(6, {"Y", "Y", "3", "0.002"});
    ASSERT_EQ(b->p.flag(1), 1);
    item(12, {"3", ""});
    EXPECT_EQ(b->p.flag(6), 0);
    EXPECT_TRUE(shown(" The pH cannot be computed from the charge balance while the carbon is given as\n"));

    item(6, {"Y", "N", "Y", "1.0e-3"});  // total carbon instead: now the pH may come from the balance
    EXPECT_EQ(b->p.flag(1), 0);
    item(12, {"3"});
    ASSERT_EQ(b->p.flag(6), 1);
    item(6, {"Y", "Y", "N", "Y", "2.0e-3"});  // alkalinity refused, back to the question
    EXPECT_TRUE(shown(" While the pH comes from the charge balance, the carbon cannot be given as\n"));
    EXPECT_EQ(b->p.flag(1), 0);
    const int k = builder::find_entry(b->p, 1, 140);
    ASSERT_NE(k, 0);
    EXPECT_FLOAT_EQ(b->p.entry_value_1(1, k), 2.0e-3f);
}

TEST_F(Dialogues, EhBecomesPe) {
    item(13, {"2", "2500", "500"});
    EXPECT_TRUE(shown(" Eh must lie from -1000 to 2000 millivolts.\n"));
    const builder::Problem& p = b->p;
    const int e = builder::find_entry(p, 3, 1);
    ASSERT_NE(e, 0);
    EXPECT_NEAR(p.entry_value_1(3, e), 0.5 * 5040.24 / 298.16, 1e-5);  // 8.4522
    EXPECT_NEAR(p.entry_value_1(3, e), 8.4522, 5e-5);
    EXPECT_EQ(p.entry_name(1, builder::find_entry(p, 1, 1)), "E- (ENTERED AS EH)");
    bench->answer({""});
    builder::EDITLVL1(*b);
    EXPECT_TRUE(shown(" 13 The electron activity is: FIXED at Eh =  500.0 mv or pe =   8.5\n"));
    item(13, {"2", "2000"});  // the upper end is taken
    EXPECT_NEAR(p.entry_value_1(3, e), 2.0 * 5040.24 / 298.16, 1e-4);
}

TEST_F(Dialogues, ComputedPeLeavesNoFixedEntry) {
    item(13, {"1", "99", "4"});  // pe 99 is an Eh far beyond 2 V
    EXPECT_TRUE(shown(" pe must lie from -16.90 to  33.81 (Eh from -1000 to 2000 millivolts).\n"));
    EXPECT_NE(builder::find_entry(b->p, 3, 1), 0);
    item(13, {"3", "4"});
    EXPECT_EQ(builder::find_entry(b->p, 3, 1), 0);
    const int k = builder::find_entry(b->p, 1, 1);
    EXPECT_FLOAT_EQ(b->p.entry_value_2(1, k), -4.0f);
    EXPECT_EQ(b->p.entry_name(1, k), "E- (ENTERED AS PE)");
}

TEST_F(Dialogues, AlkalinityInCalciumCarbonate) {
    item(6, {"Y", "Y", "2", "100"});
    const builder::Problem& p = b->p;
    const int k = builder::find_entry(p, 1, 140);
    ASSERT_NE(k, 0);
    // 100 mg/l CaCO3 = 59.951 mg/l CO3-2 = 9.992E-04 mol/l of carbonate.
    EXPECT_NEAR(p.entry_value_1(1, k), 100.0 * 0.59951 * 0.001 / 59.998, 1e-9);
    EXPECT_NEAR(p.entry_value_1(1, k), 9.992e-4, 5e-8);
    EXPECT_EQ(p.flag(1), 1);
    EXPECT_EQ(p.entry_name(1, k), "Total CO3-2 alkalinity");
    // The guess at pH 7: X / (1 + aH^2 4.797e16 + aH 2.133e10).
    EXPECT_NEAR(p.entry_value_2(1, k), std::log10(9.9922e-4 / (1.0 + 1e-14 * 4.797e16 + 1e-7 * 2.133e10)), 1e-4);
}

TEST_F(Dialogues, AlkalinityIsComparedInEquivalents) {
    item(12, {"1", "10"});
    // At pH 10 OH- - H+ is 1.0E-4 eq/l, which is 5.0 mg/l CaCO3: 8 mg/l passes.
    item(6, {"Y", "Y", "2", "8"});
    EXPECT_EQ(b->p.flag(1), 1);
    EXPECT_FALSE(shown(" Alkalinity must be greater than"));
    // 4 mg/l CaCO3 is 0.8E-4 eq/l: refused, the least shown as 5.00; then back to the question.
    item(6, {"Y", "Y", "2", "4", "N", "N"});
    EXPECT_TRUE(shown(" Alkalinity must be greater than     5.00\n at a pH of    10.00\n"));
}

TEST_F(Dialogues, AlkalinityBeyondWhatTheUnitsHoldIsRefused) {
    b->p.conc_units = "MG/L ";
    b->p.conc_units_code = 2;
    // 1e38 eq/l is 3e42 mg/l of CO3-2: refused, back to the question; then 0.002 eq/l.
    item(6, {"Y", "Y", "3", "1e38", "Y", "3", "0.002"});
    EXPECT_TRUE(shown(" The alkalinity is more than a total in MG/L  can hold.\n"));
    const int k = builder::find_entry(b->p, 1, 140);
    ASSERT_NE(k, 0);
    EXPECT_NEAR(b->p.entry_value_1(1, k), 0.001 * 1000.0 * 59.998, 1e-3);
}

TEST_F(Dialogues, LookingAtTheCarbonQuestionsChangesNothing) {
    item(6, {"Y", "Y", "3", "0.002"});
    b->p.import_file = "C.PRN";
    b->p.select_count() = 1;
    b->p.select_kind() = 1;
    b->p.select_id(1) = 140;
    const float total = b->p.entry_value_1(1, builder::find_entry(b->p, 1, 140));
    for (auto answers : {std::initializer_list<std::string>{"N"}, {"Y", "N", "N"}, {"Y", "Y", "0", "N", "N"}}) {
        item(6, answers);
        const int k = builder::find_entry(b->p, 1, 140);
        ASSERT_NE(k, 0);
        EXPECT_FLOAT_EQ(b->p.entry_value_1(1, k), total);
        EXPECT_EQ(b->p.flag(1), 1);
        EXPECT_EQ(b->p.select_count(), 1);
    }
}

TEST_F(Dialogues, TotalCarbonInMilligrams) {
    b->p.conc_units = "MG/L ";
    b->p.conc_units_code = 2;
    // A negative total and one that single precision cannot hold (it would be written as
    // asterisks) are both refused.
    item(6, {"Y", "N", "Y", "-1", "1e39", "12"});
    EXPECT_EQ(harness::occurrences(bench->screen(), " The value must lie from 0 to 1.0E+38.\n"), 2);
    const int k = builder::find_entry(b->p, 1, 140);
    ASSERT_NE(k, 0);
    EXPECT_FLOAT_EQ(b->p.entry_value_1(1, k), 12.0f);
    EXPECT_EQ(b->p.flag(1), 0);
    // 12 mg/l is X = 0.001 mol/l; at pH 7 the guess is log10(X / (1 + Y)).
    EXPECT_NEAR(b->p.entry_value_2(1, k), std::log10(1e-3 / (1.0 + 480.0 + 2133.0)), 1e-4);
}

TEST_F(Dialogues, ThirdCarbonQuestionRepeats) {
    item(6, {"Y", "N", "maybe", "N"});
    EXPECT_EQ(builder::find_entry(b->p, 1, 140), 0);
    EXPECT_TRUE(shown(" You have chosen to enter inorganic carbon as neither alkalinity nor\n"));
}

}  // namespace
