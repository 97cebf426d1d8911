// The category dialogue and the definition of new species.
#include <string>

#include "builder/core/adsorption_names.h"
#include "species_test.h"

namespace {

using species_test::record;

// Runs the category dialogue CATCID and the species definition ADDSPE on a builder with the
// installation databases. A test first fills the problem with components, then queues the answers
// the dialogue will read and makes the call. It then checks both sides of the result: the text on
// the screen, and the entries in b->p or the record in the problem file. Entries are held by type
// and counted from 1, and a species that was defined rather than found is listed under type 7. The
// answers must match the prompts one for one, so a prompt added to or dropped from a dialogue
// shifts the answers after it.
class DefineTest : public species_test::SpeciesTest {
protected:
    // The answers are queued before the call because CATCID reads them while it runs. The category
    // is needed twice, in run.species_category and as the index of the title, which counts from 0
    // while categories count from 1.
    void catcid(int category, int target_type, std::initializer_list<std::string> answers) {
        answer(answers);
        b->run.species_category = category;
        common::Text<20> name = builder::kCategoryTitle[category - 1];
        builder::CATCID(*b, name, target_type);
    }
    // The species record of added species L as the problem file holds it.
    std::string added_record(int type) {
        // The header holds the type and a count of 1, so this finds a record only while its
        // section has one entry. The last match is taken because an earlier section can carry the
        // same header. The result runs on to the end of the file, so callers compare a leading
        // part or search in it.
        const std::string text = harness::problem_text(*b);
        const std::string header = "  " + std::to_string(type) + "   1\n";
        const std::size_t at = text.rfind(header);
        return at == std::string::npos ? "" : text.substr(at + header.size());
    }
};

TEST_F(DefineTest, KnownIdShowsItsLogKAndEnthalpy) {
    component(500, 1e-3f);
    component(732, 1e-3f);
    // 999 lies below the lowest ID and is asked again. After 5007320, n keeps the log K of 0.7 and
    // y with 1.25 replaces the enthalpy of 1.12.
    catcid(2, 2, {"1", "y", "999", "5007320", "n", "y", "1.25"});
    EXPECT_TRUE(shown("  The id must be between  1000 and 9999999\n"));
    EXPECT_TRUE(shown("\n  Do you want to CHANGE the log K value from    0.7000 ? (Y,N) > n\n"));
    EXPECT_TRUE(shown("\n  Do you want to CHANGE the enthalpy value from      1.1200 ? (Y,N) > y\n"));
    ASSERT_EQ(b->p.entry_count(2), 1);
    EXPECT_EQ(b->p.entry_id(2, 1), 5007320);
    EXPECT_EQ(b->p.entry_name(2, 1), "NaSO4-");
    EXPECT_FLOAT_EQ(b->p.entry_value_1(2, 1), 0.7f);
    EXPECT_FLOAT_EQ(b->p.entry_value_2(2, 1), 1.25f);
    // The empty answer acknowledges the notice. A second entry with the same ID must not be made,
    // so the count stays 1.
    catcid(2, 2, {"1", "y", "5007320", ""});  // listed already
    EXPECT_TRUE(shown(" Line #   1 of TYPE 2 already contains id # 5007320\n"));
    EXPECT_EQ(b->p.entry_count(2), 1);
}

TEST_F(DefineTest, UnknownIdMaySearchAgainOrEnd) {
    // The first y asks for another search and 7654321 fails as well. The two n answers then end
    // the search and turn down a new definition, so neither type 2 nor type 7 gains an entry.
    catcid(2, 2, {"1", "y", "1234567", "y", "7654321", "n", "n"});
    EXPECT_TRUE(shown("\n  The AQUEOUS SPECIES      with id number 1234567 was not found in\n the thermodynamic database.\n"));
    EXPECT_TRUE(shown("  Do you want to change the id # and search again ?  (Y,N) > y\n"));
    EXPECT_TRUE(shown("  No AQUEOUS SPECIES made up of the designated components is\n  found in the database.\n"));
    EXPECT_EQ(b->p.entry_count(2), 0);
    EXPECT_EQ(b->p.entry_count(7), 0);
}

TEST_F(DefineTest, GasConstantRisesByMinusLogPressure) {
    component(140, 1e-3f);
    catcid(6, 3, {"n", "y", "5", "0", "0.01"});  // 0 atm asks again
    EXPECT_TRUE(shown("   Enter the non-zero partial pressure (atm) of CO2(g)               > 0.01\n"
                      "  Corrected log K is       20.149\n"));
    ASSERT_EQ(b->p.entry_count(3), 1);
    EXPECT_EQ(b->p.entry_id(3, 1), 3301403);
    // The database constant is 18.1486, and -log10(0.01) = 2 is added to it, which the screen
    // rounds to 20.149. The pressure has to be above 0 for this logarithm to exist.
    EXPECT_NEAR(b->p.entry_value_1(3, 1), 18.1486f + 2.0f, 1e-4);
}

// Fixing a gas takes the freedom of one of its components. H2(g) is formed from components 330 and
// 1, and both are fixed here already, so none is left for it.
TEST_F(DefineTest, GasWithoutFreeComponentIsRefused) {
    component(1, 0.0f, -4.0f);
    fixed(1, 4.0f);
    fixed(330, 7.0f);
    catcid(6, 3, {"n", "y", "3", ""});
    EXPECT_TRUE(shown("  There are no more degrees of freedom left.\n  H2(g) can not be fixed.\n"));
    EXPECT_EQ(builder::find_entry(b->p, 3, 3300011), 0);
}

TEST_F(DefineTest, FiniteSolidAsksItsAmount) {
    component(150, 1e-3f);
    component(140, 1e-3f);
    // The dialogue goes from the ID straight to the amount, with no question on log K or enthalpy.
    // The amount of 0 is refused, and 10 is kept in finite_amount, under the position of the solid
    // in type 4.
    catcid(3, 4, {"1", "y", "5015000", "0", "10"});
    ASSERT_EQ(b->p.entry_count(4), 1);
    EXPECT_EQ(b->p.entry_name(4, 1), "Calcite");
    EXPECT_FLOAT_EQ(b->p.finite_amount(1), 10.0f);
    EXPECT_TRUE(shown(" The amount must be above 0 and at most 1.0E+38.\n"));
}

// The proposed ID is made of the two component IDs and a last digit: 330 and 730 give 3307300. The
// digit counts up past IDs taken in any section, not only among the aqueous species, because an ID
// has to be unique over all of them.
TEST_F(DefineTest, NewIdAvoidsEveryDatabaseSpecies) {
    // H+ with HS-: 3307300 and 3307301 are aqueous species, 3307302 is H2S(g) in section 5.
    catcid(2, 2, {"1", "n", "y", "330", "730", "0", "y", "n", "0"});
    EXPECT_TRUE(shown("   Is id =   3307303 acceptable for a new AQUEOUS SPECIES     ? (Y,N) > n\n"));
    EXPECT_TRUE(shown("\n  You may change the last digit in the id #.  Enter zero to abort definition of\n"
                      "   new species.  Enter last digit in id #  > 0\n"));
    EXPECT_EQ(b->p.entry_count(7), 0);  // 0 gave up
}

// An exclusion is accepted only where the model would otherwise include the species. Three
// refusals are tried: an ID absent from the database, a component outside the problem, and a
// species with one component missing. Only Ca+2, asked again after it was added, gets an entry.
TEST_F(DefineTest, ExclusionsNeedADatabaseSpeciesOfTheProblem) {
    catcid(2, 6, {"y", "1234567", "n", ""});
    EXPECT_TRUE(shown(" *** Since the species you have described is not in the thermodynamic database\n"
                      "     there is no need to formally exclude it.  If you have specified it earlier\n"
                      "     as an ADDED species in this input file, simply delete it in EDIT LEVEL III.\n"));
    catcid(1, 6, {"150", ""});
    EXPECT_TRUE(shown("\n *** The component Ca+2     is not included in this problem so\n     need not be formally excluded.\n"));
    component(150, 1e-3f);
    catcid(1, 6, {"150"});
    EXPECT_EQ(b->p.entry_id(6, 1), 150);
    catcid(2, 6, {"y", "1507320", "", ""});  // CaSO4: SO4-2 is missing
    EXPECT_TRUE(shown("\n *** The component SO4-2    is not included in this problem so\n"));
    EXPECT_EQ(b->p.entry_count(6), 1);
}

TEST_F(DefineTest, NewAqueousSpeciesIsAnAddedRecord) {
    // The leading 2 goes straight to the definition, without a search. Each y after a coefficient
    // asks for one more reaction pair and n closes the reaction. The last two answers are log K
    // and then enthalpy.
    catcid(2, 2, {"2", "500", "730", "y", "NaHS", "0", "0", "0", "0", "56.06", "500", "1", "y", "730", "1", "n",
                  "", "", "1.5", "2.0"});  // ENTER after the notices that Na+1 and HS-1 were added
    EXPECT_TRUE(shown("\n   Is id =   5007300 acceptable for a new AQUEOUS SPECIES     ? (Y,N) > y\n"));
    EXPECT_TRUE(shown("        THE REACTION THUS FAR CREATED IS :\n\n"
                      "             1.000 Na+1      +   1.000 HS-1      ------>  NaHS        \n"));
    EXPECT_TRUE(shown(" ID # 5007300  NaHS                 Current Log K=   1.500\n"));
    // The 161 characters are the two lines of the record, 81 and 80 with their line ends. Enthalpy
    // comes before log K here, the reverse of the order of the prompts. The second line has room
    // for six pairs, and the unused ones are written as zeros.
    EXPECT_EQ(added_record(2).substr(0, 161),
              "5007300 NaHS            2.0000    1.5000   0.000   0.000 0.00 0.00 0.00  56.0600\n"
              " 0.00 2   1.000 500   1.000 730   0.000   0   0.000   0   0.000   0   0.000   0\n");
    EXPECT_NE(builder::find_entry(b->p, 1, 730), 0);  // the components are in the problem
}

TEST_F(DefineTest, TakenIdAndProductsOnlyAreRefused) {
    // Each taken ID costs a y and a new number, until 5007330 is free. The empty answer keeps the
    // name NEW. The first reaction has only the coefficient -1, which makes 500 a product, so the
    // reaction is entered again with 1.
    answer({"y", "5007320", "y", "5007330", "", "0", "0", "0", "0", "10", "500", "-1", "n", "x", "", "500", "1", "n", "",
            "0", "0"});
    b->run.species_category = 2;
    common::Text<20> name = "NEW";
    EXPECT_TRUE(builder::ADDSPE(*b, 2, name, 3307302, 0.0f, 0.0f));  // H2S(g)'s ID, then NaSO4-'s
    EXPECT_TRUE(shown("  ID= 3307302 Has Already Been Defined.  Choose Another ? (Y,N) > y\n"));
    EXPECT_TRUE(shown("  ID= 5007320 Has Already Been Defined.  Choose Another ? (Y,N) > y\n"));
    EXPECT_TRUE(shown(" Reaction Does Not Have Any Reactants, Only Products. Reenter Reaction.\n"));
    EXPECT_EQ(b->p.entry_id(7, 1), 5007330);
    EXPECT_EQ(b->p.added_pairs(1), 1);
    EXPECT_FLOAT_EQ(b->p.added_coef(1, 1), 1.0f);
    answer({"n"});
    // 5007330 now belongs to the species just added, so added species count as taken just like
    // those of the database. Answering n gives up, and the false result means that nothing was
    // added.
    EXPECT_FALSE(builder::ADDSPE(*b, 2, name, 5007330, 0.0f, 0.0f));
    EXPECT_EQ(b->p.entry_count(7), 1);
    // R after a reaction of products only abandons the species: nothing is added, not even
    // the components of the pairs entered.
    answer({"", "0", "0", "0", "0", "10", "180", "-1", "n", "r"});
    EXPECT_FALSE(builder::ADDSPE(*b, 2, name, 5007340, 0.0f, 0.0f));
    EXPECT_TRUE(shown(" Reaction Does Not Have Any Reactants, Only Products. Reenter Reaction.\n"
                      " Press ENTER to reenter the reaction, or enter R to abandon this species > r\n"
                      " The species is not added.\n"));
    EXPECT_EQ(b->p.entry_count(7), 1);
    EXPECT_EQ(builder::find_entry(b->p, 1, 180), 0);
    // No line may be left to read. A leftover answer would mean that a prompt expected above was
    // not shown, even if the entries came out right.
    std::string left;
    EXPECT_FALSE(bench->console.read_line(left)) << "answer left: " << left;
}

// The adsorbed species of a reaction on site 811 of surface 1.
class AdsorbedTest : public DefineTest {
protected:
    // Sets what ADDSPE needs to know of the surface: the model, the adsorption category, the site
    // component and the two potential components. All three components must be in the problem
    // before a reaction on the site is defined.
    void surface(int model) {
        b->p.ads_model = model;
        b->run.species_category = 4;
        b->run.ads.site_comp = 811;
        b->run.ads.psi_comp(1) = 813;
        b->run.ads.psi_comp(2) = 814;
        component(811, 1e-4f);
        component(813, 0.0f, 0.0f);
        component(814, 0.0f, 0.0f);
    }
    // Returns -999 when the component is not in the reaction of the first added species. That
    // keeps a missing pair apart from one that is present with the coefficient 0, and the tests
    // below rely on the difference.
    float coefficient(int comp) const {
        for (int i = 1; i <= b->p.added_pairs(1); ++i)
            if (b->p.added_comp(1, i) == comp) return b->p.added_coef(1, i);
        return -999.0f;
    }
    void define(std::initializer_list<std::string> answers) {
        answer(answers);
        common::Text<20> name = builder::kAdsLabel[b->p.ads_model - 1][0];
        // The ID is the same for every reaction, whatever metal it holds. A test that defines
        // twice must therefore clear the first species. A failed ASSERT here leaves only this
        // helper, and the test goes on.
        ASSERT_TRUE(builder::ADDSPE(*b, 2, name, 8112310, 0.0f, 0.0f));
    }
};

TEST_F(AdsorbedTest, KdIsNormalisedToLogKZero) {
    surface(1);
    b->p.soil_mass = 0.1f;
    component(231, 1e-6f);
    // The Kd of 10 l/kg times 0.1 kg of soil per liter is 1, whose log10 is 0. The last answer, 0,
    // is the enthalpy.
    define({"SCu", "231", "1", "n", "10", "0"});
    EXPECT_EQ(added_record(2).substr(0, 40), "8112310 SCu             0.0000    0.0000");
    EXPECT_FLOAT_EQ(coefficient(811), 1.0f);  // the site is the first reactant
    EXPECT_FALSE(shown("Consistent With Molar Concentrations"));
}

TEST_F(AdsorbedTest, ConstantCapacitancePsi0CarriesTheChargeMoved) {
    surface(5);
    component(330, 0.0f, -7.0f);
    component(231, 1e-6f);
    define({"SOHCu", "330", "1", "y", "231", "1", "n", "5.2", "0"});
    EXPECT_FLOAT_EQ(coefficient(813), 3.0f);  // site 0 + H+ 1 + Cu+2 2
    // Model 5 has one potential only, so component 814 must be absent, not present with 0.
    EXPECT_EQ(coefficient(814), -999.0f);
    EXPECT_TRUE(shown("\n For The Request That Follows, K Must Be Consistent With Molar Concentrations.\n"));
    EXPECT_NE(added_record(2).find("   3.000 813 "), std::string::npos);
}

TEST_F(AdsorbedTest, APotentialCoefficientBeyondItsFieldAddsNoSpecies) {
    surface(5);
    component(145, 0.0f, 0.0f);
    // 330 DOM (charge -1) would move -330 to psi0: F7.3 holds no such coefficient.
    answer({"SODOM", "145", "330", "n", ""});
    common::Text<20> name = builder::kAdsLabel[b->p.ads_model - 1][0];
    EXPECT_FALSE(builder::ADDSPE(*b, 2, name, 8111450, 0.0f, 0.0f));
    EXPECT_EQ(b->p.entry_count(7), 0);
    EXPECT_TRUE(shown(" The charge this reaction moves to the surface does not fit its coefficient"));
}

TEST_F(AdsorbedTest, ASpeciesChargeBeyondItsFieldAddsNoSpecies) {
    surface(2);  // Langmuir: no potentials
    component(231, 1e-6f);
    // 60 Cu+2 on the site: a charge of 120, which F5.2 cannot hold.
    answer({"SOCu", "231", "60", "n", ""});
    common::Text<20> name = builder::kAdsLabel[b->p.ads_model - 1][0];
    EXPECT_FALSE(builder::ADDSPE(*b, 2, name, 8112310, 0.0f, 0.0f));
    EXPECT_EQ(b->p.entry_count(7), 0);
    EXPECT_TRUE(shown(" The charge of the species this reaction forms does not fit its field"));
}

TEST_F(AdsorbedTest, TripleLayerSplitsThePlanesUnlessAllGoToTheOPlane) {
    surface(6);
    component(500, 1e-3f);
    // The H+ given off counts on the o-plane and the sodium taken up on the beta plane, so 813
    // gets -1 and 814 gets +1. With oplane_option unset no question on the planes comes up.
    define({"SONa", "330", "-1", "y", "500", "1", "n", "-9", "0"});
    EXPECT_FLOAT_EQ(coefficient(813), -1.0f);  // H+ only
    EXPECT_FLOAT_EQ(coefficient(814), 1.0f);   // Na+ on the beta plane
    EXPECT_FALSE(shown("Do you want to invoke this option?"));

    b->p.oplane_option = 'y';
    // Both counts go back to 0 so that the ID 8112310 is free again and the next species is once
    // more the first, the one coefficient() reads.
    b->p.entry_count(7) = 0;
    b->p.added_count(2) = 0;
    define({"SONa", "330", "-1", "y", "500", "1", "n", "y", "-9", "0"});
    EXPECT_TRUE(shown(" this reaction.  (This option is irrelevant for reactions involving only H+.)\n"
                      " Do you want to invoke this option? (Y,N) > y\n"));
    EXPECT_FLOAT_EQ(coefficient(813), 0.0f);  // -1 + 1, both on the o-plane
    // The charges cancel on the o-plane and nothing is left for the beta plane, yet both pairs
    // stay in the reaction with the coefficient 0. A dropped pair would give -999.
    EXPECT_FLOAT_EQ(coefficient(814), 0.0f);
}

TEST_F(AdsorbedTest, FreundlichAsksMassBalanceApart) {
    surface(3);
    component(160, 1e-6f);
    // The reaction is entered twice: 160 with 1 for the mass action, then 160 with 0.8 for the
    // mass balance. The second list is kept in the added_mb fields and gets its own line in the
    // record.
    define({"SCd", "", "160", "1", "n", "160", "0.8", "n", "1.2", "0"});
    EXPECT_TRUE(shown(" --- The Freundlich adsorption reaction demands that the mass balance\n"));
    EXPECT_TRUE(shown("        >>>>>>> Specify MASS BALANCE stoichiometry <<<<<<<\n"));
    EXPECT_TRUE(shown("  THE REACTION CORRESPONDING TO MASS BALANCE THUS FAR CREATED IS :\n"));
    EXPECT_EQ(b->p.added_mb_pairs(1), 1);
    EXPECT_EQ(b->p.added_mb_comp(1, 1), 160);
    EXPECT_FLOAT_EQ(b->p.added_mb_coef(1, 1), 0.8f);
    EXPECT_NE(added_record(2).find("\n1  0.800 160 "), std::string::npos);
}

TEST_F(AdsorbedTest, CategoryDialogueNeedsTheAdsorptionPart) {
    // The adsorption dialogue is reached through a pointer in b->entry. When it is null, CATCID
    // must show a notice and return instead of calling it.
    b->entry.IDADSO = nullptr;
    catcid(4, 2, {""});
    EXPECT_TRUE(shown(" The adsorption part is not built yet.\n"));
}

}  // namespace
