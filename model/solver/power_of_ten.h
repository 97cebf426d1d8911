// 10^x for the mass action of the passes after a phase change (power_of_ten.cpp).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "model/model_state.h"

namespace model {

namespace detail {
constexpr int kPowerTableBits = 7;
constexpr int kPowerTableSize = 1 << kPowerTableBits;
extern const std::array<double, kPowerTableSize> kTwoToTheFraction;  // 2^(j / 128)
}  // namespace detail

// 10^x with a relative error of a few units in the last place, at a fraction of the cost
// of std::pow: x log2(10) = k / 128 + r / ln 2 with |r| <= ln 2 / 256, then
// 2^(k / 128) from a table and e^r from its series. Beyond |x| = 300 (and for a number
// that is none) std::pow itself.
inline double power_of_ten(double x) {
    constexpr double kRange = 300.0;
    // log2(10) in a part of 26 bits and the rest, and x split likewise, so that the
    // product of the leading parts is exact.
    constexpr double kLog2Of10Hi = 3.3219280838966369628906250;        // 26 bits
    constexpr double kLog2Of10Lo = 1.0990725384979695e-08;             // log2(10) - kLog2Of10Hi
    constexpr double kSplit = 134217729.0;                             // 2^27 + 1
    constexpr double kShift = 6755399441055744.0;                      // 1.5 2^52: rounds to an integer
    constexpr double kLn2 = 0.69314718055994530942;
    if (!(std::fabs(x) <= kRange)) return std::pow(10.0, x);
    const double c = x * kSplit;
    const double xh = c - (c - x);
    const double xl = x - xh;
    const double t_hi = xh * kLog2Of10Hi;                              // exact
    const double t_lo = xh * kLog2Of10Lo + xl * (kLog2Of10Hi + kLog2Of10Lo);
    const double shifted = t_hi * detail::kPowerTableSize + kShift;
    const double kd = shifted - kShift;                                // nearest integer to 128 t_hi
    std::int64_t k = 0;
    std::memcpy(&k, &shifted, sizeof k);
    k -= 0x4338000000000000LL;                                         // the integer kd in the low bits
    const double r = ((t_hi - kd / detail::kPowerTableSize) + t_lo) * kLn2;
    const double p = 1.0 + r * (1.0 + r * (0.5 + r * (1.0 / 6.0 + r * (1.0 / 24.0 + r * (1.0 / 120.0)))));
    const double scale = detail::kTwoToTheFraction[static_cast<std::size_t>(k & (detail::kPowerTableSize - 1))];
    std::uint64_t bits = 0;
    std::memcpy(&bits, &scale, sizeof bits);
    bits += static_cast<std::uint64_t>(k >> detail::kPowerTableBits) << 52;  // times 2^floor(k / 128)
    double scaled = 0.0;
    std::memcpy(&scaled, &bits, sizeof scaled);
    return scaled * p;
}

// True when the mass action may take its powers of ten from power_of_ten: once the phase
// rule has changed the assemblage of the problem, whose results are then free within the
// tolerance of the iteration. Before, std::pow gives every figure as it always has.
inline bool fast_powers(const Model& m) { return m.phase_changed == 'y'; }

}  // namespace model
