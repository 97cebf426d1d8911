// PART 2 of the report: every species of the problem with its database data.
//   1. Only at the full output level.
//   2. Banner, time stamp, title.
//   3. Species in storage order; at the start of each type that has species: blank
//      record, rule, type heading, column header.
//   4. One line per species: ID, name, DH, log K, min and max log K, charge, ion size,
//      b parameter, gram formula weight.
#include "model/ops.h"
#include "model/report/report_lines.h"

namespace model {

void OUTALL(Model& m) {
    static const fio::Format& title = fio::layout("('0',' ALL SPECIES CONSIDERED IN THIS PROBLEM')");
    static const fio::Format& header = fio::layout(
        "('0','   ID  ',2X,'    NAME    ',2X,'    DH    ',2X,'    LOGK  ',2X,'MIN LOGK',2X,"
        "'MAX LOGK',2X,'  Z  ',1X,' DHA ',1X,' DHB ',1X,'   GFW   ')");
    static const fio::Format& line =
        fio::layout("(' ',I7,2X,A12,2X,2(F10.4,2X),2(F8.3,2X),3(F5.2,1X),F9.4)");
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
        fio::write(out, line, m.spec_id(i), m.spec_name(i), m.spec_dh(i), m.spec_logk(i),
                   m.spec_min_logk(i), m.spec_max_logk(i), m.spec_charge(i), m.spec_dha(i),
                   m.spec_dhb(i), m.spec_gfw(i));
    }
}

}  // namespace model
