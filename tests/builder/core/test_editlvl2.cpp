// EDIT LEVEL II: the menu, the component entry with totals and fixed activities in every
// unit, and the options that lead to the species dialogues.
#include <cmath>
#include <string>
#include <vector>

#include "builder/install.h"
#include "harness.h"

namespace {

// Scripted answers walk through the EDIT LEVEL II menu and into its dialogues, and the tests check
// the entries stored, the prompts shown and the file LAST.DAT. The fixture loads the databases and
// fills in the entry points, because menu options reach their dialogues through those pointers.
// Units have to be set before the level runs, since they decide how a typed total becomes a log
// activity guess. Each run ends with R, so the answers given must first lead back to the menu.
class EditLevel2 : public harness::BuilderTest {
protected:
    // The base class creates b, so it must run first; if b is still null, nothing below may touch
    // it.
    void SetUp() override {
        harness::BuilderTest::SetUp();
        if (b == nullptr) return;
        bench->load_databases();
        b->entry = builder::all_entry_points();
        b->run.problem_no = 1;
    }
    // EDIT LEVEL II with these answers, then R.
    void run(std::initializer_list<std::string> answers) {
        // Answers are added to the queue, so those a test queued before calling run are used first
        // and the closing R comes last.
        bench->answer(answers);
        bench->answer({"R"});
        builder::EDITLVL2(*b);
    }
    // Codes start at 1 and the label table at 0. Both fields are set so that the prompts and the
    // arithmetic agree on the unit.
    void units(int code) {
        b->p.conc_units_code = code;
        b->p.conc_units = builder::kUnitLabel[code - 1];
    }
    // Returns the position within the type, or 0 if the ID is not there.
    int entry(int type, int id) const { return builder::find_entry(b->p, type, id); }
};

TEST_F(EditLevel2, MenuIsTheScreenOfThePart) {
    run({"x"});  // not offered: the menu again
    const std::string menu =
        " _____________________________________________________________________________\n"
        "    ____________________________ EDIT LEVEL II __________________PROB #  1_   \n"
        "          _________________ S E L E C T  O P T I O N _________________\n"
        "     1 = Specify AQUEOUS COMPONENTS: TOTAL CONCENTRATIONS or FIXED ACTIVITIES\n"
        "     2 = Specify AQUEOUS SPECIES not in the database, search the database,\n"
        "         or alter a database AQUEOUS SPECIES equilibrium constant\n"
        "     3 = Specify an ADSORPTION MODEL and REACTIONS\n"
        "     4 = Specify GASES at FIXED partial pressures\n"
        "     5 = Specify REDOX COUPLES with FIXED activity ratios\n"
        "     6 = Specify INFINITE SOLID phases\n"
        "     7 = Specify FINITE SOLID phases\n"
        "     8 = Specify POSSIBLE SOLID phases\n"
        "     9 = Specify EXCLUDED SPECIES of any type\n"
        "     R = RETURN to MAIN MENU\n"
        "     All choices allow you to browse and return without changing anything;\n"
        "     Most allow you to search or view a directory of the relevant database.\n"
        "       ENTER CHOICE ([D] = R) > ";
    // The refused x must bring back the whole menu, so the same text is expected once before x and
    // once before R.
    EXPECT_TRUE(shown(menu + "x\n")) << bench->screen();
    EXPECT_TRUE(shown(menu + "R\n"));
    // No option was chosen, so only entering the level can have written this file.
    EXPECT_NE(harness::read_text(folder->path() / "LAST.DAT"), "");  // saved on entry
}

// One walk through option 1 with the entry it must leave behind. The total is held in the case's
// own units as typed, while the guess is a log10 of moles.
struct ComponentCase {
    const char* label;
    int units;                              // code 1 to 4
    // The first answer picks a total (1) or a fixed activity (2); the component ID and its values
    // follow, refused values included.
    std::vector<std::string> answers;       // after option 1
    int id;
    float total, guess;                     // of the component entry
    float fixed;                            // value 1 of its fixed entry, or NAN when there is none
};

class ComponentEntry : public EditLevel2, public ::testing::WithParamInterface<ComponentCase> {};

TEST_P(ComponentEntry, StoresTotalOrFixedActivityWithItsGuess) {
    const ComponentCase& c = GetParam();
    units(c.units);
    // Menu option 1 goes in ahead of the case's answers. The 0 passed to run below ends the
    // component entry before R.
    bench->answer({"1"});
    for (const std::string& a : c.answers) bench->answer({a});
    run({"0"});
    const int k = entry(1, c.id);
    ASSERT_NE(k, 0);
    // For a fixed activity the total stays 0 and the value goes into the guess and the TYPE 3
    // entry.
    EXPECT_FLOAT_EQ(b->p.entry_value_1(1, k), c.total);
    EXPECT_NEAR(b->p.entry_value_2(1, k), c.guess, 1e-4);
    EXPECT_FLOAT_EQ(b->p.component_gfw(k), b->catalogue.find(c.id)->gfw);
    const int f = entry(3, c.id);
    if (std::isnan(c.fixed)) {
        EXPECT_EQ(f, 0);
    } else {
        ASSERT_NE(f, 0);
        // A fixed activity is stored as its negative log: 1e-8 gives 8 here and -8 as the guess.
        EXPECT_NEAR(b->p.entry_value_1(3, f), c.fixed, 1e-4);
    }
    const std::string written = harness::problem_text(*b);
    // A number too wide for its column would be written as asterisks, and an infinite one would
    // contain nf. Either would come from a failed log or conversion and spoil the problem file.
    EXPECT_EQ(written.find('*'), std::string::npos) << written;
    EXPECT_EQ(written.find("nf"), std::string::npos) << written;
}

// NAN is unequal even to itself, so the test has to ask isnan instead of comparing.
const float kNone = NAN;

// Worked guesses: 40 mg/l of Ca is 0.040 / 40.08 = 9.98e-4 mol, log -3.0009; 2 meq/l at charge 2
// is 1e-3 mol, log -3. A zero or negative total has no log, so the guess is asked for, and 4 is
// refused before -5. Component 150 refuses -1 while 330 takes -1e-4. The labels become test names,
// so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComponentEntry,
    ::testing::Values(
        ComponentCase{"ZeroTotalAsksTheGuess", 1, {"1", "150", "0", "4", "-5"}, 150, 0.0f, -5.0f, kNone},
        ComponentCase{"MolalTotalGivesItsLog", 1, {"1", "150", "1e-3"}, 150, 1e-3f, -3.0f, kNone},
        ComponentCase{"NegativeTotalOnlyForHydrogen", 1, {"1", "150", "-1", "2e-3", "330", "-1e-4", "-7"}, 330,
                      -1e-4f, -7.0f, kNone},
        ComponentCase{"MgPerLitreUsesTheFormulaWeight", 2, {"1", "150", "40"}, 150, 40.0f,
                      static_cast<float>(std::log10(40e-3 / 40.08)), kNone},
        ComponentCase{"PpmUsesTheFormulaWeight", 3, {"1", "180", "35.453"}, 180, 35.453f, -3.0f, kNone},
        ComponentCase{"MeqPerLitreUsesTheCharge", 4, {"1", "150", "2"}, 150, 2.0f, -3.0f, kNone},
        ComponentCase{"FixedActivity", 1, {"2", "150", "0", "1e-8"}, 150, 0.0f, -8.0f, 8.0f},
        ComponentCase{"FixedActivityInMgPerLitre", 2, {"2", "180", "35.453"}, 180, 0.0f, -3.0f, 3.0f},
        // Mends: no weight (e-) keeps the default guess; an uncharged component counts one
        // equivalent per mole, for a total and for a fixed activity.
        ComponentCase{"ElectronInMgPerLitreKeepsTheDefault", 2, {"1", "1", "1"}, 1, 1.0f, -16.0f, kNone},
        ComponentCase{"UnchargedTotalInMeqPerLitre", 4, {"1", "770", "1"}, 770, 1.0f, -3.0f, kNone},
        ComponentCase{"UnchargedFixedActivityInMeqPerLitre", 4, {"2", "770", "1"}, 770, 0.0f, -3.0f, 3.0f},
        ComponentCase{"LigandSitesAreMolarInEveryUnit", 2, {"1", "145", "0", "1e-5"}, 145, 1e-5f, -5.0f, kNone}),
    [](const ::testing::TestParamInfo<ComponentCase>& i) { return std::string(i.param.label); });

TEST_F(EditLevel2, ComponentPromptsNameUnitsAndId) {
    units(2);
    // The entry keeps asking for components until 0, so 150 and 145 share one visit. The second
    // visit takes the fixed-activity path for 145. Its prompts say molar although the units are
    // MG/L.
    run({"1", "1", "150", "40", "145", "1e-5", "0", "1", "2", "145", "1e-6", "0"});
    EXPECT_TRUE(shown(" Enter the TOTAL DISSOLVED CONCENTRATION (MG/L ) of COMPONENT: \nCa+2         Id # 150 > 40\n"));
    EXPECT_TRUE(shown(" Enter molar site concentration pertaining to component DOM      > 1e-5\n"));
    EXPECT_TRUE(shown(" Enter molar site activity pertaining to component DOM      > 1e-6\n"));
    EXPECT_TRUE(shown("       ____________________ DEFINE  AQUEOUS COMPONENTS __________________\n"));
}

TEST_F(EditLevel2, ZeroTotalGuessPromptAndItsLimit) {
    // The upper limit itself is allowed: 3.5 is refused and 3 is stored.
    run({"1", "1", "150", "0", "3.5", "3", "0"});
    EXPECT_TRUE(shown(" Enter the log activity guess for Ca+2         in MOLAL  > 3.5\n"
                      " The guess must lie from -999.99 to 3.\n"));
    EXPECT_FLOAT_EQ(b->p.entry_value_2(1, entry(1, 150)), 3.0f);
}

TEST_F(EditLevel2, PossibleSolidsMayEndAllowingEverySolid) {
    // Starts from a value other than 0, so that the 0 checked below has to come from the answer y.
    b->p.flag(4) = 1;
    run({"8", "y", "r"});
    EXPECT_EQ(b->p.flag(4), 0);
    EXPECT_TRUE(shown("    you specifically indicate are ALLOWED? (Y,N,[D]=N) > y\n"));
    EXPECT_TRUE(shown("\n  Choose an option: \n\n    1 = Search the thermodynamic database for the species you want.\n"));
}

TEST_F(EditLevel2, OptionsWithoutTheirPartSaySo) {
    // SetUp filled in these pointers. Once they are cleared, option 3 must show its message and
    // return to the menu instead of calling through them.
    b->entry.ADSINIT = nullptr;
    b->entry.ADSORB = nullptr;
    run({"3", "", "9", "5", ""});
    EXPECT_TRUE(shown(" The adsorption definition is not built yet.\n"));
    EXPECT_TRUE(shown(" *** Since REDOX couples must be introduced as TYPE 3 species in\n"));
    EXPECT_TRUE(shown("       ____________________ DEFINE  EXCLUDED SPECIES   __________________\n"));
}

TEST_F(EditLevel2, FiniteSolidIsSavedAndTheFixedSpeciesOrdered) {
    int full = 0;
    builder::SPEADD(*b, 1, 150, "Ca+2", 1e-3f, -3.0f, 0.0f, 0.0f, 1, 1, full, 1);
    builder::SPEADD(*b, 1, 140, "CO3-2", 1e-3f, -3.0f, 0.0f, 0.0f, 1, 1, full, 1);
    // H+1 is fixed before the gas on purpose, so the order checked below can only come from the
    // dialogue's own sorting.
    builder::SPEADD(*b, 3, 330, "H+1", 8.0f, 0.0f, 0.0f, 0.0f, 1, 0, full, 1);
    builder::SPEADD(*b, 3, 3301403, "CO2(g)", 21.65f, 0.0f, 0.0f, 0.0f, 1, 0, full, 0);
    run({"7", "1", "y", "5015000", "10"});
    EXPECT_EQ(b->p.entry_id(3, 2), 330);  // the component moved to the end
    EXPECT_EQ(b->p.entry_id(4, 1), 5015000);
    // The save on entering the level came before the solid existed, so finding its ID shows a
    // second save after the addition.
    EXPECT_NE(harness::read_text(folder->path() / "LAST.DAT").find("5015000"), std::string::npos);
}

}  // namespace
