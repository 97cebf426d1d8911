// Whole runs on the installation database whose input cannot give a meaningful result:
// each must end in a reported error and exit status 1, never in a report of numbers that
// mean nothing, and the rest of the problem file is still computed.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/resource.h>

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

TEST_F(Failures, ImportRowsThatCannotBeWrittenAreNotANormalEnd) {
    // The import file already holds earlier rows up to a little less than the size a file
    // may reach (the limit stands in for a full disk): the row of this run does not fit,
    // and the run says so and ends with status 1. The earlier rows are kept.
    constexpr rlim_t kLimit = 4 << 20;
    const std::string earlier(kLimit - 10, 'x');
    std::string problem = river;
    problem.replace(problem.find("0 0 1 0 0 0 0 0 0 0 0 0 0"), 25, "0 0 1 0 0 0 0 0 0 0 0 1 1\nSHEET.PRN        150");
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    const integration::Run run = integration::run_file(problem, {}, "SHEET.PRN", {}, [&](const std::filesystem::path& dir) {
        std::ofstream(dir / "SHEET.PRN", std::ios::binary) << earlier;
        struct rlimit limit = old;
        limit.rlim_cur = kLimit;
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.reports.size(), 1u);  // the problem itself was computed
    EXPECT_EQ(run.screen.find("NORMALLY"), std::string::npos);
    EXPECT_NE(run.screen.find("The import file SHEET.PRN lacks rows of this run: File too large."), std::string::npos)
        << run.screen;
    EXPECT_EQ(run.import_file, earlier);  // and no half row after them
}

}  // namespace
