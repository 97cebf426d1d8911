// The error operation: the block of ERROR.DBS in the report, the error screen.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures.h"
#include "model/ops.h"

namespace {

using fixtures::Bench;

// A text line as the report shows it: one blank, then the 78 columns of the file.
std::string text_line(const std::string& t) { return " " + t + std::string(78 - t.size(), ' '); }

// The display hook is set to a plain function here, so the modes it receives are gathered at
// namespace level and must be cleared before each case.
std::vector<int> g_modes;
void record_mode(model::Model&, int mode) { g_modes.push_back(mode); }

// A block starts with a label, an error number and the count of text lines that follow it, so ZERO
// 4 has none. Number 6 occurs twice to show that the first block wins.
constexpr const char* kErrors =
    "CORVANE 6  2\n"
    " A component is not in the component database.\n"
    " Check the ID numbers against COMP.DBS.\n"
    "CORVANE 8  1\n"
    " The charge imbalance of the input exceeds 30 percent.\n"
    "ZERO    4  0\n"
    "CORVANE 6  1\n"
    " A second block for 6 is never reached.\n";

// The report is compared whole, so a stray record fails the case as well as a missing one.
struct Case {
    int number;
    std::vector<std::string> report;
    bool shown;
};

// Number 8 also expects a blank record and two lines that its block does not contain. Number 42
// has no block, yet it must still set error_no and raise the count.
TEST(Error, WritesTheBlockOfItsNumber) {
    const Case cases[] = {
        {6,
         {"", " ***** ERROR CODE:  CORVANE 6  **  ERROR  **  ERROR  **  ERROR  **  ERROR  ****",
          text_line(" A component is not in the component database."),
          text_line(" Check the ID numbers against COMP.DBS.")},
         true},
        {8,
         {"", " ***** ERROR CODE:  CORVANE 8  **  ERROR  **  ERROR  **  ERROR  **  ERROR  ****",
          text_line(" The charge imbalance of the input exceeds 30 percent."), "",
          " The following information for each component may be useful for further error",
          " analysis.  THE VALUES LISTED DO NOT CORRESPOND TO THE EQUILIBRIUM SOLUTION."},
         true},
        {4, {"", " ***** ERROR CODE:  ZERO    4  **  ERROR  **  ERROR  **  ERROR  **  ERROR  ****"}, true},
        {42, {}, false},  // no block: counted, nothing written or shown
    };
    // A new Bench for each case starts the error count afresh, which is why 1 is expected every
    // time.
    for (const Case& c : cases) {
        Bench b("");
        b.m.io.errors.assign(kErrors);
        g_modes.clear();
        b.m.hooks.display = record_mode;
        model::raise_error(b.m, c.number);
        SCOPED_TRACE(c.number);
        EXPECT_EQ(b.m.error_no, c.number);
        EXPECT_EQ(b.m.error_count, 1);
        EXPECT_EQ(b.report.records, c.report);
        EXPECT_EQ(g_modes, c.shown ? std::vector<int>{5} : std::vector<int>{});
    }
}

// The order of the calls matters. The search for 42 runs through the whole text, and the first
// block 6 stands before block 8. A search that went on from the last position would miss block 8,
// or end in the second block 6 with another last line.
TEST(Error, EachSearchStartsAtTheTop) {
    Bench b("");
    b.m.io.errors.assign(kErrors);
    model::raise_error(b.m, 42);
    model::raise_error(b.m, 8);
    model::raise_error(b.m, 6);
    EXPECT_EQ(b.m.error_count, 3);
    EXPECT_EQ(b.m.err_label.view(), "CORVANE");
    int headers = 0;
    for (const auto& r : b.report.records) headers += r.find("ERROR CODE") != std::string::npos;
    // Three errors were counted, but 42 writes no header.
    EXPECT_EQ(headers, 2);
    EXPECT_EQ(b.report.records.back(), text_line(" Check the ID numbers against COMP.DBS."));
}

}  // namespace
