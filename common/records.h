// Records of the database files: the species record in its text and unformatted forms,
// and the component, alkalinity, analytic-expression and error-text records.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/fio.h"
#include "common/text.h"

namespace common {

constexpr int kMaxPairs = 12;      // stoichiometry pairs a species record can hold in memory
constexpr int kMaxTextPairs = 9;   // pairs the two- or three-line text form can carry

// One species of the thermodynamic database: its formation reaction from components.
struct ThermoRecord {
    std::int32_t id = 0;          // seven-digit species ID; 0 ends a section
    Text<12> name;                // species name, blank-padded
    double dh = 0.0;              // enthalpy of the formation reaction, kcal/mol
    double logk = 0.0;            // log10 K of the formation reaction at 25 degrees C
    double min_logk = 0.0;        // carried for the report only
    double max_logk = 0.0;        // carried for the report only
    double z = 0.0;               // charge
    double dha = 0.0;             // Debye-Hueckel ion size a, angstrom
    double dhb = 0.0;             // extended Debye-Hueckel b
    double gfw = 0.0;             // gram formula weight, g/mol
    double alk = 0.0;             // alkalinity factor, eq/mol
    std::int32_t n = 0;           // number of (coefficient, component) pairs
    std::array<double, kMaxPairs> coef{};        // coefficient of each pair (+ consumed)
    std::array<std::int32_t, kMaxPairs> comp{};  // component ID of each pair

    friend bool operator==(const ThermoRecord& a, const ThermoRecord& b);
};

// Result of reading one record from a file.
enum class RecordStatus { ok, end_of_file, bad_field, bad_record };

// Text form of a species record (two lines, three when it has six or more pairs).
RecordStatus read_thermo_text(fio::LineSource& src, ThermoRecord& rec, fio::FieldError* error);
void write_thermo_text(fio::RecordSink& out, const ThermoRecord& rec);

// Unformatted form. Each record is framed by its payload length (32-bit little-endian)
// before and after, so that a reader notices a truncated or overwritten file. Payload:
// ID int32, name 12 bytes, DH LOGK MIN-LOGK MAX-LOGK Z DHA DHB GFW ALK as nine IEEE
// doubles, N int32, then N pairs of (double coefficient, int32 component ID); all
// little-endian.
std::string encode_unformatted(const ThermoRecord& rec);

class UnformattedWriter {
public:
    // A replaced file, or with `must_be_new` a file that must not exist yet; a symbolic
    // link is never followed.
    bool create(const std::filesystem::path& path, bool must_be_new = false);
    bool write(const ThermoRecord& rec);
    bool close();   // false when any write or the close failed
    int error() const { return out_.error(); }  // errno of the first failure

private:
    OutputFile out_;
};

// An unformatted species file decoded once into memory: records are read in order from
// the start and rewind() starts again, exactly like the file itself.
class UnformattedFile {
public:
    // Loads the whole file. On a truncated or corrupt file the records before the damage
    // are kept, ok() is false and message() says where the file is damaged.
    bool load(const std::filesystem::path& path, std::string_view display_name);
    bool next(ThermoRecord& rec);  // false at the end of the file
    const ThermoRecord* next();    // nullptr at the end of the file
    void rewind() { pos_ = 0; }
    // A file of `sections` sections must hold that many terminators (records with ID 0);
    // one that ends before them is damaged, like a truncated one. False when damaged.
    bool require_sections(int sections);
    bool ok() const { return message_.empty(); }
    const std::string& message() const { return message_; }
    const std::vector<ThermoRecord>& records() const { return records_; }

private:
    std::vector<ThermoRecord> records_;
    std::size_t pos_ = 0;
    std::size_t bytes_ = 0;     // size of the file
    std::string name_;          // the name used in messages
    std::string message_;
};

// Decodes records from the bytes of an unformatted file; stops at the first damaged
// record and explains it in `message` (empty when the whole file is sound).
std::vector<ThermoRecord> decode_unformatted(std::string_view bytes, std::string_view name,
                                             std::string& message);

// COMP.DBS: one component per line.
struct ComponentRecord {
    int id = 0;           // three-digit component ID
    Text<12> name;        // component name (8 characters in the file), blank-padded
    double charge = 0.0;  // charge
    double dha = 0.0;     // Debye-Hueckel ion size
    double dhb = 0.0;     // extended Debye-Hueckel b
    double gfw = 0.0;     // gram formula weight
};
RecordStatus read_component(fio::LineSource& src, ComponentRecord& rec, fio::FieldError* error);

// ALK.DBS: a species that carries non-carbonate alkalinity, with its factor.
struct AlkalinityRecord {
    int id = 0;          // species ID; 0 ends the list
    double factor = 0.0; // equivalents of alkalinity per mole
};
RecordStatus read_alkalinity(fio::LineSource& src, AlkalinityRecord& rec, fio::FieldError* error);

// ANALYT.DBS: log K(T) = A1 + A2 T + A3/T + A4 log10 T + A5 T^2 + A6/T^2 + A7/sqrt(T).
struct AnalyticRecord {
    int id = 0;                    // species ID; 0 ends a section
    std::array<double, 7> a{};     // A1 .. A7
    double logk(double t_kelvin) const;
};
RecordStatus read_analytic(fio::LineSource& src, AnalyticRecord& rec, fio::FieldError* error);

// ERROR.DBS: the header of one error-text block; `lines` text lines follow.
struct ErrorHeader {
    Text<7> label;  // printed in front of the error number
    int number = 0; // error number
    int lines = 0;  // number of text lines that follow
};
RecordStatus read_error_header(fio::LineSource& src, ErrorHeader& rec, fio::FieldError* error);
RecordStatus read_error_line(fio::LineSource& src, Text<78>& line);

// The message that refuses a damaged text database file: its name, what is wrong with it
// (a structure fault) and what to do.
std::string damaged_text_file(std::string_view name, std::string_view fault);

// A text database file of one record kind, read once into memory and parsed once: the
// records (with the status their reading gave) are handed out in order from the start,
// and rewind() starts again, exactly as reading the file itself record by record would.
template <class Rec>
class RecordFile {
public:
    using Read = RecordStatus (*)(fio::LineSource&, Rec&, fio::FieldError*);
    explicit RecordFile(Read read) : read_(read) {}

    // Takes the file's content and parses all its records.
    void assign(std::string content) {
        fio::LineBuffer lines(std::move(content));
        recs_.clear();
        pos_ = 0;
        for (;;) {
            Entry e;
            e.status = read_(lines, e.rec, nullptr);
            if (e.status == RecordStatus::end_of_file) break;
            e.line = lines.line_number();
            recs_.push_back(e);
        }
    }
    // The next record and its status; end_of_file after the last.
    RecordStatus next(Rec& rec) {
        if (pos_ >= recs_.size()) return RecordStatus::end_of_file;
        const Entry& e = recs_[pos_++];
        rec = e.rec;
        return e.status;
    }
    void rewind() { pos_ = 0; }
    std::size_t position() const { return pos_; }  // records handed out since the start
    std::size_t size() const { return recs_.size(); }

    // What is wrong with the file's structure, empty when nothing is: it must hold
    // `sections` terminators (records with ID 0), at least `min_entries` other records
    // before the last of them, and no unreadable record up to there.
    std::string structure_fault(int sections, int min_entries) const {
        int terminators = 0, entries = 0;
        for (const Entry& e : recs_) {
            if (terminators == sections) break;
            if (e.status != RecordStatus::ok)
                return "the record ending at line " + std::to_string(e.line) + " cannot be read";
            if (e.rec.id == 0) ++terminators;
            else ++entries;
        }
        if (terminators < sections)
            return "it ends before the terminator (a line with ID 0) of its section " +
                   std::to_string(terminators + 1) + " of " + std::to_string(sections);
        if (entries < min_entries) return "it holds no entry";
        return {};
    }

private:
    struct Entry {
        Rec rec{};
        RecordStatus status = RecordStatus::ok;
        int line = 0;  // line of the file on which the record ends
    };
    Read read_;
    std::vector<Entry> recs_;
    std::size_t pos_ = 0;
};

}  // namespace common
