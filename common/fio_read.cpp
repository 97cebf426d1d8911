// The field reader: formatted READ statements over lines, taking each field from exactly
// its columns, and the field conversions of the text-field rules.
//
// Outline:
//  1. Lines come from a LineSource; a file held in memory is a LineBuffer.
//  2. A Reader walks the layout's steps over the lines: controls move the column or read
//     a further line, each item takes the next data field.
//  3. Field conversion: blanks are ignored, a blank field is zero, a real without a point
//     takes the implied decimals, E/D exponents are accepted.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "common/fio.h"
#include "common/fio_detail.h"

namespace fio {

using detail::layout_fault;

namespace {

constexpr std::size_t kNumBuf = 400;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Keeps each line as a pair of offsets into `text_`, so a view from line() is good only until the
// next assign(). A final newline adds no empty line, but an empty line in the middle counts.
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

bool LineBuffer::next_line(std::string_view& line) {
    if (next_ >= starts_.size()) return false;
    line = this->line(next_++);
    return true;
}

std::string_view LineBuffer::line(std::size_t i) const {
    return std::string_view(text_.data() + starts_[i], ends_[i] - starts_[i]);
}

// Blanks are dropped wherever they stand, so "1 2" reads as 12 and a blank field as 0. More than
// 63 other characters, or one that is not a digit after the optional sign, make it return false.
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

// Rewrites the field as all its digits without the point, then 'e' and one combined exponent, so
// that std::from_chars rounds once. "1.25D3" becomes 125e1, which is 1250.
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
    char text[kNumBuf + 32];  // the digits, then "e" and the decimal exponent
    std::size_t nd = 0;
    int frac_digits = 0;
    bool point = false, any = false;
    for (; i < n; ++i) {
        char c = buf[i];
        if (c >= '0' && c <= '9') {
            text[nd++] = c;
            any = true;
            if (point) ++frac_digits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!any) return i == n && !point ? true : false;
    long long exponent = 0;
    bool has_exp = false;
    if (i < n) {
        char c = buf[i];
        // The letter may be missing when a sign starts the exponent: "1.5+3" is 1500. The sign is
        // then left for the step below to read.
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
    // A written point overrides the implied decimals, and a written exponent switches the scale
    // factor off. With two implied decimals "12345" becomes 12345e-2, or 123.45; with scale 2
    // "12.5" becomes 125e-3, or 0.125.
    long long e10 = exponent - (point ? frac_digits : implied_decimals) - (has_exp ? 0 : scale);
    text[nd++] = 'e';
    const char* end = std::to_chars(text + nd, text + sizeof text, e10).ptr;
    double v = 0.0;
    auto r = std::from_chars(text, end, v);
    if (r.ec == std::errc::result_out_of_range) {
        if (e10 > 0) return false;  // beyond the largest number: unreadable
        v = 0.0;                    // below the smallest: zero
    } else if (r.ec != std::errc()) {
        return false;
    }
    value = neg ? -v : v;
    return true;
}

// Reads only the first token of the line, ended by a blank, tab, comma or slash, with no implied
// decimals and no scale. When there is no token it returns false and leaves `value` alone.
bool read_list_number(std::string_view line, double& value) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != ',' && line[j] != '/')
        ++j;
    if (j == i) return false;
    return parse_real(line.substr(i, j - i), 0, 0, value);
}

Reader::Reader(LineSource& src, const Format& format) : src_(src), f_(format) { fetch(); }

// Lets trailing controls, such as a slash, consume their lines even if the caller did not call
// end(). With stop_at_end set, run_controls() returns before it can raise a layout fault.
Reader::~Reader() {
    if (!ended_) end();
}

bool Reader::fetch() {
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

// Stops with `pc_` on the next data step, not past it. When the list runs out and an item is still
// waiting, it reads a new line and goes on from the reversion point; the scale factor stays in
// force. `reverted` catches a repeated part with no data field, which would otherwise loop
// forever.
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
            // Columns count from 1 in the layout and from 0 in `pos_`.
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

// `pos_` moves by the full width even beyond the end of a short line, which keeps later fields in
// their columns. The result may be shorter than `width`, or empty.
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
        // A6 into four characters gives skip = 2: "ABCDEF" yields "CDEF", and a line that ends
        // after "ABC" yields "C".
        const std::size_t skip = w - var_len;
        f = f.size() > skip ? f.substr(skip) : std::string_view();
    }
    return f;
}

void Reader::assign_text(std::string_view field, char* dst, std::size_t n) {
    const std::size_t k = std::min(n, field.size());
    if (k > 0) std::memcpy(dst, field.data(), k);  // an empty field may have no storage
    std::memset(dst + k, ' ', n - k);
}

// The step is taken and its kind checked even after an earlier failure, so a misuse of the layout
// is still thrown. The first bad field sets the status and records where it stood; later items
// then return false without touching the line.
bool Reader::numeric_field(double& v, bool integer, double limit) {
    const Step& s = next_data();
    if (s.kind == Step::A) layout_fault(f_.text(), "numeric item for a text field");
    if (status_ != ReadStatus::ok) return false;
    const std::size_t col = pos_;
    std::string_view f = columns(static_cast<std::size_t>(s.w));
    bool good;
    if (s.kind == Step::I) {
        long long iv = 0;
        good = parse_int(f, iv);
        v = static_cast<double>(iv);
    } else {
        good = parse_real(f, s.d, scale_, v);
        // An F, E or D field may feed an integer item; the fraction is cut off, so 3.7 gives 3.
        if (integer && good) v = std::trunc(v);
    }
    if (good && !(std::fabs(v) <= limit)) good = false;
    if (!good) {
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

// Keeps double precision but accepts only the range of float: 1E39 is a bad field here and a good
// one for the double operator.
Reader& Reader::single(double& v) {
    double d = 0;
    if (numeric_field(d, false, std::numeric_limits<float>::max())) v = d;
    else if (status_ != ReadStatus::ok) v = 0.0;
    return *this;
}

Reader& Reader::operator>>(float& v) {
    double d = 0;
    if (numeric_field(d, false, std::numeric_limits<float>::max())) v = static_cast<float>(d);
    else if (status_ != ReadStatus::ok) v = 0.0f;
    return *this;
}

// A wider field gives its last column, or a blank when the line ends before it. On failure `c`
// keeps its old value, unlike the numeric items, which become 0.
Reader& Reader::operator>>(char& c) {
    std::string_view f = text_field(1);
    if (status_ == ReadStatus::ok) c = f.empty() ? ' ' : f[0];
    return *this;
}

Reader& Reader::operator>>(std::string& s) {
    const Step& st = next_data();
    if (st.kind != Step::A) layout_fault(f_.text(), "text item for a numeric field");
    if (status_ != ReadStatus::ok) return *this;
    // Without a width the string takes the rest of the line; with one it is padded with blanks to
    // that width even on a short line.
    std::size_t w = st.w == 0 ? (pos_ < line_.size() ? line_.size() - pos_ : 0)
                              : static_cast<std::size_t>(st.w);
    std::string_view f = columns(w);
    s.assign(f.data(), f.size());
    s.resize(w, ' ');
    return *this;
}

// Runs the controls left after the last item, up to the next data field or the end of the list, so
// a trailing slash can still turn the status into end_of_file. Later calls only return the status,
// and a further item is a layout fault.
ReadStatus Reader::end() {
    if (ended_) return status_;
    if (status_ == ReadStatus::ok) run_controls(true);
    ended_ = true;
    return status_;
}

}  // namespace fio
