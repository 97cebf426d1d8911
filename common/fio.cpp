// Fixed-column formatted I/O: layout parsing, formatted writing and reading.
//
// Outline:
//  1. Parsing turns a layout text into a flat list of steps: repeat counts on descriptors
//     and groups are expanded, and the start of the last top-level group is remembered
//     as the reversion point.
//  2. Writing walks the steps: control steps (literals, X, T, /, P) act on the record
//     being built, each item consumes the next data step, the end of the list delivers
//     the record and, while items remain, restarts at the reversion point.
//  3. Reading walks the same steps over input lines, taking each field from exactly its
//     columns.
#include "common/fio.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <unordered_map>

namespace fio {

namespace {

// Compiles a layout text into steps and uses them to lay out records or to cut input lines into
// fields. Writer and Reader each hold a step index, a column position and a scale factor; an item
// first runs the control steps before it, then takes one data step. Numbers are edited by routines
// that fill exactly the field's width, with asterisks when the value does not fit. A layout that
// is malformed or does not suit its items throws through layout_fault(), whereas bad or missing
// input is kept in the Reader's status, which blocks later reads. end() runs the trailing
// controls, and the destructors call it when needed.
[[noreturn]] void layout_fault(const std::string& text, const char* what) {
    throw std::logic_error(std::string("layout ") + text + ": " + what);
}

// ---------------------------------------------------------------- parsing

struct Node {
    bool group = false;
    int repeat = 1;
    Step step{Step::Lit};
    std::vector<Node> children;
};

// Recursive descent over the layout text, with i_ as the one shared position. Literal characters
// are appended to the caller's string and nodes keep only an offset and a length, which stay right
// when that string grows.
class Parser {
public:
    Parser(std::string_view text, std::string& literals) : s_(text), lits_(literals) {}

    std::vector<Node> parse() {
        skip_blanks();
        if (!eat('(')) fail("must start with '('");
        std::vector<Node> nodes = list();
        skip_blanks();
        if (i_ != s_.size()) fail("text after the closing ')'");
        return nodes;
    }

private:
    // Called with the opening parenthesis already consumed, and consumes the matching closing one.
    // Separators are merely skipped, so commas are optional, as in "(1X I3)".
    std::vector<Node> list() {
        std::vector<Node> out;
        for (;;) {
            skip_blanks();
            if (i_ >= s_.size()) fail("missing ')'");
            char ch = s_[i_];
            if (ch == ')') {
                ++i_;
                return out;
            }
            if (ch == ',' || ch == ':') {
                ++i_;
                continue;
            }
            item(out);
        }
    }

    // Parses one element, starting with its optional sign and count. The count means different
    // things by letter: a repeat for most, a distance for X, a text length for H and the factor
    // itself for P.
    void item(std::vector<Node>& out) {
        char ch = s_[i_];
        if (ch == '\'' || ch == '"') {
            out.push_back(literal(ch));
            return;
        }
        if (ch == '/') {
            ++i_;
            out.push_back(simple(Step::Slash));
            return;
        }
        bool negative = false;
        if (ch == '-' || ch == '+') {
            negative = ch == '-';
            ++i_;
            skip_blanks();
        }
        // Minus one stands for "no number written", which must stay distinct from a written zero.
        int n = -1;
        if (i_ < s_.size() && is_digit(s_[i_])) n = number();
        skip_blanks();
        if (i_ >= s_.size()) fail("unexpected end");
        ch = upper(s_[i_]);
        if (ch == 'P') {
            if (n < 0) fail("scale factor without a number");
            ++i_;
            Node nd = simple(Step::Scale);
            // Stored as a step of its own, so "1P3E12.4" gives a scale step followed by three E
            // steps, and the factor stays in force until another P changes it.
            nd.step.d = static_cast<std::int16_t>(negative ? -n : n);
            out.push_back(nd);
            return;
        }
        if (negative) fail("sign outside a scale factor");
        if (ch == '(') {
            ++i_;
            Node g;
            g.group = true;
            g.repeat = n < 0 ? 1 : n;
            // Recursion through list() handles groups nested to any depth.
            g.children = list();
            out.push_back(std::move(g));
            return;
        }
        if (ch == '/') {
            ++i_;
            Node nd = simple(Step::Slash);
            nd.repeat = n < 0 ? 1 : n;
            out.push_back(nd);
            return;
        }
        if (ch == 'X') {
            ++i_;
            Node nd = simple(Step::X);
            nd.step.w = static_cast<std::int16_t>(n < 0 ? 1 : n);
            out.push_back(nd);
            return;
        }
        if (ch == 'H') {
            if (n <= 0) fail("Hollerith without a count");
            ++i_;
            // The count must be covered by the remaining text, for the characters are taken
            // blindly: in "5HA,B)C" the comma and the parenthesis belong to the literal.
            if (i_ + n > s_.size()) fail("Hollerith text runs past the end");
            out.push_back(literal_text(s_.substr(i_, n)));
            i_ += n;
            return;
        }
        if (ch == 'T') {
            if (n >= 0) fail("repeat count on T");
            ++i_;
            Step::Kind k = Step::T;
            // The second letter decides between an absolute column and a move to the left or right
            // by that many columns.
            if (i_ < s_.size() && upper(s_[i_]) == 'L') k = Step::TL, ++i_;
            else if (i_ < s_.size() && upper(s_[i_]) == 'R') k = Step::TR, ++i_;
            skip_blanks();
            if (i_ >= s_.size() || !is_digit(s_[i_])) fail("T without a column");
            Node nd = simple(k);
            nd.step.w = static_cast<std::int16_t>(number());
            out.push_back(nd);
            return;
        }
        Node nd;
        nd.repeat = n < 0 ? 1 : n;
        ++i_;
        switch (ch) {
            case 'I':
                nd.step.kind = Step::I;
                nd.step.w = static_cast<std::int16_t>(required_number("I without a width"));
                break;
            case 'A':
                nd.step.kind = Step::A;
                skip_blanks();
                // Width zero marks an A without a width; the item then sets the width.
                nd.step.w = static_cast<std::int16_t>(
                    (i_ < s_.size() && is_digit(s_[i_])) ? number() : 0);
                break;
            case 'F':
            case 'E':
            case 'D':
                nd.step.kind = ch == 'F' ? Step::F : ch == 'E' ? Step::E : Step::D;
                nd.step.w = static_cast<std::int16_t>(required_number("real without a width"));
                skip_blanks();
                if (!eat('.')) fail("real without decimals");
                nd.step.d = static_cast<std::int16_t>(required_number("real without decimals"));
                break;
            default:
                fail("unknown edit descriptor");
        }
        // Numeric fields need at least one column; only A gives zero a meaning.
        if (nd.step.w == 0 && nd.step.kind != Step::A) fail("zero width");
        out.push_back(nd);
    }

    Node literal(char quote) {
        ++i_;
        std::string text;
        for (;;) {
            if (i_ >= s_.size()) fail("unterminated literal");
            char ch = s_[i_++];
            if (ch == quote) {
                // A doubled quote stands for one quote character, so 'DON''T' yields DON'T.
                if (i_ < s_.size() && s_[i_] == quote) {
                    text.push_back(quote);
                    ++i_;
                    continue;
                }
                break;
            }
            text.push_back(ch);
        }
        return literal_text(text);
    }

    Node literal_text(std::string_view text) {
        Node nd = simple(Step::Lit);
        nd.step.lit = static_cast<std::uint32_t>(lits_.size());
        nd.step.len = static_cast<std::uint32_t>(text.size());
        lits_.append(text);
        return nd;
    }

    static Node simple(Step::Kind k) {
        Node nd;
        nd.step.kind = k;
        return nd;
    }
    static bool is_digit(char c) { return c >= '0' && c <= '9'; }
    static char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
    void skip_blanks() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
    }
    bool eat(char c) {
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    int number() {
        int v = 0;
        while (i_ < s_.size() && is_digit(s_[i_])) {
            v = v * 10 + (s_[i_] - '0');
            // The cap keeps the casts to a 16-bit width exact, and checking after each digit keeps
            // v from overflowing.
            if (v > 30000) fail("number too large");
            ++i_;
        }
        return v;
    }
    int required_number(const char* what) {
        skip_blanks();
        if (i_ >= s_.size() || !is_digit(s_[i_])) fail(what);
        return number();
    }
    [[noreturn]] void fail(const char* what) { layout_fault(std::string(s_), what); }

    std::string_view s_;
    std::string& lits_;
    std::size_t i_ = 0;
};

// Writes the nodes out in order, repeating each in place: 2(I3,X) becomes I3, X, I3, X. Writer and
// Reader therefore need no loop counters or group stack.
void expand(const std::vector<Node>& nodes, std::vector<Step>& out) {
    for (const Node& n : nodes)
        for (int r = 0; r < n.repeat; ++r) {
            if (n.group) expand(n.children, out);
            else out.push_back(n.step);
        }
}

// ---------------------------------------------------------------- number editing

constexpr std::size_t kNumBuf = 400;

// Writes `w` asterisks.
std::string_view stars(char* buf, int w) {
    std::memset(buf, '*', static_cast<std::size_t>(w));
    return {buf, static_cast<std::size_t>(w)};
}

// Right-justifies text made of the pieces [sign][body] into w columns, or asterisks.
std::string_view justify(char* out, int w, bool negative, std::string_view body) {
    const std::size_t need = body.size() + (negative ? 1 : 0);
    if (need > static_cast<std::size_t>(w)) return stars(out, w);
    std::size_t pad = static_cast<std::size_t>(w) - need;
    std::memset(out, ' ', pad);
    if (negative) out[pad++] = '-';
    std::memcpy(out + pad, body.data(), body.size());
    return {out, static_cast<std::size_t>(w)};
}


// Exactly rounded decimal digits of non-negative finite values, as std::to_chars gives
// them, with a fast path: the value is scaled by an exact power of ten in one rounded
// operation and rounded to an integer, which is the correctly rounded result unless the
// scaled value lies within its own rounding error of a half; those few values, and all
// that are too large or too small for the fast path, go to std::to_chars.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr double kFastLimit = 4503599627370496.0;  // 2^52: below it a double has a fraction bit

// Rounds `scaled` (an inexact image of the exact product) to an integer when the result is
// certain.
bool certain_round(double scaled, unsigned long long& r) {
    // Written as a negated range test so that NaN fails it too.
    if (!(scaled >= 0.0 && scaled < kFastLimit)) return false;
    const unsigned long long whole = static_cast<unsigned long long>(scaled);  // exact floor
    const double frac = scaled - static_cast<double>(whole);
    // One multiplication or division errs by about 1.1e-16 of the value at most, and the margin is
    // some four times that. 12.345 with two places scales to about 1234.5, which lies within the
    // margin and is therefore left to to_chars.
    if (std::fabs(frac - 0.5) <= scaled * 4.5e-16 + 1e-300) return false;
    r = whole + (frac > 0.5 ? 1u : 0u);
    return true;
}

// Decimal digits of r into out (no terminator); returns the count.
std::size_t put_digits(char* out, unsigned long long r) {
    char tmp[24];
    std::size_t n = 0;
    do {
        tmp[n++] = static_cast<char>('0' + r % 10);
        r /= 10;
    } while (r != 0);
    for (std::size_t i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
    return n;
}

}  // namespace

namespace detail {

// `a` with `places` decimals: "<int>.<places digits>" (no point when places = 0).
std::size_t fixed_text(char* out, std::size_t cap, double a, int places) {
    unsigned long long r;
    // Powers of ten up to 1e22 are exact doubles, so the product carries a single rounding; more
    // places than that would break the reasoning of certain_round().
    if (places >= 0 && places <= 22 && certain_round(a * kPow10[places], r)) {
        char dig[24];
        std::size_t n = put_digits(dig, r);
        const std::size_t p = static_cast<std::size_t>(places);
        std::size_t len = 0;
        // Too few digits for an integer part, so zeros fill the gap: 0.05 with three places gives
        // r = 50, two digits, and the text "0.050".
        if (n <= p) {  // integer part 0
            out[len++] = '0';
            if (p > 0) out[len++] = '.';
            std::memset(out + len, '0', p - n);
            len += p - n;
            std::memcpy(out + len, dig, n);
            return len + n;
        }
        // The last p digits are the decimals: 12.34 with one place gives r = 123, split into "12"
        // and "3".
        std::memcpy(out, dig, n - p);
        len = n - p;
        if (p > 0) {
            out[len++] = '.';
            std::memcpy(out + len, dig + n - p, p);
            len += p;
        }
        return len;
    }
    auto res = std::to_chars(out, out + cap, a, std::chars_format::fixed, places);
    return res.ec == std::errc() ? static_cast<std::size_t>(res.ptr - out) : 0;
}

// `a` > 0 to `nsig` significant digits: the digits and the decimal exponent e10 of the
// first one (a = d1.d2d3... * 10^e10). Returns the digit count, 0 when it cannot.
std::size_t scientific_digits(char* out, std::size_t cap, double a, int nsig, int& e10) {
    // Up to 15 digits the rounded integer stays at or below 1e15, well under the limit of
    // certain_round().
    if (nsig >= 1 && nsig <= 15) {
        int e2 = 0;
        std::frexp(a, &e2);
        // frexp puts a at or above 2^(e2-1), so this logarithm of the lower bound can fall short
        // of the true exponent. For 12, e2 is 4 and the estimate is 0 instead of 1.
        int e = static_cast<int>(std::floor((e2 - 1) * 0.30102999566398120));
        // A second attempt uses the corrected exponent. For 12 with three digits, the first scales
        // to 1200, above 1000, so e becomes 1; the second scales to 120 and yields "120".
        for (int attempt = 0; attempt < 2; ++attempt) {
            const int shift = nsig - 1 - e;  // scale by 10^shift
            double scaled;
            // Scaling down divides by an exact power rather than multiplying by an inexact
            // negative one, so only one rounding occurs.
            if (shift >= 0 && shift <= 22) scaled = a * kPow10[shift];
            else if (shift < 0 && shift >= -22) scaled = a / kPow10[-shift];
            else break;
            unsigned long long r;
            if (!certain_round(scaled, r)) break;
            const unsigned long long lo = static_cast<unsigned long long>(kPow10[nsig - 1]);
            const unsigned long long hi = static_cast<unsigned long long>(kPow10[nsig]);
            if (r < lo) {  // the estimate of the exponent was one too high
                --e;
                continue;
            }
            // Equality needs the second test: a scaled value already at or above hi means a wrong
            // exponent, while one below hi reached it only by rounding.
            if (r > hi || (r == hi && scaled >= static_cast<double>(hi))) {  // one too low
                ++e;
                continue;
            }
            // For 9.996 with three digits, 999.6 rounds to 1000; the digits become "100" with
            // exponent 1, that is 10.0.
            if (r == hi) {  // rounded up to the next power of ten
                r = lo;
                ++e;
            }
            e10 = e;
            return put_digits(out, r);
        }
    }
    // The general path handles every value the fast one declines, by reading the digits and the
    // exponent back from the text of to_chars.
    char tmp[kNumBuf];
    auto res = std::to_chars(tmp, tmp + sizeof tmp, a, std::chars_format::scientific, nsig - 1);
    if (res.ec != std::errc()) return 0;
    const char* epos = static_cast<const char*>(std::memchr(tmp, 'e', static_cast<std::size_t>(res.ptr - tmp)));
    std::size_t nd = 0;
    for (const char* q = tmp; q < epos && nd < cap; ++q)
        if (*q != '.') out[nd++] = *q;
    // from_chars takes a minus sign but no plus sign, so a plus is stepped over.
    std::from_chars(epos + (epos[1] == '+' ? 2 : 1), res.ptr, e10);
    return nd;
}

}  // namespace detail

namespace {

// The long word is used only when it fits together with its sign; a NaN is shown without a sign.
std::string_view edit_nonfinite(char* out, int w, double v) {
    if (std::isnan(v)) return justify(out, w, false, "NaN");
    bool neg = v < 0;
    if (w >= 8 + (neg ? 1 : 0)) return justify(out, w, neg, "Infinity");
    return justify(out, w, neg, "Inf");
}

std::string_view edit_i(char* out, int w, long long v) {
    char tmp[32];
    // Negating in unsigned arithmetic also gives the right magnitude for the most negative value,
    // which has no positive counterpart in long long.
    auto r = std::to_chars(tmp, tmp + sizeof tmp, v < 0 ? -static_cast<unsigned long long>(v)
                                                      : static_cast<unsigned long long>(v));
    return justify(out, w, v < 0, std::string_view(tmp, static_cast<std::size_t>(r.ptr - tmp)));
}

// With scale factor k the field shows v times 10^k to d decimals. A positive k is applied to the
// decimal text, so the value is rounded just once; a negative k is multiplied in beforehand.
std::string_view edit_f(char* out, int w, int d, int k, double v) {
    if (!std::isfinite(v)) return edit_nonfinite(out, w, v);
    // signbit also reports negative zero, so a minus sign appears even when the digits are all
    // zeros.
    const bool neg = std::signbit(v);
    double a = std::fabs(v);
    char tmp[kNumBuf];
    int places = d;
    // The k extra places become integer digits once the point moves. For 0.1234 with d = 1 and k =
    // 2, three places give "0.123", and moving the point gives "12.3".
    if (k > 0) places = d + k;
    else if (k < 0) a *= std::pow(10.0, k);
    // Two characters are held back, which covers the point that may be appended below.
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
        // Zeros brought to the front by the move are dropped, but one digit is always left before
        // the point.
        digits.erase(0, nz);
        std::string s = digits;
        if (d > 0) s += "." + frac;
        len = s.size();
        std::memcpy(tmp, s.data(), len);
    }
    if (d == 0) tmp[len++] = '.';  // the point is always written
    std::string_view body(tmp, len);
    const std::size_t need = len + (neg ? 1 : 0);
    // Only a field one or more columns too narrow loses the zero: 0.25 in F3.2 becomes ".25",
    // while F4.2 keeps "0.25".
    if (need > static_cast<std::size_t>(w) && body.size() > 1 && body[0] == '0' && body[1] == '.')
        body.remove_prefix(1);  // the leading zero is optional
    return justify(out, w, neg, body);
}

// The factor k sets how many digits stand before the point, and the exponent makes up for it. For
// 1234.56 with d = 3, k = 1 gives 1.235E+03, k = 0 gives 0.123E+04 and k = -1 gives 0.012E+05.
std::string_view edit_e(char* out, int w, int d, int k, char letter, double v) {
    if (!std::isfinite(v)) return edit_nonfinite(out, w, v);
    const bool neg = std::signbit(v);
    const double a = std::fabs(v);
    const int nsig = k > 0 ? d + 1 : d + k;  // significant digits
    // Beyond these limits no digit would remain, the point would fall outside the digits, or the
    // local buffers could be too small.
    if (nsig <= 0 || k > d + 1 || nsig > 300) return stars(out, w);
    char digits[kNumBuf];
    std::size_t nd = 0;
    int e10 = 0;  // value = d1.d2d3... * 10^e10
    // Zero has no first significant digit to search for, so its digits are set directly and its
    // exponent is forced to zero below.
    if (a == 0.0) {
        nd = static_cast<std::size_t>(nsig);
        std::memset(digits, '0', nd);
    } else {
        nd = detail::scientific_digits(digits, sizeof digits, a, nsig, e10);
        if (nd == 0) return stars(out, w);
    }
    char body[kNumBuf + 16];
    std::size_t nb = 0;
    int exponent;
    if (k > 0) {
        const std::size_t kk = static_cast<std::size_t>(k);
        // Safe to split here because k is at most d + 1, the number of digits available.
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
    // With k at or below zero the body starts with "0.", and that zero may be dropped to gain a
    // column. With a positive k the first character is a significant digit and must stay.
    if (bv.size() + (neg ? 1 : 0) > static_cast<std::size_t>(w) && k <= 0) bv.remove_prefix(1);
    return justify(out, w, neg, bv);
}

}  // namespace

// ---------------------------------------------------------------- Format and cache

Format::Format(std::string_view text) : text_(text) {
    Parser p(text, literals_);
    std::vector<Node> nodes = p.parse();
    // The reversion point is the start of the last top-level group, counting what the
    // nodes before it expand to.
    std::size_t last_group = nodes.size();
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].group) last_group = i;
    if (last_group < nodes.size()) {
        // Expanding only what comes before the group turns a node index into a step index. In
        // "(F5.1,2(I3,X),A2)" the head gives one step, so reversion starts at step 1, the first
        // I3, and repeats the whole group with its count and the A2 after it.
        std::vector<Node> head(nodes.begin(), nodes.begin() + static_cast<long>(last_group));
        std::vector<Step> tmp;
        expand(head, tmp);
        reversion_ = tmp.size();
    }
    expand(nodes, steps_);
    // Remembered so that an item given to a layout without data fields is reported instead of
    // looping for ever.
    for (const Step& s : steps_)
        if (s.is_data()) has_data_ = true;
}

// The returned reference stays usable because entries are never removed and each Format lives in
// its own allocation. A text that fails to parse throws before it is stored.
const Format& layout(std::string_view text) {
    static std::unordered_map<std::string, std::unique_ptr<Format>> cache;
    auto it = cache.find(std::string(text));
    if (it != cache.end()) return *it->second;
    auto f = std::make_unique<Format>(text);
    const Format& ref = *f;
    cache.emplace(std::string(text), std::move(f));
    return ref;
}

std::string StringSink::joined(std::string_view sep) const {
    std::string r;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i) r += sep;
        r += records[i];
    }
    return r;
}

// ---------------------------------------------------------------- Writer

namespace {

// Record buffers of the statements in progress on this thread, kept with their capacity
// so that a statement allocates nothing once the program has warmed up.
struct RecordPool {
    std::vector<std::unique_ptr<std::string>> buffers;
    std::size_t in_use = 0;
};
thread_local RecordPool record_pool;

// The buffers keep their size; a Writer tracks the length of its record itself.
std::string& take_record_buffer() {
    // A Writer started while another is alive gets the next buffer, so nested statements do not
    // overwrite each other's records.
    RecordPool& p = record_pool;
    if (p.in_use == p.buffers.size()) p.buffers.push_back(std::make_unique<std::string>(256, ' '));
    return *p.buffers[p.in_use++];
}

}  // namespace

Writer::Writer(RecordSink& sink, const Format& format)
    : sink_(sink), f_(format), rec_(take_record_buffer()) {}

Writer::~Writer() {
    if (!ended_) end();
    // Gives back the top buffer, which is the right one as long as Writers on a thread end in the
    // reverse order of their creation.
    --record_pool.in_use;
}

// Stops in front of a data step without consuming it. With stop_at_end the end of the list is a
// normal finish; otherwise an item is waiting and the list must be entered again.
void Writer::run_controls(bool stop_at_end) {
    bool reverted = false;
    const auto& st = f_.steps();
    for (;;) {
        if (pc_ == st.size()) {
            if (stop_at_end) return;
            // Reaching the end twice in one call means the repeated part holds no data step and
            // could never take the item.
            if (!f_.has_data() || reverted) layout_fault(f_.text(), "items left but no data field");
            emit();
            // With "(I3,(F5.1))" and the items 1, 2.5 and 3.5, the first record holds 1 and 2.5;
            // the second starts at the F5.1 and holds 3.5 alone.
            pc_ = f_.reversion();
            reverted = true;
            continue;
        }
        const Step& s = st[pc_];
        if (s.is_data()) return;
        switch (s.kind) {
            case Step::Lit: put_at(f_.literal(s)); break;
            // Moves change only pos_. The record gets longer when something is stored further on,
            // so blanks skipped at its end are not delivered.
            case Step::X: pos_ += static_cast<std::size_t>(s.w); break;
            // Columns count from 1 in the layout and from 0 in pos_.
            case Step::T: pos_ = s.w > 0 ? static_cast<std::size_t>(s.w - 1) : 0; break;
            case Step::TL:
                pos_ = pos_ > static_cast<std::size_t>(s.w) ? pos_ - static_cast<std::size_t>(s.w) : 0;
                break;
            case Step::TR: pos_ += static_cast<std::size_t>(s.w); break;
            case Step::Slash: emit(); break;
            case Step::Scale: scale_ = s.d; break;
            default: break;
        }
        ++pc_;
    }
}

const Step& Writer::next_data() {
    if (ended_) layout_fault(f_.text(), "item after the end of the statement");
    run_controls(false);
    // The index moves past the data step at once, so the next call begins with the controls that
    // follow it.
    return f_.steps()[pc_++];
}

// The length and position restart, but the characters stay in the buffer; columns_at() blanks them
// where they could show through. Two slashes in a row deliver an empty record between them.
void Writer::emit() {
    sink_.put_record(std::string_view(rec_.data(), len_));
    len_ = 0;
    pos_ = 0;
}

// Reserves w columns at pos_ for the caller to fill completely. The pointer holds only until the
// next call, which may enlarge the buffer.
char* Writer::columns_at(std::size_t w) {
    if (pos_ + w > rec_.size()) rec_.resize(std::max(pos_ + w, 2 * rec_.size()), ' ');
    // Old characters from earlier records may lie here. With len_ 3 and pos_ 10, the offsets 3 to
    // 9 are blanked before use.
    if (pos_ > len_) std::memset(&rec_[len_], ' ', pos_ - len_);  // columns skipped over
    char* out = &rec_[pos_];
    pos_ += w;
    // After a move to the left, writing over earlier columns does not shorten the record.
    if (pos_ > len_) len_ = pos_;
    return out;
}

void Writer::put_at(std::string_view text) {
    if (!text.empty()) std::memcpy(columns_at(text.size()), text.data(), text.size());
}


// Numeric fields are edited straight into their columns of the record.
Writer& Writer::operator<<(long long v) {
    const Step& s = next_data();
    const std::size_t w = static_cast<std::size_t>(s.w);
    switch (s.kind) {
        case Step::I: edit_i(columns_at(w), s.w, v); break;
        case Step::F: edit_f(columns_at(w), s.w, s.d, scale_, static_cast<double>(v)); break;
        case Step::E:
        case Step::D:
            edit_e(columns_at(w), s.w, s.d, scale_, s.kind == Step::E ? 'E' : 'D', static_cast<double>(v));
            break;
        default: layout_fault(f_.text(), "integer item for a text field");
    }
    return *this;
}

Writer& Writer::operator<<(double v) {
    const Step& s = next_data();
    const std::size_t w = static_cast<std::size_t>(s.w);
    switch (s.kind) {
        case Step::F: edit_f(columns_at(w), s.w, s.d, scale_, v); break;
        case Step::E: edit_e(columns_at(w), s.w, s.d, scale_, 'E', v); break;
        case Step::D: edit_e(columns_at(w), s.w, s.d, scale_, 'D', v); break;
        default: layout_fault(f_.text(), "real item for a non-real field");
    }
    return *this;
}

Writer& Writer::operator<<(std::string_view t) {
    const Step& s = next_data();
    if (s.kind != Step::A) layout_fault(f_.text(), "text item for a numeric field");
    if (s.w == 0 || static_cast<std::size_t>(s.w) == t.size()) {
        put_at(t);
    } else if (static_cast<std::size_t>(s.w) < t.size()) {
        // Text too long for its field keeps its leftmost characters: "ABCDE" in A3 gives "ABC".
        put_at(t.substr(0, static_cast<std::size_t>(s.w)));
    } else {
        // Text shorter than the field is moved to its right end: "AB" in A5 starts three columns
        // further on.
        pos_ += static_cast<std::size_t>(s.w) - t.size();  // right-justified
        put_at(t);
    }
    return *this;
}

void Writer::end() {
    if (ended_) return;
    // Controls after the last item still act up to the next unused data step, so in "(I3,' M',I3)"
    // with one item the " M" is written.
    run_controls(true);
    // A record is delivered even when nothing was put into it, so a statement without items still
    // produces one.
    emit();
    ended_ = true;
}

// ---------------------------------------------------------------- LineBuffer

void LineBuffer::assign(std::string content) {
    text_ = std::move(content);
    starts_.clear();
    ends_.clear();
    next_ = 0;
    std::size_t p = 0;
    while (p < text_.size()) {
        std::size_t nl = text_.find('\n', p);
        std::size_t e = nl == std::string::npos ? text_.size() : nl;
        std::size_t ee = (e > p && text_[e - 1] == '\r') ? e - 1 : e;
        starts_.push_back(p);
        ends_.push_back(ee);
        if (nl == std::string::npos) break;
        p = nl + 1;
    }
}

// The view points into text_ and becomes stale at the next assign().
bool LineBuffer::next_line(std::string_view& line) {
    if (next_ >= starts_.size()) return false;
    line = this->line(next_++);
    return true;
}

// The index is not checked here; next_line() compares it with the number of lines first.
std::string_view LineBuffer::line(std::size_t i) const {
    return std::string_view(text_.data() + starts_[i], ends_[i] - starts_[i]);
}

// ---------------------------------------------------------------- field conversion

namespace {
bool is_blank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

// Blanks are dropped wherever they stand, so "1 2" reads as 12 and an all-blank field as zero. Any
// other stray character makes the field unreadable.
bool parse_int(std::string_view field, long long& value) {
    char buf[64];
    std::size_t n = 0;
    for (char c : field)
        if (!is_blank(c)) {
            if (n + 1 >= sizeof buf) return false;
            buf[n++] = c;
        }
    value = 0;
    if (n == 0) return true;
    std::size_t i = 0;
    bool neg = false;
    if (buf[0] == '+' || buf[0] == '-') neg = buf[i++] == '-';
    if (i == n) return true;  // a lone sign reads as zero
    long long v = 0;
    for (; i < n; ++i) {
        if (buf[i] < '0' || buf[i] > '9') return false;
        v = v * 10 + (buf[i] - '0');
        if (v > 4000000000000000000LL) return false;
    }
    value = neg ? -v : v;
    return true;
}

// Collects the digits without their point and puts its place into the exponent, so from_chars
// rounds the whole number once. Blanks are ignored as in parse_int().
bool parse_real(std::string_view field, int implied_decimals, int scale, double& value) {
    char buf[kNumBuf];
    std::size_t n = 0;
    for (char c : field)
        if (!is_blank(c)) {
            if (n + 1 >= sizeof buf) return false;
            buf[n++] = c;
        }
    value = 0.0;
    if (n == 0) return true;
    std::size_t i = 0;
    bool neg = false;
    if (buf[i] == '+' || buf[i] == '-') neg = buf[i++] == '-';
    std::string digits;
    int frac_digits = 0;
    bool point = false, any = false;
    for (; i < n; ++i) {
        char c = buf[i];
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
            any = true;
            if (point) ++frac_digits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // No digits at all: a lone sign reads as zero, whereas a lone point or a letter is refused.
    if (!any) return i == n && !point ? true : false;
    long long exponent = 0;
    bool has_exp = false;
    if (i < n) {
        char c = buf[i];
        // The exponent letter may be missing when a sign is present, so "1.5+3" reads as 1500,
        // which is also how edit_e() writes three-digit exponents.
        if (c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q') ++i;
        else if (c != '+' && c != '-') return false;
        has_exp = true;
        bool eneg = false;
        if (i < n && (buf[i] == '+' || buf[i] == '-')) eneg = buf[i++] == '-';
        if (i == n) return false;
        for (; i < n; ++i) {
            if (buf[i] < '0' || buf[i] > '9') return false;
            exponent = exponent * 10 + (buf[i] - '0');
            if (exponent > 100000) return false;
        }
        if (eneg) exponent = -exponent;
    }
    // A written point overrides the implied decimals, and a written exponent switches off the
    // scale factor. With two implied decimals "1234" becomes 1234e-2, or 12.34, while "1.5"
    // becomes 15e-1 whatever the layout says.
    long long e10 = exponent - (point ? frac_digits : implied_decimals) - (has_exp ? 0 : scale);
    std::string text = digits + "e" + std::to_string(e10);
    double v = 0.0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        if (e10 > 0) return false;  // beyond the largest number: unreadable
        v = 0.0;                    // below the smallest: zero
    } else if (r.ec != std::errc()) {
        return false;
    }
    value = neg ? -v : v;
    return true;
}

// Takes just the first value of the line, ending at a blank, tab, comma or slash. A line that is
// blank or begins with a separator after its blanks gives false and leaves value unchanged.
bool read_list_number(std::string_view line, double& value) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != ',' && line[j] != '/')
        ++j;
    if (j == i) return false;
    return parse_real(line.substr(i, j - i), 0, 0, value);
}

// ---------------------------------------------------------------- Reader

Reader::Reader(LineSource& src, const Format& format) : src_(src), f_(format) { fetch(); }

Reader::~Reader() {
    if (!ended_) end();
}

bool Reader::fetch() {
    // Once the status has left ok no more lines are taken, which keeps the source at the place of
    // the trouble.
    if (status_ != ReadStatus::ok) return false;
    std::string_view l;
    if (!src_.next_line(l)) {
        status_ = ReadStatus::end_of_file;
        have_record_ = false;
        return false;
    }
    line_ = l;
    pos_ = 0;
    have_record_ = true;
    ++records_;
    return true;
}

// The input counterpart of Writer::run_controls(): where the Writer delivers a record, this
// fetches a line. A failed fetch does not stop the walk; the field routines test the status
// afterwards.
void Reader::run_controls(bool stop_at_end) {
    bool reverted = false;
    const auto& st = f_.steps();
    for (;;) {
        if (pc_ == st.size()) {
            if (stop_at_end) return;
            if (!f_.has_data() || reverted) layout_fault(f_.text(), "items left but no data field");
            fetch();
            pc_ = f_.reversion();
            reverted = true;
            continue;
        }
        const Step& s = st[pc_];
        if (s.is_data()) return;
        switch (s.kind) {
            case Step::Lit: pos_ += s.len; break;  // a literal on input skips its width
            case Step::X: pos_ += static_cast<std::size_t>(s.w); break;
            case Step::T: pos_ = s.w > 0 ? static_cast<std::size_t>(s.w - 1) : 0; break;
            case Step::TL:
                pos_ = pos_ > static_cast<std::size_t>(s.w) ? pos_ - static_cast<std::size_t>(s.w) : 0;
                break;
            case Step::TR: pos_ += static_cast<std::size_t>(s.w); break;
            case Step::Slash: fetch(); break;
            case Step::Scale: scale_ = s.d; break;
            default: break;
        }
        ++pc_;
    }
}

const Step& Reader::next_data() {
    if (ended_) layout_fault(f_.text(), "item after the end of the statement");
    run_controls(false);
    current_ = &f_.steps()[pc_++];
    return *current_;
}

// The position advances by the full width even past the end of the line, so later fields keep
// their columns. On the line "12" an I5 gets "12" and a following I3 gets nothing, which reads as
// zero.
std::string_view Reader::columns(std::size_t width) {
    std::string_view f;
    if (pos_ < line_.size()) f = line_.substr(pos_, width);
    pos_ += width;
    return f;
}

std::string_view Reader::text_field(std::size_t var_len) {
    const Step& s = next_data();
    if (s.kind != Step::A) layout_fault(f_.text(), "text item for a numeric field");
    if (status_ != ReadStatus::ok) return {};
    std::size_t w = s.w == 0 ? var_len : static_cast<std::size_t>(s.w);
    std::string_view f = columns(w);
    // A field wider than the variable keeps its rightmost characters (missing columns
    // at the end of a short line are blanks).
    if (w > var_len) {
        // The columns to skip come from the nominal width, not from what the line holds. For A10
        // into 4 characters the first 6 columns go; if the line has only 8 of them, 2 characters
        // remain and the rest count as blanks.
        const std::size_t skip = w - var_len;
        f = f.size() > skip ? f.substr(skip) : std::string_view();
    }
    return f;
}

// Fills all n characters of dst, padding with blanks on the right and adding no terminator.
void Reader::assign_text(std::string_view field, char* dst, std::size_t n) {
    const std::size_t k = std::min(n, field.size());
    if (k > 0) std::memcpy(dst, field.data(), k);  // an empty field may have no storage
    std::memset(dst + k, ' ', n - k);
}

bool Reader::numeric_field(double& v, bool integer, double limit) {
    const Step& s = next_data();
    if (s.kind == Step::A) layout_fault(f_.text(), "numeric item for a text field");
    if (status_ != ReadStatus::ok) return false;
    // Noted before columns() moves on, so that the error report names the field's first column.
    const std::size_t col = pos_;
    std::string_view f = columns(static_cast<std::size_t>(s.w));
    bool good;
    if (s.kind == Step::I) {
        long long iv = 0;
        good = parse_int(f, iv);
        v = static_cast<double>(iv);
    } else {
        good = parse_real(f, s.d, scale_, v);
        // A real field read into an integer loses its fraction toward zero: 3.7 becomes 3 and -3.7
        // becomes -3.
        if (integer && good) v = std::trunc(v);
    }
    // The limit is tested before the caller narrows the value, since converting one out of range
    // would be undefined.
    if (good && !(std::fabs(v) <= limit)) good = false;
    if (!good) {
        // The first bad field sets the status, and later items return before touching the error
        // record, so it keeps describing that field.
        status_ = ReadStatus::bad_field;
        error_.line = src_.line_number();
        error_.column = static_cast<int>(col) + 1;
        error_.field = std::string(f);
        v = 0.0;
        return false;
    }
    return true;
}

Reader& Reader::operator>>(int& v) {
    double d = 0;
    if (numeric_field(d, true, std::numeric_limits<int>::max())) v = static_cast<int>(d);
    else if (status_ != ReadStatus::ok) v = 0;
    return *this;
}

Reader& Reader::operator>>(short& v) {
    int i = 0;
    *this >> i;
    v = static_cast<short>(i);
    return *this;
}

Reader& Reader::operator>>(double& v) {
    double d = 0;
    if (numeric_field(d, false, std::numeric_limits<double>::max())) v = d;
    else if (status_ != ReadStatus::ok) v = 0.0;
    return *this;
}

Reader& Reader::operator>>(float& v) {
    double d = 0;
    if (numeric_field(d, false, std::numeric_limits<float>::max())) v = static_cast<float>(d);
    else if (status_ != ReadStatus::ok) v = 0.0f;
    return *this;
}

Reader& Reader::operator>>(char& c) {
    std::string_view f = text_field(1);
    // A column beyond the end of the line reads as a blank. After a failure the variable keeps its
    // old value, unlike the numeric items.
    if (status_ == ReadStatus::ok) c = f.empty() ? ' ' : f[0];
    return *this;
}

Reader& Reader::operator>>(std::string& s) {
    const Step& st = next_data();
    if (st.kind != Step::A) layout_fault(f_.text(), "text item for a numeric field");
    if (status_ != ReadStatus::ok) return *this;
    // Without a width the string takes the rest of the line, or becomes empty when the position is
    // already past it.
    std::size_t w = st.w == 0 ? (pos_ < line_.size() ? line_.size() - pos_ : 0)
                              : static_cast<std::size_t>(st.w);
    std::string_view f = columns(w);
    s.assign(f.data(), f.size());
    // A short line is filled up with blanks, so the string has exactly the width of the field.
    s.resize(w, ' ');
    return *this;
}

ReadStatus Reader::end() {
    if (ended_) return status_;
    // Trailing controls can still fetch: the slash in "(I3,/)" consumes one more line, and the
    // status returned here tells if that line was missing.
    if (status_ == ReadStatus::ok) run_controls(true);
    ended_ = true;
    return status_;
}

}  // namespace fio
