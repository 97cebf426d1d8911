// Answers that once trapped the dialogue or were refused without a word: a reaction of
// products only can be abandoned with R, and a numeric prompt says what it takes when the
// answer is no number it can use. The scripts of cases/ are sessions that met them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "builder/core/fields.h"
#include "harness.h"

namespace {

using harness::Folder;
using harness::Session;

class TrappedAnswers : public ::testing::Test {
protected:
    void SetUp() override {
        if (!harness::database_available()) GTEST_SKIP() << "installation database not built";
    }
};

std::vector<std::string> script(const std::string& name) {
    std::ifstream in(std::string(CASES_DIR) + "/" + name);
    std::vector<std::string> answers;
    for (std::string line; std::getline(in, line);) answers.push_back(line);
    return answers;
}

// The script defines a species whose reaction holds Na+ with -1 only, then answers 0 (no
// more components) again and again, then R: the species is abandoned, the session goes on
// and writes a problem without it, which corvane runs.
TEST_F(TrappedAnswers, ReactionOfProductsOnlyCanBeAbandoned) {
    Folder folder;
    std::vector<std::string> answers = script("only_products_trap.answers");
    ASSERT_FALSE(answers.empty());
    answers.insert(answers.end(), {"R", "X"});  // EDIT LEVEL II back to the main menu, and the problem written
    const Session s = harness::run_briskel(folder, answers);
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(harness::occurrences(s.screen, " Reaction Does Not Have Any Reactants, Only Products. Reenter Reaction.\n"),
              1);
    EXPECT_NE(s.screen.find(" Press ENTER to reenter the reaction, or enter R to abandon this species > R\n"
                            " The species is not added.\n"),
              std::string::npos);
    const std::string problem = harness::read_text(folder / "T.DAT");
    EXPECT_EQ(problem.find("5001800"), std::string::npos) << problem;  // the species abandoned
    EXPECT_EQ(problem.find("\n    500 "), std::string::npos) << problem;  // and Na+, entered for it only
    EXPECT_EQ(harness::run_corvane(folder, "T.DAT").status, 0);
}

// abc, nan and 1e999 at the temperature prompt each get the line that the prompt wants a
// number and the range it takes; 150 the range alone; 25 is taken.
TEST_F(TrappedAnswers, UnreadableTemperatureSaysWhatIsExpected) {
    Folder folder;
    const Session s = harness::run_briskel(folder, script("silent_repeat_unreadable.answers"));
    EXPECT_EQ(s.status, 0);
    const std::string prompt = " Enter the temperature between 0 and 100 degrees C. > ";
    const std::string range = " The temperature must be above 0 and at most 100 degrees C.\n";
    for (const char* a : {"abc", "nan", "1e999"})
        EXPECT_NE(s.screen.find(prompt + a + "\n A number is expected here.\n" + range + prompt), std::string::npos) << a;
    EXPECT_NE(s.screen.find(prompt + "150\n" + range + prompt + "25\n"), std::string::npos);
    EXPECT_NE(harness::read_text(folder / "T.DAT").find("\n25.00 MOLAL"), std::string::npos);
    EXPECT_EQ(harness::run_corvane(folder, "T.DAT").status, 0);
}

// A numeric prompt: an answer that is no (whole) number it can use gets one line saying what
// it takes, and the range when the prompt has a refusal for it; a readable number out of a
// range without one, and ENTER, get the prompt again only.
TEST_F(TrappedAnswers, NumericPromptSaysWhatItTakes) {
    struct Case {
        bool whole;
        builder::Range range;
        std::vector<std::string> answers;
        double value;
        const char* shown;
    };
    const builder::Range ids{1.0, 9999999.0, false, false, " The id number must lie from 1 to 9999999."};
    const Case cases[] = {
        {false, builder::kPhRange, {"abc", "7"}, 7.0,
         "> abc\n A number is expected here.\n The pH must lie from 0 to 14.\n"},
        {false, builder::kPhRange, {"inf", "7.5"}, 7.5,
         "> inf\n A number is expected here.\n The pH must lie from 0 to 14.\n"},
        {false, builder::Range{}, {"1e999", "-nan", "2"}, 2.0,
         "> 1e999\n A number is expected here.\n Value > -nan\n A number is expected here.\n Value > 2\n"},
        {true, builder::Range{0.0, 9.0, false, false, {}}, {"x", "2.5", "3"}, 3.0,
         "> x\n A whole number from 0 to 9 is expected here.\n"
         " Value > 2.5\n A whole number from 0 to 9 is expected here.\n"},
        {true, builder::Range{0.0, 5.0, true, true, {}}, {"nan", "4"}, 4.0,
         "> nan\n A whole number from 1 to 4 is expected here.\n"},
        {true, ids, {"1e999", "20"}, 20.0,
         "> 1e999\n A whole number is expected here.\n The id number must lie from 1 to 9999999.\n"},
        {true, builder::Range{0.0, 9.0, false, false, {}}, {"12", "", "5"}, 5.0, "> 12\n Value > \n Value > 5\n"},
    };
    for (const Case& c : cases) {
        Folder folder;
        harness::Bench bench(folder.path());
        for (const std::string& a : c.answers) bench.console.add_answer(a);
        const double v = c.whole ? static_cast<double>(bench.b->dlg.whole(" Value > ", c.range))
                                 : bench.b->dlg.number(" Value > ", c.range);
        EXPECT_EQ(v, c.value) << c.shown;
        EXPECT_NE(bench.screen().find(c.shown), std::string::npos) << bench.screen();
    }
}

}  // namespace
