// corplot's parts: axis ticks, reading the result table, pairing two quantities.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/svg.h"
#include "plot/table.h"

namespace {

TEST(Ticks, StepsOfOneTwoOrFiveCoveringTheRange) {
    struct Case {
        double lo, hi;
        std::vector<double> ticks;
    };
    const Case cases[] = {
        {5.0, 8.0, {5.0, 5.5, 6.0, 6.5, 7.0, 7.5, 8.0}},
        {0.57, 99.93, {0, 20, 40, 60, 80, 100}},
        {-3.2, -0.1, {-4.0, -3.0, -2.0, -1.0, 0.0}},
        {1e-4, 7e-4, {1e-4, 2e-4, 3e-4, 4e-4, 5e-4, 6e-4, 7e-4}},
    };
    for (const Case& c : cases) {
        const std::vector<double> t = plot::linear_ticks(c.lo, c.hi, 6);
        // Has to be an ASSERT: the loop below indexes both vectors by the same k.
        ASSERT_EQ(t.size(), c.ticks.size()) << c.lo << " " << c.hi;
        for (std::size_t k = 0; k < t.size(); ++k) EXPECT_NEAR(t[k], c.ticks[k], 1e-12) << c.lo << " " << k;
    }
    // A range of zero width has no step to derive, and the expected answer is no ticks.
    EXPECT_TRUE(plot::linear_ticks(1.0, 1.0, 6).empty());
}

const std::string kHeader = "problem\tsweep\ttitle\tquantity\tname\tvalue\tunit\n";

// The good table mixes line ends on purpose: its first row ends in CR LF with an empty unit, and
// its last row has no line end at all.
TEST(Table, ReadsRowsAndNamesTheLineOfABadOne) {
    std::vector<plot::Row> rows;
    std::string error;
    ASSERT_TRUE(plot::read_table(kHeader + "1\t2\tA title\tpH\t\t7.8\t\r\n1\t2\tA title\tmolality\tCa+2\t1e-3\tmol/kg",
                                 rows, error))
        << error;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].sweep, 2);
    EXPECT_EQ(rows[0].value, 7.8);
    EXPECT_EQ(rows[1].name, "Ca+2");
    EXPECT_EQ(rows[1].unit, "mol/kg");

    const struct {
        std::string text;
        const char* error;
    } bad[] = {
        {"", "the table is empty"},
        {"problem\tsweep\n", "line 1 is not the header"},
        {kHeader + "1\t1\tt\tpH\t\t7,8\t\n", "line 2 is not a row"},
        {kHeader + "1\t1\tt\tpH\t\t7.8\n", "line 2 is not a row"},
        {kHeader + "1\t1\tt\tpH\t\t7.8\t\t\n", "line 2 is not a row"},
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(plot::read_table(b.text, rows, error)) << b.text;
        // Position 0 means the message begins with the expected text; more may follow it.
        EXPECT_EQ(error.find(b.error), 0u) << error;
    }
}

// Points pair the two values of each problem and sweep, in the order of the table; a
// problem that lacks one of them (a failed one has only its error row) gives none.
TEST(Table, PointsPairTheValuesOfEachSweep) {
    std::vector<plot::Row> rows;
    std::string error;
    ASSERT_TRUE(plot::read_table(kHeader +
                                     "1\t1\tt\tpH\t\t5\t\n1\t1\tt\tlog_activity\tZn+2\t-6.1\t\n"
                                     "1\t2\tt\terror\t\t9\t\n"
                                     "1\t3\tt\tlog_activity\tZn+2\t-7.2\t\n1\t3\tt\tpH\t\t6\t\n"
                                     "2\t1\tt\tpH\t\t7\t\n",
                                 rows, error));
    // The blanks around the second selector's parts must be ignored for it to match.
    const auto p = plot::points(rows, plot::parse_selector("pH"), plot::parse_selector(" log_activity : Zn+2 "));
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].x, 5.0);
    EXPECT_EQ(p[0].y, -6.1);
    EXPECT_EQ(p[1].x, 6.0);
    EXPECT_EQ(p[1].y, -7.2);
}

// A selector is matched with the table's own quantities and names: a bare quantity takes
// the one name the table has for it; otherwise the message lists what the table has.
TEST(Table, SelectorsResolveToWhatTheTableHas) {
    std::vector<plot::Row> one, two;
    std::string error;
    ASSERT_TRUE(plot::read_table(kHeader +
                                     "1\t1\tt\tsweep_value\tH+1\t5\t-log activity\n1\t1\tt\tpH\t\t5\t\n"
                                     "1\t1\tt\tlog_activity\tZn+2\t-6.1\t\n1\t1\tt\tlog_activity\tOH-\t-9\t\n"
                                     "1\t1\tt\tsaturation_index\tCalcite\t-1\t\n"
                                     "1\t2\tt\tsweep_value\tH+1\t6\t-log activity\n1\t2\tt\tpH\t\t6\t\n",
                                 one, error));
    ASSERT_TRUE(plot::read_table(kHeader + "1\t1\tt\tsweep_value\tH+1\t5\t\n2\t1\tt\tsweep_value\tCa+2\t1e-3\t\n",
                                 two, error));
    struct Case {
        // A reference, so the tables have to outlive the cases.
        const std::vector<plot::Row>& rows;
        const char* text;
        const char* resolved;  // the label it resolves to, or nullptr
        const char* error;
    };
    const Case cases[] = {
        {one, "pH", "pH", ""},
        {one, "sweep_value", "sweep_value:H+1", ""},
        {one, "sweep_value:H+1", "sweep_value:H+1", ""},
        {one, "saturation_index", "saturation_index:Calcite", ""},
        {one, "log_activity", nullptr, "has no values of log_activity; it has log_activity:Zn+2, log_activity:OH-"},
        {one, "log_activity:Cu+2", nullptr, "has no values of log_activity:Cu+2; it has log_activity:Zn+2, log_activity:OH-"},
        {one, "pH:H+1", nullptr, "has no values of pH:H+1; it has pH"},
        {one, "ph", nullptr,
         "has no values of ph; its quantities are sweep_value, pH, log_activity, saturation_index"},
        {two, "sweep_value", nullptr, "has no values of sweep_value; it has sweep_value:H+1, sweep_value:Ca+2"},
    };
    for (const Case& c : cases) {
        // Not const, since resolve fills in the name: "saturation_index" goes in and the label
        // reads "saturation_index:Calcite" afterwards.
        plot::Selector sel = plot::parse_selector(c.text);
        // Cleared for each case because a successful one expects an empty message, which text left
        // by an earlier failure would spoil.
        error.clear();
        EXPECT_EQ(plot::resolve(c.rows, sel, error), c.resolved != nullptr) << c.text;
        if (c.resolved) {
            EXPECT_EQ(sel.label(), c.resolved) << c.text;
        }
        EXPECT_EQ(error, c.error) << c.text;
    }
}

}  // namespace
