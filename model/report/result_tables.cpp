// The result tables' formats (see result_tables.h): the values written, the long rows,
// and the buffers and files that take them.
#include "model/report/result_tables.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "common/shortest.h"

namespace model {

namespace {

struct QuantityText {
    std::string_view name, unit;
};
constexpr QuantityText kQuantity[kQuantities] = {
    {"temperature", "C"},       {"sweep_value", ""},           {"charge_imbalance", "percent"},
    {"carbonate_alkalinity", "eq/kg"}, {"noncarbonate_alkalinity", "eq/kg"}, {"ionic_strength", "mol/kg"},
    {"pH", ""},                 {"pe", ""},                    {"molality", "mol/kg"},
    {"activity", ""},           {"log_activity", ""},          {"dissolved", "mol/kg"},
    {"sorbed", "mol/kg"},       {"precipitated", "mol/kg"},    {"dissolved_percent", "percent"},
    {"sorbed_percent", "percent"}, {"precipitated_percent", "percent"}, {"saturation_index", ""},
    {"error", ""},
};

// The two names alike, compared in two words rather than by a library call.
bool same_name(const common::Text<12>& a, const common::Text<12>& b) {
    std::uint64_t a8, b8;
    std::uint32_t a4, b4;
    std::memcpy(&a8, a.c.data(), 8);
    std::memcpy(&b8, b.c.data(), 8);
    std::memcpy(&a4, a.c.data() + 8, 4);
    std::memcpy(&b4, b.c.data() + 8, 4);
    return a8 == b8 && a4 == b4;
}

void put_bytes(char*& p, std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    p += s.size();
}

}  // namespace

std::string_view quantity_name(Quantity q) { return kQuantity[static_cast<int>(q)].name; }
std::string_view quantity_unit(Quantity q) { return kQuantity[static_cast<int>(q)].unit; }

char* put_table_number(char* p, double value) {
    return common::shortest_text(p, value, common::WholeNumber::pointed);
}

// A text field of the tables: no tabs or line ends inside it, no blanks around it.
char* put_table_text(char* p, std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    for (char c : s) *p++ = (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
    return p;
}

char* put_row_start(char* p, int problem, int sweep, const common::Text<75>& title) {
    p = std::to_chars(p, p + 12, problem).ptr;
    *p++ = '\t';
    p = std::to_chars(p, p + 12, sweep).ptr;
    *p++ = '\t';
    p = put_table_text(p, title.view());
    *p++ = '\t';
    return p;
}

// The text of a row around its value, made again only where the row's quantity or name
// differs from that of the same row of the problem before (the sweep's own unit always).
void LongRows::RowText::make(const ResultValue& r, std::string_view sweep_unit) {
    quantity = r.quantity;
    name = r.name;
    char* p = around;
    put_bytes(p, quantity_name(r.quantity));
    *p++ = '\t';
    p = put_table_text(p, r.name.view());
    *p++ = '\t';
    before = static_cast<std::uint8_t>(p - around);
    *p++ = '\t';
    put_bytes(p, r.quantity == Quantity::sweep_value ? sweep_unit : quantity_unit(r.quantity));
    *p++ = '\n';
    after = static_cast<std::uint8_t>(p - around - before);
}

void LongRows::put(const ProblemValues& v) {
    if (!out_) return;
    char start[kRowStartRoom + kCopied];
    const std::string_view row_start(start, static_cast<std::size_t>(put_row_start(start, v.problem, v.sweep, v.title) - start));
    const std::string_view sweep_unit = v.sweep_unit.trimmed();
    const std::size_t rows = v.head.size() + v.body.size();
    // Each part goes in with a copy of fixed size, which may reach past its end: room for it.
    const std::size_t room = rows * (row_start.size() + sizeof(RowText::around) + kNumberRoom) + kCopied;
    char* const first = out_->begin_record(room);
    char* p = first;
    if (!p) {
        scratch_.resize(room);
        p = scratch_.data();
    }
    char* const begin = p;
    if (texts_.size() < rows) texts_.resize(rows);
    const bool short_start = row_start.size() <= kCopied;
    std::size_t row = 0;
    v.for_each([&](const ResultValue& r) {
        RowText& t = texts_[row++];
        if (t.before == 0 || t.quantity != r.quantity || !same_name(t.name, r.name) || r.quantity == Quantity::sweep_value)
            t.make(r, sweep_unit);
        if (short_start) std::memcpy(p, start, kCopied);
        else std::memcpy(p, start, row_start.size());
        p += row_start.size();
        std::memcpy(p, t.around, sizeof t.around / 2);
        p += t.before;
        p = put_table_number(p, r.value);
        std::memcpy(p, t.around + t.before, sizeof t.around / 2);
        p += t.after;
    });
    const std::size_t length = static_cast<std::size_t>(p - begin);
    if (first) out_->end_record(length);
    else out_->put_record(std::string_view(begin, length));
}

void TableBuffers::start(bool long_form, bool wide_form) {
    long_ = long_form;
    wide_form_ = wide_form;
    long_text_.clear();
    wide_used_ = 0;
}

void TableBuffers::put(const ProblemValues& values) {
    if (long_) long_rows_.put(values);
    if (!wide_form_) return;
    if (wide_used_ == wide_.size()) wide_.emplace_back();
    format_wide_cells(values, wide_[wide_used_++]);
}

bool TableFiles::open_long(const std::filesystem::path& path) {
    if (!long_file_.open(path, common::OutputFile::Mode::replace, "")) return false;
    long_file_.put_record(LongRows::kHeader);
    return true;
}

bool TableFiles::open_wide(const std::filesystem::path& path) { return wide_.open(path); }

void TableFiles::put(const ProblemValues& values) {
    if (long_open()) long_rows_.put(values);
    if (!wide_open()) return;
    format_wide_cells(values, cells_);
    wide_.add(cells_);
}

void TableFiles::take_wide(const TableBuffers& b) {
    if (wide_open())
        for (std::size_t k = 0; k < b.wide_count(); ++k) wide_.add(b.wide_rows()[k]);
}

bool TableFiles::close_long() { return long_file_.close(); }
bool TableFiles::close_wide() { return wide_.close(); }

}  // namespace model
