// EDIT LEVEL I: the screen, the item edits with their ranges, the unit conversion and the
// checkpoint after every change.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "harness.h"

namespace {

class EditLevel1 : public harness::BuilderTest {
protected:
    // The id must be in the catalogue, because the lookup result is dereferenced at once. Each
    // component starts with a log activity guess of -3.
    void add(int id, float total) {
        int full = 0;
        builder::SPEADD(*b, 1, id, b->catalogue.find(id)->name.view(), total, -3.0f, 0.0f, 0.0f, 1, 1, full, 1);
    }
};

// Title lines are printed at fixed width, so the expected text needs its trailing blanks: 3 + 10 +
// 66 = 79 characters. A longer string would be cut to n.
std::string padded(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

TEST_F(EditLevel1, ScreenShowsEveryItemAsTheLevelDescribesIt) {
    builder::Problem& p = b->p;
    b->run.problem_no = 3;
    p.title_1 = "River water";
    p.temperature = 10.0f;
    p.conc_units = "MG/L ";
    p.conc_units_code = 2;
    p.flag(7) = 1;
    p.ionic_strength = 0.01f;
    add(140, 120.0f);
    // This flag is inverted: 0 means terminate, shown as YES.
    p.flag(3) = 0;
    p.flag(4) = 2;
    p.flag(5) = 3;
    p.flag(9) = 2;
    p.flag(10) = 0;
    int full = 0;
    // A fixed pH is a type 3 entry holding the pH itself, 7.8, not the log activity.
    builder::SPEADD(*b, 3, 330, "H+1", 7.8f, 0.0f, 0.0f, 0.0f, 1, 0, full, 0);
    // The electron needs two entries: a type 1 component with log activity -4 and a type 3 entry
    // with pe +4, which makes the screen say FIXED.
    builder::SPEADD(*b, 1, 1, "E-", 0.0f, -4.0f, 0.0f, 0.0f, 1, 1, full, 1);
    builder::SPEADD(*b, 3, 1, "E-", 4.0f, 0.0f, 0.0f, 0.0f, 1, 0, full, 0);
    // Adsorption model 1 is what brings up item 14, the soil mass.
    p.ads_model = 1;
    p.ads_class = 1;
    p.soil_mass = 0.5f;
    bench->answer({"15", "7"});
    EXPECT_EQ(builder::EDITLVL1(*b), 7);
    const std::vector<std::string> expected = {
        " " + std::string(1, '\x1b') + "[2J",  // the screen clear as the console receives it
        " _____________________________________________________________________________",
        "    ____________________________ EDIT LEVEL I ________________PROB #  3___   ",
        "",
        padded("  1 Title 1: River water", 3 + 10 + 66),
        padded("  2 Title 2: ", 3 + 10 + 66),
        "  3 Temperature (Celsius):  10.00",
        "  4 Units of concentration: MG/L ",
        "  5 Ionic strength:  FIXED at 0.010 molal",
        "  6 Inorganic carbon specified as total carbonate concentration.",
        "  7 Terminate if charge imbalance exceeds 30% ? YES",
        "  8 Oversaturated solids ARE ALLOWED to precipitate. EXCEPTIONS: Those listed",
        "    in this file as TYPE VI (Excluded). The print option for solids is: 2",
        "  9 The maximum number of iterations is: 200",
        " 10 The method used to compute activity coefficients is: Debye-Huckel equation",
        " 11 Level of output: FULL OUTPUT",
        " 12 The pH is: FIXED at  7.80",
        " 13 The electron activity is: FIXED at Eh =  224.7 mv or pe =   4.0",
        " 14 Mass of soil per liter of solution for ACTIVITY Kd model:  5.00000E-01",
        " 99 Choose a different file to modify OR return to output filename prompt.",
        " ______________________________________________________________________________",
        "  To change any of the above entries or to explore other possible values, enter",
        "  the number to the left of the entry.  Press ENTER to accept all settings.",
        "  ENTER CHOICE  > 15",  // 15 is not an item: the prompt again
        "  ENTER CHOICE  > 7"};
    const std::vector<std::string> screen = harness::lines_of(bench->screen());
    // The sizes must match before the loop, which indexes the screen by the expected count.
    ASSERT_EQ(screen.size(), expected.size()) << bench->screen();
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(screen[i], expected[i]) << "line " << i + 1;
}

TEST_F(EditLevel1, CarbonAndPhLinesFollowTheProblem) {
    b->p.flag(1) = 1;  // alkalinity, but no carbonate component: no carbon line
    bench->answer({""});
    builder::EDITLVL1(*b);
    EXPECT_FALSE(shown("  6 "));
    // Removes hydrogen, the first component, so the screen has no pH to describe.
    builder::DLTCOMP(*b, 1, 1);
    bench->answer({""});
    builder::EDITLVL1(*b);
    EXPECT_TRUE(shown(" 12 The pH is: UNDEFINED\n"));
}

// Items answered with a yes/no or a menu choice, and the flag each sets.
struct Choice {
    int item;
    // Given in the order the prompts read them. At least one is needed, even if blank, because the
    // trace message uses the first.
    std::vector<std::string> answers;
    int flag;
    int value;
};

// The cases run in turn on one problem without a reset, so a blank answer is seen to set the
// default rather than keep the old value: item 9 goes from 3 to 0 on ENTER.
TEST_F(EditLevel1, ChoicesSetTheirFlags) {
    const std::vector<Choice> cases = {
        {7, {"y"}, 3, 0},          {7, {""}, 3, 1},           {7, {"Y"}, 3, 0},     {7, {"N"}, 3, 1},
        {8, {"Y", "2"}, 4, 2},     {8, {"Y", "R", "N"}, 4, 0}, {8, {"y", "1"}, 4, 1}, {8, {""}, 4, 0},
        {9, {"3"}, 5, 3},          {9, {""}, 5, 0},           {9, {"4", "1"}, 5, 1},
        {10, {"2"}, 9, 2},         {10, {""}, 9, 1},
        {11, {"1"}, 10, 0},        {11, {"3"}, 10, 2},        {11, {""}, 10, 1},
        {5, {"Y", "-1", "12", "0.05"}, 7, 1}, {5, {""}, 7, 0}};
    for (const Choice& c : cases) {
        SCOPED_TRACE("item " + std::to_string(c.item) + " answer " + c.answers.front());
        for (const std::string& a : c.answers) bench->console.add_answer(a);
        builder::ITEMEDIT(*b, c.item);
        EXPECT_EQ(b->p.flag(c.flag), c.value);
    }
    EXPECT_TRUE(shown(" The ionic strength must lie from 0 to 9.999 molal.\n"));
    item(11, {"R"});  // R keeps the output level
    EXPECT_EQ(b->p.flag(10), 1);
}

TEST_F(EditLevel1, TemperatureAboveZeroUpToHundred) {
    item(3, {"0", "100.5", "x", "100"});
    EXPECT_FLOAT_EQ(b->p.temperature, 100.0f);
    const std::string refusal = " The temperature must be above 0 and at most 100 degrees C.\n";
    const std::string s = bench->screen();
    // The second search starts one character past the first match, so it succeeds only if the
    // refusal appears twice. With no match at all, npos + 1 wraps to 0 and the result is still
    // false.
    EXPECT_EQ(s.find(refusal, s.find(refusal) + 1) != std::string::npos, true);  // shown for 0 and 100.5
}

TEST_F(EditLevel1, TitlesAndReturn) {
    b->run.problem_no = 2;
    item(1, {"A river"});
    item(2, {"sampled in May"});
    item(1, {""});  // ENTER keeps title 1
    item(2, {"R"});  // R on a later problem keeps title 2
    EXPECT_EQ(b->p.title_1, "A river");
    EXPECT_EQ(b->p.title_2, "sampled in May");
    item(2, {""});  // ENTER blanks title 2
    EXPECT_TRUE(b->p.title_2.is_blank());
    // On the first problem R leaves for the seed prompt; on problem 2 above it only kept the
    // title.
    b->run.problem_no = 1;
    bench->answer({"r"});
    EXPECT_EQ(builder::ITEMEDIT(*b, 1), builder::ItemResult::back_to_seed_prompt);
}

TEST_F(EditLevel1, EveryChangeIsCheckpointed) {
    const std::vector<std::pair<int, std::vector<std::string>>> edits = {
        {1, {"T1"}}, {2, {"T2"}}, {3, {"12"}}, {4, {"3", "Y"}}, {5, {"Y", "0.1"}}, {6, {"N"}}, {7, {"Y"}},
        {8, {"Y", "1"}}, {9, {"2"}}, {10, {"2"}}, {11, {"1"}}, {12, {"1", "6.5"}}, {13, {"1", "3"}}, {14, {}}};
    for (const auto& [n, answers] : edits) {
        SCOPED_TRACE(n);
        // Without the removal, an edit that changes nothing, such as item 14 here, would match the
        // file left by the edit before it.
        std::filesystem::remove(folder->path() / "LAST.DAT");
        for (const std::string& a : answers) bench->console.add_answer(a);
        builder::ITEMEDIT(*b, n);
        EXPECT_EQ(harness::read_text(folder->path() / "LAST.DAT"), harness::problem_text(*b));
    }
    EXPECT_FLOAT_EQ(b->p.temperature, 12.0f);
    EXPECT_EQ(b->p.flag(4), 1);
}

TEST_F(EditLevel1, CalciumConvertsToMilligramsAndBack) {
    add(150, 0.001f);
    add(1, 0.5f);    // the electron, not converted
    add(811, 2e-4f);  // an adsorption component, not converted
    item(4, {"2", "Y"});
    EXPECT_TRUE(shown("  For conversion from molality to any other unit, it is assumed that\n"));
    const builder::Problem& p = b->p;
    EXPECT_EQ(p.conc_units, "MG/L ");
    EXPECT_EQ(p.conc_units_code, 2);
    EXPECT_NEAR(p.entry_value_1(1, 2), 40.08, 1e-4);  // 4.008E+01
    EXPECT_FLOAT_EQ(p.entry_value_1(1, 3), 0.5f);
    EXPECT_FLOAT_EQ(p.entry_value_1(1, 4), 2e-4f);
    item(4, {"1", ""});  // ENTER: the default Y
    EXPECT_TRUE(shown("  For conversion of any other units to molality, you must wait until\n"));
    // w = 1 - 40.08e-6: the molality is a little above 0.001.
    EXPECT_NEAR(p.entry_value_1(1, 2), 40.08 / (1000.0 * 40.08 * (1.0 - 40.08e-6)), 1e-9);
    // Dividing by w adds about 4.0e-8, far more than the float spacing near 0.001 (about 1.2e-10),
    // so this shows that w was applied.
    EXPECT_GT(p.entry_value_1(1, 2), 0.001f);
    EXPECT_EQ(p.conc_units, "MOLAL");
}

TEST_F(EditLevel1, DecliningTheConversionKeepsEverything) {
    add(150, 0.001f);
    // The label, the code and the totals must change together or not at all; a new label over old
    // totals would alter the water.
    item(4, {"3", "N"});
    EXPECT_EQ(b->p.conc_units, "MOLAL");
    EXPECT_EQ(b->p.conc_units_code, 1);
    EXPECT_FLOAT_EQ(b->p.entry_value_1(1, 2), 0.001f);
}

TEST_F(EditLevel1, MilliequivalentsUseTheChargeAndOneForNeutralComponents) {
    add(150, 40.08f);   // Ca+2: 40.08 mg/l is 2 meq/l
    add(770, 96.1163f); // H4SiO4, charge 0: q = 1
    b->p.conc_units = "MG/L ";
    b->p.conc_units_code = 2;
    item(4, {"4"});  // between two units other than molal no question is asked
    EXPECT_NEAR(b->p.entry_value_1(1, 2), 2.0, 1e-5);
    // Multiplying by the real charge of 0 would wipe out the total, hence q = 1.
    EXPECT_NEAR(b->p.entry_value_1(1, 3), 96.1163 / b->p.component_gfw(3), 1e-5);
    EXPECT_EQ(b->p.conc_units, "MEQ/L");
}

// Calcium and sulfate, 1 mmol of each, from every unit to every other. By hand, with gfw
// 40.08 and 96.064, q = 2 for both and rho = 1: 40.08 and 96.064 mg/l or ppm, 2 meq/l each,
// and on the way to molal 1e-3 / w with w = 1 - (40.08 + 96.064) x 1e-6, from mg/l and ppm
// by their sum, from meq/l by the sum of c x gfw / (q x rho).
TEST_F(EditLevel1, DivalentIonsBetweenEveryPairOfUnits) {
    const double w = 1.0 - 136.144e-6;
    struct Amount {
        double ca, so4;
    };
    const Amount in[] = {{1.0e-3, 1.0e-3}, {40.08, 96.064}, {40.08, 96.064}, {2.0, 2.0}};  // by unit code
    for (int from = 1; from <= 4; ++from) {
        for (int to = 1; to <= 4; ++to) {
            if (to == from) continue;
            SCOPED_TRACE("units " + std::to_string(from) + " to " + std::to_string(to));
            // Starts each pair from a fresh problem, so calcium and sulfate land in slots 2 and 3
            // again.
            builder::INIT(*b);
            b->p.conc_units_code = from;
            b->p.conc_units = builder::kUnitLabel[from - 1];
            add(150, static_cast<float>(in[from - 1].ca));
            add(732, static_cast<float>(in[from - 1].so4));
            bench->console.add_answer(std::to_string(to));
            // The question comes only when molal is on one side, so an answer is queued only then.
            if (from == 1 || to == 1) bench->console.add_answer("Y");  // the approximation
            builder::ITEMEDIT(*b, 4);
            // Only the way to molal divides by w: 1e-3 / w is about 1.000136e-3. From molal the
            // plain table amounts are expected.
            const Amount want = to == 1 ? Amount{1.0e-3 / w, 1.0e-3 / w} : in[to - 1];
            EXPECT_EQ(b->p.conc_units_code, to);
            EXPECT_EQ(b->p.conc_units, builder::kUnitLabel[to - 1]);
            // The relative tolerance of 2e-7 leaves room for float rounding but is far below the
            // 1.36e-4 effect of w.
            EXPECT_NEAR(b->p.entry_value_1(1, 2), want.ca, 2e-7 * want.ca);
            EXPECT_NEAR(b->p.entry_value_1(1, 3), want.so4, 2e-7 * want.so4);
        }
    }
}

TEST_F(EditLevel1, SoilMassOnlyForTheKdModel) {
    // No answers are queued: without the Kd model the item asks nothing and the mass stays 0.
    item(14, {});
    EXPECT_FLOAT_EQ(b->p.soil_mass, 0.0f);
    b->p.ads_model = 1;
    item(14, {"-1", "0.1"});
    EXPECT_FLOAT_EQ(b->p.soil_mass, 0.1f);
}

TEST_F(EditLevel1, AdsorptionParameterScreensAfterEnter) {
    // A diffuse-layer surface with both site types: ENTER leads through its screen.
    add(811, 5e-6f);
    add(812, 2e-4f);
    builder::Problem& p = b->p;
    p.ads_model = 7;
    p.ads_class = 4;
    p.n_surf = 1;
    p.surf_solid(1) = 0.089f;
    p.surf_area(1) = 600.0f;
    // The first ENTER accepts the main screen. Later, 2 picks the concentration, 0 and 1200 are
    // refused and 600 is taken; 3e-4 becomes the total of component 812.
    bench->answer({"", "", "4", "2", "0", "1200", "600", "1", "2", "3e-4", ""});
    // Accepting the screen returns 0, where choosing an item returns its number.
    EXPECT_EQ(builder::EDITLVL1(*b), 0);
    EXPECT_TRUE(shown("  Diffuse Layer surface complexation model\n"));
    EXPECT_TRUE(shown("  There are  1 adsorbing surfaces currently defined.\n"));
    EXPECT_TRUE(shown("      ____________________ Adsorbing Surface Number 1 ____________________\n"));
    EXPECT_TRUE(shown("  2 Concentration of the adsorbing surface (g/l):   0.089\n"));
    EXPECT_FALSE(shown("Inner layer capacitance (farads/sq. meters)"));  // not for the diffuse layer
    EXPECT_FLOAT_EQ(p.surf_solid(1), 600.0f);  // 0 and 1200 refused
    EXPECT_TRUE(shown(" The concentration must be above 0 and at most 999.999 g/l.\n"));
    EXPECT_FLOAT_EQ(p.entry_value_1(1, builder::find_entry(p, 1, 812)), 3e-4f);
    // A new site total also resets the guess to its log10, about -3.523, in place of the -3 given
    // by add.
    EXPECT_NEAR(p.entry_value_2(1, builder::find_entry(p, 1, 812)), std::log10(3e-4), 1e-5);
}

}  // namespace
