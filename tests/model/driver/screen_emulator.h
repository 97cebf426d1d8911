// A small ANSI terminal for the tests: an 80 x 25 grid that follows the cursor sequence
// ESC[r;cH and the clear ESC[2J, ignores colour sequences (ESC[...m), and drops what is
// written beyond column 80 (it counts the widest column written to, so that a test can
// tell a line that would wrap on a real terminal).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace screen {

class Emulator {
public:
    static constexpr int kRows = 25;
    static constexpr int kColumns = 80;
    Emulator() { clear(); }
    void feed(std::string_view text);
    // The `length` characters from row, column (1-based).
    std::string text(int row, int column, int length) const;
    std::string row(int r) const { return text(r, 1, kColumns); }
    bool blank() const;
    int cursor_row() const { return row_; }
    int cursor_column() const { return column_; }
    int widest() const { return widest_; }  // rightmost column any character went to

private:
    void clear();
    void escape(std::string_view params, char final);
    std::array<std::array<char, kColumns>, kRows> grid_{};
    int row_ = 1, column_ = 1;
    int widest_ = 0;
    std::string pending_;  // an escape sequence not yet complete
};

// Success when the screen shows `expected` from row, column on.
inline ::testing::AssertionResult shows(const Emulator& e, int row, int column, std::string_view expected) {
    const std::string got = e.text(row, column, static_cast<int>(expected.size()));
    if (got == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << row << ", column " << column << " shows [" << got
                                         << "], expected [" << expected << "]";
}

}  // namespace screen
