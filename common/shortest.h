// The shortest decimal text of a double that reads back as the same double.
#pragma once

#include <cstddef>

namespace common {

// Characters that shortest_text may write at p, past the end of its text too (the text
// itself is at most 25 characters, "-1180591620717411303424.0").
constexpr std::size_t kShortestRoom = 32;

// How a whole number in fixed form ends: as std::to_chars writes it ("25"), or with a
// point and a zero ("25.0"), so that every number shows a point or an exponent.
enum class WholeNumber { plain, pointed };

// Writes `value` at p exactly as std::to_chars(p, p + kShortestRoom, value) does: the
// fewest significant digits that read back as the value (of those, the nearest to it, a
// tie to the even digit), in fixed or scientific form, whichever is shorter (fixed on a
// tie), a whole number in fixed form with all its digits ("inf", "nan" as std::to_chars
// writes them); `whole` pointed adds ".0" to a whole number. Returns the end of the text.
char* shortest_text(char* p, double value, WholeNumber whole = WholeNumber::plain);

}  // namespace common
