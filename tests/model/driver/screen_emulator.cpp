/*
 * Characters enter through feed, which either stores them in the grid at the cursor or gathers
 * them in pending_ until escape can act on a whole sequence. The cursor, the grid and pending_
 * last from one call to the next, so a sequence may be split over two writes. text and blank read
 * the grid without moving the cursor.
 */
#include "screen_emulator.h"

#include <cstdlib>

namespace screen {

void Emulator::clear() {
    for (auto& r : grid_) r.fill(' ');
}

bool Emulator::blank() const {
    for (const auto& r : grid_)
        for (char c : r)
            if (c != ' ') return false;
    return true;
}

std::string Emulator::text(int row, int column, int length) const {
    std::string s;
    for (int c = column; c < column + length && c <= kColumns; ++c)
        s += grid_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(c - 1)];
    return s;
}

void Emulator::escape(std::string_view params, char final) {
    if (final == 'H') {
        const std::size_t semi = params.find(';');
        row_ = std::atoi(std::string(params.substr(0, semi)).c_str());
        column_ = semi == std::string_view::npos ? 1 : std::atoi(std::string(params.substr(semi + 1)).c_str());
        // A missing number was read as 0, so ESC[H goes to row 1, column 1.
        if (row_ < 1) row_ = 1;
        if (row_ > kRows) row_ = kRows;
        if (column_ < 1) column_ = 1;
    } else if (final == 'J' && params == "2") {
        clear();
    }  // colours and attributes: nothing to show
}

void Emulator::feed(std::string_view text) {
    for (char ch : text) {
        if (!pending_.empty()) {
            pending_ += ch;
            // The shortest whole sequence is ESC, [ and a letter, hence three characters; the
            // parameters lie between [ and that letter.
            if (pending_.size() >= 3 && ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'))) {
                escape(std::string_view(pending_).substr(2, pending_.size() - 3), ch);
                pending_.clear();
            }
            continue;
        }
        if (ch == '\x1b') {
            pending_ = ch;
        } else if (ch == '\n') {
            if (row_ < kRows) ++row_;
            column_ = 1;
        } else if (ch == '\r') {
            column_ = 1;
        } else {
            if (column_ > widest_) widest_ = column_;
            if (column_ <= kColumns)
                grid_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)] = ch;
            ++column_;
        }
    }
}

}  // namespace screen
