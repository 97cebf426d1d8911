// The shortest text of a double (see shortest.h), by R. Giulietti's method ("The
// Schubfach way to render doubles"):
//   1. The value v = c 2^q and its rounding interval, the reals that read back as v: from
//      halfway to the double below to halfway to the one above, both ends belonging to it
//      when c is even (a reader rounds a tie to the even significand).
//   2. The interval scaled by 10^-k, k chosen so that it is at least one unit wide and
//      less than ten: it holds at most one multiple of ten, which when there is one has
//      the fewest digits; otherwise one or two whole numbers, of which the one nearer
//      the value (a tie to the even one). The scaling multiplies by g, a 126-bit image of
//      10^-k from above, and rounds to odd: the lowest bit records an inexact result, and
//      so every comparison with the interval's ends and its middle comes out as with the
//      exact values.
//   3. The text: the digits (made 17 with zeros) as characters, the significant ones
//      counted from the trailing zeros, in fixed or scientific form, whichever is shorter
//      (fixed on a tie); a whole number in fixed form with all its digits.
// Steps 2 and 3 are written without branches on the digits, which real data would
// mostly mispredict. The images g are computed while compiling, from exact powers of ten.
#include "common/shortest.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "common/decimal_digits.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the digits are laid out in words for a little-endian machine");

namespace common {

namespace {

using u128 = unsigned __int128;
using u64 = unsigned long long;

constexpr int kQMin = -1074;              // binary exponent of the subnormals
constexpr u64 kCMin = u64{1} << 52;       // significand of a power of two
constexpr int kKMin = -324, kKMax = 292;  // the range of k
constexpr u64 kMask63 = (u64{1} << 63) - 1;

// floor(e log10 2), floor(e log10 2 + log10 3/4), floor(e log2 10), exact over the range
// of the binary and decimal exponents of doubles (and far beyond).
constexpr int floor_log10_pow2(int e) { return static_cast<int>((e * 661971961083LL) >> 41); }
constexpr int floor_log10_three_quarters_pow2(int e) {
    return static_cast<int>((e * 661971961083LL - 274743187321LL) >> 41);
}
constexpr int floor_log2_pow10(int e) { return static_cast<int>((e * 913124641741LL) >> 38); }

// g = floor(10^-k 2^-r) + 1 with r such that 2^125 <= g - 1 < 2^126, as g = hi 2^63 + lo,
// and floor(log2 10^-k), which gives the shift of the significand that goes with it.
struct Image {
    u64 hi = 0, lo = 0;
};
struct Images {
    Image at[kKMax - kKMin + 1];       // at[k - kKMin]
    short log2[kKMax - kKMin + 1] = {};  // floor(log2 10^-k)
};

// Exact whole numbers of up to 36 32-bit words: 10^325 and 2^1120 fit.
constexpr int kWords = 36;
constexpr int kReciprocalBits = 1120;  // 10^-m is scaled by 2^1120 before it is cut
struct Whole {
    std::uint32_t w[kWords] = {};
};

constexpr void times_ten(Whole& x) {
    u64 carry = 0;
    for (std::uint32_t& word : x.w) {
        const u64 t = u64{word} * 10 + carry;
        word = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
}

constexpr void divide_by_ten(Whole& x) {
    u64 rest = 0;
    for (int i = kWords - 1; i >= 0; --i) {
        const u64 t = (rest << 32) | x.w[i];
        x.w[i] = static_cast<std::uint32_t>(t / 10);
        rest = t % 10;
    }
}

// floor(x 2^-shift) (x 2^-shift for a negative shift), where it is below 2^128.
constexpr u128 scaled_bits(const Whole& x, int shift) {
    u128 r = 0;
    for (int i = 0; i < kWords; ++i) {
        const int at = 32 * i - shift;
        if (at >= 128 || at <= -32) continue;
        r |= at >= 0 ? u128{x.w[i]} << at : u128{x.w[i] >> -at};
    }
    return r;
}

constexpr Image image_of(u128 beta) {
    const u128 g = beta + 1;
    return Image{static_cast<u64>(g >> 63), static_cast<u64>(g) & kMask63};
}

constexpr Images make_images() {
    Images t{};
    Whole power;  // 10^e for e = -k >= 0
    power.w[0] = 1;
    for (int e = 0; e <= -kKMin; ++e) {
        t.at[-e - kKMin] = image_of(scaled_bits(power, floor_log2_pow10(e) - 125));
        t.log2[-e - kKMin] = static_cast<short>(floor_log2_pow10(e));
        times_ten(power);
    }
    Whole reciprocal;  // floor(2^1120 10^-m) for m = k > 0: dividing the floor by ten keeps it exact
    reciprocal.w[kReciprocalBits / 32] = 1;
    for (int m = 1; m <= kKMax; ++m) {
        divide_by_ten(reciprocal);
        t.at[m - kKMin] = image_of(scaled_bits(reciprocal, kReciprocalBits + floor_log2_pow10(-m) - 125));
        t.log2[m - kKMin] = static_cast<short>(floor_log2_pow10(-m));
    }
    return t;
}

constexpr Images kImages = make_images();
static_assert(kImages.at[0 - kKMin].hi == u64{1} << 62 && kImages.at[0 - kKMin].lo == 1, "10^0 is 2^125 exactly");
static_assert(kImages.at[1 - kKMin].hi >> 62 == 1 && kImages.at[kKMax - kKMin].hi >> 62 == 1 &&
                  kImages.at[0].hi >> 62 == 1,
              "every image has 126 bits");

// g cp 2^-127 rounded to odd: its floor, with the lowest bit set when it is not whole.
// The lowest bits of g.lo cp are left out, which the method allows for.
inline u64 round_to_odd(const Image& g, u64 cp) {
    const u64 x1 = static_cast<u64>((u128{g.lo} * cp) >> 64);
    const u128 y = u128{g.hi} * cp;
    const u64 z = (static_cast<u64>(y) >> 1) + x1;
    const u64 floor = static_cast<u64>(y >> 64) + (z >> 63);
    return floor | ((z & kMask63) != 0);
}

// A decimal of exactly 17 digits, 10^16 <= digits < 10^17 (trailing zeros allowed), and
// the exponent of its first digit: digits 10^(first - 16).
struct Decimal {
    u64 digits;
    int first;
};

constexpr u64 kSeventeen = 10000000000000000;  // 10^16, the least 17-digit number

// Step 2 for v = c 2^q > 0. Scaled by 4 / 10^k, the interval is [vbl, vbr] around vb.
[[gnu::always_inline]] inline Decimal shortest_decimal(u64 c, int q) {
    const u64 out = c & 1;  // the ends are outside for an odd significand
    const u64 cb = c << 2;
    int k;
    u64 cbl;
    if (c != kCMin || q == kQMin) {
        cbl = cb - 2;
        k = floor_log10_pow2(q);
    } else {  // a power of two: the double below is nearer by half
        cbl = cb - 1;
        k = floor_log10_three_quarters_pow2(q);
    }
    const int h = q + kImages.log2[k - kKMin] + 2;
    const Image& g = kImages.at[k - kKMin];
    const u64 vb = round_to_odd(g, cb << h);
    const u64 vbl = round_to_odd(g, cbl << h) + out;  // with out, "<=" below is "<" for an odd c
    const u64 vbr = round_to_odd(g, (cb + 2) << h) - out;

    const u64 s = vb >> 2;  // floor(v 10^-k)
    const u64 sp10 = s / 10 * 10;
    const u64 tp10 = sp10 + 10;
    const bool sp10_in = vbl <= sp10 << 2;
    const bool tp10_in = (tp10 << 2) <= vbr;
    const u64 t = s + 1;
    const bool s_in = vbl <= s << 2;
    const bool t_in = (t << 2) <= vbr;
    const u64 twice_mid = (s + t) << 1;  // the point halfway between s and t, times 4
    const bool s_nearer = (vb < twice_mid) | ((vb == twice_mid) & ((s & 1) == 0));
    // One multiple of ten in the interval; else one of s and t; else the nearer of them.
    const u64 ten_of_it = sp10 + (sp10_in ? 0 : 10);
    const unsigned only_one = s_in ^ t_in;
    const u64 one_of_two = s + ((only_one & !s_in) | (!only_one & !s_nearer));
    const u64 which = u64{0} - u64{sp10_in != tp10_in};
    const u64 d = (ten_of_it & which) | (one_of_two & ~which);
    if (c < kCMin) {  // a subnormal: any number of digits
        const int n = digit_count(d);
        return {d * kPow10u[17 - n], k + n - 1};
    }
    // A normal value has 16 or 17 digits here: v 10^-k lies in [c, 10 c).
    const bool short_one = d < kSeventeen;
    return {short_one ? d * 10 : d, k + (short_one ? 15 : 16)};
}

// Eight digits of x < 10^8 as text, the first in the lowest byte: each pair of digits is
// the fraction of x / 10^(8 - 2j) times 100, from x times a fixed-point image of 10^-6
// (48 fraction bits, rounded up: no digit of any x feels it), of 10^-4 or of 10^-2 (the
// whole part wrapping past 64 bits unseen).
inline u64 eight_digits(std::uint32_t x) {
    constexpr u64 kMask48 = (u64{1} << 48) - 1;
    constexpr u64 kTenToMinus6 = 281474977;  // ceil(2^48 / 10^6)
    const u64 y6 = x * kTenToMinus6, y4 = x * (kTenToMinus6 * 100), y2 = x * (kTenToMinus6 * 10000);
    const u64 pairs[4] = {y6 >> 48, ((y6 & kMask48) * 100) >> 48, ((y4 & kMask48) * 100) >> 48,
                          ((y2 & kMask48) * 100) >> 48};
    u64 text = 0;
    for (int j = 0; j < 4; ++j) {
        std::uint16_t two;
        std::memcpy(&two, kDigitPairs + 2 * pairs[j], 2);
        text |= u64{two} << (16 * j);
    }
    return text;
}

// The digits as text: the first, and the next 16 in two words of eight, the first digit
// in the lowest byte (as they lie in memory).
struct DigitText {
    char first;
    u64 middle, last;

    explicit DigitText(u64 d) {
        const u64 high = d / 100000000;  // the first nine digits
        const std::uint32_t lead = static_cast<std::uint32_t>(high) / 100000000;
        first = static_cast<char>('0' + lead);
        middle = eight_digits(static_cast<std::uint32_t>(high) - lead * 100000000);
        last = eight_digits(static_cast<std::uint32_t>(d - high * 100000000));
    }
    // The 17 digits at p.
    void put(char* p) const {
        *p = first;
        std::memcpy(p + 1, &middle, 8);
        std::memcpy(p + 9, &last, 8);
    }
    // The digits at p, with a point after the first `i` (i <= 7): the first eight
    // characters are made in a register, over the digits put one place to the right.
    void put_pointed(char* p, int i) const {
        put(p + 1);
        const u64 head = static_cast<unsigned char>(first) | (middle << 8);  // digits 1 to 8
        const u64 keep = (u64{1} << (8 * i)) - 1;
        const u64 text = (head & keep) | (u64{'.'} << (8 * i)) | ((head << 8) & ~(keep | (keep + 1) * 0xFF));
        std::memcpy(p, &text, 8);
    }
    // The significant digits: 17 less the trailing zeros.
    int significant() const {
        constexpr u64 kZeros = 0x3030303030303030;  // "00000000"
        const u64 last_x = last ^ kZeros, middle_x = middle ^ kZeros;
        const int last_zeros = last_x ? __builtin_clzll(last_x) >> 3 : 8;
        const int middle_zeros = middle_x ? __builtin_clzll(middle_x) >> 3 : 8;
        return 17 - last_zeros - (last_zeros == 8 ? middle_zeros : 0);
    }
};

// The characters of the scientific form of n digits with exponent x.
inline int scientific_length(int n, int x) { return n + (n > 1 ? 1 : 0) + (x <= -100 || x >= 100 ? 5 : 4); }

// A number of at least 10^7 in fixed form at p: n digits with the point after x + 1 of
// them, or a whole number with all its digits, c 2^q exact from 2^53 on (q > 0, the value
// below 10^22), where they need not end in the zeros of the shortest.
[[gnu::noinline]] char* put_large_fixed(char* p, const DigitText& text, int n, int x, u64 c, int q,
                                        WholeNumber whole) {
    if (x < n - 1) {
        text.put(p + 1);
        std::memmove(p, p + 1, static_cast<std::size_t>(x + 1));
        p[x + 1] = '.';
        return p + n + 1;
    }
    char* end = p + x + 1;
    if (q <= 0) {  // below 2^53, x <= 15: the zeros after the digits are the text's own
        text.put(p);
    } else {
        const u128 w = u128{c} << q;
        const u64 high = static_cast<u64>(w / kSeventeen);
        u64 low = static_cast<u64>(w % kSeventeen);
        char* const at = low_digits_before(end, low, high ? 16 : x + 1);
        if (high) digits_before(at, high);
    }
    if (whole == WholeNumber::pointed) {
        std::memcpy(end, ".0", 2);
        end += 2;
    }
    return end;
}

// Step 3: d at p; c 2^q is the value. Fixed form for a first digit from 10^-4 to 10^6,
// but for a single digit at the ends of that range; otherwise scientific, but for a
// larger number with a fraction or a whole number with digits enough.
[[gnu::always_inline]] inline char* put_text(char* p, Decimal d, u64 c, int q, WholeNumber whole) {
    const DigitText text(d.digits);
    const int n = text.significant();
    const int x = d.first;
    if (x >= -4 && x <= 6 && !(n == 1 && (x == -4 || x >= 5))) {
        if (x >= 0) {  // the point after x + 1 digits, unless they are all (with a zero after it)
            text.put_pointed(p, x + 1);
            return p + (x + 1 < n ? n + 1 : x + 1 + (whole == WholeNumber::pointed ? 2 : 0));
        }
        constexpr u64 kLead = 0x3030303030302E30;  // "0.000000"
        std::memcpy(p, &kLead, 8);
        text.put(p + 1 - x);
        return p + 1 - x + n;
    }
    if (x >= 7 && (x < n - 1 || x + 1 <= scientific_length(n, x))) return put_large_fixed(p, text, n, x, c, q, whole);
    text.put_pointed(p, 1);
    p += n > 1 ? n + 1 : 1;
    *p++ = 'e';
    *p++ = x < 0 ? '-' : '+';
    const int ax = x < 0 ? -x : x;
    if (ax >= 100) {
        *p++ = static_cast<char>('0' + ax / 100);
        std::memcpy(p, kDigitPairs + 2 * (ax % 100), 2);
    } else {
        std::memcpy(p, kDigitPairs + 2 * ax, 2);
    }
    return p + 2;
}

}  // namespace

char* shortest_text(char* p, double value, WholeNumber whole) {
    u64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    const u64 fraction = bits & (kCMin - 1);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    if (biased == 0x7FF) return std::to_chars(p, p + kShortestRoom, value).ptr;  // inf, nan
    *p = '-';
    p += bits >> 63;
    if (biased == 0) {
        if (fraction == 0) {
            std::memcpy(p, "0.0", 4);
            return p + (whole == WholeNumber::pointed ? 3 : 1);
        }
        return put_text(p, shortest_decimal(fraction, kQMin), fraction, kQMin, whole);
    }
    const u64 c = fraction | kCMin;
    const int q = biased - 1075;
    return put_text(p, shortest_decimal(c, q), c, q, whole);
}

}  // namespace common
