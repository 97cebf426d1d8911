// EDIT LEVEL III: paging, the repeated-ID warning, the change menus, deletion with what
// depends on a component, addition with the problem-file type of an added species, and
// the stoichiometry of added species.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/core/adsorption_names.h"
#include "harness.h"

namespace {

// Stand-ins for the name, log K and enthalpy prompts: one answer each.
void name_prompt(builder::Builder& b, common::Text<20>& name, std::string_view) {
    name.assign(b.dlg.text(" Name > ", 20));
}
void constant_prompt(builder::Builder& b, float& value, int, int) {
    value = static_cast<float>(b.dlg.number(" Value > "));
}

constexpr int kCatalogueIds[] = {20, 30, 60, 61, 90, 100, 130, 140, 150, 160,
                                 180, 220, 230, 231, 270, 280, 281, 380, 410};

class EditLevel3 : public harness::BuilderTest {
protected:
    void SetUp() override {
        harness::BuilderTest::SetUp();
        if (b == nullptr) return;
        bench->load_databases();  // the IDs of species entries are looked up there
        b->entry.NAMESP = name_prompt;
        b->entry.THCONST = constant_prompt;
        b->run.problem_no = 1;
    }
    void entry(int type, int id, float v1 = 0.0f) {
        int full = 0;
        builder::SPEADD(*b, type, id, std::to_string(id), v1, 0.0f, 0.0f, 0.0f, 1, 1, full, 0);
    }
    // An added species of file type `type` with n main and m mass-balance pairs.
    int added(int id, int type, int n, int m) {
        builder::Problem& p = b->p;
        const int l = ++p.entry_count(7);
        p.entry_id(7, l) = id;
        p.entry_name(7, l).assign("ADDED" + std::to_string(l));
        p.added_pairs(l) = n;
        for (int i = 1; i <= n; ++i) {
            p.added_coef(l, i) = 1.0f;
            p.added_comp(l, i) = 100 + i;
        }
        p.added_mb_pairs(l) = m;
        for (int i = 1; i <= m; ++i) {
            p.added_mb_coef(l, i) = 0.5f;
            p.added_mb_comp(l, i) = 100 + i;
        }
        p.added_index(type, ++p.added_count(type)) = l;
        return l;
    }
    // Surface 1 of a diffuse-layer model with the given sites and its potential component,
    // as the adsorption definition makes it.
    void diffuse_layer_surface(std::initializer_list<int> sites) {
        b->p.ads_model = 7;
        b->p.ads_class = 4;
        b->p.n_surf = 1;
        b->p.surf_solid(1) = 0.089f;
        b->p.surf_area(1) = 600.0f;
        for (int id : sites) component(id, 1e-5f);
        component(813, 0.0f, 0.0f);
    }
    void run(std::initializer_list<std::string> answers) {
        dialogue([this] { builder::EDITLVL3(*b); }, answers);
    }
    std::string screen() const { return bench->screen(); }
};

TEST_F(EditLevel3, NineteenComponentsPageAtEighteenAndRefuseAnAdditionUntilAllAreShown) {
    b->p.entry_count(1) = 0;
    for (int id : kCatalogueIds) component(id, 1e-3f);
    // Page 1, an addition refused, page 2 with entry 19 alone, then the empty types.
    run({"20", "", ""});
    const std::string s = screen();
    EXPECT_EQ(harness::occurrences(s, "*** MORE ENTRIES TO FOLLOW ***"), 1);
    EXPECT_NE(s.find("  18        380"), std::string::npos);
    EXPECT_NE(s.find("  There are more entries of this type yet to be displayed.  Please wait until\n"
                     "  all have been displayed before adding others.\n"),
              std::string::npos);
    const std::size_t page2 = s.find("  19        410");
    ASSERT_NE(page2, std::string::npos);
    EXPECT_EQ(s.find("   1         20", page2), std::string::npos);  // page 2 shows entry 19 alone
    EXPECT_NE(s.find(" No AQUEOUS SPECIES  (TYPE 2) have been defined."), std::string::npos);
    EXPECT_NE(s.find(" No ADDED SPECIES    (TYPE 7) have been defined."), std::string::npos);
}

TEST_F(EditLevel3, ComponentRowsFollowTheirColumns) {
    component(950, 1e-6f, -6.0f);
    b->p.improve_flag(2) = 'n';
    run({""});
    EXPECT_NE(screen().find("    ____________________________ EDIT LEVEL III ___________________PROB #  1_   \n"
                            "       ___________ Verify or change listing of COMPONENTS       __________      \n\n"
                            " Entry     I.D.      Name              Total Conc.   Log Act.(GUESS)   Improve ?\n"
                            "   1        330   H+1                 0.00000E+00         -7.00          YES\n"
                            "   2        950   Zn+2                1.00000E-06         -6.00          NO \n"),
              std::string::npos)
        << screen();
}

TEST_F(EditLevel3, ThreeAddedSpeciesOfFiveLinesFillAPage) {
    for (int k = 1; k <= 4; ++k) added(8110000 + k, 2, 9, 2);
    // Components, then page 1 of the added species, page 2.
    run({"", "", ""});
    const std::string s = screen();
    const std::size_t more = s.find("*** MORE ENTRIES TO FOLLOW ***");
    ASSERT_NE(more, std::string::npos);
    EXPECT_NE(s.rfind("    3    8110003", more), std::string::npos);
    EXPECT_EQ(s.rfind("    4    8110004", more), std::string::npos);
    EXPECT_NE(s.find("    4    8110004", more), std::string::npos);
    // Nine pairs take three stoichiometry lines, the two mass-balance pairs a fourth.
    EXPECT_NE(s.find("          Stoichiometry: ( 1.000)101  ( 1.000)102  ( 1.000)103  ( 1.000)104\n"
                     "                         ( 1.000)105  ( 1.000)106  ( 1.000)107  ( 1.000)108\n"
                     "                         ( 1.000)109\n"
                     "         *Stoichiometry: ( 0.500)101  ( 0.500)102\n"),
              std::string::npos);
    EXPECT_NE(s.find("  *Stoichiometry represents the mass balance stoichiometry for those\n"), std::string::npos);
}

TEST_F(EditLevel3, EachPairOfEntriesWithOneIdIsWarnedAbout) {
    b->p.entry_count(2) = 3;
    for (int k = 1; k <= 3; ++k) b->p.entry_id(2, k) = 1400000;
    run({"", "", "", "", ""});  // components; three warnings; the aqueous species
    EXPECT_EQ(harness::occurrences(screen(), " *** WARNING: Species ID# 1400000 appears more than once."), 3);
}

TEST_F(EditLevel3, DeletingTheSecondOfThreeComponentsKeepsTheThirdsFields) {
    component(150, 1e-3f);
    component(180, 2e-3f);
    b->p.improve_flag(3) = 'n';
    run({"2", "-1", ""});
    ASSERT_EQ(b->p.entry_count(1), 2);
    EXPECT_EQ(b->p.entry_id(1, 2), 180);
    EXPECT_EQ(b->p.improve_flag(2), 'n');
    EXPECT_FLOAT_EQ(b->p.component_gfw(2), 35.453f);
    EXPECT_FLOAT_EQ(b->p.component_charge(2), -1.0f);
}

TEST_F(EditLevel3, IdsOutsideTheCatalogueAreRefusedForComponentsAndIdZeroGivesUp) {
    component(150, 1e-3f);
    // Change entry 2's ID: 0 gives up, then 999 refused and 180 taken; add a component: 0
    // gives up, then 160 taken.
    run({"2", "1", "0", "1", "999", "180", "", "3", "CL", "0", "3", "CL", "160", "1e-4", "-4", "", ""});
    const std::string s = screen();
    EXPECT_NE(s.find(" Id # 999 is not in the component database file.\n"
                     " Give another id number, or 0 to leave the entry as it was."),
              std::string::npos);
    EXPECT_EQ(b->p.entry_id(1, 2), 180);
    EXPECT_FLOAT_EQ(b->p.component_charge(2), -1.0f);  // the catalogue's, with the new ID
    ASSERT_EQ(b->p.entry_count(1), 3);
    EXPECT_EQ(b->p.entry_id(1, 3), 160);
    EXPECT_FLOAT_EQ(b->p.entry_value_1(1, 3), 1e-4f);
    EXPECT_FLOAT_EQ(b->p.entry_value_2(1, 3), -4.0f);
    EXPECT_FLOAT_EQ(b->p.component_gfw(3), 112.4f);
}

// A fixed activity of a component the problem does not list was written, and the model
// then stopped: it has no species of that ID.
TEST_F(EditLevel3, AFixedActivityNeedsItsComponentInTheProblem) {
    component(150, 1e-3f);
    entry(3, 330, 7.0f);
    // Type 3: add an entry (2); 180 is in the catalogue but not in the problem, 4 in
    // neither; 150 is taken, with -log a = 3 and the constant stand-in's 0.
    run({"", "2", "CA", "180", "4", "150", "3", "0", "", ""});
    const std::string s = screen();
    EXPECT_NE(s.find(" Id # 180 is not a component of this problem; enter it as a component first.\n"),
              std::string::npos);
    EXPECT_NE(s.find(" Id #   4 is not in the component database file.\n"), std::string::npos);
    ASSERT_EQ(b->p.entry_count(3), 2);
    EXPECT_EQ(b->p.entry_id(3, 2), 150);
    EXPECT_FLOAT_EQ(b->p.entry_value_1(3, 2), 3.0f);
}

TEST_F(EditLevel3, ChangeMenusChangeOneFieldEach) {
    component(150, 1e-3f);
    entry(4, 2095006);
    // Component 2: a negative total refused, 2e-3; improve flag n. Finite solid 1: a
    // negative amount refused, 0.5. H+1 (entry 1) takes a negative total.
    run({"2", "3", "-1", "2e-3", "5", "x", "n", "", "1", "3", "-1e-5", "", "", "1", "5", "-1", "0.5", "", ""});
    EXPECT_FLOAT_EQ(b->p.entry_value_1(1, 2), 2e-3f);
    EXPECT_EQ(b->p.improve_flag(2), 'n');
    EXPECT_FLOAT_EQ(b->p.entry_value_1(1, 1), -1e-5f);
    EXPECT_FLOAT_EQ(b->p.finite_amount(1), 0.5f);
    EXPECT_EQ(harness::occurrences(screen(), " The value must lie from 0 to 1.0E+38."), 2);
}

TEST_F(EditLevel3, DeletingAComponentTakesWhatDependsOnItAndSaysSo) {
    component(1, 0.0f, -8.0f);
    entry(6, 1);  // E- excluded
    diffuse_layer_surface({811});
    entry(6, 813);
    // Delete E- (entry 2): its exclusion goes. Then the site (entry 2 again): the surface
    // goes with its potential.
    run({"2", "-1", "", "2", "-1", "", ""});
    const std::string s = screen();
    EXPECT_NE(s.find(" Also removed: TYPE 6: 1.\n"), std::string::npos);
    EXPECT_NE(s.find(" Also removed: surface 1; TYPE 1: 813; TYPE 6: 813.\n"), std::string::npos);
    EXPECT_EQ(b->p.entry_count(1), 1);
    EXPECT_EQ(b->p.entry_count(6), 0);
    EXPECT_EQ(b->p.n_surf, 0);
    EXPECT_FLOAT_EQ(b->p.surf_solid(1), 0.0f);
    EXPECT_NE(harness::problem_text(*b).find("4   0   7\n"), std::string::npos);
}

TEST_F(EditLevel3, APotentialOfASurfaceWithSitesIsNotDeletedAlone) {
    diffuse_layer_surface({811});
    entry(6, 813);
    run({"3", "-1", "", "", ""});  // entry 3 is ADS1PSIo
    EXPECT_NE(screen().find("  ADS1PSIo is a potential of adsorbing surface 1, which still has sites.\n"),
              std::string::npos);
    EXPECT_EQ(b->p.entry_id(1, 3), 813);
    EXPECT_EQ(b->p.entry_count(6), 1);
    EXPECT_EQ(b->p.n_surf, 1);
}

// The carbonate dialogue's guesses and alkalinity test work from the pH the builder knows.
TEST_F(EditLevel3, ChangingTheFixedPhChangesThePhTheBuilderWorksFrom) {
    entry(3, 330, 8.2f);
    b->p.h_log_activity = -8.2f;
    run({"", "1", "3", "6.5", "", ""});
    EXPECT_FLOAT_EQ(b->p.entry_value_1(3, 1), 6.5f);
    EXPECT_FLOAT_EQ(b->p.h_log_activity, -6.5f);
}

TEST_F(EditLevel3, ASecondSiteKeepsItsSurface) {
    diffuse_layer_surface({811, 812});
    run({"2", "-1", ""});
    EXPECT_EQ(screen().find(" Also removed:"), std::string::npos);
    EXPECT_EQ(b->p.n_surf, 1);
    EXPECT_EQ(b->p.entry_id(1, 2), 812);
    EXPECT_NE(harness::problem_text(*b).find("4   1   7\n8.900E-02  600.00 0.000 0.000 81\n"), std::string::npos);
}

TEST_F(EditLevel3, AnAddedSpeciesIsWrittenUnderTheTypeItIsGiven) {
    added(2095001, 5, 1, 0);
    // Added species: add one (name, ID, log K, enthalpy, category 3 = finite solid), then
    // give it a pair; then delete the first: no category question.
    run({"", "2", "NEWSOLID", "9914003", "-2.5", "0", "3", "8", "1", "140", "1", "", "1", "-1", ""});
    ASSERT_EQ(b->p.entry_count(7), 1);
    EXPECT_EQ(b->p.entry_id(7, 1), 9914003);
    EXPECT_EQ(b->p.added_count(4), 1);
    EXPECT_EQ(b->p.added_count(5), 0);
    const std::string text = harness::problem_text(*b);
    EXPECT_NE(text.find("  4   1\n9914003 NEWSOLID        0.0000   -2.5000"), std::string::npos) << text;
    EXPECT_EQ(text.find("2095001"), std::string::npos);
    EXPECT_EQ(harness::occurrences(text, "9914003"), 1);
}

// A reaction of the auxiliary file read, named by its ID as a new added species, comes with
// its whole record once the problem has its components; as a fixed species it is refused.
TEST_F(EditLevel3, AnAddedSpeciesWithTheIdOfAFileReactionTakesItsRecord) {
    added(2095001, 2, 1, 0);
    builder::AddedRecord r;
    r.id = 8119500;
    r.name = "Hfo_sOZn+";
    r.logk = 0.99f;
    r.charge = 1.0f;
    r.n = 4;
    const int comp[] = {811, 813, 950, 330};
    const float coef[] = {1.0f, 1.0f, 1.0f, -1.0f};
    for (int i = 1; i <= 4; ++i) {
        r.comp(i) = comp[i - 1];
        r.coef(i) = coef[i - 1];
    }
    b->run.aux.name = "HFODLM.ADS";
    b->run.aux.reactions = {r};
    b->run.aux.waiting = {false};
    diffuse_layer_surface({811});
    // Zinc missing: refused; entered, the reaction is taken (its log K kept).
    run({"", "2", "", "8119500", "0", ""});
    EXPECT_NE(screen().find(" Species 8119500 needs the component Zn+2, which this problem lacks;"), std::string::npos);
    EXPECT_EQ(b->p.entry_count(7), 1);
    component(950, 1e-5f);
    run({"", "2", "", "8119500", "0.99", "0", "", ""});
    ASSERT_EQ(b->p.entry_count(7), 2);
    const builder::Problem& p = b->p;
    EXPECT_EQ(p.entry_name(7, 2), "Hfo_sOZn+");
    EXPECT_FLOAT_EQ(p.added_charge(2), 1.0f);
    EXPECT_EQ(p.added_pairs(2), 4);
    EXPECT_EQ(p.added_comp(2, 3), 950);
    EXPECT_EQ(p.added_count(2), 2);
    EXPECT_NE(screen().find(" Id # 8119500 is taken with its reaction from HFODLM.ADS (ADDED SPECIES)."),
              std::string::npos);
}

TEST_F(EditLevel3, StoichiometryPairsChangeWithinTheirLimits) {
    const int l = added(8110001, 2, 12, 1);
    builder::Problem& p = b->p;
    // Main group of 12: 0 for an absent component changes nothing, 0 for 103 removes it,
    // a new pair makes 12 again and a 13th is refused. Mass-balance group of 1: a pair
    // without a main pair is refused, a 2nd and 3rd are taken, a 4th is refused.
    run({"", "1", "8",
         "1", "999", "0",                 // absent: nothing
         "8", "1", "103", "0",            // 103 removed
         "8", "1", "999", "2",            // back to 12 pairs
         "8", "1", "998", "1", "0",       // a 13th: Sorry, then leave the group
         "8", "2", "990", "1", "0",       // no main pair for 990: refused
         "8", "2", "102", "0.5",          // mass-balance pair 2
         "8", "2", "104", "0.5",          // pair 3
         "8", "2", "106", "0.5", "0",     // a 4th: Sorry
         "", ""});
    EXPECT_EQ(p.added_pairs(l), 12);
    EXPECT_EQ(p.added_comp(l, 3), 104);  // the later pairs moved up
    EXPECT_EQ(p.added_comp(l, 12), 999);
    EXPECT_FLOAT_EQ(p.added_coef(l, 12), 2.0f);
    EXPECT_EQ(p.added_mb_pairs(l), 3);
    EXPECT_EQ(p.added_mb_comp(l, 3), 104);
    const std::string s = screen();
    EXPECT_NE(s.find("  Sorry, each species is limited to 12 Stoichiometry components."), std::string::npos);
    EXPECT_NE(s.find("  Sorry, each species is limited to 3 *Stoichiometry components."), std::string::npos);
    EXPECT_NE(s.find("  Only those components whose mass action stoichiometries have already"), std::string::npos);
    EXPECT_NE(s.find("  There are 11 components currently in this reaction."), std::string::npos);
}

}  // namespace
