// Fixed-column formatted I/O driven by edit-descriptor layouts.
//
// A layout is written exactly as the record descriptions give it, for example
//   "(' ',I7,2X,A12,2X,1PE10.3,1X,1PE10.3,2X,0PF10.5,2X,F8.5,2X,F9.3)".
// Supported: Iw, Aw, A, Fw.d, Ew.d, Dw.d, the scale factor kP, nX, Tn, TLn, TRn, /,
// quoted literals ('' inside a literal is one quote), repeat counts on descriptors and on
// parenthesised groups, and format reversion: when items remain at the end of the layout,
// a new record starts at the last top-level parenthesised group (or at the start when
// there is none).
//
// Layouts are parsed once, compiled into a write plan and cached (`layout`); callers keep
// the returned reference in a function-local static so that a hot path pays nothing for
// parsing. Number conversion is locale-independent and exact.
//
// The module's parts: fio_layout.cpp (parsing, the plan, the cache), fio_write.cpp (the
// compiled writer), fio_edit.cpp (number editing), fio_read.cpp (the field reader).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"

namespace fio {

// One edit descriptor of a parsed layout (repeat counts and groups are expanded).
struct Step {
    enum Kind : std::uint8_t { Lit, X, T, TL, TR, Slash, Scale, I, A, F, E, D };
    Kind kind;
    std::int16_t w = 0;     // field width (A without width: 0); X/T/TL/TR: count or column
    std::int16_t d = 0;     // decimals (F, E, D); Scale: the factor k
    std::uint32_t lit = 0;  // Lit: offset of the text in Format::literals
    std::uint32_t len = 0;  // Lit: length of the text
    bool is_data() const { return kind >= I; }
};

// The compiled form of a layout for writing: one entry per data field, holding the
// controls that lead to it. Controls made of literals, X and P only ("plain") are kept
// as one fixed text, the X columns written as blanks, so that a writer copies them in
// one piece; other controls (T, TL, TR, /) are run step by step. The entry after the
// last field holds the controls that end the list (its kind is Lit), and the one after
// that the controls from the reversion point to the first field there.
struct PlanEntry {
    Step::Kind kind = Step::Lit;  // I, A, F, E or D; Lit: no field (end of the list)
    std::int16_t w = 0;           // field width (A without width: 0)
    std::int16_t d = 0;           // decimals
    bool plain = true;            // the controls are literals, X and P only
    bool direct = false;          // plain controls before a numeric field: copied whole
    bool sets_scale = false;      // plain controls that set the scale factor ...
    std::int16_t scale = 0;       // ... to this value
    std::uint32_t text = 0;       // plain: offset of the fixed text in Format::plan_text
    std::uint16_t lead = 0;       // plain: length of the text up to its last literal
    std::uint16_t len = 0;        // plain: length with the X columns after the last literal
    std::uint32_t first = 0;      // the controls as steps [first, last) of Format::steps
    std::uint32_t last = 0;
    std::uint32_t next = 0;       // entry of the next field
};

// A parsed layout.
class Format {
public:
    explicit Format(std::string_view text);
    const std::vector<Step>& steps() const { return steps_; }
    std::size_t reversion() const { return reversion_; }
    std::string_view literal(const Step& s) const { return {literals_.data() + s.lit, s.len}; }
    const std::string& text() const { return text_; }
    bool has_data() const { return has_data_; }

    // The write plan: entries 0 .. n-1 for the n data fields in order, entry n for the end
    // of the list, entry n + 1 for the restart at the reversion point.
    const std::vector<PlanEntry>& plan() const { return plan_; }
    const PlanEntry& end_entry() const { return plan_[plan_.size() - 2]; }
    const PlanEntry& reversion_entry() const { return plan_.back(); }
    const char* plan_text(const PlanEntry& e) const { return plan_text_.data() + e.text; }
    // No record of this layout is longer than this (A fields without width aside).
    std::size_t record_room() const { return record_room_; }
    // The records of a layout without data fields, which are the same at every write.
    const std::vector<std::string>& fixed_records() const { return fixed_records_; }
    // A writer copies fixed text in pieces of this many characters: the last piece may
    // read past the text (the plan's text is padded for it) and write past it into the
    // record's spare room, which record buffers therefore add.
    static constexpr std::size_t kCopyPiece = 8;

private:
    void compile();

    std::string text_;
    std::string literals_;
    std::vector<Step> steps_;
    std::size_t reversion_ = 0;
    bool has_data_ = false;
    std::vector<PlanEntry> plan_;
    std::string plan_text_;
    std::size_t record_room_ = 0;
    std::vector<std::string> fixed_records_;
};

// The parsed form of a layout text, parsed on first use and kept for the whole run. Safe
// to call from several threads; the Format itself never changes.
const Format& layout(std::string_view text);

// Receiver of finished output records (one line each, without line terminator).
//
// A sink that keeps its records in a buffer of its own may let a writer build each record
// in place: begin_record gives room for `room` characters at the end of what it holds,
// extend_record more room for the record begun (its characters kept), end_record
// delivers the record of `length` characters. The default (nullptr) has the writer build
// the record in a buffer of its own and deliver it with put_record. One record at a time
// is built in place; a sink asked for a second while one is begun gives nullptr.
class RecordSink {
public:
    virtual ~RecordSink() = default;
    virtual void put_record(std::string_view record) = 0;
    virtual char* begin_record(std::size_t /*room*/) { return nullptr; }
    virtual char* extend_record(std::size_t /*room*/) { return nullptr; }
    virtual void end_record(std::size_t /*length*/) {}
};

// A sink that collects the records in memory (tests, screen capture).
class StringSink : public RecordSink {
public:
    void put_record(std::string_view record) override { records.emplace_back(record); }
    std::string joined(std::string_view sep = "\n") const;
    std::vector<std::string> records;
};

// Keeps the text of the last record it is given: a line made once and used again.
class LastRecordSink : public RecordSink {
public:
    void put_record(std::string_view record) override { text.assign(record); }
    std::string text;
};

// One formatted WRITE: items are streamed in with operator<<; the statement ends (the
// remaining literals are written and the last record is delivered) in end() or in the
// destructor. The record is built in place: the fixed text before each field is copied
// in one piece and each number is edited straight into its columns.
class Writer {
public:
    Writer(RecordSink& sink, const Format& format);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    Writer& operator<<(long long v) {
        put_integer(v);
        return *this;
    }
    Writer& operator<<(int v) { return *this << static_cast<long long>(v); }
    Writer& operator<<(long v) { return *this << static_cast<long long>(v); }
    Writer& operator<<(short v) { return *this << static_cast<long long>(v); }
    Writer& operator<<(double v) {
        put_real(v);
        return *this;
    }
    Writer& operator<<(float v) { return *this << static_cast<double>(v); }
    Writer& operator<<(std::string_view s) {
        put_text(s);
        return *this;
    }
    Writer& operator<<(const char* s) { return *this << std::string_view(s); }
    Writer& operator<<(const std::string& s) { return *this << std::string_view(s); }
    Writer& operator<<(char c) { return *this << std::string_view(&c, 1); }
    template <std::size_t N>
    Writer& operator<<(const common::Text<N>& t) { return *this << t.view(); }

    void end();

private:
    // The items, each into its field (the editing comes last, so that nothing of the
    // writer need be kept across it).
    void put_integer(long long v);
    void put_real(double v);
    void put_text(std::string_view t);
    void put_text_by_steps(std::string_view t);
    void put_integer_by_steps(long long v);
    void put_real_by_steps(double v);
    void edit_integer(char* out, const PlanEntry& e, long long v);
    void edit_real(char* out, const PlanEntry& e, double v);
    bool direct(const PlanEntry& e) const;   // the field's controls can be taken in one copy
    char* direct_field(const PlanEntry& e);  // takes them; the columns of the field
    const PlanEntry& next_field_by_steps();   // runs the controls up to the next field
    void run_controls(const PlanEntry& e, bool field_follows);
    void run_steps(std::size_t first, std::size_t last);
    void begin_record();
    void deliver(bool more);                  // hands over the record; `more` starts the next
    void need_room(std::size_t n);            // room for n more columns from pos_
    void put_at(std::string_view text);
    // The next `width` columns of the record, to fill; columns skipped over become blanks.
    char* columns_at(std::size_t width) {
        if (pos_ > len_) skip_to_pos();
        char* out = rec_ + pos_;
        pos_ += width;
        if (pos_ > len_) len_ = pos_;
        return out;
    }
    void skip_to_pos();

    RecordSink& sink_;
    const Format& f_;
    const PlanEntry* plan_;      // the plan's entries
    const PlanEntry* next_;      // plan entry of the next field (after the end: none of them)
    char* rec_ = nullptr;        // the record being built
    std::size_t room_ = 0;       // columns available at rec_
    std::size_t pos_ = 0;        // 0-based column of the next character
    std::size_t len_ = 0;        // length of the record so far
    int scale_ = 0;
    bool ended_ = false;
    bool in_place_ = false;      // the record is built in the sink's own buffer
    std::string* buffer_ = nullptr;  // otherwise this buffer (reused, kept at its size)
};

// Writes one statement with all its items: write(sink, layout("(...)"), a, b, c).
template <class... Args>
void write(RecordSink& sink, const Format& f, const Args&... args) {
    Writer w(sink, f);
    if constexpr (sizeof...(args) > 0) (w << ... << args);
    w.end();
}

// Writes a layout that takes no items: its records, made when it was parsed.
void write_fixed(RecordSink& sink, const Format& f);

// Formats one statement into a single string, records joined with '\n' (tests, screen).
template <class... Args>
std::string format(const Format& f, const Args&... args) {
    StringSink s;
    write(s, f, args...);
    return s.joined();
}

// Source of input records (lines) for formatted reading.
class LineSource {
public:
    virtual ~LineSource() = default;
    // The next line, without its terminator; false at end of file.
    virtual bool next_line(std::string_view& line) = 0;
    // 1-based number of the line returned last (0 before the first).
    virtual int line_number() const = 0;
};

// Lines held in memory, read from the start; rewind() starts again. A file read once at
// start-up and rewound by resetting a position behaves exactly like the file.
class LineBuffer : public LineSource {
public:
    LineBuffer() = default;
    explicit LineBuffer(std::string content) { assign(std::move(content)); }
    void assign(std::string content);  // splits at LF, drops a CR before it
    bool next_line(std::string_view& line) override;
    int line_number() const override { return static_cast<int>(next_); }
    void rewind() { next_ = 0; }
    std::size_t size() const { return starts_.size(); }
    std::string_view line(std::size_t i) const;  // 0-based

private:
    std::string text_;
    std::vector<std::size_t> starts_, ends_;
    std::size_t next_ = 0;
};

// Outcome of a formatted READ.
enum class ReadStatus { ok, end_of_file, bad_field };

// Where an unreadable field stands.
struct FieldError {
    int line = 0;       // 1-based line number in the source
    int column = 0;     // 1-based column of the first character of the field
    std::string field;  // the text of the field
};

// One formatted READ: items are streamed out with operator>>. The first record is read
// with the first item (or in end() when there is none); '/' and reversion read further
// records. Missing columns read as blanks; an all-blank numeric field is zero; a real
// without a decimal point takes the field's implied decimals; E and D exponents are
// accepted; blanks inside a numeric field are ignored. A number beyond the range of its
// variable (1e999, or 1e39 for a single-precision one) is a bad field, like "nan" and
// "inf", which are not numbers. After end of file or a bad field
// every further item is left unchanged (zero for the numeric ones).
class Reader {
public:
    Reader(LineSource& src, const Format& format);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    Reader& operator>>(int& v);
    Reader& operator>>(short& v);
    Reader& operator>>(double& v);
    Reader& operator>>(float& v);
    Reader& operator>>(char& c);
    Reader& operator>>(std::string& s);  // A: takes the field width (A without width: rest of line)
    // A real kept in double precision here that the programs also hold in single
    // precision: beyond the single-precision range it is a bad field.
    Reader& single(double& v);
    template <std::size_t N>
    Reader& operator>>(common::Text<N>& t) {
        std::string_view f = text_field(N);
        if (status_ == ReadStatus::ok) assign_text(f, t.c.data(), N);
        return *this;
    }

    // Finishes the statement (skips records for trailing '/'); returns the status.
    ReadStatus end();
    ReadStatus status() const { return status_; }
    bool ok() const { return status_ == ReadStatus::ok; }
    const FieldError& error() const { return error_; }
    // Number of records this statement has read so far.
    int records_read() const { return records_; }

private:
    const Step& next_data();
    void run_controls(bool stop_at_end);
    bool fetch();
    std::string_view columns(std::size_t width);
    std::string_view text_field(std::size_t var_len);
    static void assign_text(std::string_view field, char* dst, std::size_t n);
    // Reads a numeric field; one whose value lies beyond `limit` in magnitude (the range
    // of the variable it goes to) is unreadable like one that is not a number.
    bool numeric_field(double& v, bool integer, double limit);

    LineSource& src_;
    const Format& f_;
    std::size_t pc_ = 0;
    std::size_t pos_ = 0;
    int scale_ = 0;
    bool have_record_ = false;
    bool ended_ = false;
    int records_ = 0;
    std::string_view line_;
    ReadStatus status_ = ReadStatus::ok;
    FieldError error_;
    const Step* current_ = nullptr;
};

// Reads one record with all its items: read(src, layout("(...)"), a, b, c).
template <class... Args>
ReadStatus read(LineSource& src, const Format& f, Args&... args) {
    Reader r(src, f);
    if constexpr (sizeof...(args) > 0) (r >> ... >> args);
    return r.end();
}

// Reads values from one line of text with a layout (a LineSource of one line).
template <class... Args>
ReadStatus read_line(std::string_view line, const Format& f, Args&... args) {
    LineBuffer b{std::string(line) + '\n'};  // always one line, even an empty one
    return read(b, f, args...);
}

// List-directed reading of one number from an answer line (leading blanks skipped, the
// value ends at a blank, comma, slash or the end of the line). False when the first value
// is missing or is not a number.
bool read_list_number(std::string_view line, double& value);

// Decimal conversion of non-negative finite values, exactly rounded as std::to_chars with a
// precision rounds (exposed for tests).
namespace detail {
// `a` with `places` decimals, as to_chars(fixed, places) writes it; returns the length
// (0 when it does not fit in `cap`).
std::size_t fixed_text(char* out, std::size_t cap, double a, int places);
// The `nsig` significant digits of `a` > 0 and the decimal exponent of the first;
// returns the digit count.
std::size_t scientific_digits(char* out, std::size_t cap, double a, int nsig, int& e10);
}  // namespace detail

// How many values that are not finite (NaN or infinite) the writers of this process have
// edited so far. A run whose results are all numbers writes none; checks (the fuzz
// driver) compare the count before and after a run.
std::uint64_t nonfinite_written();

// Field-level conversions, exposed for the text-field rules and tests.
bool parse_real(std::string_view field, int implied_decimals, int scale, double& value);
bool parse_int(std::string_view field, long long& value);

}  // namespace fio
