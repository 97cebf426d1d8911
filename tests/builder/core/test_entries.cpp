// The operations on the species lists: the guard, entering, deleting, the electron's
// exclusion, the order of the fixed species, and the component entry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "harness.h"

namespace {

using harness::Bench;
using harness::Folder;

// Holds no state of its own: each test makes a Folder and a Bench, so no entry list carries over
// from one test to the next. SetUp only decides whether the test runs.
class Entries : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip raised in SetUp also keeps the test body from running, so no Bench is built
        // without the database.
        if (!harness::database_available()) GTEST_SKIP() << "installation database not built";
    }
};

TEST_F(Entries, FiftiethEntryFitsAndTheFiftyFirstIsRefused) {
    // Declared before the bench, so that it is destroyed after the bench that uses its path.
    Folder folder;
    Bench bench(folder.path());
    builder::Builder& b = *bench.b;
    int full = 0;
    // The type 2 list starts empty, so the position returned is k itself, from 1 to 50.
    for (int k = 1; k <= 50; ++k) {
        EXPECT_EQ(builder::SPEADD(b, 2, 1000000 + k, "S", 0.0f, 0.0f, 0.0f, 0.0f, 1, 1, full, 0), k);
        EXPECT_EQ(full, 0);
    }
    // A refusal returns 0, which is no valid position, sets full to 1 and leaves the count at 50.
    EXPECT_EQ(builder::SPEADD(b, 2, 2000000, "S", 0.0f, 0.0f, 0.0f, 0.0f, 1, 1, full, 0), 0);
    EXPECT_EQ(full, 1);
    EXPECT_EQ(b.p.entry_count(2), 50);
    EXPECT_EQ(bench.screen(), " Incremented Number  51 Exceeds Allowed  50.\n");
}

// The model holds 35 components with water: the 35th entered is said at once, not only
// when the problem is written (and refused).
TEST_F(Entries, TheComponentTheModelCannotHoldIsSaidWhenEntered) {
    Folder folder;
    Bench bench(folder.path());
    builder::Builder& b = *bench.b;
    int full = 0;
    // H+ is already entry 1 of a new problem, so these 33 IDs (102 to 134) bring the list to 34.
    // With water, which is not listed, that makes 35, and nothing is said yet.
    for (int k = 2; k <= 34; ++k) builder::SPEADD(b, 1, 100 + k, "C", 1e-3f, -3.0f, 0.0f, 0.0f, 1, 1, full, 0);
    EXPECT_EQ(bench.screen(), "");
    // The 35th listed entry is still stored. Unlike the 51st species above, it only brings a
    // notice.
    builder::SPEADD(b, 1, 200, "C", 1e-3f, -3.0f, 0.0f, 0.0f, 1, 1, full, 0);
    EXPECT_EQ(b.p.entry_count(1), 35);
    EXPECT_EQ(bench.screen(), " This problem now has 35 components; CORVANE holds 35, water among them.\n"
                              " Delete one (EDIT LEVEL III) before the problem is written.\n");
}

TEST_F(Entries, KnownIdIsUpdatedInPlaceWithCatalogueData) {
    Folder folder;
    Bench bench(folder.path());
    builder::Builder& b = *bench.b;
    int full = 0;
    EXPECT_EQ(builder::SPEADD(b, 1, 150, "Ca+2", 1e-3f, -3.0f, 0.0f, 0.0f, 1, 1, full, 1), 2);
    // The same ID gives back position 2 instead of a new entry. The flags 1 and 0 before full
    // choose what an update replaces: the first value becomes 2e-3, while the 9.0 is dropped and
    // -3.0 stays.
    EXPECT_EQ(builder::SPEADD(b, 1, 150, "Ca+2", 2e-3f, 9.0f, 0.0f, 0.0f, 1, 0, full, 1), 2);
    EXPECT_EQ(b.p.entry_count(1), 2);
    EXPECT_FLOAT_EQ(b.p.entry_value_1(1, 2), 2e-3f);
    EXPECT_FLOAT_EQ(b.p.entry_value_2(1, 2), -3.0f);
    EXPECT_FLOAT_EQ(b.p.component_gfw(2), 40.08f);
    EXPECT_FLOAT_EQ(b.p.component_charge(2), 2.0f);
    // For type 4 the third value, 0.5, is the one kept as the finite amount. Positions count per
    // type, so this is entry 1 although two components exist.
    EXPECT_EQ(builder::SPEADD(b, 4, 2095006, "Zincite", 0.0f, 0.0f, 0.5f, 0.0f, 1, 1, full, 0), 1);
    EXPECT_FLOAT_EQ(b.p.finite_amount(1), 0.5f);
}

TEST_F(Entries, DeletingMovesLaterEntriesWithAllTheirFields) {
    Folder folder;
    Bench bench(folder.path());
    builder::Builder& b = *bench.b;
    int full = 0;
    builder::SPEADD(b, 1, 150, "Ca+2", 1e-3f, -3.0f, 0.0f, 0.0f, 1, 1, full, 1);
    builder::SPEADD(b, 1, 180, "Cl-1", 2e-3f, -2.7f, 0.0f, 0.0f, 1, 1, full, 1);
    // Set by hand on Cl-1 alone, so that the check at position 2 can tell a moved flag from one
    // left behind by Ca+2.
    b.p.improve_flag(3) = 'n';
    builder::DLTCOMP(b, 1, 2);
    EXPECT_EQ(b.p.entry_count(1), 2);
    EXPECT_EQ(b.p.entry_id(1, 2), 180);
    EXPECT_EQ(b.p.improve_flag(2), 'n');
    EXPECT_FLOAT_EQ(b.p.component_gfw(2), 35.453f);
    EXPECT_FLOAT_EQ(b.p.component_charge(2), -1.0f);
    // The slot freed at the end is cleared, so no stale copy of Cl-1 remains behind the count.
    EXPECT_EQ(b.p.entry_id(1, 3), 0);
    builder::DLTCOMP(b, 1, 7);  // no such entry: nothing
    EXPECT_EQ(b.p.entry_count(1), 2);
}

TEST_F(Entries, OnlyADeletedComponentLeavesTheSpreadsheetSelection) {
    Folder folder;
    Bench bench(folder.path());
    builder::Builder& b = *bench.b;
    int full = 0;
    builder::SPEADD(b, 1, 1, "E-", 0.0f, -8.0f, 0.0f, 0.0f, 1, 1, full, 1);
    // This entry has the same ID, 330, as component 1. Deleting it must not be taken for deleting
    // the component, though the selection knows both only by that ID.
    builder::SPEADD(b, 3, 330, "H+1", 7.0f, 0.0f, 0.0f, 0.0f, 1, 0, full, 1);
    b.p.import_file = "OUT.PRN";
    b.p.select_count() = 3;
    b.p.select_kind() = 1;
    b.p.select_id(1) = 330;
    b.p.select_id(2) = 1;
    b.p.select_id(3) = 330;
    builder::DLTCOMP(b, 3, 1);  // the fixed pH goes: the selection stays
    EXPECT_EQ(b.p.select_count(), 3);
    builder::DLTCOMP(b, 1, 1);  // the component H+ goes: its last occurrence leaves
    EXPECT_EQ(b.p.select_count(), 2);
    EXPECT_EQ(b.p.select_id(1), 330);
    EXPECT_EQ(b.p.select_id(2), 1);
    EXPECT_EQ(b.p.select_id(3), 0);
}

TEST_F(Entries, ElectronIsExcludedUnlessPeIsFixed) {
    Folder folder;
    Bench bench(folder.path());
    builder::Builder& b = *bench.b;
    int full = 0;
    builder::SPEADD(b, 1, 1, "E-", 0.0f, -8.0f, 0.0f, 0.0f, 1, 1, full, 1);
    builder::EXCLUDEE(b);
    // The second call must find the exclusion already there and not list it twice.
    builder::EXCLUDEE(b);
    ASSERT_EQ(b.p.entry_count(6), 1);
    EXPECT_EQ(b.p.entry_id(6, 1), 1);
    EXPECT_EQ(b.p.entry_name(6, 1), "E-1");
    // A type 3 entry for ID 1 fixes pe, so the next EXCLUDEE takes back the exclusion that the
    // earlier call made.
    builder::SPEADD(b, 3, 1, "E-", 8.0f, 0.0f, 0.0f, 0.0f, 1, 0, full, 1);
    builder::EXCLUDEE(b);
    EXPECT_EQ(b.p.entry_count(6), 0);
}

TEST_F(Entries, FixedComponentsMoveBehindTheFixedSpeciesInOnePass) {
    Folder folder;
    Bench bench(folder.path());
    builder::Builder& b = *bench.b;
    int full = 0;
    for (int id : {330, 3301400, 1, 2095006})
        builder::SPEADD(b, 3, id, std::to_string(id), static_cast<float>(id), 0.0f, 0.0f, 0.0f, 1, 0, full, 0);
    // The list goes from 330, 3301400, 1, 2095006 to 3301400, 1, 2095006, 330, then to 3301400,
    // 2095006, 330, 1, and last to 3301400, 2095006, 1, 330. The two components thus end in
    // reverse order.
    builder::FIXORDER(b);
    // Position 1 (330) goes to the end; position 2 then holds E- (1), which goes to the
    // end too; position 3 then holds 330 again, which goes behind E-.
    const int expected[] = {3301400, 2095006, 1, 330};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(b.p.entry_id(3, k), expected[k - 1]) << k;
        EXPECT_FLOAT_EQ(b.p.entry_value_1(3, k), static_cast<float>(expected[k - 1]));
    }
}

TEST_F(Entries, ComponentEntryDefaultsAndNotices) {
    Folder folder;
    Bench bench(folder.path());
    builder::Builder& b = *bench.b;
    b.run.species_category = 2;
    // True does not mean that a component was added: an unknown ID and water both return it with
    // the count unchanged.
    EXPECT_TRUE(builder::COMINC(b, 2, 999, "NOSUCH", 'N', 0));  // not in the catalogue: nothing
    EXPECT_EQ(b.p.entry_count(1), 1);
    EXPECT_TRUE(builder::COMINC(b, 2, 2, "H2O", 'N', 0));  // water is never added
    EXPECT_EQ(b.p.entry_count(1), 1);

    b.p.conc_units = "MG/L ";
    b.p.conc_units_code = 2;
    bench.answer({""});
    EXPECT_TRUE(builder::COMINC(b, 2, 150, "Ca+2", 'N', 0));
    ASSERT_EQ(b.p.entry_count(1), 2);
    // The default guess starts from 1e-16 in the problem's units. For mg/l, 3 is taken off for
    // milligrams to grams and log10(40.08), about 1.603, for grams to moles, giving about -20.603.
    EXPECT_NEAR(b.p.entry_value_2(1, 2), -16.0 - 3.0 - std::log10(40.08), 1e-5);
    EXPECT_NE(bench.screen().find(" Component Ca+2     had not previously been specified.  It has been added at a\n"
                                  " total concentration of zero.  You may change the concentration in EDIT LEVEL 3.\n"),
              std::string::npos);

    bench.answer({""});
    // With type 6 the missing component is not added and the result is false, whereas the type 2
    // call above added Ca+2 at zero concentration and returned true.
    EXPECT_FALSE(builder::COMINC(b, 6, 180, "Cl-1", 'N', 0));  // an excluded species needs it
    EXPECT_EQ(b.p.entry_count(1), 2);
    EXPECT_NE(bench.screen().find("     been specified in this problem, the species is excluded by default."),
              std::string::npos);
}

}  // namespace
