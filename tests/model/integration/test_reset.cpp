// The reset before each problem: a problem reports the same whether it runs alone or after
// another problem of the same file, also after one that filled many more table slots.
#include <gtest/gtest.h>

#include <string>

#include "run_case.h"

namespace {

std::string example(const std::string& name) {
    return integration::read_text(std::string(EXAMPLES_DIR) + "/" + name);
}

// The example (one problem) with every database solid allowed: many more species. The
// fourth line holds the options; the fourth of them is the solids option.
std::string with_all_solids(std::string problem) {
    std::size_t at = 0;
    for (int line = 1; line < 4; ++line) at = problem.find('\n', at) + 1;
    for (int option = 1; option < 4; ++option) at = problem.find(' ', at) + 1;
    problem[at] = '1';
    return problem;
}

// The report of `second` written after `first` ends with the report `second` gives alone.
void expect_unaffected(const std::string& first, const std::string& second) {
    const integration::Run both = integration::run_file(first + second, {});
    const integration::Run alone = integration::run_file(second, {});
    ASSERT_EQ(alone.status, 0) << alone.report;
    ASSERT_GE(both.report.size(), alone.report.size());
    EXPECT_TRUE(both.report.compare(both.report.size() - alone.report.size(), std::string::npos,
                                    alone.report) == 0);
}

TEST(ProblemReset, LaterProblemsReportAsTheyDoAlone) {
    if (!integration::database_available()) GTEST_SKIP() << "installation database not built";
    const std::string mine = with_all_solids(example("MINEWATR.DAT"));
    ASSERT_NE(mine, example("MINEWATR.DAT"));
    expect_unaffected(mine, example("RIVER.DAT"));
    expect_unaffected(example("RIVER.DAT"), mine);
    expect_unaffected(example("ZNHFO.DAT"), example("GROUNDW.DAT"));
}

}  // namespace
