// PART 2 of the report: every species of the problem with its database data.
//   1. Only at the full output level.
//   2. Banner, time stamp, title.
//   3. Species in storage order; at the start of each type that has species: blank
//      record, rule, type heading, column header.
//   4. One line per species: ID, name, DH, log K, min and max log K, charge, ion size,
//      b parameter, gram formula weight. The same species shows the same values in
//      problem after problem, so each line is kept with the values it was made from and
//      made anew only when one of them differs.
#include <string>
#include <vector>

#include "common/precision.h"
#include "model/ops.h"
#include "model/report/report_lines.h"

namespace model {

namespace {

// The values one line shows, as the model holds them.
struct LineValues {
    int id = 0;
    common::Text<12> name;
    double dh = 0.0, logk = 0.0;
    float min_logk = 0.0f, max_logk = 0.0f, charge = 0.0f, dha = 0.0f, dhb = 0.0f, gfw = 0.0f;
};

LineValues values_of(const Model& m, int i) {
    return LineValues{m.spec_id(i),         m.spec_name(i),    m.spec_dh(i),  m.spec_logk(i),
                      m.spec_min_logk(i),   m.spec_max_logk(i), m.spec_charge(i), m.spec_dha(i),
                      m.spec_dhb(i),        m.spec_gfw(i)};
}

// Equal to the last bit: the same values make the same line.
bool same(const LineValues& a, const LineValues& b) {
    using common::same_bits;
    return a.id == b.id && a.name == b.name && same_bits(a.dh, b.dh) && same_bits(a.logk, b.logk) &&
           same_bits(a.min_logk, b.min_logk) && same_bits(a.max_logk, b.max_logk) &&
           same_bits(a.charge, b.charge) && same_bits(a.dha, b.dha) && same_bits(a.dhb, b.dhb) &&
           same_bits(a.gfw, b.gfw);
}

void write_line(fio::RecordSink& out, const LineValues& v) {
    static const fio::Format& line =
        fio::layout("(' ',I7,2X,A12,2X,2(F10.4,2X),2(F8.3,2X),3(F5.2,1X),F9.4)");
    fio::write(out, line, v.id, v.name, v.dh, v.logk, v.min_logk, v.max_logk, v.charge, v.dha, v.dhb,
               v.gfw);
}

// The line last made for each place in the species table, with its values.
struct MadeLine {
    bool made = false;
    LineValues from;
    fio::LastRecordSink line;
};

void put_species(fio::RecordSink& out, const Model& m, int i) {
    static thread_local std::vector<MadeLine> made;
    if (made.size() < static_cast<std::size_t>(i)) made.resize(static_cast<std::size_t>(i));
    MadeLine& ml = made[static_cast<std::size_t>(i - 1)];
    const LineValues v = values_of(m, i);
    if (!ml.made || !same(ml.from, v)) {
        write_line(ml.line, v);
        ml.from = v;
        ml.made = true;
    }
    out.put_record(ml.line.text);
}

}  // namespace

void OUTALL(Model& m) {
    static const fio::Format& title = fio::layout("('0',' ALL SPECIES CONSIDERED IN THIS PROBLEM')");
    static const fio::Format& header = fio::layout(
        "('0','   ID  ',2X,'    NAME    ',2X,'    DH    ',2X,'    LOGK  ',2X,'MIN LOGK',2X,"
        "'MAX LOGK',2X,'  Z  ',1X,' DHA ',1X,' DHB ',1X,'   GFW   ')");
    if (m.output_level != 0) return;
    part_banner(m, 2);
    fio::RecordSink& out = m.unit(m.unit_output);
    put_line(out, title);
    TypeWalk walk;
    const int n = m.n_spec();
    for (int i = 1; i <= n; ++i) {
        if (walk.starts(m, i)) {
            type_rule(m);
            type_heading(m, walk.type);
            put_line(out, header);
        }
        put_species(out, m, i);
    }
}

}  // namespace model
