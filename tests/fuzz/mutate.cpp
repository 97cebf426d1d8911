#include "mutate.h"

#include <algorithm>
#include <vector>

namespace fuzz {

namespace {

// Texts that have broken the readers before, or that sit at the edge of a field's range.
const char* const kTokens[] = {
    "1e999",     "1.000E+99", "1.000E+06", "4.000E04", "-3.000E+00", "1.00E+39", "-1.0E+38", "1e-999",
    "nan",       "inf",       "-inf",      "0",        "0.000",      "-0.000",   "99999",    "-99999",
    "9999999",   "400.0",     "-300.",     "374.2",    "MMOL ",      "MG/L ",    "MEQ/L",    "PPM  ",
    "TOTAL CONC", "ACTIVITY  ", "330",     "150",      "  1",        "  2",      "      0",  "  3   1",
    "  4   1",   "  0   0",   "\t",        " ",        "x",          "."};

bool is_number_char(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'E';
}

// Numbers at the edges of what a field can hold or a result can bear.
const char* const kNumbers[] = {"1.000E+06", "4.000E04", "1.00E+30", "-1.0E+02", "-5.000E+00", "1.0E-300",
                                "1.0E+300",  "1e999",    "0.0",      "-0.001",   "500.0",      "-273.16"};

std::size_t line_start(const std::string& s, std::size_t at) {
    while (at > 2 && s[at - 1] != '\n') --at;
    return at;
}

std::size_t line_end(const std::string& s, std::size_t at) {
    const std::size_t e = s.find('\n', at);
    return e == std::string::npos ? s.size() : e + 1;
}

void one_change(std::string& s, Random& r) {
    const std::size_t body = s.size() - 2;
    const std::size_t at = 2 + r.below(body + 1);
    switch (r.below(12)) {
        case 0:  // a bit
            if (body > 0) s[2 + r.below(body)] ^= static_cast<char>(1u << r.below(8));
            break;
        case 1: {  // a character: printable, a control character or NUL
            if (body == 0) break;
            const char choices[] = {'\0', '\r', '\x1b', '\x7f', ' ', '-', '+', '.', 'E', 'D'};
            const char c = r.below(2) ? static_cast<char>(' ' + r.below(95)) : choices[r.below(sizeof choices)];
            s[2 + r.below(body)] = c;
            break;
        }
        case 2:  // a token inserted
            s.insert(at, kTokens[r.below(sizeof kTokens / sizeof *kTokens)]);
            break;
        case 3: {  // a token over the characters at a place (a field's content replaced)
            const std::string t = kTokens[r.below(sizeof kTokens / sizeof *kTokens)];
            s.replace(at, std::min(t.size(), s.size() - at), t);
            break;
        }
        case 4:  // a few characters deleted
            s.erase(at, std::min<std::size_t>(1 + r.below(8), s.size() - at));
            break;
        case 5: {  // a line doubled
            const std::size_t b = line_start(s, at), e = line_end(s, at);
            s.insert(b, s.substr(b, e - b));
            break;
        }
        case 6: {  // a line dropped
            const std::size_t b = line_start(s, at), e = line_end(s, at);
            s.erase(b, e - b);
            break;
        }
        case 7:  // cut short
            s.resize(at);
            break;
        case 8: {  // two lines swapped
            const std::size_t b1 = line_start(s, at), e1 = line_end(s, at);
            if (e1 >= s.size()) break;
            const std::size_t e2 = line_end(s, e1);
            const std::string first = s.substr(b1, e1 - b1), second = s.substr(e1, e2 - e1);
            s.replace(b1, e2 - b1, second + first);
            break;
        }
        case 9:  // the content twice
            if (body < 200000) s += s.substr(2);
            break;
        default: {  // a number of the text replaced by a token of its width, right-aligned
            std::size_t b = at;
            while (b < s.size() && !is_number_char(s[b])) ++b;
            std::size_t e = b;
            while (e < s.size() && is_number_char(s[e])) ++e;
            if (b == e) break;
            std::string t = r.below(2) ? kNumbers[r.below(sizeof kNumbers / sizeof *kNumbers)]
                                       : kTokens[r.below(sizeof kTokens / sizeof *kTokens)];
            if (t.size() > e - b) t.resize(e - b);
            s.replace(b, e - b, std::string(e - b - t.size(), ' ') + t);
            break;
        }
    }
}

}  // namespace

std::uint64_t Random::next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::string mutate(const std::string& input, Random& r) {
    std::string s = input.size() < 2 ? input + std::string(2 - input.size(), '\0') : input;
    const std::size_t n = 1 + r.below(4);
    for (std::size_t k = 0; k < n; ++k) one_change(s, r);
    return s;
}

}  // namespace fuzz
