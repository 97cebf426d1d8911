// Whole runs on the installation database whose input cannot give a meaningful result:
// each must end in a reported error and exit status 1, never in a report of numbers that
// mean nothing, and the rest of the problem file is still computed.
#include <gtest/gtest.h>

#include <string>

#include "run_case.h"

namespace {

class Failures : public ::testing::Test {
protected:
    void SetUp() override {
        if (!integration::database_available()) GTEST_SKIP() << "installation database not built";
        river = integration::read_text(std::string(EXAMPLES_DIR) + "/RIVER.DAT");
    }
    // The river example with its calcium line replaced.
    std::string river_with_calcium(const std::string& line) const {
        std::string p = river;
        const std::size_t at = p.find("    150  1.000E-03");
        p.replace(at, p.find('\n', at) - at, line);
        return p;
    }
    std::string river;
};

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(Failures, TotalsFarTooLargeDoNotConverge) {
    // 1.0E+06 mol/kg, or 4.000E04 where 4.000E-04 was meant: the activities overflow.
    for (const char* line : {"    150  1.000E+06   -3.00 y", "    150  4.000E04    -3.00 y"}) {
        SCOPED_TRACE(line);
        const integration::Run run = integration::run_file(river_with_calcium(line) + river, {});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(count(run.report, "ERROR CODE:  E-SOLVE13"), 1u) << run.report;
        EXPECT_EQ(run.report.find("EQUILIBRIUM pH                 =     NaN"), std::string::npos);
        // The second problem, the river itself, is computed as usual.
        ASSERT_EQ(run.reports.size(), 1u);
        EXPECT_NEAR(-run.reports[0].comp_log_activity.at(330), 7.8, 1e-9);
        EXPECT_EQ(count(run.report, "EQUILIBRIUM pH                 =   7.800"), 1u);
    }
}

}  // namespace
