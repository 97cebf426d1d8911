// The problem file's records read with their layouts (ProblemFile), and where the next
// problem of a file ends (problem_extent), which looks at the columns of the records that
// decide which lines follow, as those layouts read them.
#include <string_view>

#include "model/input/problem_records.h"
#include "model/ops.h"

namespace model {

namespace {

const fio::Format& title_in() {
    static const fio::Format& f = fio::layout("(A75)");
    return f;
}

const fio::Format& options_in() {
    static const fio::Format& f = fio::layout("(13(I1,1X))");
    return f;
}

const fio::Format& sweep_header_in() {
    static const fio::Format& f = fio::layout("(A10,1X,I3,1X,I2)");
    return f;
}

const fio::Format& selection_in() {
    static const fio::Format& f = fio::layout("(A12,6(1X,I7))");
    return f;
}

const fio::Format& adsorption_in() {
    static const fio::Format& f = fio::layout("(I1,3X,I1,3X,I1)");
    return f;
}

const fio::Format& component_in() {
    static const fio::Format& f = fio::layout("(I7,1X,E10.3,1X,F7.2,1X,A1)");
    return f;
}

const fio::Format& block_header_in() {
    static const fio::Format& f = fio::layout("(I3,1X,I3)");
    return f;
}

constexpr int kMainPairs = 12;
constexpr int kBalancePairs = 3;

}  // namespace

fio::ReadStatus ProblemFile::done(fio::Reader& r) {
    const fio::ReadStatus st = r.end();
    if (st == fio::ReadStatus::bad_field) error_ = r.error();
    return st;
}

fio::ReadStatus ProblemFile::read(TitleLine& rec) {
    fio::Reader r(lines_, title_in());
    r >> rec.text;
    return done(r);
}

fio::ReadStatus ProblemFile::read(ConditionsLine& rec) {
    static const fio::Format& f = fio::layout("(F5.2,1X,A5,1X,F6.3,1X,F7.4)");
    fio::Reader r(lines_, f);
    r >> rec.temp_c >> rec.units >> rec.ionic_strength;
    return done(r);
}

fio::ReadStatus ProblemFile::read(OptionsLine& rec) {
    fio::Reader r(lines_, options_in());
    for (int& d : rec.digit) r >> d;
    return done(r);
}

fio::ReadStatus ProblemFile::read(SweepHeader& rec) {
    fio::Reader r(lines_, sweep_header_in());
    r >> rec.variable >> rec.component >> rec.count;
    return done(r);
}

fio::ReadStatus ProblemFile::read(SweepStep& rec) {
    static const fio::Format& activity = fio::layout("(F6.2)");
    static const fio::Format& total = fio::layout("(E10.3)");
    fio::Reader r(lines_, rec.activity ? activity : total);
    r >> rec.step;
    return done(r);
}

fio::ReadStatus ProblemFile::read(SweepValues& rec) {
    static const fio::Format& activity = fio::layout("(6(1X,F6.2))");
    static const fio::Format& total = fio::layout("(6(1X,E10.3))");
    fio::Reader r(lines_, rec.activity ? activity : total);
    for (int s = 2; s <= rec.count && s <= MAXSWEEP; ++s) r >> rec.value[static_cast<std::size_t>(s - 2)];
    return done(r);
}

fio::ReadStatus ProblemFile::read(Selection& rec) {
    fio::Reader r(lines_, selection_in());
    r >> rec.file;
    for (int k = 0; k < rec.count && k < MAXSELECT; ++k) r >> rec.id[static_cast<std::size_t>(k)];
    return done(r);
}

fio::ReadStatus ProblemFile::read(AdsorptionHeader& rec) {
    fio::Reader r(lines_, adsorption_in());
    r >> rec.ads_class >> rec.n_surf >> rec.name_index;
    return done(r);
}

fio::ReadStatus ProblemFile::read(SurfaceLine& rec) {
    static const fio::Format& f = fio::layout("(E9.3,1X,F7.2,1X,F5.3,1X,F5.3,1X,I2)");
    fio::Reader r(lines_, f);
    r >> rec.solid >> rec.area >> rec.c1 >> rec.c2 >> rec.number;
    return done(r);
}

fio::ReadStatus ProblemFile::read(ComponentLine& rec) {
    fio::Reader r(lines_, component_in());
    r >> rec.id >> rec.total >> rec.log_guess >> rec.refine;
    return done(r);
}

fio::ReadStatus ProblemFile::read(BlockHeader& rec) {
    fio::Reader r(lines_, block_header_in());
    r >> rec.type >> rec.count;
    return done(r);
}

fio::ReadStatus ProblemFile::read(TypeChange& rec) {
    static const fio::Format& solid = fio::layout("(I7,2(2X,F9.4),2X,E10.3)");
    static const fio::Format& other = fio::layout("(I7,2(2X,F9.4))");
    fio::Reader r(lines_, rec.finite_solid ? solid : other);
    r >> rec.id >> rec.logk >> rec.dh;
    if (rec.finite_solid) r >> rec.amount;
    return done(r);
}

fio::ReadStatus ProblemFile::read(AddedSpecies& rec) {
    static const fio::Format& f = fio::layout(
        "(I7,1X,A12,2F10.4,2F8.3,3F5.2,F9.4/F5.2,I2,1X,6(F7.3,1X,I3,1X)/6(F7.3,1X,I3,1X)/"
        "I1,3(F7.3,1X,I3,1X))");
    common::ThermoRecord& t = rec.rec;
    fio::Reader r(lines_, f);
    r >> t.id >> t.name >> t.dh >> t.logk >> t.min_logk >> t.max_logk >> t.z >> t.dha >> t.dhb >> t.gfw >>
        t.alk >> t.n;
    for (int k = 0; k < kMainPairs; ++k) r >> t.coef[static_cast<std::size_t>(k)] >> t.comp[static_cast<std::size_t>(k)];
    r >> rec.n_balance;
    for (int k = 0; k < kBalancePairs; ++k)
        r >> rec.balance_coef[static_cast<std::size_t>(k)] >> rec.balance_comp[static_cast<std::size_t>(k)];
    return done(r);
}

namespace {

constexpr int kValuesPerLine = 6;   // listed sweep values on one line
constexpr int kDefinitionLines = 4; // lines of one added species

// The extent of a problem is found by looking at the few columns of its lines that decide
// which lines follow, as the layouts above read them (an integer field: blanks ignored, a
// sign, digits; a blank field is 0), without the formatted reads.

// The integer of columns [from, from + width) of a line (1-based, at most 7 columns);
// false when it is none. As fio::parse_int reads a field: blanks anywhere are left out, a
// sign may come first, a field of blanks or a lone sign is 0.
bool int_field(std::string_view line, std::size_t from, std::size_t width, int& v) {
    const std::size_t at = from - 1;
    const std::string_view f = at < line.size() ? line.substr(at, width) : std::string_view();
    int value = 0;
    bool negative = false, begun = false;
    for (char c : f) {
        if (c == ' ' || c == '\t') continue;
        if (!begun && (c == '+' || c == '-')) negative = c == '-';
        else if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
        else return false;
        begun = true;
    }
    v = negative ? -value : value;
    return true;
}

bool skip_lines(fio::LineSource& src, int n) {
    std::string_view line;
    for (int k = 0; k < n; ++k)
        if (!src.next_line(line)) return false;
    return true;
}

// The type-change or added-species section: blocks of `lines_per_entry` lines per entry,
// up to a header of type 0 ("(I3,1X,I3)").
bool skip_blocks(fio::LineSource& src, int lines_per_entry) {
    std::string_view line;
    for (;;) {
        int type = 0, count = 0;
        if (!src.next_line(line) || !int_field(line, 1, 3, type) || !int_field(line, 5, 3, count)) return false;
        if (type == 0) return true;
        if (type < 0 || type > 6 || count < 0 || !skip_lines(src, count * lines_per_entry)) return false;
    }
}

}  // namespace

Extent problem_extent(fio::LineSource& src, common::Text<12>* import_name) {
    std::string_view line;
    if (import_name) import_name->assign("");
    if (!src.next_line(line)) return Extent::end_of_file;
    if (!skip_lines(src, 2)) return Extent::unsure;  // second title, conditions
    int digit[13] = {};                             // "(13(I1,1X))"
    if (!src.next_line(line)) return Extent::unsure;
    for (std::size_t k = 0; k < 13; ++k)
        if (!int_field(line, 1 + 2 * k, 1, digit[k])) return Extent::unsure;
    const int sweep_kind = digit[10], select_count = digit[11];
    if (sweep_kind == 1 || sweep_kind == 2) {  // "(A10,1X,I3,1X,I2)"
        int id = 0, count = 0;
        if (!src.next_line(line) || !int_field(line, 12, 3, id) || !int_field(line, 16, 2, count)) return Extent::unsure;
        const int values = sweep_kind == 1 ? 1 : count >= 2 ? (count - 1 + kValuesPerLine - 1) / kValuesPerLine : 0;
        if (!skip_lines(src, values)) return Extent::unsure;
    }
    if (select_count > 0) {  // "(A12,...)": the name; the IDs after it decide nothing
        if (!src.next_line(line)) return Extent::unsure;
        if (import_name) import_name->assign(line.substr(0, 12));
    }
    int ads_class = 0, n_surf = 0, name_index = 0;  // "(I1,3X,I1,3X,I1)"
    if (!src.next_line(line) || !int_field(line, 1, 1, ads_class) || !int_field(line, 5, 1, n_surf) ||
        !int_field(line, 9, 1, name_index))
        return Extent::unsure;
    if (ads_class > 0 && (n_surf < 0 || n_surf > MAXSURF || !skip_lines(src, n_surf))) return Extent::unsure;
    for (;;) {  // only the ID ("I7") decides: a line with another field unreadable stops INPUT
        int id = 0;
        if (!src.next_line(line) || !int_field(line, 1, 7, id)) return Extent::unsure;
        if (id == 0) break;
    }
    if (!skip_blocks(src, 1) || !skip_blocks(src, kDefinitionLines)) return Extent::unsure;
    return Extent::problem;
}

}  // namespace model
