// A laboratory table made into problems:
//   1. the records: fields separated by the commonest of comma, semicolon and tab in the
//      heading line (a decimal comma is then read where the separator is not a comma),
//      double quotes around a field, a byte-order mark and CR LF line ends taken off;
//   2. the headings: each names a condition (pH, pe, Eh, Temp, Density), the sample, or an
//      analyte with its unit and "as" form ("NO3 (mg/L as N)", "Fe(2) [ug/L]", "Ca mg/L",
//      "NO3 (mg N/L)"); a line of units right under the headings is taken as theirs; a
//      heading that names nothing known is an error naming the column and offering the
//      names known, unless its column holds only text and is the first such (then it is
//      the sample's name) or it is to be ignored; two columns for one analyte are an error;
//   3. each row a sample: a value below detection ("<0.01", "ND") or without a number
//      (empty, "n.a.") leaves the analyte out of that sample, which its second title line
//      says; the checks of the values are make_water's, each naming the row and column.
#include <algorithm>
#include <cctype>
#include <map>

#include "common/files.h"
#include "importer/text.h"
#include "importer/water.h"

namespace corvane {

namespace {

using importer::Cell;
using importer::Condition;
using importer::Dialect;
using importer::Unit;
using importer::trimmed;
using importer::words;

constexpr std::size_t kSuggestions = 3;

struct Record {
    int line = 0;  // line of the file it starts on
    std::vector<std::string> fields;
};

char separator_of(std::string_view line) {
    std::size_t comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        comma += c == ',';
        semicolon += c == ';';
        tab += c == '\t';
    }
    if (tab >= semicolon && tab >= comma && tab > 0) return '\t';
    if (semicolon > comma) return ';';
    return ',';
}

std::vector<Record> records(std::string_view text, char& sep) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const std::size_t first_end = text.find('\n');
    sep = separator_of(text.substr(0, first_end));
    std::vector<Record> out;
    Record r;
    std::string field;
    bool quoted = false;
    int line = 1;
    r.line = 1;
    const auto end_record = [&] {
        r.fields.push_back(field);
        field.clear();
        if (!std::all_of(r.fields.begin(), r.fields.end(), [](const std::string& f) {
                return f.find_first_not_of(" \t\r") == std::string::npos;
            }))
            out.push_back(r);
        r = Record{};
        r.line = line;
    };
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (quoted) {
            if (c == '"' && k + 1 < text.size() && text[k + 1] == '"') {
                field += '"';
                ++k;
            } else if (c == '"') {
                quoted = false;
            } else {
                if (c == '\n') ++line;
                field += c;
            }
            continue;
        }
        if (c == '"') quoted = true;
        else if (c == sep) {
            r.fields.push_back(field);
            field.clear();
        } else if (c == '\n') {
            ++line;
            end_record();
        } else if (c != '\r') {
            field += c;
        }
    }
    if (!field.empty() || !r.fields.empty()) end_record();
    return out;
}

// What a heading or the units line says of a quantity's unit: a unit, an "as" form, or
// only the unit of a condition (C, mV, V, kg/L).
struct Spec {
    std::optional<Unit> unit;
    std::string as;
    std::string other;  // a unit of a condition, as written
};

// "mg/L", "mg/L as N", "as CaCO3", "mg N/L", "meq/l"; nothing when it is none of them.
std::optional<Spec> spec_of(std::string_view text) {
    const std::vector<std::string> w = words(text);
    Spec s;
    if (w.empty()) return s;
    std::size_t k = 0;
    if (auto u = importer::unit(w[0])) {
        s.unit = u;
        k = 1;
    } else if (w.size() >= 2 && w[1].find('/') != std::string::npos) {  // mg N/L
        const std::string per = w[1].substr(w[1].find('/'));
        if (auto u2 = importer::unit(w[0] + per)) {
            s.unit = u2;
            s.as = w[1].substr(0, w[1].find('/'));
            k = 2;
        }
    }
    if (k == 0 && importer::folded(w[0]) != "AS") {
        // The unit of a condition: degrees C (with or without the degree sign), mV or V,
        // kg/L, or a mark that there is none.
        std::string all = importer::folded(text);
        for (const char* degree : {"\xC2\xB0", "\xC2\xBA", "\xB0"})
            for (std::size_t at; (at = all.find(degree)) != std::string::npos;) all.erase(at, std::string(degree).size());
        if (all == "DEGC" || all == "OC") all = "C";
        for (const char* other : {"C", "MV", "V", "KG/L", "G/ML", "G/CM3", "-", "UNITS", "SU"})
            if (all == other) {
                s.other = all;
                return s;
            }
        return std::nullopt;
    }
    if (k < w.size()) {
        if (importer::folded(w[k]) != "AS" || k + 2 != w.size() || !s.as.empty()) return std::nullopt;
        s.as = w[k + 1];
        k += 2;
    }
    return s;
}

// A heading split into the name and what its brackets or trailing words say.
struct Heading {
    std::string name;
    Spec spec;
};

Heading heading_of(const std::string& raw) {
    const std::string h = trimmed(raw);
    const char close = h.empty() ? '\0' : h.back();
    if (close == ')' || close == ']') {
        const char open = close == ')' ? '(' : '[';
        int depth = 0;
        for (std::size_t k = h.size(); k-- > 0;) {
            if (h[k] == close) ++depth;
            if (h[k] == open && --depth == 0) {
                const std::string name = trimmed(h.substr(0, k));
                if (name.empty()) break;
                if (auto s = spec_of(h.substr(k + 1, h.size() - k - 2))) return {name, *s};
                break;
            }
        }
    }
    const std::vector<std::string> w = words(h);
    for (std::size_t split = 1; split < w.size(); ++split) {
        std::string rest;
        for (std::size_t k = split; k < w.size(); ++k) rest += (k > split ? " " : "") + w[k];
        if (auto s = spec_of(rest); s && (s->unit || !s->as.empty() || !s->other.empty())) {
            std::string name;
            for (std::size_t k = 0; k < split; ++k) name += (k ? " " : "") + w[k];
            return {name, *s};
        }
    }
    return {h, Spec{}};
}

struct Column {
    enum class Role { title, number, condition, analyte, ignored };
    Role role = Role::ignored;
    std::string heading;
    Condition condition = Condition::none;
    std::string name;             // the analyte's name
    importer::Analyte analyte;
    Spec spec;
};

// Edit distance of two folded names, for the names offered with an unknown one.
std::size_t distance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diag = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}

std::string unknown_column(std::size_t index, const std::string& heading, const std::string& name) {
    const std::vector<std::string> known = importer::known_names();
    std::vector<std::pair<std::size_t, std::string>> near;
    for (const std::string& k : known) near.emplace_back(distance(importer::folded(name), importer::folded(k)), k);
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string closest;
    for (std::size_t k = 0; k < near.size() && k < kSuggestions; ++k) closest += (k ? ", " : "") + near[k].second;
    std::string all;
    for (const std::string& k : known) all += (all.empty() ? "" : " ") + k;
    return "column " + std::to_string(index + 1) + " \"" + heading + "\": " + name +
           " names nothing corvane knows (closest: " + closest + "; leave it out with --ignore \"" + name +
           "\"). The names known: " + all + ".";
}

bool is_text_column(const std::vector<Record>& rows, std::size_t col, bool decimal_comma) {
    bool any = false;
    for (const Record& r : rows) {
        if (col >= r.fields.size()) continue;
        const Cell c = importer::cell(r.fields[col], decimal_comma);
        if (c.kind == Cell::Kind::number) return false;
        any = any || c.kind == Cell::Kind::text;
    }
    return any;
}

bool is_ignored(const ImportOptions& o, const std::string& heading, const std::string& name) {
    for (const std::string& i : o.ignore)
        if (importer::folded(i) == importer::folded(heading) || importer::folded(i) == importer::folded(name)) return true;
    return false;
}

// The unit line under the headings: every analyte cell empty or a unit or "as" form, at
// least one of them not empty, and no cell a number.
bool is_unit_line(const Record& r, const std::vector<Column>& cols, bool decimal_comma) {
    bool any = false;
    for (std::size_t k = 0; k < r.fields.size() && k < cols.size(); ++k) {
        const std::string f = trimmed(r.fields[k]);
        if (f.empty()) continue;
        if (importer::number(f, decimal_comma)) return false;
        if (cols[k].role == Column::Role::title || cols[k].role == Column::Role::ignored) continue;
        const std::optional<Spec> s = spec_of(f);
        if (!s) return false;
        any = true;
    }
    return any;
}

class TableReader {
public:
    TableReader(const Database& db, const ImportOptions& o) : db_(db), o_(o) {}

    Imported run(std::string_view text) {
        char sep = ',';
        std::vector<Record> rs = records(text, sep);
        decimal_comma_ = sep != ',';
        if (rs.empty()) {
            out_.errors.push_back("the table is empty");
            return std::move(out_);
        }
        if (!o_.units.empty()) {
            units_ = importer::unit(o_.units);
            if (!units_) {
                out_.errors.push_back("--units " + o_.units + " is no unit (units: " + importer::unit_list() + ")");
                return std::move(out_);
            }
        }
        const Record head = rs.front();
        rs.erase(rs.begin());
        columns(head, rs);
        if (!rs.empty() && is_unit_line(rs.front(), cols_, decimal_comma_)) {
            take_units(rs.front());
            rs.erase(rs.begin());
        }
        check_columns();
        if (!out_.errors.empty()) return std::move(out_);
        for (const Record& r : rs) row(r);
        return std::move(out_);
    }

private:
    void columns(const Record& head, const std::vector<Record>& rows) {
        bool title_found = false;
        for (std::size_t k = 0; k < head.fields.size(); ++k) {
            Column c;
            c.heading = trimmed(head.fields[k]);
            const Heading h = heading_of(c.heading);
            c.spec = h.spec;
            c.name = h.name;
            if (c.heading.empty()) {
                if (is_text_column(rows, k, decimal_comma_) && !title_found) {
                    c.role = Column::Role::title;
                    title_found = true;
                }
            } else if (is_ignored(o_, c.heading, h.name)) {
                c.role = Column::Role::ignored;
            } else if (const Condition cond = importer::condition(h.name); cond != Condition::none) {
                c.role = cond == Condition::title ? Column::Role::title
                         : cond == Condition::number ? Column::Role::number : Column::Role::condition;
                c.condition = cond;
                if (cond == Condition::title) {
                    if (title_found) c.role = Column::Role::ignored;
                    title_found = true;
                }
            } else if (auto a = importer::analyte(h.name, Dialect::table)) {
                c.role = Column::Role::analyte;
                c.analyte = *a;
            } else if (!title_found && is_text_column(rows, k, decimal_comma_)) {
                c.role = Column::Role::title;
                title_found = true;
            } else {
                out_.errors.push_back(unknown_column(k, c.heading, h.name));
            }
            cols_.push_back(c);
        }
    }

    void take_units(const Record& r) {
        for (std::size_t k = 0; k < r.fields.size() && k < cols_.size(); ++k) {
            Column& c = cols_[k];
            if (c.role != Column::Role::analyte && c.role != Column::Role::condition) continue;
            const std::optional<Spec> s = spec_of(trimmed(r.fields[k]));
            if (!s) continue;
            if (!c.spec.unit) c.spec.unit = s->unit;
            if (c.spec.as.empty()) c.spec.as = s->as;
            if (c.spec.other.empty()) c.spec.other = s->other;
        }
    }

    // Units for every analyte column, one column per analyte, the "as" forms sound.
    void check_columns() {
        for (std::size_t k = 0; k < cols_.size(); ++k) {
            Column& c = cols_[k];
            const std::string col = "column " + std::to_string(k + 1) + " \"" + c.heading + "\"";
            if (c.role == Column::Role::condition) {
                const std::string& u = c.spec.other;
                if (c.spec.unit || !c.spec.as.empty())
                    out_.errors.push_back(col + ": " + c.name + " takes no unit of concentration");
                if (c.condition == Condition::eh && u == "V") eh_volts_ = true;
                else if (c.condition == Condition::eh && !u.empty() && u != "MV")
                    out_.errors.push_back(col + ": Eh is in mV or V");
                continue;
            }
            if (c.role != Column::Role::analyte) continue;
            if (!c.spec.unit && !units_)
                out_.errors.push_back(col + ": no unit (write it in the heading, as in \"" + c.name +
                                      " (mg/L)\", or give --units)");
            if (!c.spec.as.empty()) {
                std::string why;
                if (!importer::weight_as(c.analyte, c.spec.as, why)) out_.errors.push_back(col + ": " + why);
            }
            for (std::size_t j = 0; j < k; ++j) {
                const Column& o = cols_[j];
                if (o.role != Column::Role::analyte) continue;
                const bool alk = c.analyte.kind == importer::Analyte::Kind::alkalinity &&
                                 o.analyte.kind == importer::Analyte::Kind::alkalinity;
                const bool same = !alk && o.analyte.component == c.analyte.component && o.analyte.kind == c.analyte.kind &&
                                  o.analyte.kind != importer::Analyte::Kind::alkalinity &&
                                  c.analyte.kind != importer::Analyte::Kind::alkalinity;
                const bool total_and_state = c.analyte.element && o.analyte.element == c.analyte.element &&
                                             (c.analyte.kind == importer::Analyte::Kind::total) !=
                                                 (o.analyte.kind == importer::Analyte::Kind::total);
                if (same || total_and_state || (alk && importer::folded(o.name) == importer::folded(c.name)))
                    out_.errors.push_back(col + " gives " + c.name + " again (column " + std::to_string(j + 1) + " \"" +
                                          o.heading + "\")");
            }
        }
    }

    void row(const Record& r) {
        importer::Sample s;
        s.dialect = Dialect::table;
        std::string title, number;
        for (std::size_t k = 0; k < cols_.size() && k < r.fields.size(); ++k)
            if (cols_[k].role == Column::Role::title) title = trimmed(r.fields[k]);
            else if (cols_[k].role == Column::Role::number) number = trimmed(r.fields[k]);
        const std::string at = "row " + std::to_string(r.line);
        s.title = !title.empty() ? title : !number.empty() ? "Sample " + number : "Sample of " + at;
        s.source = at + (title.empty() ? "" : " (" + title + ")") + (o_.source_name.empty() ? "" : " of " + o_.source_name);
        for (std::size_t k = 0; k < cols_.size(); ++k) {
            const Column& c = cols_[k];
            const std::string field = k < r.fields.size() ? r.fields[k] : std::string();
            const std::string where = at + ", column \"" + c.heading + "\"";
            if (c.role == Column::Role::condition) condition(s, c, field, where);
            if (c.role != Column::Role::analyte) continue;
            const Cell v = importer::cell(field, decimal_comma_);
            if (v.kind == Cell::Kind::below_detection) s.below_detection.push_back(c.name);
            else if (v.kind != Cell::Kind::number) s.no_value.push_back(c.name);
            else {
                importer::Entry e;
                e.name = c.name;
                e.where = where;
                e.value = v.value;
                e.unit = c.spec.unit ? c.spec.unit : units_;
                e.as = c.spec.as;
                s.entries.push_back(e);
            }
        }
        std::vector<std::string> reasons;
        ImportedWater w = importer::make_water(db_, s, o_, reasons);
        if (reasons.empty()) out_.waters.push_back(std::move(w));
        else out_.refused.push_back(RefusedWater{s.source, s.title, reasons});
    }

    void condition(importer::Sample& s, const Column& c, const std::string& field, const std::string& where) {
        const Cell v = importer::cell(field, decimal_comma_);
        if (v.kind == Cell::Kind::empty) {
            if (c.condition == Condition::temperature) s.notes.push_back("25 C (no temperature)");
            return;
        }
        if (v.kind != Cell::Kind::number) {
            s.refused.push_back(where + ": \"" + trimmed(field) + "\" is not a number");
            return;
        }
        switch (c.condition) {
            case Condition::pH: s.pH = v.value; break;
            case Condition::pe: s.pe = v.value; break;
            case Condition::eh: s.eh_mv = eh_volts_ ? v.value * 1000.0 : v.value; break;
            case Condition::temperature: s.temperature = v.value; break;
            case Condition::density:
                if (!(v.value > 0.0)) s.refused.push_back(where + ": the density must be above 0");
                else s.density = v.value;
                break;
            default: break;
        }
    }

    const Database& db_;
    const ImportOptions& o_;
    Imported out_;
    std::vector<Column> cols_;
    std::optional<Unit> units_;
    bool decimal_comma_ = false;
    bool eh_volts_ = false;
};

}  // namespace

Imported read_table(const Database& db, std::string_view text, const ImportOptions& options) {
    return TableReader(db, options).run(text);
}

Imported read_table_file(const Database& db, const std::filesystem::path& path, ImportOptions options) {
    std::string text;
    if (!common::load_file(path, text)) {
        Imported out;
        out.errors.push_back("the table " + path.string() + " cannot be read");
        return out;
    }
    if (options.source_name.empty()) options.source_name = path.filename().string();
    return read_table(db, text, options);
}

}  // namespace corvane
