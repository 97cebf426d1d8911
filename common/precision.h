// Machine precision: the zero thresholds every "is it zero" test compares with.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace common {

// True when two values are the same to the bit: the same numbers give the same results
// (a cached value may stand for a new one), where == would take -0 for 0.
template <class T>
bool same_bits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>, "compared by their bytes");
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Written once at start-up; only tiny and tiny_r4 are read elsewhere.
struct MachineConstants {
    float tiny_r4 = 0.0f;     // smallest positive normalised single-precision magnitude
    float one_eps_r4 = 0.0f;  // 1 + epsilon, single precision
    float huge_r4 = 0.0f;     // largest single-precision magnitude
    int digits_r4 = 0;        // decimal digits of single precision
    double tiny = 0.0;        // smallest positive normalised double magnitude: the zero threshold
    double one_eps = 0.0;     // 1 + epsilon, double precision
    double huge = 0.0;        // largest double magnitude
    int digits = 0;           // decimal digits of double precision
};

// The machine type is told by the bit pattern of the single-precision 1.0 read as two
// 16-bit words (low word first) and, for the second type, by the double digits. Returns
// the thresholds of that type; `message` receives the screen notice, if any.
MachineConstants machine_constants_for(std::uint16_t low_word, std::uint16_t high_word,
                                       int digits, std::string& message);

// Measures this machine and fills the record; a notice for the screen, if any, goes to
// `message`.
MachineConstants MINVAL(std::string& message);

}  // namespace common
