// The result table that corvane writes with --table: tab-separated rows
//   problem, sweep, title, quantity, name, value, unit
// under a header row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plot {

struct Row {
    int problem = 0;       // problem number in the problem file
    int sweep = 0;         // sweep number within the problem (1 for a single problem)
    std::string title;     // first title line of the problem
    std::string quantity;  // e.g. "pH", "log_activity", "saturation_index"
    std::string name;      // species, mineral or component; empty for the problem's own quantities
    double value = 0.0;
    std::string unit;
};

// Reads a whole table; false with a message naming the line when it is not one.
bool read_table(std::string_view text, std::vector<Row>& rows, std::string& error);

// A quantity, optionally of a species, mineral or component: "pH" or "log_activity:Cu+2".
struct Selector {
    std::string quantity;
    std::string name;
    std::string label() const { return name.empty() ? quantity : quantity + ":" + name; }
    bool matches(const Row& r) const { return r.quantity == quantity && r.name == name; }
};
Selector parse_selector(std::string_view text);

// The selector as the table has it: a quantity given without a name that the table has
// for one name only (sweep_value in a table of one series) takes that name. False when
// the table has no such values, with a message (to follow the table's name) that lists
// the selectors it has for the quantity, or its quantities when it has none of that name.
bool resolve(const std::vector<Row>& rows, Selector& s, std::string& error);

// One point per problem and sweep (in the order of the table) that has both values.
struct Point {
    double x = 0.0, y = 0.0;
};
std::vector<Point> points(const std::vector<Row>& rows, const Selector& x, const Selector& y);
// The unit of the first row that a selector matches (empty when none does).
std::string unit_of(const std::vector<Row>& rows, const Selector& s);

}  // namespace plot
