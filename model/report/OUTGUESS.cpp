// Input listing of the components before the type modifications.
//   1. Nothing at the abbreviated output level.
//   2. Title and column header.
//   3. One line per component: ID, name of its species entry, activity guess, its log,
//      analytical total, as read from the problem file.
#include "model/ops.h"
#include "model/report/report_lines.h"

namespace model {

void OUTGUESS(Model& m) {
    static const fio::Format& title = fio::layout("('0','INPUT DATA BEFORE TYPE MODIFICATIONS')");
    static const fio::Format& header = fio::layout(
        "('0','   ID  ',2X,'    NAME    ',3X,'ACTIVITY GUESS',4X,'LOG GUESS',2X,' ANAL TOTAL')");
    static const fio::Format& line =
        fio::layout("(' ',I7,2X,A12,7X,1PE10.3,7X,0PF7.3,2X,1PE10.3)");
    if (m.output_level == 2) return;
    fio::RecordSink& out = m.unit(m.unit_output);
    put_line(out, title);
    put_line(out, header);
    for (int j = 1; j <= m.n_comp; ++j) {
        const int k = component_entry(m, j);
        const common::Text<12> name = k > 0 ? m.spec_name(k) : common::Text<12>();
        fio::write(out, line, m.comp_id(j), name, m.comp_activity(j), m.comp_log_activity(j),
                   m.comp_total(j));
    }
}

}  // namespace model
