// Number editing: the I, F and E/D field editors and the exact decimal conversion under
// them.
//
// Outline:
//  1. Exact rounding: a value is scaled by an exact power of ten in one rounded operation
//     and rounded to an integer, which is the correctly rounded result unless the scaled
//     value lies within its own rounding error of a half; those few values, and all that
//     are too large or too small for it, go to std::to_chars.
//  2. The direct path of each editor tests the fit against a power of ten and writes the
//     digits of that integer (divided in 32 bits where it fits) from the right end of the
//     field leftwards, then the point, the sign and the blanks, straight into the record.
//  3. The rare cases (a nonzero scale factor on F, more digits than the fast rounding
//     carries, values that are not finite) take the general path over decimal text.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/decimal_digits.h"
#include "common/fio.h"
#include "common/fio_detail.h"

namespace fio {

namespace {

using common::digit_count;
using common::digits_before;
using common::kDigitPairs;
using common::kPow10u;
using common::low_digits_before;
using common::padded_digits_before;

constexpr std::size_t kNumBuf = 400;

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kPowTableEnd = 22;  // kPowersOfTen[k + 22] is 10^k (near enough below 1)
constexpr double kPowersOfTen[] = {
    1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14,
    1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5,
    1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4,
    1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13,
    1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxDirectDecimals = 19;               // decimals the integer powers cover
constexpr int kMaxWordDecimals = 8;                  // decimals of E whose digits fit in 32 bits
constexpr unsigned long long kMax32 = 0xFFFFFFFF;   // the largest value held in 32 bits
constexpr double kFastLimit = 4503599627370496.0;  // 2^52: below it a double has a fraction bit

// Rounds `scaled` >= 0 (an inexact image of the exact product) to an integer when the
// result is certain.
bool certain_round(double scaled, unsigned long long& r) {
    if (!(scaled < kFastLimit)) return false;
    const long long whole = static_cast<long long>(scaled);  // exact floor (signed: one instruction)
    const double frac = scaled - static_cast<double>(whole);
    if (std::fabs(frac - 0.5) <= scaled * 4.5e-16 + 1e-300) return false;
    r = static_cast<unsigned long long>(whole) + (frac > 0.5 ? 1u : 0u);
    return true;
}

// round(a * 10^places) when it is certain.
bool fixed_integer(double a, int places, unsigned long long& r) {
    return places >= 0 && places <= 22 && certain_round(a * kPow10[places], r);
}

// The `nsig` significant digits of a > 0 as an integer r (10^(nsig-1) <= r < 10^nsig) and
// the decimal exponent e10 of the first digit, when they are certain.
bool scientific_integer(double a, int nsig, unsigned long long& r, int& e10) {
    if (nsig < 1 || nsig > 15) return false;
    // The first estimate of e10, floor(log10(2) * (e2 - 1)) from the binary exponent; a
    // subnormal a starts from the exponent of the least normal value.
    std::uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    const int e2 = std::max(static_cast<int>(bits >> 52), 1) - 1022;
    int e = ((e2 - 1) * 78913) >> 18;
    // One too low when a reaches the next power of ten within its binade: a comparison
    // with that power (near enough; the loop below corrects a wrong estimate) saves the
    // second attempt.
    const int next = e + 1;
    if (next >= -kPowTableEnd && next <= kPowTableEnd) e += a >= kPowersOfTen[next + kPowTableEnd] ? 1 : 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int shift = nsig - 1 - e;  // scale by 10^shift
        double scaled;
        if (shift >= 0 && shift <= 22) scaled = a * kPow10[shift];
        else if (shift < 0 && shift >= -22) scaled = a / kPow10[-shift];
        else return false;
        if (!certain_round(scaled, r)) return false;
        const unsigned long long lo = kPow10u[nsig - 1];
        const unsigned long long hi = kPow10u[nsig];
        if (r < lo) {  // the estimate of the exponent was one too high
            --e;
            continue;
        }
        if (r > hi || (r == hi && scaled >= static_cast<double>(hi))) {  // one too low
            ++e;
            continue;
        }
        if (r == hi) {  // rounded up to the next power of ten
            r = lo;
            ++e;
        }
        e10 = e;
        return true;
    }
    return false;
}

// Fills the columns [out, p) with blanks: the left end of a right-justified field. The
// few columns are written in fixed-size pieces that stay inside them.
void blank_before(char* out, char* p) {
    static constexpr char kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    std::size_t n = static_cast<std::size_t>(p - out);
    for (; n >= 8; n -= 8) std::memcpy(out + n - 8, kBlanks, 8);
    if (n >= 4) {
        std::memcpy(out, kBlanks, 4);
        std::memcpy(out + n - 4, kBlanks, 4);
    } else if (n >= 2) {
        std::memcpy(out, kBlanks, 2);
        std::memcpy(out + n - 2, kBlanks, 2);
    } else if (n == 1) {
        *out = ' ';
    }
}

void stars(char* out, int w) { std::memset(out, '*', static_cast<std::size_t>(w)); }

// Right-justifies text made of the pieces [sign][body] into w columns, or asterisks.
void justify(char* out, int w, bool negative, std::string_view body) {
    const std::size_t need = body.size() + (negative ? 1 : 0);
    if (need > static_cast<std::size_t>(w)) return stars(out, w);
    std::size_t pad = static_cast<std::size_t>(w) - need;
    std::memset(out, ' ', pad);
    if (negative) out[pad++] = '-';
    std::memcpy(out + pad, body.data(), body.size());
}

std::atomic<std::uint64_t> g_nonfinite{0};  // values that are not finite, edited so far

void edit_nonfinite(char* out, int w, double v) {
    g_nonfinite.fetch_add(1, std::memory_order_relaxed);
    if (std::isnan(v)) return justify(out, w, false, "NaN");
    bool neg = v < 0;
    if (w >= 8 + (neg ? 1 : 0)) return justify(out, w, neg, "Infinity");
    justify(out, w, neg, "Inf");
}

// F with no scale factor: r = round(|v| * 10^d), d <= 19. The digits shown are those of
// r, at least d + 1 of them (the whole part of a value below 1 is its 0); they fit when
// r < 10^room. The leading zero of a value below 1 is left out when the field has no room
// for it.
template <class U>
void write_fixed_digits(char* out, int w, int d, bool neg, U r, bool fits) {
    char* p = low_digits_before(out + w, r, d);  // r keeps the whole part
    *--p = '.';
    if (fits) p = digits_before(p, r);  // "0" for a value below 1
    if (neg) *--p = '-';
    blank_before(out, p);
}

void write_fixed(char* out, int w, int d, bool neg, unsigned long long r) {
    const int room = w - 1 - (neg ? 1 : 0);  // columns for the digits
    const bool fits = room > d && (room >= 20 || r < kPow10u[room]);
    if (!fits && !(room == d && r < kPow10u[d])) return stars(out, w);
    if (r <= kMax32) return write_fixed_digits(out, w, d, neg, static_cast<std::uint32_t>(r), fits);
    write_fixed_digits(out, w, d, neg, r, fits);
}

// The general F path over decimal text (any scale factor, any number of decimals).
void edit_f_text(char* out, int w, int d, int k, bool neg, double a) {
    char tmp[kNumBuf];
    int places = d;
    if (k > 0) places = d + k;
    else if (k < 0) a *= std::pow(10.0, k);
    std::size_t len = detail::fixed_text(tmp, sizeof tmp - 2, a, places);
    if (len == 0) return stars(out, w);
    if (k > 0) {
        // Move the decimal point k places to the right: digits of a * 10^k, d decimals.
        char* dot = static_cast<char*>(std::memchr(tmp, '.', len));
        std::string digits(tmp, dot ? static_cast<std::size_t>(dot - tmp) : len);
        std::string frac = dot ? std::string(dot + 1, tmp + len) : std::string();
        digits += frac.substr(0, static_cast<std::size_t>(k));
        frac.erase(0, static_cast<std::size_t>(k));
        std::size_t nz = 0;
        while (nz + 1 < digits.size() && digits[nz] == '0') ++nz;
        digits.erase(0, nz);
        std::string s = digits;
        if (d > 0) s += "." + frac;
        len = s.size();
        std::memcpy(tmp, s.data(), len);
    }
    if (d == 0) tmp[len++] = '.';  // the point is always written
    std::string_view body(tmp, len);
    const std::size_t need = len + (neg ? 1 : 0);
    if (need > static_cast<std::size_t>(w) && body.size() > 1 && body[0] == '0' && body[1] == '.')
        body.remove_prefix(1);  // the leading zero is optional
    justify(out, w, neg, body);
}

// E/D: `nsig` digits r of the value (r = 0 for zero) with the exponent of the field.
// With k > 0 the point follows the first k digits; with k <= 0 it precedes -k zeros and
// the digits, and its leading zero is left out when the field has no room for it.
template <class U>
void write_scientific(char* out, int w, int nsig, int k, char letter, bool neg, U r,
                      int exponent) {
    const int ae = exponent < 0 ? -exponent : exponent;
    if (ae > 999) return stars(out, w);
    bool lead_zero = k <= 0;
    const int body = (k > 0 ? nsig + 1 : 2 + (-k) + nsig) + 4;
    const int need = body + (neg ? 1 : 0);
    if (need > w) {
        if (!lead_zero || need - 1 > w) return stars(out, w);
        lead_zero = false;
    }
    char* p = out + w;
    if (ae <= 99) {
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * ae, 2);
        *--p = exponent < 0 ? '-' : '+';
        *--p = letter;
    } else {
        p = padded_digits_before(p, static_cast<unsigned long long>(ae), 3);
        *--p = exponent < 0 ? '-' : '+';
    }
    if (k > 0) {
        p = low_digits_before(p, r, nsig - k);
        *--p = '.';
        p = padded_digits_before(p, r, k);
    } else {
        p = padded_digits_before(p, r, nsig);
        p -= -k;
        std::memset(p, '0', static_cast<std::size_t>(-k));
        *--p = '.';
        if (lead_zero) *--p = '0';
    }
    if (neg) *--p = '-';
    blank_before(out, p);
}

// E with the scale factor 1 (one digit before the point, the usual report field) where
// the digits are certain, the exponent has two digits and the field has room: written
// straight from the right end. False, and nothing written, otherwise.
bool write_one_digit_e(char* out, int w, int d, char letter, bool neg, double a) {
    unsigned long long r;
    int e10 = 0;
    if (d + 6 + (neg ? 1 : 0) > w || !scientific_integer(a, d + 1, r, e10) || e10 < -99 || e10 > 99)
        return false;
    std::uint32_t digits = static_cast<std::uint32_t>(r);  // d + 1 <= 9 digits
    char* p = out + w - 2;
    std::memcpy(p, kDigitPairs + 2 * (e10 < 0 ? -e10 : e10), 2);
    *--p = e10 < 0 ? '-' : '+';
    *--p = letter;
    p = low_digits_before(p, digits, d);
    *--p = '.';
    *--p = static_cast<char>('0' + digits);
    if (neg) *--p = '-';
    blank_before(out, p);
    return true;
}

// The general E/D path: digits from std::to_chars.
void edit_e_text(char* out, int w, int d, int k, char letter, bool neg, double a) {
    const int nsig = k > 0 ? d + 1 : d + k;
    char digits[kNumBuf];
    int e10 = 0;  // value = d1.d2d3... * 10^e10
    std::size_t nd = static_cast<std::size_t>(nsig);
    if (a == 0.0) std::memset(digits, '0', nd);
    else nd = detail::scientific_digits(digits, sizeof digits, a, nsig, e10);
    if (nd == 0) return stars(out, w);
    char body[kNumBuf + 16];
    std::size_t nb = 0;
    int exponent;
    if (k > 0) {
        const std::size_t kk = static_cast<std::size_t>(k);
        std::memcpy(body, digits, kk);
        body[kk] = '.';
        std::memcpy(body + kk + 1, digits + kk, nd - kk);
        nb = nd + 1;
        exponent = e10 - k + 1;
    } else {
        body[nb++] = '0';
        body[nb++] = '.';
        std::memset(body + nb, '0', static_cast<std::size_t>(-k));
        nb += static_cast<std::size_t>(-k);
        std::memcpy(body + nb, digits, nd);
        nb += nd;
        exponent = e10 + 1 - k;
    }
    if (a == 0.0) exponent = 0;
    const int ae = std::abs(exponent);
    if (ae <= 99) {
        body[nb++] = letter;
        body[nb++] = exponent < 0 ? '-' : '+';
        body[nb++] = static_cast<char>('0' + ae / 10);
        body[nb++] = static_cast<char>('0' + ae % 10);
    } else if (ae <= 999) {
        body[nb++] = exponent < 0 ? '-' : '+';
        body[nb++] = static_cast<char>('0' + ae / 100);
        body[nb++] = static_cast<char>('0' + ae / 10 % 10);
        body[nb++] = static_cast<char>('0' + ae % 10);
    } else {
        return stars(out, w);
    }
    std::string_view bv(body, nb);
    if (bv.size() + (neg ? 1 : 0) > static_cast<std::size_t>(w) && k <= 0) bv.remove_prefix(1);
    justify(out, w, neg, bv);
}

}  // namespace

namespace detail {

// `a` with `places` decimals: "<int>.<places digits>" (no point when places = 0).
std::size_t fixed_text(char* out, std::size_t cap, double a, int places) {
    unsigned long long r;
    if (places <= kMaxDirectDecimals && fixed_integer(a, places, r)) {
        const int nd = digit_count(r);
        const int n_whole = nd > places ? nd - places : 1;
        const std::size_t len = static_cast<std::size_t>(n_whole + (places > 0 ? 1 + places : 0));
        if (len > cap) return 0;
        char* p = out + len;
        if (places > 0) {
            p = low_digits_before(p, r, places);
            *--p = '.';
        }
        digits_before(p, r);
        return len;
    }
    auto res = std::to_chars(out, out + cap, a, std::chars_format::fixed, places);
    return res.ec == std::errc() ? static_cast<std::size_t>(res.ptr - out) : 0;
}

// `a` > 0 to `nsig` significant digits: the digits and the decimal exponent e10 of the
// first one (a = d1.d2d3... * 10^e10). Returns the digit count, 0 when it cannot.
std::size_t scientific_digits(char* out, std::size_t cap, double a, int nsig, int& e10) {
    unsigned long long r;
    if (scientific_integer(a, nsig, r, e10)) {
        if (static_cast<std::size_t>(nsig) > cap) return 0;
        padded_digits_before(out + nsig, r, nsig);
        return static_cast<std::size_t>(nsig);
    }
    char tmp[kNumBuf];
    auto res = std::to_chars(tmp, tmp + sizeof tmp, a, std::chars_format::scientific, nsig - 1);
    if (res.ec != std::errc()) return 0;
    const char* epos = static_cast<const char*>(std::memchr(tmp, 'e', static_cast<std::size_t>(res.ptr - tmp)));
    std::size_t nd = 0;
    for (const char* q = tmp; q < epos && nd < cap; ++q)
        if (*q != '.') out[nd++] = *q;
    std::from_chars(epos + (epos[1] == '+' ? 2 : 1), res.ptr, e10);
    return nd;
}

void edit_i(char* out, int w, long long v) {
    const bool neg = v < 0;
    const unsigned long long u = neg ? 0 - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    const int room = w - (neg ? 1 : 0);  // columns for the digits
    if (room < 1 || (room < 20 && u >= kPow10u[room])) return stars(out, w);
    char* p = u <= kMax32 ? digits_before(out + w, static_cast<std::uint32_t>(u)) : digits_before(out + w, u);
    if (neg) *--p = '-';
    blank_before(out, p);
}

void edit_f(char* out, int w, int d, int k, double v) {
    if (!std::isfinite(v)) return edit_nonfinite(out, w, v);
    const bool neg = std::signbit(v);
    const double a = std::fabs(v);
    unsigned long long r;
    if (k == 0 && d <= kMaxDirectDecimals && fixed_integer(a, d, r)) return write_fixed(out, w, d, neg, r);
    edit_f_text(out, w, d, k, neg, a);
}

void edit_e(char* out, int w, int d, int k, char letter, double v) {
    if (!std::isfinite(v)) return edit_nonfinite(out, w, v);
    const bool neg = std::signbit(v);
    const double a = std::fabs(v);
    if (k == 1 && d <= kMaxWordDecimals && a != 0.0 && write_one_digit_e(out, w, d, letter, neg, a)) return;
    const int nsig = k > 0 ? d + 1 : d + k;  // significant digits
    if (nsig <= 0 || k > d + 1 || nsig > 300) return stars(out, w);
    if (a == 0.0 && nsig <= kMaxDirectDecimals) return write_scientific(out, w, nsig, k, letter, neg, 0ull, 0);
    unsigned long long r;
    int e10 = 0;
    if (!scientific_integer(a, nsig, r, e10)) return edit_e_text(out, w, d, k, letter, neg, a);
    const int exponent = k > 0 ? e10 - k + 1 : e10 + 1 - k;
    if (r <= kMax32) return write_scientific(out, w, nsig, k, letter, neg, static_cast<std::uint32_t>(r), exponent);
    write_scientific(out, w, nsig, k, letter, neg, r, exponent);
}

}  // namespace detail

std::uint64_t nonfinite_written() { return g_nonfinite.load(std::memory_order_relaxed); }

}  // namespace fio
