// Fixed-length, blank-padded text fields (names, labels, switches of the data files).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace common {

// A text field of exactly N characters, blank-padded on the right, as the record
// layouts store names (A12), labels (A7) and unit texts (A5).
template <std::size_t N>
struct Text {
    std::array<char, N> c;

    Text() { c.fill(' '); }
    Text(std::string_view s) { assign(s); }  // NOLINT: implicit from a literal is intended
    Text(const char* s) : Text(std::string_view(s)) {}

    void assign(std::string_view s) {
        const std::size_t n = std::min(N, s.size());
        std::copy_n(s.data(), n, c.begin());
        std::fill(c.begin() + n, c.end(), ' ');
    }

    static constexpr std::size_t size() { return N; }
    std::string_view view() const { return std::string_view(c.data(), N); }
    std::string str() const { return std::string(view()); }

    // The text without its trailing blanks.
    std::string_view trimmed() const {
        std::size_t n = N;
        while (n > 0 && c[n - 1] == ' ') --n;
        return std::string_view(c.data(), n);
    }
    bool is_blank() const { return trimmed().empty(); }

    char& operator[](std::size_t i) { return c[i]; }
    char operator[](std::size_t i) const { return c[i]; }

    friend bool operator==(const Text& a, const Text& b) { return a.c == b.c; }
    friend bool operator!=(const Text& a, const Text& b) { return !(a == b); }
    friend bool operator==(const Text& a, std::string_view b) { return a.view() == Text(b).view(); }
    friend bool operator!=(const Text& a, std::string_view b) { return !(a == b); }
    // A literal compares as the blank-padded field it would fill.
    friend bool operator==(const Text& a, const char* b) { return a == std::string_view(b); }
    friend bool operator!=(const Text& a, const char* b) { return !(a == std::string_view(b)); }
};

// Upper-case copy of an ASCII text (answers and file names are folded to one case).
inline std::string upper(std::string_view s) {
    std::string r(s);
    for (char& ch : r)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return r;
}

}  // namespace common
