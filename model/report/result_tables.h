// The two forms of the result table, made from the values of each problem:
//   long: one tab-separated row per value, "problem sweep title quantity name value unit";
//   wide: one row per problem or sweep, "problem sweep title" and one column per quantity
//         and name, in the order they first occur in the run; the header row is known only
//         at the end of the run, so the rows wait in a spool file until then.
// Every value is written in the shortest form that reads back as the same double, with a
// decimal point or an exponent always (25.0, 0.0, 1.5e-05), without regard to the locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/files.h"
#include "common/fio.h"
#include "model/report/result_values.h"

namespace model {

// Characters that a value of the tables takes at most.
constexpr std::size_t kNumberRoom = 32;
// The value at p in the tables' form; the end of what was written.
char* put_table_number(char* p, double value);
// A text field of the tables at p (blanks around it dropped, a tab or line end inside it
// made a blank); the end of what was written.
char* put_table_text(char* p, std::string_view s);
// "problem \t sweep \t title \t" at p, the title taking at most 75 characters.
char* put_row_start(char* p, int problem, int sweep, const common::Text<75>& title);
constexpr std::size_t kRowStartRoom = 112;

// The long rows of each problem, delivered to a record sink as one record.
class LongRows : public ResultSink {
public:
    static constexpr std::string_view kHeader = "problem\tsweep\ttitle\tquantity\tname\tvalue\tunit\n";
    explicit LongRows(fio::RecordSink* out = nullptr) : out_(out) {}
    void attach(fio::RecordSink* out) { out_ = out; }
    void put(const ProblemValues& values) override;

private:
    static constexpr std::size_t kCopied = 64;  // a row's start up to this long goes in with one copy
    // The text of a row before and after its value: "quantity \t name \t" and "\t unit \n".
    struct RowText {
        Quantity quantity = Quantity::error;
        common::Text<12> name;
        char around[96] = {};
        std::uint8_t before = 0, after = 0;  // characters before the value, and after it (0: not made)
        void make(const ResultValue& r, std::string_view sweep_unit);
    };
    fio::RecordSink* out_;
    std::string scratch_;          // the rows, when the sink cannot take them in place
    std::vector<RowText> texts_;   // of the rows of the problem before, in their order
};

// A column of the wide table: a quantity and a name, and which occurrence of the pair in
// one problem it is (a pair that a problem lists twice gets a column for each).
struct WideKey {
    Quantity quantity = Quantity::error;
    std::uint8_t occurrence = 0;
    common::Text<12> name;
    bool operator==(const WideKey& o) const {
        return quantity == o.quantity && occurrence == o.occurrence && name == o.name;
    }
};

// One problem's row of the wide table before its columns are placed: where the problem
// was solved its values are formatted (each cell "\t" and the value), so that the run only
// puts them in their columns.
struct WideCells {
    int problem = 0, sweep = 0;
    common::Text<75> title;
    std::vector<WideKey> keys;         // the column of each cell
    std::string text;                  // the cells one after another
    std::vector<std::uint32_t> ends;   // end of each cell in text
    void clear() {
        keys.clear();
        text.clear();
        ends.clear();
    }
    bool empty() const { return keys.empty(); }
};
// The cells of `values` (those of a problem with no values are empty).
void format_wide_cells(const ProblemValues& values, WideCells& cells);

// The wide table of a run: rows added in file order, the header and all rows written at
// close.
class WideTable {
public:
    WideTable() = default;
    ~WideTable();
    WideTable(const WideTable&) = delete;
    WideTable& operator=(const WideTable&) = delete;

    // Creates (or empties) the table file and the spool beside it; false on failure.
    bool open(const std::filesystem::path& path);
    bool is_open() const { return file_.is_open(); }
    void add(const WideCells& cells);
    // The header row and the rows to the file, the spool removed; false when any write failed.
    bool close();
    int error() const { return error_ ? error_ : file_.error(); }

private:
    struct KeyHash {
        std::size_t operator()(const WideKey& k) const;
    };
    std::uint32_t column_of(const WideKey& key);
    void spool(std::string_view bytes);
    bool read_rows(std::uint64_t from, char* to, std::size_t size);
    bool copy_rows();
    void fail(int err);

    common::OutputFile file_;
    int spool_fd_ = -1;                    // the spool, -1 when there is none
    bool spool_writable_ = true;           // false once a write to it failed: the rest waits in memory
    std::uint64_t spooled_ = 0;            // bytes of rows in the spool
    std::string pending_;                  // the rows after them
    std::uint64_t rows_end_ = 0;           // bytes of rows in all
    // The rows in runs of the same number of columns: the end of each run and its number.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> runs_;
    std::vector<WideKey> columns_;         // after problem, sweep and title
    std::unordered_map<WideKey, std::uint32_t, KeyHash> column_index_;
    std::vector<WideKey> last_keys_;       // the keys of the row before, and their columns
    std::vector<std::uint32_t> last_columns_;
    std::vector<std::uint32_t> stamp_;     // the last row that filled each column
    std::uint32_t row_no_ = 0;             // rows added
    std::vector<long> cell_of_;            // row assembly: the cell of each column, -1 for none
    std::string row_;
    int error_ = 0;
};

// The tables of problems solved apart from the run (ahead of it, by another thread),
// kept until the run writes them: the long rows as they go to the file, and the wide
// cells of each problem or sweep.
class TableBuffers : public ResultSink {
public:
    void start(bool long_form, bool wide_form);  // nothing kept, the forms to keep
    void put(const ProblemValues& values) override;
    std::string_view long_text() const { return long_text_.text(); }
    const std::vector<WideCells>& wide_rows() const { return wide_; }
    std::size_t wide_count() const { return wide_used_; }

private:
    bool long_ = false, wide_form_ = false;
    common::RecordBuffer long_text_{""};
    LongRows long_rows_{&long_text_};
    std::vector<WideCells> wide_;
    std::size_t wide_used_ = 0;
};

// The table files of a run, long and wide (either may be absent).
class TableFiles : public ResultSink {
public:
    bool open_long(const std::filesystem::path& path);  // with its header row
    bool open_wide(const std::filesystem::path& path);
    bool long_open() const { return long_file_.is_open(); }
    bool wide_open() const { return wide_.is_open(); }
    bool any_open() const { return long_open() || wide_open(); }
    void put(const ProblemValues& values) override;
    // The wide rows of a problem solved apart, in their place in the run (its long rows go
    // to long_file() as they stand).
    void take_wide(const TableBuffers& b);
    common::OutputFile& long_file() { return long_file_; }
    // Both closed; the files that did not receive everything named, with the error.
    bool close_long();
    bool close_wide();
    int long_error() const { return long_file_.error(); }
    int wide_error() const { return wide_.error(); }

private:
    common::OutputFile long_file_;
    LongRows long_rows_{&long_file_};
    WideTable wide_;
    WideCells cells_;
};

}  // namespace model
