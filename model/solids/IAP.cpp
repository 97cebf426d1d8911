// IAP: PART 6 of the report, the saturation index and stoichiometry of every mineral of
// TYPE6.UNF that the problem's components can form.
//   1. Nothing at the abbreviated output level, unless the result table takes the indices.
//   2. Screen status (saturation indices).
//   3. Analytic log K expressions of the first section of ANALYT.DBS.
//   4. PART header, time stamp, the heading of the mode, the column header.
//   5. Every TYPE6 mineral whose components are all present: mark of an added species,
//      log IAP, log K (analytic or van 't Hoff), SI = log IAP + log K, the mode filter,
//      one to four lines by its pair count, page breaks. The lines of a mineral are made
//      once for the run from its record; each listing puts in its mark and its SI.
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/precision.h"
#include "common/records.h"
#include "model/ops.h"

namespace model {

namespace {

// Reads the first section of ANALYT.DBS (up to its first ID-0 line) and rewinds the file.
void load_first_section(Model& m, AnalyticTable& t) {
    auto& f = m.io.analyt;
    f.rewind();
    t.n = 0;
    common::AnalyticRecord r;
    while (f.next(r) == common::RecordStatus::ok && r.id != 0) {
        if (t.n >= ANALYT_CAP) break;
        t.rec[static_cast<std::size_t>(t.n++)] = r;
    }
    f.rewind();
    t.sort_by_id();
}

bool is_pending(const Model& m, int id) {
    for (int k = 1; k <= m.n_pend && k <= MAXPEND; ++k)
        if (m.pend_id(k) == id) return true;
    return false;
}

// Pairs of a record that memory holds.
int pairs_of(const common::ThermoRecord& r) { return r.n < common::kMaxPairs ? r.n : common::kMaxPairs; }

bool all_components_present(const ComponentSlots& slot, const common::ThermoRecord& r) {
    for (int p = 0; p < pairs_of(r); ++p)
        if (slot(r.comp[static_cast<std::size_t>(p)]) == 0) return false;
    return true;
}

// Report lines of a mineral with n stoichiometry pairs.
int lines_for_pairs(int n) { return n <= 3 ? 1 : n <= 6 ? 2 : n <= 9 ? 3 : 4; }

void write_column_header(fio::RecordSink& out) {
    static const fio::Format& f =
        fio::layout("('0',4X,'ID #',5X,'NAME',6X,'Sat. Index',8X,'Stoichiometry in [brackets] ')");
    fio::write(out, f);
}

void write_headings(Model& m, fio::RecordSink& out, std::string_view mode) {
    static const fio::Format& all =
        fio::layout("('0','Saturation indices and stoichiometry of all',' minerals')");
    static const fio::Format& over =
        fio::layout("('0','Saturation indices and stoichiometry of all',' supersaturated minerals')");
    static const fio::Format& under =
        fio::layout("('0','Saturation indices and stoichiometry of all',' undersaturated minerals')");
    part_page(m, 6);
    if (mode == "over ") fio::write(out, over);
    else if (mode == "under") fio::write(out, under);
    else fio::write(out, all);
    write_column_header(out);
}

void write_mineral(fio::RecordSink& out, const common::ThermoRecord& r, std::string_view mark,
                   double si) {
    static const fio::Format& one = fio::layout(
        "(' ',A2,I7,1X,A12,1X,F8.3,4X,3(A1,F7.3,A1,1X,I3,2X))");
    static const fio::Format& two = fio::layout(
        "(' ',A2,I7,1X,A12,1X,F8.3,4X,3(A1,F7.3,A1,1X,I3,2X),/,' ',35X,3(A1,F7.3,A1,1X,I3,2X))");
    static const fio::Format& three = fio::layout(
        "(' ',A2,I7,1X,A12,1X,F8.3,4X,3(A1,F7.3,A1,1X,I3,2X),/,' ',35X,3(A1,F7.3,A1,1X,I3,2X),/,"
        "' ',35X,3(A1,F7.3,A1,1X,I3,2X))");
    static const fio::Format& four = fio::layout(
        "(' ',A2,I7,1X,A12,1X,F8.3,4X,3(A1,F7.3,A1,1X,I3,2X),/,' ',35X,3(A1,F7.3,A1,1X,I3,2X),/,"
        "' ',35X,3(A1,F7.3,A1,1X,I3,2X),/,' ',35X,3(A1,F7.3,A1,1X,I3,2X))");
    const int lines = lines_for_pairs(pairs_of(r));
    const fio::Format& f = lines == 1 ? one : lines == 2 ? two : lines == 3 ? three : four;
    fio::Writer w(out, f);
    w << mark << r.id << r.name << si;
    for (int p = 0; p < pairs_of(r); ++p)
        w << '[' << r.coef[static_cast<std::size_t>(p)] << ']' << r.comp[static_cast<std::size_t>(p)];
    w.end();
}

// Where the mark and the saturation index stand in the first line of a mineral.
constexpr std::size_t kMarkColumn = 1;  // A2 after the carriage control
constexpr std::size_t kMarkWidth = 2;
constexpr std::size_t kSiColumn = 24;   // F8.3 after A2, I7, 1X, A12, 1X
constexpr std::size_t kSiWidth = 8;

// True when two records give the same listing lines but for the saturation index.
bool same_lines(const common::ThermoRecord& a, const common::ThermoRecord& b) {
    if (a.id != b.id || !(a.name == b.name) || pairs_of(a) != pairs_of(b)) return false;
    for (int p = 0; p < pairs_of(a); ++p) {
        const auto k = static_cast<std::size_t>(p);
        if (a.comp[k] != b.comp[k] || !common::same_bits(a.coef[k], b.coef[k])) return false;
    }
    return true;
}

// The lines of the mineral at place `pos` of TYPE6.UNF, made anew when its record is not
// the one they were made from.
const MineralLines& lines_of(Model& m, std::size_t pos, const common::ThermoRecord& r) {
    if (m.mineral_lines.size() <= pos) m.mineral_lines.resize(pos + 1);
    MineralLines& ml = m.mineral_lines[pos];
    if (ml.lines.empty() || !same_lines(ml.from, r)) {
        fio::StringSink made;
        write_mineral(made, r, "  ", 0.0);
        ml.from = r;
        ml.lines = std::move(made.records);
    }
    return ml;
}

// The first line of a mineral with its mark and index put in, into `to` (the line's size).
void fill_first_line(const std::string& made, std::string_view mark, std::string_view si, char* to) {
    std::copy(made.begin(), made.end(), to);
    std::copy(mark.begin(), mark.end(), to + kMarkColumn);
    std::copy(si.begin(), si.end(), to + kSiColumn);
}

// The mineral's lines with its mark and saturation index, as write_mineral gives them:
// the first line built in place where the sink allows it.
void put_mineral(Model& m, fio::RecordSink& out, std::size_t pos, const common::ThermoRecord& r,
                 std::string_view mark, double si) {
    static const fio::Format& si_field = fio::layout("(F8.3)");
    static thread_local fio::LastRecordSink field;
    static thread_local std::string first;
    const MineralLines& ml = lines_of(m, pos, r);
    fio::Writer(field, si_field) << si;
    const std::string& made = ml.lines.front();
    const std::string_view si_text = std::string_view(field.text).substr(0, kSiWidth);
    if (char* to = out.begin_record(made.size())) {
        fill_first_line(made, mark.substr(0, kMarkWidth), si_text, to);
        out.end_record(made.size());
    } else {
        first.resize(made.size());
        fill_first_line(made, mark.substr(0, kMarkWidth), si_text, first.data());
        out.put_record(first);
    }
    for (std::size_t k = 1; k < ml.lines.size(); ++k) out.put_record(ml.lines[k]);
}

// Step 5's saturation index of a mineral whose components are all present: log IAP plus
// its log K (analytic or van 't Hoff) at the problem's temperature.
// (Inline, as the listing's loop had it.)
[[gnu::always_inline]] inline double saturation_index(const Model& m, const ComponentSlots& slot,
                                                    const AnalyticTable& analyt, const common::ThermoRecord& r) {
    double log_iap = 0.0;
    for (int p = 0; p < pairs_of(r); ++p)
        log_iap += r.coef[static_cast<std::size_t>(p)] * m.comp_log_activity(slot(r.comp[static_cast<std::size_t>(p)]));
    const common::AnalyticRecord* a = analyt.find(r.id);
    const double logk = a ? a->logk(m.temp_k) : VHOFF(m, r.logk, r.dh);
    return log_iap + logk;
}

}  // namespace

void IAP(Model& m, std::string_view mode) {
    // The listing of all minerals also gives the result table its saturation indices,
    // at every output level.
    const bool listed = m.output_level != 2;
    const bool tabled = mode == "both " && m.table_rows.on;
    if (!listed && !tabled) return;
    if (listed) show(m, 4);

    AnalyticTable& analyt = m.iap_analytic;
    load_first_section(m, analyt);

    fio::RecordSink& out = m.unit(m.unit_output);
    if (listed) write_headings(m, out, mode);

    int count = 0;          // lines printed on this page
    int page_limit = 42;    // lines allowed on the first page, 50 on later ones
    const std::vector<common::ThermoRecord>& type6 = m.io.type6.records();  // from the start of the file
    const ComponentSlots slot(m);
    for (std::size_t pos = 0; pos < type6.size() && type6[pos].id != 0; ++pos) {
        const common::ThermoRecord& r = type6[pos];
        if (!all_components_present(slot, r)) continue;
        const std::string_view mark = is_pending(m, r.id) ? "**" : "  ";
        const double si = saturation_index(m, slot, analyt, r);
        if (tabled) table_mineral(m, r.name, si);
        if (!listed) continue;

        if (mode == "over " && si < 0.0) continue;
        if (mode == "under" && si > 0.0) continue;

        put_mineral(m, out, pos, r, mark, si);
        count += lines_for_pairs(pairs_of(r));
        if (count > page_limit) {
            static const fio::Format& eject = fio::layout("('1'//)");
            fio::write(out, eject);
            write_column_header(out);
            count = 0;
            page_limit = 50;
        }
    }
    m.io.type6.rewind();
}

void saturation_indices(Model& m, const std::function<void(const common::ThermoRecord&, double)>& each) {
    AnalyticTable& analyt = m.iap_analytic;
    load_first_section(m, analyt);
    const std::vector<common::ThermoRecord>& type6 = m.io.type6.records();
    const ComponentSlots slot(m);
    for (std::size_t pos = 0; pos < type6.size() && type6[pos].id != 0; ++pos)
        if (all_components_present(slot, type6[pos])) each(type6[pos], saturation_index(m, slot, analyt, type6[pos]));
    m.io.type6.rewind();
}

}  // namespace model
