// The database search, the completion of the working reaction, the search IDs built from
// constituents and the gas and redox menus.
#include <string>

#include "species_test.h"

namespace {

using species_test::record;
using SearchTest = species_test::SpeciesTest;

// id travels both ways: it holds the ID searched for and comes back as the one chosen from a near
// search. count is 0 for no match and -1 when the list was declined, otherwise the number of
// matches; kept is how many entries the list held.
struct Result {
    bool enter = false;
    int id = 0;
    common::Text<20> name;
    float logk = 0.0f, dh = 0.0f;
    int count = 0, kept = 0;
};

// Each call starts from a fresh Result, so a name or constant found by an earlier search cannot
// pass for the result of a later one. near is 0 for an exact search and 1 for one that lists
// similar IDs and asks.
Result search(builder::Builder& b, int id, builder::SpeciesFile file, int near, int caller_type = 2) {
    Result r;
    r.id = id;
    r.enter = builder::SEARCH(b, caller_type, r.id, file, near, r.name, r.logk, r.dh, r.count, r.kept);
    return r;
}

TEST_F(SearchTest, ExactSearchTakesTheFirstOfTwoEqualIdsAndOnlyTheFirstSection) {
    // The record with ID 0 closes the first section. AFTER lies behind it and must stay out of
    // reach, although its ID is present in the text.
    use_fixture(b->db.thermo, {record(1501800, "FIRST", 1.5, -2.0, {{1.0, 150}, {1.0, 180}}),
                               record(1501800, "SECOND", 9.0, 9.0, {{1.0, 150}}), record(0, "", 0, 0, {}),
                               record(1501810, "AFTER", 3.0, 0.0, {{1.0, 150}})});
    b->run.species_category = 2;
    // Both components are entered beforehand, because SEARCH would otherwise add them and wait for
    // ENTER at a notice, and no answer is queued here.
    component(150, 1e-3f);
    component(180, 1e-3f);
    const Result r = search(*b, 1501800, builder::SpeciesFile::thermo, 0);
    EXPECT_TRUE(r.enter);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.name, "FIRST");
    EXPECT_FLOAT_EQ(r.logk, 1.5f);
    EXPECT_FLOAT_EQ(r.dh, -2.0f);
    EXPECT_TRUE(shown("\n  PATIENCE..Thermodynamic database file   1 is being searched !\n"));
    EXPECT_FALSE(shown("Enter the number aligned"));  // an exact search does not ask
    // The working reaction: the two pairs and the species itself as product.
    const builder::WorkingReaction& w = b->run.work;
    // Entries count from 1: the record's two components come first, and the species closes the
    // reaction with coefficient -1.
    ASSERT_EQ(w.n, 3);
    EXPECT_EQ(w.comp(3), 1501800);
    EXPECT_FLOAT_EQ(w.coef(3), -1.0f);
    EXPECT_EQ(w.comp_name(2), "Cl-1");
    // An aqueous species has 'N' here; the near search for minerals below expects 'Y' at the same
    // place.
    EXPECT_EQ(w.fixed(3), 'N');

    const Result after = search(*b, 1501810, builder::SpeciesFile::thermo, 0);
    EXPECT_EQ(after.count, 0);
    EXPECT_EQ(after.name, "");
    EXPECT_TRUE(shown("\n No EXACT match found in the database for ID 1501810\n"));
}

TEST_F(SearchTest, NearSearchStopsAtTwentyAndMayBeDeclined) {
    std::vector<common::ThermoRecord> records;
    // All 25 IDs, 1500000 to 1500024, match the near search for 1500010, but the list ends at its
    // 20th entry, 1500019. The choice 21 is therefore out of range and asked again, and 0
    // declines.
    for (int i = 0; i < 25; ++i) records.push_back(record(1500000 + i, "S", 0.0, 0.0, {{1.0, 150}}));
    use_fixture(b->db.thermo, records);
    b->run.species_category = 2;
    answer({"21", "0"});
    const Result r = search(*b, 1500010, builder::SpeciesFile::thermo, 1);
    EXPECT_EQ(r.count, -1);
    EXPECT_EQ(r.kept, 20);
    EXPECT_TRUE(shown("\n  20 1500019 S           <-  1.0 Ca+2    \n"));
    EXPECT_FALSE(shown("1500020"));
    EXPECT_TRUE(shown("\n  Enter the number aligned with the species you want. (0 = None of above) > 21\n"));
}

TEST_F(SearchTest, NearSearchListsEveryMatchWithItsReactionAndTakesTheChoice) {
    b->run.species_category = 3;  // minerals: TYPE6.UNF whatever the file named
    component(150, 1e-3f);
    component(140, 1e-3f);
    component(460, 1e-4f);
    answer({"2", "n"});
    const Result r = search(*b, 5015000, builder::SpeciesFile::thermo, 1, 5);
    EXPECT_EQ(r.count, 5);
    // The search was for 5015000, yet id now holds the second entry of the list. count still gives
    // all five matches, not the number chosen.
    EXPECT_EQ(r.id, 5015001);
    EXPECT_EQ(r.name, "Dolomite(d)");
    EXPECT_NEAR(r.logk, 16.54f, 1e-4);
    EXPECT_TRUE(shown("  PATIENCE..Thermodynamic database file   2 is being searched !"));
    EXPECT_TRUE(shown("\n   1 5015000 Calcite     <-  1.0 CO3-2    +   1.0 Ca+2    \n"
                      "   2 5015001 Dolomite(d) <-  2.0 CO3-2    +   1.0 Ca+2     +   1.0 Mg+2    \n\n"
                      "   3 5015002 Aragonite   <-  1.0 CO3-2    +   1.0 Ca+2    \n"));
    EXPECT_EQ(b->run.work.fixed(b->run.work.n), 'Y');  // a mineral's own activity is fixed
}

TEST_F(SearchTest, MineralsAreLookedUpInType6Only) {
    // The fixture's name differs from the installation's "Calcite", so the result shows which text
    // was read even though the call names the thermo file.
    use_fixture(b->db.type6, {record(5015000, "T6CALCITE", 8.48, 0.0, {{1.0, 150}, {1.0, 140}}),
                              record(0, "", 0, 0, {})});
    b->run.species_category = 3;
    component(150, 1e-3f);
    component(140, 1e-3f);
    EXPECT_EQ(search(*b, 5015000, builder::SpeciesFile::thermo, 0, 5).name, "T6CALCITE");
    b->run.species_category = 4;  // adsorbed species are in no file
    const Result ads = search(*b, 5015000, builder::SpeciesFile::thermo, 0);
    EXPECT_EQ(ads.count, 0);
    EXPECT_FLOAT_EQ(ads.logk, 0.0f);
}

TEST_F(SearchTest, MissingComponentsAreAddedAtZeroButNotForAnExclusion) {
    b->run.species_category = 2;
    answer({"", ""});  // the notices for Mg+2 and SO4-2
    // The ID needs Mg+2 and SO4-2, neither of which is in the problem. Each one added raises a
    // notice that waits for ENTER, hence two empty answers.
    EXPECT_TRUE(search(*b, 4607320, builder::SpeciesFile::thermo, 0, 2).enter);
    // H+1 already holds entry 1 of type 1, so the first component added becomes entry 2.
    EXPECT_EQ(b->p.entry_id(1, 2), 460);
    EXPECT_TRUE(shown(" Component Mg+2     had not previously been specified.  It has been added at a"));
    answer({""});
    // Caller type 6 is the exclusion: SEARCH returns false and adds nothing. SO4-2 is present from
    // the search above, so Ca+2 alone is missing and one ENTER is enough.
    EXPECT_FALSE(search(*b, 1507320, builder::SpeciesFile::thermo, 0, 6).enter);  // Ca+2 is not in the problem
    EXPECT_TRUE(shown(" *** Since not all of the components required for this species have\n"));
    EXPECT_EQ(b->p.entry_count(1), 3);  // H+1, Mg+2, SO4-2: no Ca+2
}

TEST_F(SearchTest, FreeComponentsLeaveOutFixedAndZeroTotals) {
    b->run.species_category = 6;
    component(1, 0.0f, -4.0f);  // pe fixed: total 0
    fixed(1, 4.0f);
    fixed(330, 7.0f);            // pH fixed: H+1 at total 0
    // H2(g) forms from H+1 and the electron. Both are fixed with a total of 0, so no component is
    // left free.
    EXPECT_EQ(search(*b, 3300011, builder::SpeciesFile::gases, 0, 3).name, "H2(g)");
    EXPECT_EQ(b->run.work.free_components, 0);
    component(140, 1e-3f);
    search(*b, 3301403, builder::SpeciesFile::gases, 0, 3);  // CO2(g): CO3-2 and water are free
    EXPECT_EQ(b->run.work.free_components, 2);
    builder::WorkingReaction& w = b->run.work;
    // Setting the CO3-2 total to 0 takes it out of the free components, leaving water alone: the
    // count falls from 2 to 1.
    b->p.entry_value_1(1, builder::find_entry(b->p, 1, 140)) = 0.0f;
    builder::REAFIL(*b, w.id, 1);  // recount only: no second species pair
    // Three components and the gas itself make 4. A refill that appended the gas again would give
    // 5.
    EXPECT_EQ(w.n, 4);
    EXPECT_EQ(w.free_components, 1);
}

TEST_F(SearchTest, RedoxCoupleEndsWithItsReducedMemberOrIsRefused) {
    b->run.species_category = 5;
    component(280, 1e-5f);
    component(281, 0.0f);
    component(1, 0.0f);
    // The couple's ID is built from its members: 280, 281 and a last digit 0 make 2802810. Member
    // 280 has to end up last with coefficient -1, in the place where other reactions carry the
    // species itself.
    search(*b, 2802810, builder::SpeciesFile::redox, 0, 3);
    const builder::WorkingReaction& w = b->run.work;
    ASSERT_EQ(w.n, 3);  // no species pair for a couple
    EXPECT_EQ(w.comp(3), 280);
    EXPECT_FLOAT_EQ(w.coef(3), -1.0f);
    EXPECT_EQ(w.comp(1), 1);

    // The ID 2802811 names components 280 and 281, but the record holds only 280 and 1. Without
    // 281 it cannot be rearranged as a couple, so the warning appears and the order stays as read.
    use_fixture(b->db.thermo, {record(2802811, "WRONG", 1.0, 0.0, {{1.0, 280}, {1.0, 1}}), record(0, "", 0, 0, {})});
    b->run.species_category = 5;
    search(*b, 2802811, builder::SpeciesFile::thermo, 0, 3);
    EXPECT_TRUE(shown(" $$$$ WARNING $$$$    $$$$ WARNING $$$$ \n"
                      " REDOX REACTION 2802811 (COMPONENTS 280 & 281) IS WRONG.  ARE YOU SURE THIS IS A\n"
                      " REDOX REACTION ?  REDOX REACTIONS ARE READ FROM THE  FILE \"REDOX.DBS\". \n"));
    EXPECT_EQ(w.comp(1), 280);  // left as it was
}

TEST_F(SearchTest, AqueousSearchIdsFromConstituents) {
    common::Text<20> name;
    // abort starts at -1, so both outcomes, 0 for an ID that was built and 1 for giving up, have
    // to be set by the call.
    int id = 0, abort = -1;
    answer({"330", "730"});
    builder::IDSPEC(*b, name, id, 2, abort);
    EXPECT_EQ(abort, 0);
    // The digits are the cation, the other ion and a closing 0: 330, 730, 0.
    EXPECT_EQ(id, 3307300);
    EXPECT_TRUE(shown("\n  SPECIFY MAJOR CATION\n"));
    EXPECT_TRUE(shown("\n  SPECIFY OTHER MAJOR ION\n"));

    b->run.ligand_mode = 'y';  // the other ion must be a composite ligand; the ID is built on it
    // 180 is refused as a ligand and asked again, then 145 is taken. The ligand leads the ID here:
    // 145, 150, 0 gives 1451500, although the cation was entered first.
    answer({"150", "180", "145"});
    builder::IDSPEC(*b, name, id, 2, abort);
    EXPECT_EQ(id, 1451500);
    EXPECT_TRUE(shown("\n This is NOT A VALID COMPONENT for a composite ligand.\n"));
    EXPECT_TRUE(shown("  Natural Organic Matter:  DOM  ,  ID # 145\n      -- Generic  --    :  CLIG2,  ID # 146\n"));
    b->run.ligand_mode = 'n';

    int full = 0;
    // Puts the species into type 2, so that the same two constituents now lead to an ID already
    // listed and IDSPEC gives up.
    builder::SPEADD(*b, 2, 3307300, "H2S", 0.0f, 0.0f, 0.0f, 0.0f, 1, 1, full, 0);
    answer({"330", "730"});
    builder::IDSPEC(*b, name, id, 2, abort);
    EXPECT_EQ(abort, 1);
    EXPECT_TRUE(shown("\n Line #   1 of TYPE 2 already contains id # 3307300\n"));

    answer({"150", ""});  // excluded species: Ca+2 is not in the problem
    builder::IDSPEC(*b, name, id, 6, abort);
    EXPECT_EQ(abort, 1);
    EXPECT_TRUE(shown("\n *** The component Ca+2     is not included in this problem so\n"
                      "     this species is excluded by default.\n   Press ENTER to continue"));
    answer({"0"});  // an ended identification gives up too
    builder::IDSPEC(*b, name, id, 2, abort);
    EXPECT_EQ(abort, 1);
}

TEST_F(SearchTest, MineralIdsFromClassAndCation) {
    common::Text<20> name;
    int id = 0, abort = -1, sequence = 2;
    answer({"55", "1", "20"});  // 55 is no class: the table again
    builder::IDMINE(*b, name, id, sequence, 5, abort, builder::MineralMode::search);
    EXPECT_EQ(abort, 0);
    // The ID is class, then three digits for the cation, then two for the sequence. Class 0 and
    // cation 20 give 0 x 100000 + 20 x 100 = 2000, just as class 50 and cation 150 give 5015000
    // below.
    EXPECT_EQ(id, 2000);  // Elemental counts as class 0
    const std::string s = screen();
    const std::string first_row = "   1 Elemental              41 Chloride               70 Phosphate           \n";
    const std::size_t once = s.find(first_row);
    ASSERT_NE(once, std::string::npos);
    // The second find starts one character past the first hit, so it succeeds only if the table
    // was printed twice.
    EXPECT_NE(s.find(first_row, once + 1), std::string::npos);  // shown again after 55
    EXPECT_TRUE(shown("\n  40 Bromide                61 Selenate or Selenite\n"));
    answer({"50", "150"});
    builder::IDMINE(*b, name, id, sequence, 5, abort, builder::MineralMode::search);
    EXPECT_EQ(id, 5015000);
    answer({"0"});
    builder::IDMINE(*b, name, id, sequence, 5, abort, builder::MineralMode::search);
    EXPECT_EQ(abort, 1);

    // A new solid is asked for its anion first and then its cation, and the anion goes into the
    // ID: 99, 140, 03. The searches above left sequence at 2; this mode raises it to 3 and uses
    // the raised number.
    answer({"140", "150"});
    builder::IDMINE(*b, name, id, sequence, 4, abort, builder::MineralMode::new_solid);
    EXPECT_EQ(abort, 0);
    EXPECT_EQ(sequence, 3);
    EXPECT_EQ(id, 9914003);
    EXPECT_TRUE(shown("\n  The new id number assigned to this species is 9914003.  It begins with 99\n"
                      "  to identify it as an added solid species.\n"));
    EXPECT_TRUE(shown("\n  SPECIFY MAJOR ANION\n"));
}

TEST_F(SearchTest, GasMenuRefusesAGasAlreadyListed) {
    common::Text<20> name;
    int id = 0, abort = -1;
    // The menu ends at 8, so 9 is asked again and 5 picks CO2(g).
    answer({"9", "5"});
    builder::IDGASG(*b, name, id, abort, 3);
    EXPECT_EQ(abort, 0);
    EXPECT_EQ(id, 3301403);
    EXPECT_EQ(name, "CO2(g)");
    EXPECT_TRUE(shown("\n                 ----  CHOOSE FROM THE FOLLOWING GASES:  ----\n\n"
                      "  1-H2O(g)          2-CH4(g)          3-H2(g)           4-O2(g)       \n"
                      "  5-CO2(g)          6-N2(g)           7-H2S(g)          8-NH3(g)      \n"));
    // Lists the same gas in type 3, so that the next choice of 5 is refused with abort 1. An
    // answer of 0 gives up with the same value.
    fixed(3301403, 21.6f);
    answer({"5"});
    builder::IDGASG(*b, name, id, abort, 3);
    EXPECT_EQ(abort, 1);
    EXPECT_TRUE(shown("\n  Entry #   1 of TYPE 3 already contains ID # 3301403\n"));
    answer({"0"});
    builder::IDGASG(*b, name, id, abort, 3);
    EXPECT_EQ(abort, 1);
}

TEST_F(SearchTest, RedoxMenuLeavesOutListedCouplesAndEntersBothComponents) {
    // The ID stands for the couple of components 60 and 61. Once it is listed the menu drops it
    // and the later couples move up by one, so the numbers typed depend on what the problem
    // already holds.
    fixed(600610, 19.35f);
    b->run.target_type = 3;
    component(280, 2e-5f, -4.7f);
    common::Text<20> name;
    int id = 0, abort = -1;
    float total = 0.0f, guess = 0.0f;
    answer({"3", ""});  // Fe(2)/Fe(3) is third once As(3)/As(5) is left out; ENTER after the Fe+3 notice
    builder::IDREDX(*b, name, id, abort, total, guess);
    EXPECT_EQ(abort, 0);
    EXPECT_EQ(id, 2802810);
    EXPECT_TRUE(shown("\n   1-C(-4)/C(4)      2-Cu(1)/Cu(2)     3-Fe(2)/Fe(3)     4-Mn(2)/Mn(3) \n"));
    // Fe+2 was entered above and Fe+3 was not, so the menu adds 281 itself and raises one notice.
    // guess was 0 before the call, which makes -16 proof that it was set.
    EXPECT_NE(builder::find_entry(b->p, 1, 281), 0);
    EXPECT_FLOAT_EQ(total, 0.0f);
    EXPECT_FLOAT_EQ(guess, -16.0f);
}

}  // namespace
