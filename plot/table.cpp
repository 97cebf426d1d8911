// Reading the result table and pairing the values of two quantities.
#include "plot/table.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <utility>
#include <vector>

namespace plot {

namespace {

// Turns the text of a result table into rows and pairs the values of two quantities for plotting.
// Reading is strict: the header must match exactly and one bad row ends it. Selectors are parsed
// from text and then completed against the rows, because later matching compares quantity and name
// exactly; a selector must therefore go through the completion step before its points or unit are
// looked up.
constexpr std::string_view kHeader = "problem\tsweep\ttitle\tquantity\tname\tvalue\tunit";
constexpr std::size_t kColumns = 7;

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// from_chars takes neither leading blanks nor a plus sign, so both are stripped first. The whole
// field must be consumed: "12" is a number, "12a" and an empty field are not, nor is a value out
// of range for T.
template <class T>
bool number(std::string_view s, T& v) {
    s = trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

}  // namespace

// On failure, rows keeps what was read before the bad line, so use it only after true. A header
// with nothing below it succeeds with no rows.
bool read_table(std::string_view text, std::vector<Row>& rows, std::string& error) {
    rows.clear();
    int line_no = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without the test for npos, end + 1 would wrap to 0 on a last line with no newline, and
        // the loop would never end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line_no == 1) {
            if (line != kHeader) {
                error = "line 1 is not the header of a corvane result table";
                return false;
            }
            continue;
        }
        if (line.empty()) continue;
        std::vector<std::string_view> f;
        // Empty fields count, even after a final tab: a pH row with neither name nor unit still
        // splits into seven.
        for (std::size_t from = 0;;) {
            const std::size_t tab = line.find('\t', from);
            f.push_back(line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
            if (tab == std::string_view::npos) break;
            from = tab + 1;
        }
        Row r;
        // The column count is tested first, since the indexing after it relies on it.
        if (f.size() != kColumns || !number(f[0], r.problem) || !number(f[1], r.sweep) ||
            !number(f[5], r.value)) {
            error = "line " + std::to_string(line_no) + " is not a row of seven columns";
            return false;
        }
        r.title = std::string(f[2]);
        r.quantity = std::string(f[3]);
        r.name = std::string(f[4]);
        r.unit = std::string(f[6]);
        rows.push_back(std::move(r));
    }
    if (line_no == 0) {
        error = "the table is empty";
        return false;
    }
    return true;
}

Selector parse_selector(std::string_view text) {
    text = trim(text);
    Selector s;
    // Only the first colon separates; later ones stay in the name.
    const std::size_t colon = text.find(':');
    s.quantity = std::string(trim(text.substr(0, colon)));
    if (colon != std::string_view::npos) s.name = std::string(trim(text.substr(colon + 1)));
    return s;
}

bool resolve(const std::vector<Row>& rows, Selector& s, std::string& error) {
    std::vector<std::string> names, quantities;  // as they first appear
    auto add = [](std::vector<std::string>& list, const std::string& item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    };
    for (const Row& r : rows) {
        if (s.matches(r)) return true;
        add(quantities, r.quantity);
        if (r.quantity == s.quantity) add(names, r.name);
    }
    // No row matched, so this single name cannot be empty. With two names the choice would be
    // ambiguous, and the message lists both.
    if (s.name.empty() && names.size() == 1) {
        s.name = names.front();
        return true;
    }
    std::string list;
    for (const std::string& n : names.empty() ? quantities : names)
        list += (list.empty() ? "" : ", ") + (names.empty() ? n : Selector{s.quantity, n}.label());
    error = "has no values of " + s.label();
    if (!list.empty()) error += (names.empty() ? "; its quantities are " : "; it has ") + list;
    return false;
}

std::vector<Point> points(const std::vector<Row>& rows, const Selector& x, const Selector& y) {
    struct Pair {
        bool has_x = false, has_y = false;
        Point p;
    };
    // The map sorts by key, so table order is kept separately: problems 2 then 1 come out as 2, 1.
    std::vector<std::pair<int, int>> order;  // problem and sweep, as they first appear
    std::map<std::pair<int, int>, Pair> found;
    for (const Row& r : rows) {
        const std::pair<int, int> key{r.problem, r.sweep};
        auto [it, fresh] = found.try_emplace(key);
        if (fresh) order.push_back(key);
        Pair& pr = it->second;
        // The first matching row wins and later duplicates are ignored. The two tests are
        // independent, so one row can supply both x and y.
        if (!pr.has_x && x.matches(r)) {
            pr.p.x = r.value;
            pr.has_x = true;
        }
        if (!pr.has_y && y.matches(r)) {
            pr.p.y = r.value;
            pr.has_y = true;
        }
    }
    std::vector<Point> out;
    for (const auto& key : order) {
        const Pair& pr = found[key];
        if (pr.has_x && pr.has_y) out.push_back(pr.p);
    }
    return out;
}

// An empty result can also mean that the matching row has no unit.
std::string unit_of(const std::vector<Row>& rows, const Selector& s) {
    for (const Row& r : rows)
        if (s.matches(r)) return r.unit;
    return {};
}

}  // namespace plot
