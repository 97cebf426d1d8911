// The adsorption definition: the model choice, surfaces with their parameters and
// potential components, sites, deletion and cancellation, the adsorbed species' IDs and
// reactions read from an auxiliary adsorption database.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "builder/options/options.h"
#include "harness.h"

namespace {

using harness::occurrences;

class Adsorption : public harness::BuilderTest {
protected:
    void SetUp() override {
        harness::BuilderTest::SetUp();
        // A skip in the base SetUp leaves `b` null but still returns here, and install_operations
        // would then use it.
        if (b == nullptr) return;
        install_operations();
    }
    // The model chosen, then the adsorption options, with the answers of both.
    void define(std::initializer_list<std::string> answers) {
        // The model is asked for only while none is chosen. A first call therefore starts its
        // answers with the model, while later calls start at the options menu. The class is tested
        // again after ADSINIT, as the user may have left without choosing. dialogue also checks
        // that the script fits exactly.
        dialogue(
            [this] {
                if (b->p.ads_class == 0) builder::ADSINIT(*b);
                if (b->p.ads_class != 0) builder::ADSORB(*b);
            },
            answers);
    }
    void read_file(std::initializer_list<std::string> answers) {
        // `added` receives the number of reactions taken from the file, for the test to check
        // afterwards.
        dialogue([this] { builder::ADSFILIN(*b, added); }, answers);
    }
    // A diffuse-layer surface 1 (0.089 g/l, 600 m2/g) with site 1 at 5e-6 mol/l.
    void diffuse_layer() { define({"7", "", "1", "0.089", "600", "", "1", "1", "5e-6", "R"}); }
    // Gives the place in the type's list, or 0 when the ID is not there; places start at 1.
    int entry(int type, int id) const { return builder::find_entry(b->p, type, id); }
    std::string screen() const { return bench->screen(); }
    int added = 0;
};

TEST_F(Adsorption, ActivityKdSitesAreAnInfiniteSupplyAfterASoilMass) {
    // Kd; a negative soil mass asked again; zero back to the models; Kd again with 0.5 kg.
    define({"1", "", "-1", "0", "1", "", "0.5", "1", "1", "R"});
    const builder::Problem& p = b->p;
    EXPECT_EQ(p.ads_model, 1);
    EXPECT_EQ(p.ads_class, 1);
    EXPECT_FLOAT_EQ(p.soil_mass, 0.5f);
    EXPECT_EQ(p.n_surf, 1);
    // The site must stand in two lists at once: as a component and as a fixed species of type 3,
    // which is what makes its supply infinite.
    ASSERT_NE(entry(1, 811), 0);
    ASSERT_NE(entry(3, 811), 0);
    EXPECT_FLOAT_EQ(p.entry_value_1(3, entry(3, 811)), 0.0f);
    EXPECT_NE(screen().find("     1             1                 811           Infinite Supply\n"), std::string::npos);
    // The list of models is shown twice, because the mass of 0 led back to it.
    EXPECT_EQ(occurrences(screen(), "  Select an adsorption algorithm:"), 2);
}

TEST_F(Adsorption, ConstantCapacitanceTakesOnePotentialAndAUsableInnerCapacitance) {
    // A negative solid concentration asked again; capacitances 0, -1 and 10 refused; the
    // site (0 refused) in moles per gram of the 2.5 g/l of solid.
    define({"5", "", "1", "-1", "2.5", "600", "0", "-1", "10", "1.4", "", "1", "2", "0", "0.001", "R"});
    const builder::Problem& p = b->p;
    EXPECT_EQ(p.ads_class, 2);
    EXPECT_FLOAT_EQ(p.surf_c1(1), 1.4f);
    // Exactly three, for 0, -1 and 10. The accepted 1.4 follows, so a fourth message would mean a
    // good value was refused.
    EXPECT_EQ(occurrences(screen(), " The capacitance must lie from 0.001 to 9.999 farads/sq. meter."), 3);
    EXPECT_EQ(occurrences(screen(), " The site density must be above 0 and at most 1.0E+38 mol/l."), 1);
    EXPECT_EQ(screen().find("outer layer capacitance"), std::string::npos);
    ASSERT_NE(entry(1, 811), 0);
    // The answer 2 chose moles per gram: 0.001 mol/g times 2.5 g/l gives 0.0025 mol/l. The
    // starting guess is the log of that product, about -2.602, not of the number typed.
    EXPECT_FLOAT_EQ(p.entry_value_1(1, entry(1, 811)), 0.0025f);
    EXPECT_NEAR(p.entry_value_2(1, entry(1, 811)), std::log10(0.0025), 1e-6);
    // The potential component 813 is needed as a component and again under type 6. 814 must be
    // absent, since this model has one potential.
    EXPECT_NE(entry(1, 813), 0);
    EXPECT_NE(entry(6, 813), 0);
    EXPECT_EQ(entry(1, 814), 0);
    // The first line reads class 2, one surface, model 5. The surface line ends in 81 for surface
    // 1.
    EXPECT_NE(harness::problem_text(*b).find("2   1   5\n2.500E+00  600.00 1.400 0.000 81\n"), std::string::npos);
}

TEST_F(Adsorption, TripleLayerTakesThreePotentialsAndBothCapacitances) {
    define({"6", "Y", "", "1", "1", "100", "1.4", "0", "0.2", "", "1", "1", "1e-4", "R"});
    const builder::Problem& p = b->p;
    EXPECT_EQ(p.ads_class, 3);
    // The answer was a capital Y; the record keeps it as a small letter.
    EXPECT_EQ(p.oplane_option, 'y');
    // The first answer for the outer capacitance, 0, was refused, and 0.2 was taken on the second
    // try.
    EXPECT_FLOAT_EQ(p.surf_c2(1), 0.2f);
    for (int id : {813, 814, 815}) {
        EXPECT_NE(entry(1, id), 0) << id;
        EXPECT_NE(entry(6, id), 0) << id;
    }
}

// A pH from the charge balance takes no surfaces: a model chosen then says so.
TEST_F(Adsorption, AModelChosenWhileThePhComesFromTheChargeBalanceSaysItNeedsAnotherPh) {
    b->p.flag(6) = 1;
    define({"7", "", "R"});
    EXPECT_NE(screen().find(" The pH is computed from the charge balance, which takes no adsorbing surfaces:\n"
                            " choose another pH option (EDIT LEVEL I, item 12) before the problem is written.\n"),
              std::string::npos);
}

TEST_F(Adsorption, DiffuseLayerAsksNoCapacitanceAndZeroSolidAbortsASurface) {
    diffuse_layer();
    EXPECT_EQ(screen().find("capacitance"), std::string::npos);
    // The class is set by now, so the answers begin at the menu: 1 adds a surface, and a solid
    // concentration of 0 gives it up.
    define({"1", "0", "R"});  // a second surface given up
    EXPECT_EQ(b->p.n_surf, 1);
    // The middle digit of these IDs is the surface, and a last digit of 3 is its first potential.
    // 823 would be a leftover of the surface given up.
    EXPECT_EQ(entry(1, 823), 0);
    EXPECT_NE(harness::problem_text(*b).find("4   1   7\n8.900E-02  600.00 0.000 0.000 81\n"), std::string::npos);
}

TEST_F(Adsorption, SecondSitesAndReactionsNeedTheirSurfaceAndSite) {
    diffuse_layer();
    // A site on surface 3 (none), site 1 again (defined), site 2 (new); a reaction at a
    // site of surface 2 (none).
    define({"2", "3", "", "2", "1", "1", "", "2", "1", "2", "1", "2e-4", "3", "2", "", "R"});
    const std::string s = screen();
    EXPECT_NE(s.find("  Surface number 3 does not exist.  You must add this surface before"), std::string::npos);
    EXPECT_NE(s.find("  Site Type 1 corresponding to component id 811 has already been defined."), std::string::npos);
    // Of the three tries to add a site, just the one for site 2 went through.
    EXPECT_EQ(b->p.n_site_types(1), 2);
    EXPECT_FLOAT_EQ(b->p.site_conc(1, 2), 2e-4f);
    // With both sites taken, the refusal comes right after the surface number, before a site is
    // asked for.
    define({"2", "1", "", "R"});
    EXPECT_NE(screen().find("  There are already two types of sites defined on this surface."), std::string::npos);
}

TEST_F(Adsorption, DeletingTheOnlySiteRemovesTheSurfaceButKeepsTheReactions) {
    diffuse_layer();
    builder::Problem& p = b->p;
    p.entry_count(7) = 1;
    p.entry_id(7, 1) = 8119500;
    // The count goes up first and then serves as the place, so the first added species of type 2
    // points to entry 1 of the common list.
    p.added_index(2, ++p.added_count(2)) = 1;
    // The same deletion twice: N leaves the site in place, and Y removes it.
    define({"5", "1", "1", "N", "5", "1", "1", "Y", "", "R"});
    EXPECT_EQ(p.n_surf, 0);
    EXPECT_EQ(p.ads_model, 0);  // returned with no surface
    EXPECT_EQ(entry(1, 811), 0);
    EXPECT_EQ(entry(1, 813), 0);
    EXPECT_EQ(entry(6, 813), 0);
    EXPECT_FLOAT_EQ(p.surf_solid(1), 0.0f);
    // The reaction for site 811 stays although its site is gone.
    EXPECT_EQ(p.entry_count(7), 1);
    EXPECT_NE(screen().find("  proceed to delete it, the surface will become non-reactive and it will"), std::string::npos);
}

TEST_F(Adsorption, ANewSurfaceTakesTheLowestFreeNumber) {
    diffuse_layer();
    define({"1", "1", "100", "", "1", "1", "1e-5", "1", "2", "100", "", "1", "1", "1e-5", "R"});
    // The rest of the test depends on surface 2 being in the middle, with surface 3 in use above
    // it.
    ASSERT_EQ(b->p.n_surf, 3);
    // Surface 2 goes with its only site; the next new surface is number 2 again.
    define({"5", "2", "1", "Y", "", "1", "0.5", "50", "", "1", "1", "1e-5", "R"});
    EXPECT_EQ(b->p.n_surf, 3);
    // The removed surface 2 had 1 g/l, so 0.5 shows that the new surface was stored under number 2
    // and not as surface 4.
    EXPECT_FLOAT_EQ(b->p.surf_solid(2), 0.5f);
    EXPECT_NE(entry(1, 821), 0);
    EXPECT_NE(entry(1, 823), 0);
    EXPECT_NE(screen().find(" Also removed: surface 2; TYPE 1: 823; TYPE 6: 823."), std::string::npos);
}

TEST_F(Adsorption, CancelRemovesEveryAdsorptionComponentButNotTheReactions) {
    define({"1", "", "0.5", "1", "1", "R"});  // Kd: site components of types 1 and 3
    b->p.entry_count(7) = 1;
    b->p.entry_id(7, 1) = 8119500;
    define({"C", ""});
    const builder::Problem& p = b->p;
    EXPECT_EQ(p.ads_model, 0);
    EXPECT_EQ(p.ads_class, 0);
    EXPECT_EQ(p.n_surf, 0);
    EXPECT_FLOAT_EQ(p.soil_mass, 0.0f);
    EXPECT_EQ(entry(1, 811), 0);
    EXPECT_EQ(entry(3, 811), 0);
    EXPECT_EQ(p.entry_count(7), 1);
    EXPECT_NE(screen().find(" *** ALL ADSORPTION SETTINGS CANCELED"), std::string::npos);
}

TEST_F(Adsorption, ReactionsOfOneSiteAndReactantGetConsecutiveIds) {
    // Model and site are set by hand because IDADSO is called alone, without the menus that would
    // choose them.
    b->p.ads_model = 7;
    b->run.ads.site_comp = 811;
    common::Text<20> name;
    int id = 0, abort = 0;
    bench->answer({"950"});
    builder::IDADSO(*b, name, id, 2, abort);
    EXPECT_EQ(abort, 0);
    // The ID joins the site, the reactant and a running digit: 811, 950 and 0 give 8119500. The
    // digit is the lowest one not yet used, so with this ID in the list the next call gives
    // 8119501.
    EXPECT_EQ(id, 8119500);
    EXPECT_EQ(name, "ADSORP`N PRODUCT");
    EXPECT_EQ(b->run.ads.reactant_id, 950);
    b->p.entry_count(7) = 1;
    b->p.entry_id(7, 1) = 8119500;
    bench->answer({"950"});
    builder::IDADSO(*b, name, id, 2, abort);
    EXPECT_EQ(id, 8119501);
    // A reactant of 0 gives up the reaction and is reported through `abort`.
    bench->answer({"0"});
    builder::IDADSO(*b, name, id, 2, abort);
    EXPECT_EQ(abort, 1);
}

TEST_F(Adsorption, AReactionTypedInGetsItsSiteAndPotentialPairs) {
    component(950, 1e-6f);
    diffuse_layer();
    define({"2", "1", "2", "1", "2e-4", "R"});
    // Weak-site zinc: the reactant zinc (the ID follows), defined with H+ released.
    define({"3", "1", "2", "Y", "950", "Y", "Hfo_wOZn+", "950", "1", "Y", "330", "-1", "N", "-1.99", "0", "N", "R"});
    const builder::Problem& p = b->p;
    const int l = entry(7, 8129500);
    ASSERT_NE(l, 0) << screen();
    EXPECT_EQ(p.entry_name(7, l), "Hfo_wOZn+");
    EXPECT_FLOAT_EQ(p.entry_value_1(7, l), -1.99f);
    ASSERT_EQ(p.added_pairs(l), 4);
    // The pairs of the database's record: the site, zinc, H+ released and one charge to
    // the surface plane (0 + 2 - 1).
    const int comp[] = {812, 950, 330, 813};
    const float coef[] = {1.0f, 1.0f, -1.0f, 1.0f};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(p.added_comp(l, i), comp[i - 1]);
        EXPECT_FLOAT_EQ(p.added_coef(l, i), coef[i - 1]);
    }
    EXPECT_FLOAT_EQ(p.added_charge(l), 1.0f);  // Hfo_wOZn+: 0 + 2 - 1, as the file has it
    EXPECT_EQ(p.added_count(2), 1);
    EXPECT_EQ(b->run.reactions_added, 1);
    EXPECT_NE(screen().find("  Any MORE ADSORPTION REAC`NS   for Site Type 2? (Y,N) > "), std::string::npos);
    EXPECT_NE(harness::read_text(folder->path() / "LAST.DAT").find("8129500 Hfo_wOZn+"), std::string::npos);
}

// A reaction of a file read while the problem lacked its metal is found by the reaction
// dialogue, for its site and reactant, and taken with its whole record.
TEST_F(Adsorption, TheReactionDialogueFindsTheReactionsOfTheFileRead) {
    diffuse_layer();
    harness::write_text(folder->path() / "HFODLM.ADS",
                        harness::read_text(std::string(EXAMPLES_DIR) + "/../database/HFODLM.ADS"));
    define({"4", "Y", "HFODLM.ADS", "", "R"});
    EXPECT_EQ(b->p.entry_count(7), 2);  // the protonation of site 1
    EXPECT_EQ(entry(7, 8119500), 0);
    // Zinc at site 1: the file's one reaction offered and taken, log K and enthalpy kept.
    define({"3", "1", "1", "Y", "950", "1", "", "N", "N", "N", "R"});
    const std::string s = screen();
    EXPECT_NE(s.find(" Reactions of the file HFODLM.ADS for this site and reactant:\n"
                     "   1 8119500 Hfo_sOZn+   <-  1.0 ADS1TYP1 +   1.0 ADS1PSIo +   1.0 Zn+2    \n"
                     "                         +  -1.0 H+1     \n"),
              std::string::npos)
        << s;
    const builder::Problem& p = b->p;
    const int l = entry(7, 8119500);
    ASSERT_NE(l, 0);
    EXPECT_EQ(p.entry_name(7, l), "Hfo_sOZn+");
    EXPECT_FLOAT_EQ(p.entry_value_1(7, l), 0.99f);
    EXPECT_FLOAT_EQ(p.added_charge(l), 1.0f);
    ASSERT_EQ(p.added_pairs(l), 4);
    EXPECT_EQ(p.added_comp(l, 3), 950);
    EXPECT_EQ(p.added_count(2), 3);
    EXPECT_NE(entry(1, 950), 0);  // the metal entered, at total zero
}

// An aqueous species named by the ID of a reaction of the file read is that reaction, once
// the problem has its site.
TEST_F(Adsorption, AnAqueousSpeciesNamedByTheIdOfAFileReactionIsThatReaction) {
    diffuse_layer();
    harness::write_text(folder->path() / "HFODLM.ADS",
                        harness::read_text(std::string(EXAMPLES_DIR) + "/../database/HFODLM.ADS"));
    define({"4", "Y", "HFODLM.ADS", "", "R"});
    b->run.species_category = 2;
    common::Text<20> name = "AQUEOUS SPECIES";
    // The weak site is not defined: refused. Zinc at the strong site: taken.
    dialogue([&] { b->entry.CATCID(*b, name, 2); }, {"1", "Y", "8129500", "N", "N"});
    EXPECT_NE(screen().find(" Its site and potentials are not in this problem: define its surface first."),
              std::string::npos);
    EXPECT_EQ(entry(7, 8129500), 0);
    dialogue([&] { b->entry.CATCID(*b, name, 2); }, {"1", "Y", "8119500", "", "N", "N"});
    EXPECT_NE(screen().find(" Id # 8119500 is a reaction of the file HFODLM.ADS."), std::string::npos);
    const int l = entry(7, 8119500);
    ASSERT_NE(l, 0);
    EXPECT_EQ(b->p.added_pairs(l), 4);
    EXPECT_FLOAT_EQ(b->p.entry_value_1(7, l), 0.99f);
    EXPECT_EQ(entry(2, 8119500), 0);  // an added species, not a database entry
}

// A file of n reactions of site 811, IDs from `first`.
std::string reactions(int n, int first) {
    // Writes the type and count, then four lines per reaction: the species, its two pairs, an
    // empty second line of pairs, and a 0 for no further pairs. The empty line must stay, or the
    // next line would be read in its place.
    char line[200];
    std::snprintf(line, sizeof line, "  2 %3d\n", n);
    std::string s = line;
    for (int i = 0; i < n; ++i) {
        const std::string name = "R" + std::to_string(i + 1);
        std::snprintf(line, sizeof line,
                      "%7d %-12s    0.0000    1.0000   0.000   0.000 0.00 0.00 0.00   0.0000\n"
                      " 0.00 2   1.000 811   1.000 950\n\n0\n",
                      first + i, name.c_str());
        s += line;
    }
    return s;
}

// Reactions that do not fit in the 50 added species are named, and the user decides.
TEST_F(Adsorption, AFileOfSixtyReactionsNamesTheThirtyThatDoNotFitAndAsks) {
    component(811, 1e-6f);
    component(950, 1e-6f);
    harness::write_text(folder->path() / "SIXTY.ADS", reactions(60, 8119500));
    b->p.entry_count(7) = 20;
    for (int l = 1; l <= 20; ++l) b->p.entry_id(7, l) = 1000000 + l;
    read_file({"NOSUCH.ADS", "sixty.ads", "N", ""});  // none, then
    EXPECT_EQ(added, 0);
    EXPECT_EQ(b->p.entry_count(7), 20);
    read_file({"sixty.ads", "Y", ""});  // the first thirty
    EXPECT_EQ(added, 30);
    EXPECT_EQ(b->p.entry_count(7), 50);
    EXPECT_EQ(b->p.added_count(2), 30);
    EXPECT_EQ(b->p.entry_id(7, 21), 8119500);
    EXPECT_EQ(b->p.entry_name(7, 21), "R1");
    EXPECT_FLOAT_EQ(b->p.entry_value_1(7, 21), 1.0f);
    EXPECT_EQ(b->p.added_comp(21, 2), 950);
    EXPECT_EQ(b->p.entry_id(7, 50), 8119529);
    const std::string s = screen();
    EXPECT_NE(s.find(" The specified file does not exist. Specify another or return."), std::string::npos);
    EXPECT_EQ(occurrences(s, " 30 of these reactions do not fit: a problem holds 50 added species.\n"
                             " These would be left out:\n"
                             "  8119530 R31           8119531 R32           8119532 R33         \n"),
              2);  // once for each read
    EXPECT_NE(s.find("  8119557 R58           8119558 R59           8119559 R60         \n"
                     " Do you want to add the first 30 and leave those out ? (Y,N) >"),
              std::string::npos);
    EXPECT_NE(s.find(" 30 reactions have been added from the file sixty.ads"), std::string::npos);
    read_file({"SIXTY.ADS", ""});  // no room left
    EXPECT_EQ(added, 0);
    EXPECT_NE(screen().find(" that many already.  Species from auxillary file not added."), std::string::npos);
}

// Only the reactions whose components are all in the problem are taken (a file read after
// the surface is defined); those of metals it lacks are left out.
TEST_F(Adsorption, TheFileGivesOnlyTheReactionsOfTheProblemsComponents) {
    for (int id : {950, 811, 812, 813}) component(id, 1e-6f);
    const std::string ads = harness::read_text(std::string(EXAMPLES_DIR) + "/../database/HFODLM.ADS");
    ASSERT_FALSE(ads.empty());
    harness::write_text(folder->path() / "HFODLM.ADS", ads);
    read_file({"HFODLM.ADS", ""});
    EXPECT_EQ(added, 6);
    for (int id : {8113300, 8113301, 8119500, 8123300, 8123301, 8129500}) EXPECT_NE(entry(7, id), 0) << id;
    EXPECT_LT(entry(7, 8119500), entry(7, 8129500));  // in the order of the file
    EXPECT_NE(screen().find(" 46 reactions need components this problem does not have: they are left out."),
              std::string::npos);
    read_file({"HFODLM.ADS", ""});  // again: nothing twice
    EXPECT_EQ(added, 0);
    EXPECT_EQ(b->p.entry_count(7), 6);
    EXPECT_NE(screen().find("  6 reactions of the file are in this problem already."), std::string::npos);
}

// Read before the surface is defined, the reactions of its sites wait for them, and come
// with each site.
TEST_F(Adsorption, ReactionsReadBeforeTheirSurfaceComeWithItsSites) {
    component(950, 1e-5f);
    harness::write_text(folder->path() / "HFODLM.ADS",
                        harness::read_text(std::string(EXAMPLES_DIR) + "/../database/HFODLM.ADS"));
    // The model, the file, then surface 1 with site 1 and site 2.
    define({"7", "", "4", "Y", "HFODLM.ADS", "", "1", "0.089", "600", "", "1", "1", "5e-6", "2", "1", "2", "1", "2e-4",
            "R"});
    const std::string s = screen();
    const std::size_t read = s.find("  0 reactions have been added from the file HFODLM.ADS");
    const std::size_t wait = s.find(" 6 reactions need the sites and potentials of a surface: they are added as\n"
                                    " the sites are defined.\n");
    const std::size_t first = s.find("  3 reactions of the file HFODLM.ADS have been added with the site.\n"
                                     "  3 reactions of the file HFODLM.ADS wait for the sites of their surface.\n");
    const std::size_t second = s.find("  3 reactions of the file HFODLM.ADS have been added with the site.\n"
                                      "\n _____", first + 1);
    EXPECT_NE(read, std::string::npos);
    EXPECT_LT(read, wait);
    EXPECT_LT(wait, first);
    EXPECT_LT(first, second);
    EXPECT_NE(second, std::string::npos) << s;
    EXPECT_EQ(b->p.entry_count(7), 6);
    EXPECT_EQ(b->p.added_count(2), 6);
    // Site 1's reactions first, then site 2's, each in the order of the file.
    const int ids[] = {8113300, 8113301, 8119500, 8123300, 8123301, 8129500};
    for (int l = 1; l <= 6; ++l) EXPECT_EQ(b->p.entry_id(7, l), ids[l - 1]);
    EXPECT_NE(entry(7, 8129500), 0);
}

TEST_F(Adsorption, UnreadableAuxiliaryFilesAddNothingOrWhatCameBefore) {
    struct Case {
        const char* text;
        const char* message;
        int added;
    };
    const std::string two = reactions(2, 8119500);
    const std::string broken = two.substr(0, two.find("8119501")) + "81195x1" + two.substr(two.find("8119501") + 7);
    const Case cases[] = {
        {"xx\n", " Error reading the first line of the auxillary file. No reactions were added.", 0},
        {"  2   0\n", " The number of reactions parameter in this file is zero.", 0},
        {"  3   5\n", " The species in this file are TYPE 3 not TYPE 2.", 0},
        {broken.c_str(), " Error reading the auxillary file.  Only the first  1 reactions were added.", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        builder::INIT(*b);
        component(811, 1e-6f);
        component(950, 1e-6f);
        harness::write_text(folder->path() / "AUX.ADS", c.text);
        read_file({"AUX.ADS", ""});
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(b->p.entry_count(7), c.added);
        EXPECT_NE(screen().find(c.message), std::string::npos);
    }
}

}  // namespace
