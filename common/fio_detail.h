// What the parts of the formatted-I/O module share among themselves.
#pragma once

#include <string>

namespace fio::detail {

// A layout used in a way it cannot serve (malformed text, an item of the wrong kind):
// a fault of the program, thrown as std::logic_error naming the layout.
[[noreturn]] void layout_fault(const std::string& text, const char* what);

// Field editors: each fills exactly `w` columns at `out`, right-justified, or asterisks
// when the value does not fit. `k` is the scale factor in force.
void edit_i(char* out, int w, long long v);
void edit_f(char* out, int w, int d, int k, double v);
void edit_e(char* out, int w, int d, int k, char letter, double v);

}  // namespace fio::detail
