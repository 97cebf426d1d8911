// Decimal digits of whole numbers, written from the right: what the number editors of the
// formatted-I/O module and the shortest form of a double share. The writers take the value
// in 32 bits where it fits, which is cheaper to divide.
#pragma once

#include <cstdint>
#include <cstring>

namespace common {

constexpr unsigned long long kPow10u[] = {1ULL,
                                          10ULL,
                                          100ULL,
                                          1000ULL,
                                          10000ULL,
                                          100000ULL,
                                          1000000ULL,
                                          10000000ULL,
                                          100000000ULL,
                                          1000000000ULL,
                                          10000000000ULL,
                                          100000000000ULL,
                                          1000000000000ULL,
                                          10000000000000ULL,
                                          100000000000000ULL,
                                          1000000000000000ULL,
                                          10000000000000000ULL,
                                          100000000000000000ULL,
                                          1000000000000000000ULL,
                                          10000000000000000000ULL};

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Decimal digits of v (1 for 0): from the bit length, corrected by one comparison.
inline int digit_count(unsigned long long v) {
    v |= 1;  // 0 has one digit; no power of ten is odd, so this changes no other count
    const int bits = 64 - __builtin_clzll(v);
    const int t = (bits * 1233) >> 12;  // floor(bits * log10(2)), at most 19
    return t + (v >= kPow10u[t] ? 1 : 0);
}

// Writes the decimal digits of v so that they end just before `end`; returns the first.
template <class U>
char* digits_before(char* end, U v) {
    while (v >= 100) {
        const U q = v / 100;
        end -= 2;
        std::memcpy(end, kDigitPairs + 2 * (v - q * 100), 2);
        v = q;
    }
    if (v >= 10) {
        end -= 2;
        std::memcpy(end, kDigitPairs + 2 * v, 2);
    } else {
        *--end = static_cast<char>('0' + v);
    }
    return end;
}

// Exactly n digits of v (v < 10^n), zero-padded on the left, ending just before `end`.
template <class U>
char* padded_digits_before(char* end, U v, int n) {
    char* const first = end - n;
    if (n == 0) return first;
    char* p = digits_before(end, v);
    if (p > first) std::memset(first, '0', static_cast<std::size_t>(p - first));
    return first;
}

// The n lowest digits of v, ending just before `end`; v keeps the digits above them.
inline char* low_digits_before(char* end, unsigned long long& v, int n) {
    for (; n >= 2; n -= 2) {
        const unsigned long long q = v / 100;
        end -= 2;
        std::memcpy(end, kDigitPairs + 2 * (v - q * 100), 2);
        v = q;
    }
    if (n == 1) {
        const unsigned long long q = v / 10;
        *--end = static_cast<char>('0' + (v - q * 10));
        v = q;
    }
    return end;
}

// The same in 32 bits, four digits at a time: one division of v and one of their own.
[[gnu::always_inline]] inline char* low_digits_before(char* end, std::uint32_t& v, int n) {
    for (; n >= 4; n -= 4) {
        const std::uint32_t q = v / 10000;
        const std::uint32_t four = v - q * 10000;
        const std::uint32_t high = four / 100;
        end -= 4;
        std::memcpy(end, kDigitPairs + 2 * high, 2);
        std::memcpy(end + 2, kDigitPairs + 2 * (four - high * 100), 2);
        v = q;
    }
    if (n >= 2) {
        const std::uint32_t q = v / 100;
        end -= 2;
        std::memcpy(end, kDigitPairs + 2 * (v - q * 100), 2);
        v = q;
    }
    if (n & 1) {
        const std::uint32_t q = v / 10;
        *--end = static_cast<char>('0' + (v - q * 10));
        v = q;
    }
    return end;
}

}  // namespace common
