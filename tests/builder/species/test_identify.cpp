// The component identification, the name prompt and the constant prompts.
#include <gtest/gtest.h>

#include <string>

#include "builder/species/species.h"
#include "harness.h"

namespace {

using harness::Bench;
using harness::Folder;

// Calls the prompts for a component, a name and a constant directly, each test with its own folder
// and bench. The answers are queued first, the prompt then changes its reference arguments, and
// the test compares these and the screen text. Settings in b->run and b->p, such as the ligand
// mode or the adsorption model, choose which question is put, so they must be set before the call.
// Without the installation database the tests are skipped, and their bodies do not run.
class Identify : public ::testing::Test {
protected:
    void SetUp() override {
        if (!harness::database_available()) GTEST_SKIP() << "installation database not built";
    }
};

// One row of the table below. The label becomes part of the test name, so it must be unique and
// hold only letters, digits and underscores. The field position counts only when id is 0; for a
// chosen component the expected position comes from the catalogue.
struct IdcompCase {
    const char* label;
    std::vector<std::string> answers;
    int caller_type;
    int position;      // expected position when none is chosen (-1 or 0)
    int id;            // expected ID, 0 when none is chosen
    const char* name;  // expected name (when chosen)
    const char* shown; // a line the screen must hold, or empty
};

// Identify is a Test already, so only the parameter interface is added. TestWithParam would bring
// in a second Test base.
class IdcompCases : public Identify, public ::testing::WithParamInterface<IdcompCase> {};

TEST_P(IdcompCases, ChoosesEndsOrRefuses) {
    const IdcompCase& c = GetParam();
    Folder folder;
    Bench bench(folder.path());
    for (const std::string& a : c.answers) bench.console.add_answer(a);
    common::Text<20> name;
    // 99 is neither of the results used for no choice, -1 and 0, so a call that leaves the
    // position unset fails.
    int id = 0, position = 99;
    builder::IDCOMP(*bench.b, c.caller_type, name, id, position);
    if (c.id != 0) {
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(position, bench.b->catalogue.position(c.id));
    } else {
        // The two values differ in meaning: -1 when the user ended the prompt, 0 when the
        // component entered was refused.
        EXPECT_EQ(position, c.position);
    }
    if (*c.shown) {
        EXPECT_NE(bench.screen().find(c.shown), std::string::npos) << bench.screen();
    }
}

// An answer of -1, or an ID the catalogue lacks, leads on to the choice by first letter. The
// caller type alters the candidates: for type 2 the letter C lists no anions, so its third entry
// is Ca+2, while for type 1 its first is CO3-2. In ZeroAtTheCandidatesStartsAgain, 0 drops the
// list for C, and the minus sign leads back to where the ID 460 is accepted.
INSTANTIATE_TEST_SUITE_P(
    Answers, IdcompCases,
    ::testing::Values(
        IdcompCase{"ById", {"150"}, 1, 0, 150, "Ca+2", ""},
        IdcompCase{"ZeroEnds", {"0"}, 1, -1, 0, "", ""},
        IdcompCase{"AboveThreeDigitsAndBlankAskAgain", {"1000", "", "abc", "330"}, 1, 0, 330, "H+1",
                   "choice > abc\n A component id number (up to 999), -1 or 0 is expected here.\n"},
        IdcompCase{"AdsorptionComponentRefused", {"812"}, 1, 0, 0, "",
                   " Component ID number 812 is an adsorption component.  All adsorption components"},
        IdcompCase{"UnknownIdLeadsToTheLetter", {"999", "z", "1"}, 1, 0, 950, "Zn+2",
                   "  Id # 999 is not in the component database file.  Proceed to specify"},
        IdcompCase{"LetterWithoutAnionsForCallerTwo", {"-1", "c", "3"}, 2, 0, 150, "Ca+2",
                   "    1 CH4           2 CLIG2         3 Ca+2          4 Cd+2          5 Cs+1    \n    6 Cu+1          7 Cu+2        \n"},
        IdcompCase{"LetterKeepsAnionsOtherwise", {"-1", "C", "1"}, 1, 0, 140, "CO3-2", ""},
        IdcompCase{"ZeroAtTheCandidatesStartsAgain", {"-1", "c", "0", "-", "460"}, 1, 0, 460, "Mg+2", ""},
        IdcompCase{"EnterEndsTheLetterMode", {"-1", ""}, 1, -1, 0, "", ""},
        IdcompCase{"NoSuchLetterListsTheCatalogue", {"-1", "q", "y", "950"}, 1, 0, 950, "Zn+2",
                   "  There is no component name beginning with the letter \"Q\" in the database."}),
    [](const ::testing::TestParamInfo<IdcompCase>& i) { return std::string(i.param.label); });

TEST_F(Identify, IdModeIsKeptBetweenCalls) {
    Folder folder;
    Bench bench(folder.path());
    // Only the first call gets the -1 that selects the choice by letter. The second has just a
    // letter and a number, which work only because id_mode stays in b->run between calls.
    bench.answer({"-1", "n", "1", "n", "2"});
    common::Text<20> name;
    int id = 0, position = 0;
    builder::IDCOMP(*bench.b, 1, name, id, position);
    EXPECT_EQ(name, "NH4+1");
    EXPECT_EQ(bench.b->run.id_mode, 'N');
    builder::IDCOMP(*bench.b, 1, name, id, position);  // straight to the letter
    EXPECT_EQ(name, "NO2-1");
}

TEST_F(Identify, CatalogueListSkipsAdsorptionComponentsFourToALine) {
    Folder folder;
    Bench bench(folder.path());
    bench.answer({"-1", "q", "y", "0"});
    common::Text<20> name;
    int id = 0, position = 0;
    builder::IDCOMP(*bench.b, 1, name, id, position);
    const std::string s = bench.screen();
    EXPECT_NE(s.find("\n Id #   Name        Id #   Name        Id #   Name        Id #   Name\n"
                     "   1 E-1              2 H2O             20 Ag+1            30 Al+3        \n"),
              std::string::npos);
    EXPECT_EQ(s.find("ADS1TYP1"), std::string::npos);
    // 49 entries fill 12 lines of four and leave one for the last line.
    EXPECT_NE(s.find("\n 992 Humate      \n"), std::string::npos);  // 49 entries: the last line holds one
}

TEST_F(Identify, LongCatalogueAsksBeforeTheNextScreen) {
    Folder folder;
    Bench bench(folder.path());
    std::string comp;
    // Gives 80 components, with IDs from 100 to 179, which is more than the 72 that fit on one
    // screen. The last one shown before the question is therefore 100 + 71 = 171.
    for (int id = 100; id < 180; ++id) comp += std::to_string(id) + " X" + std::to_string(id) + "    0.0     0.00 0.00          10.0000\n";
    bench.b->db.comp.assign(comp);
    // INIT has to run again, because the catalogue must be built from the replaced component text.
    builder::INIT(*bench.b);
    bench.answer({"-1", "q", "y", "n", "0"});
    common::Text<20> name;
    int id = 0, position = 0;
    builder::IDCOMP(*bench.b, 1, name, id, position);
    const std::string s = bench.screen();
    EXPECT_NE(s.find(" 171 X171"), std::string::npos);
    EXPECT_EQ(s.find(" 172 X172"), std::string::npos);  // the 73rd waits for the answer
    EXPECT_NE(s.find("   There are more.  Do you want to see them? (Y,N) > n"), std::string::npos);
}

// The name passed in is the default: ENTER leaves it as it is, and other text replaces it.
TEST_F(Identify, NameKeepsTheCurrentOneOnEnter) {
    Folder folder;
    Bench bench(folder.path());
    common::Text<20> name = "OLD";
    bench.answer({"", "CaHCO3+"});
    builder::NAMESP(*bench.b, name, "AQUEOUS SPECIES");
    EXPECT_EQ(name, "OLD");
    builder::NAMESP(*bench.b, name, "AQUEOUS SPECIES");
    EXPECT_EQ(name, "CaHCO3+");
    EXPECT_NE(bench.screen().find("\n  Enter Name For AQUEOUS SPECIES   . > OLD                 "), std::string::npos);
}

TEST_F(Identify, ConstantPromptsChangeOnlyOnYes) {
    Folder folder;
    Bench bench(folder.path());
    float logk = 0.7f, dh = 1.12f;
    bench.answer({"x", "n", "Y", "12345", "-2.5"});
    // The third argument chooses the constant, 1 for log K and 2 for enthalpy. With 0 as the last
    // argument the user is first asked whether to change it. Here x is asked again and n leaves
    // 0.7 in place.
    builder::THCONST(*bench.b, logk, 1, 0);
    EXPECT_FLOAT_EQ(logk, 0.7f);
    // A capital Y counts as yes. 12345 is above the limit of 9999.999 and is asked again, so -2.5
    // is the value stored.
    builder::THCONST(*bench.b, dh, 2, 0);
    EXPECT_FLOAT_EQ(dh, -2.5f);
    const std::string s = bench.screen();
    EXPECT_NE(s.find("  Do you want to CHANGE the log K value from    0.7000 ? (Y,N) > n"), std::string::npos);
    EXPECT_NE(s.find("  Do you want to CHANGE the enthalpy value from      1.1200 ? (Y,N) > Y"), std::string::npos);
    EXPECT_NE(s.find(" The value must lie between -999.9999 and 9999.999."), std::string::npos);
}

TEST_F(Identify, CompositeLigandAsksForMeanAndDeviation) {
    Folder folder;
    Bench bench(folder.path());
    bench.b->run.ligand_mode = 'y';
    float mean = 0.0f, sd = 0.0f;
    bench.answer({"2.63", "y", "1.2455"});
    // In ligand mode the two constants become the mean and the standard deviation of log K. The
    // last argument 1 asks for the value at once, without the question on changing it, which is
    // why 2.63 has no y before it.
    builder::THCONST(*bench.b, mean, 1, 1);
    builder::THCONST(*bench.b, sd, 2, 0);
    EXPECT_FLOAT_EQ(mean, 2.63f);
    EXPECT_FLOAT_EQ(sd, 1.2455f);
    const std::string s = bench.screen();
    EXPECT_NE(s.find(" MEAN log K from a Gaussian distribution.  The distribution is also"), std::string::npos);
    EXPECT_NE(s.find("  Enter the MEAN log K value for formation of this species > 2.63"), std::string::npos);
    EXPECT_NE(s.find("  Do you want to CHANGE the standard dev in log K from    0.0000 ? (Y,N) > y"), std::string::npos);
}

TEST_F(Identify, KdIsNormalisedBySoilMassAndZeroIsRefused) {
    Folder folder;
    Bench bench(folder.path());
    builder::Builder& b = *bench.b;
    b.run.species_category = 4;
    b.p.ads_model = 1;
    b.p.soil_mass = 0.1f;
    // Starts away from the expected 0 so that the result shows a real change. The answers 0 and -3
    // are refused, since a logarithm needs a value above 0.
    float logk = 5.0f;
    bench.answer({"0", "-3", "10"});
    builder::THCONST(b, logk, 1, 1);
    EXPECT_NEAR(logk, 0.0f, 1e-6);  // log10(10 l/kg x 0.1 kg/l)
    const std::string s = bench.screen();
    EXPECT_NE(s.find("  Enter the distribution coefficient, Kd, for this metal (l/kg) > 0\n"
                     " The distribution coefficient must be above 0: a Kd of 0 has no log K.\n"),
              std::string::npos);
    // No answer is queued for this call: with no soil mass the prompt must give its notice and
    // return without asking for a Kd.
    b.p.soil_mass = 0.0f;  // no soil: nothing to normalise with, the value stays
    logk = 5.0f;
    builder::THCONST(b, logk, 1, 1);
    EXPECT_FLOAT_EQ(logk, 5.0f);
    EXPECT_NE(bench.screen().find(" The mass of soil per liter is not above 0: enter it in EDIT LEVEL I first."),
              std::string::npos);
}

}  // namespace
