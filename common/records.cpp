// Readers and writers of the database records.
#include "common/records.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace common {

namespace {

// The species record as the text files carry it; the reader accepts D exponents, the
// writer uses fixed-point fields, which read the same.
const char* const kThermoRead = "(I7,1X,A12,2D10.4,2D8.3,3D5.2,D9.4/D5.2,1X,I1,3X,5(F7.3,1X,I3,3X))";
// Both layouts span 80 columns on each line: 7+1+12+2*10+2*8+3*5+9 on the first, 5+1+1+3 and five
// pairs of 14 on the second. A width changed here must change in kThermoRead too, or written files
// no longer read back.
const char* const kThermoWrite = "(I7,1X,A12,2F10.4,2F8.3,3F5.2,F9.4/F5.2,1X,I1,3X,5(F7.3,1X,I3,3X))";

// Ends the record and turns the reader's verdict into a RecordStatus. The readers call it last,
// after every field has been extracted, and the error detail is filled in only for a bad field and
// a non-null pointer.
RecordStatus status_of(fio::Reader& r, fio::FieldError* error) {
    switch (r.end()) {
        case fio::ReadStatus::ok: return RecordStatus::ok;
        case fio::ReadStatus::end_of_file: return RecordStatus::end_of_file;
        case fio::ReadStatus::bad_field:
            if (error) *error = r.error();
            return RecordStatus::bad_field;
    }
    return RecordStatus::bad_field;
}

// Shifting the value instead of copying its memory gives the same little-endian bytes on any host:
// 128 becomes 80 00 00 00 in hex.
void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put_i32(std::string& out, std::int32_t v) { put_u32(out, static_cast<std::uint32_t>(v)); }
void put_f64(std::string& out, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}
// Each byte is widened to 32 unsigned bits before its shift, so a top byte of 0x80 or more never
// lands in the sign bit of an int.
std::uint32_t get_u32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::int32_t get_i32(const unsigned char* p) { return static_cast<std::int32_t>(get_u32(p)); }
double get_f64(const unsigned char* p) {
    std::uint64_t bits = 0;
    // Runs from the last byte down, because the most significant byte is stored last.
    for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// DH, LOGK and the coefficients are kept in double precision; MIN LOGK, MAX LOGK, Z, DHA,
// DHB, GFW, ALK and a second copy of the coefficients in single precision, so those must
// lie within its range as well.
bool numbers_in_range(const ThermoRecord& r) {
    // The comparison is false for NaN and for infinity as well, so this one test also rejects
    // non-finite values.
    const auto single = [](double v) { return std::fabs(v) <= std::numeric_limits<float>::max(); };
    if (!std::isfinite(r.dh) || !std::isfinite(r.logk)) return false;
    for (double v : {r.min_logk, r.max_logk, r.z, r.dha, r.dhb, r.gfw, r.alk})
        if (!single(v)) return false;
    // Indexes the arrays by r.n unchecked, so the caller must have confirmed that it is at most
    // kMaxPairs.
    for (int k = 0; k < r.n; ++k)
        if (!single(r.coef[k])) return false;
    return true;
}

// Comes to 92 bytes, the payload of a record without pairs; each pair adds 12, so the largest
// payload is 92 + 12 * 12 = 236.
constexpr std::uint32_t kFixedPayload = 4 + 12 + 9 * 8 + 4;  // ID, name, nine reals, N
constexpr std::uint32_t kPairBytes = 8 + 4;

}  // namespace

bool operator==(const ThermoRecord& a, const ThermoRecord& b) {
    if (a.id != b.id || a.name != b.name || a.dh != b.dh || a.logk != b.logk ||
        a.min_logk != b.min_logk || a.max_logk != b.max_logk || a.z != b.z || a.dha != b.dha ||
        a.dhb != b.dhb || a.gfw != b.gfw || a.alk != b.alk || a.n != b.n)
        return false;
    // Pairs past n are ignored, so leftovers there don't make two records differ; the second bound
    // keeps an oversized n inside the arrays.
    for (int k = 0; k < a.n && k < kMaxPairs; ++k)
        if (a.coef[k] != b.coef[k] || a.comp[k] != b.comp[k]) return false;
    return true;
}

// ---------------------------------------------------------------- text form

RecordStatus read_thermo_text(fio::LineSource& src, ThermoRecord& rec, fio::FieldError* error) {
    static const fio::Format& f = fio::layout(kThermoRead);
    // Clears what an earlier read left in rec, so that pairs beyond the new count are zero.
    rec = ThermoRecord();
    fio::Reader r(src, f);
    // The fields the model holds in single precision (and the coefficients, of which it
    // keeps a single-precision copy) must lie within that range.
    r >> rec.id >> rec.name >> rec.dh >> rec.logk;
    r.single(rec.min_logk).single(rec.max_logk).single(rec.z).single(rec.dha).single(rec.dhb);
    r.single(rec.gfw).single(rec.alk) >> rec.n;
    // The count is judged only while the reader is ok; after a failed field, control falls through
    // to status_of, which reports the field error instead of bad_record.
    if (r.ok() && (rec.n < 0 || rec.n > kMaxTextPairs)) {
        r.end();
        return RecordStatus::bad_record;
    }
    for (int k = 0; k < rec.n && r.ok(); ++k) r.single(rec.coef[k]) >> rec.comp[k];
    return status_of(r, error);
}

void write_thermo_text(fio::RecordSink& out, const ThermoRecord& rec) {
    static const fio::Format& f = fio::layout(kThermoWrite);
    fio::Writer w(out, f);
    // The values are matched to the layout by position, so this order must follow kThermoWrite and
    // the extraction order in read_thermo_text.
    w << rec.id << rec.name << rec.dh << rec.logk << rec.min_logk << rec.max_logk << rec.z
      << rec.dha << rec.dhb << rec.gfw << rec.alk << rec.n;
    for (int k = 0; k < rec.n && k < kMaxPairs; ++k) w << rec.coef[k] << rec.comp[k];
    w.end();
}

std::string damaged_text_file(std::string_view name, std::string_view fault) {
    return std::string(name) + " is damaged: " + std::string(fault) + ". Restore it from the installation database.";
}

// ---------------------------------------------------------------- unformatted form

std::string encode_unformatted(const ThermoRecord& rec) {
    // The clamped count is used for the length, the stored N and the loop alike, so the frame
    // agrees with its content even when rec.n is out of range.
    const int n = rec.n < 0 ? 0 : (rec.n > kMaxPairs ? kMaxPairs : rec.n);
    const std::uint32_t len = kFixedPayload + kPairBytes * static_cast<std::uint32_t>(n);
    std::string out;
    // The extra 8 bytes are the two length words: three pairs give a payload of 92 + 36 = 128 and
    // a record of 136 bytes.
    out.reserve(len + 8);
    put_u32(out, len);
    put_i32(out, rec.id);
    out.append(rec.name.view());
    // The same order as fields[] in decode_unformatted; the two lists must change together.
    for (double v : {rec.dh, rec.logk, rec.min_logk, rec.max_logk, rec.z, rec.dha, rec.dhb,
                     rec.gfw, rec.alk})
        put_f64(out, v);
    put_i32(out, n);
    for (int k = 0; k < n; ++k) {
        put_f64(out, rec.coef[k]);
        put_i32(out, rec.comp[k]);
    }
    put_u32(out, len);
    return out;
}

bool UnformattedWriter::create(const std::filesystem::path& path, bool must_be_new) {
    return out_.open(path, must_be_new ? OutputFile::Mode::create_new : OutputFile::Mode::replace, "");
}

bool UnformattedWriter::write(const ThermoRecord& rec) {
    out_.put_record(encode_unformatted(rec));
    return !out_.failed();
}

bool UnformattedWriter::close() { return out_.close(); }

// Walks the buffer frame by frame and checks each one before using it. The offset moves only after
// a record has passed every test, so a message names the byte where the damaged record starts.
// Empty input gives no records and no message.
std::vector<ThermoRecord> decode_unformatted(std::string_view bytes, std::string_view name,
                                             std::string& message) {
    std::vector<ThermoRecord> recs;
    message.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t at = 0;
    auto damaged = [&](const std::string& what) {
        message = std::string(name) + " is damaged at record " + std::to_string(recs.size() + 1) +
                  " (byte " + std::to_string(at) + "): " + what +
                  ". Rebuild it from the text database with packdb.";
    };
    while (at < size) {
        if (size - at < 4) {
            damaged("the file ends inside a record");
            break;
        }
        const std::uint32_t len = get_u32(p + at);
        // The first test must come first: for a shorter length the unsigned subtraction would wrap
        // around. What passes is 92, 104, 116 and so on up to 236.
        if (len < kFixedPayload || (len - kFixedPayload) % kPairBytes != 0 ||
            (len - kFixedPayload) / kPairBytes > static_cast<std::uint32_t>(kMaxPairs)) {
            damaged("the record length is not that of a species record");
            break;
        }
        // At least 4 bytes remain here, so the subtraction cannot wrap. A record without pairs
        // takes 100 bytes; with 99 left, 95 is less than 96 and the file counts as cut short.
        if (size - at - 4 < static_cast<std::size_t>(len) + 4) {
            damaged("the file ends inside a record");
            break;
        }
        const unsigned char* q = p + at + 4;
        if (get_u32(q + len) != len) {
            damaged("the record's closing length does not match its opening length");
            break;
        }
        ThermoRecord r;
        r.id = get_i32(q);
        r.name.assign(std::string_view(reinterpret_cast<const char*>(q + 4), 12));
        const unsigned char* v = q + 16;
        double* fields[] = {&r.dh, &r.logk, &r.min_logk, &r.max_logk, &r.z,
                            &r.dha, &r.dhb, &r.gfw, &r.alk};
        for (double* fp : fields) {
            *fp = get_f64(v);
            v += 8;
        }
        r.n = get_i32(v);
        v += 4;
        // A negative count turns into a huge unsigned number and fails too. Passing this test
        // limits r.n to 12, which the loop below and numbers_in_range rely on.
        if (static_cast<std::uint32_t>(r.n) != (len - kFixedPayload) / kPairBytes) {
            damaged("the pair count does not match the record length");
            break;
        }
        for (int k = 0; k < r.n; ++k) {
            // Values are picked out byte by byte at packed offsets, 8 for the coefficient and 4
            // for the ID, so the buffer needs no alignment.
            r.coef[k] = get_f64(v);
            r.comp[k] = get_i32(v + 8);
            v += kPairBytes;
        }
        if (!numbers_in_range(r)) {
            damaged("a value is not a finite number (or too large for its field)");
            break;
        }
        recs.push_back(r);
        at += 4 + len + 4;
    }
    return recs;
}

// Resets the position and replaces the old content before anything can fail. An unreadable file
// leaves no records; a damaged one leaves those before the damage, with message_ set, which makes
// ok() false.
bool UnformattedFile::load(const std::filesystem::path& path, std::string_view display_name) {
    records_.clear();
    pos_ = 0;
    bytes_ = 0;
    name_ = std::string(display_name);
    std::string bytes;
    if (!load_file(path, bytes)) {
        message_ = name_ + " cannot be read.";
        return false;
    }
    bytes_ = bytes.size();
    records_ = decode_unformatted(bytes, display_name, message_);
    return ok();
}

// Call it after load(); it leaves the reading position alone. A failure sets message_, so ok() is
// false from then on.
bool UnformattedFile::require_sections(int sections) {
    if (!ok()) return false;
    int terminators = 0;
    for (const ThermoRecord& r : records_)
        if (r.id == 0 && ++terminators == sections) return true;
    // The frames themselves were sound, so the place reported is the end of the file. With one
    // terminator found out of two, the message names section 2 of 2.
    message_ = name_ + " is damaged at record " + std::to_string(records_.size() + 1) + " (byte " +
               std::to_string(bytes_) + "): the file ends before the terminator of its section " +
               std::to_string(terminators + 1) + " of " + std::to_string(sections) +
               ". Rebuild it from the text database with packdb.";
    return false;
}

bool UnformattedFile::next(ThermoRecord& rec) {
    if (pos_ >= records_.size()) return false;
    rec = records_[pos_++];
    return true;
}

// Shares its position with the copying overload. The pointer refers into records_, so it is valid
// only until the next load().
const ThermoRecord* UnformattedFile::next() {
    if (pos_ >= records_.size()) return nullptr;
    return &records_[pos_++];
}

// ---------------------------------------------------------------- other records

RecordStatus read_component(fio::LineSource& src, ComponentRecord& rec, fio::FieldError* error) {
    static const fio::Format& f = fio::layout("(I3,1X,A8,F4.1,4X,F5.2,F5.2,8X,F11.5)");
    rec = ComponentRecord();
    fio::Reader r(src, f);
    r >> rec.id >> rec.name;  // the model keeps the numbers in single precision
    // Goes through single() like the species reader, so a value beyond single precision is refused
    // while reading.
    r.single(rec.charge).single(rec.dha).single(rec.dhb).single(rec.gfw);
    return status_of(r, error);
}

RecordStatus read_alkalinity(fio::LineSource& src, AlkalinityRecord& rec, fio::FieldError* error) {
    static const fio::Format& f = fio::layout("(I7,1X,F5.2)");
    rec = AlkalinityRecord();
    fio::Reader r(src, f);
    r >> rec.id >> rec.factor;
    return status_of(r, error);
}

RecordStatus read_analytic(fio::LineSource& src, AnalyticRecord& rec, fio::FieldError* error) {
    static const fio::Format& f = fio::layout("(I7,1X,7(E10.3,1X))");
    rec = AnalyticRecord();
    fio::Reader r(src, f);
    r >> rec.id;
    // The seven extractions use up the seven repeats in the layout; the array size and the repeat
    // count must stay equal.
    for (double& a : rec.a) r >> a;
    return status_of(r, error);
}

// Needs t above zero, in kelvin, because of the divisions, the logarithm and the root. At t = 100
// the sum is a[0] + 100 a[1] + a[2]/100 + 2 a[3] + 10000 a[4] + a[5]/10000 + a[6]/10.
double AnalyticRecord::logk(double t) const {
    return a[0] + a[1] * t + a[2] / t + a[3] * std::log10(t) + a[4] * t * t + a[5] / (t * t) +
           a[6] / std::sqrt(t);
}

RecordStatus read_error_header(fio::LineSource& src, ErrorHeader& rec, fio::FieldError* error) {
    static const fio::Format& f = fio::layout("(A7,I2,1X,I2)");
    rec = ErrorHeader();
    fio::Reader r(src, f);
    // The two-column fields limit number and lines to 99; the text lines themselves are left for
    // read_error_line.
    r >> rec.label >> rec.number >> rec.lines;
    return status_of(r, error);
}

RecordStatus read_error_line(fio::LineSource& src, Text<78>& line) {
    static const fio::Format& f = fio::layout("(A78)");
    fio::Reader r(src, f);
    r >> line;
    // With no error pointer the caller learns only the status, not which field failed.
    return status_of(r, nullptr);
}

}  // namespace common
