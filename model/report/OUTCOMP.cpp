// Component table of the report, at every output level.
//   1. Column header.
//   2. One line per component: ID (5 columns), name, analytical total and calculated
//      molality of its species entry, log activity, activity coefficient of the species
//      entry, mass-balance difference.
#include <cmath>

#include "model/ops.h"
#include "model/report/report_lines.h"

namespace model {

void OUTCOMP(Model& m) {
    static const fio::Format& header = fio::layout(
        "('0',' ID  ',2X,'    NAME    ',2X,' ANAL MOL',2X,' CALC MOL',2X,'LOG ACTVTY',2X,"
        "'   GAMMA  ',2X,' DIFF FXN')");
    static const fio::Format& line =
        fio::layout("(' ',I5,2X,A12,2(1X,1PE10.3),2X,0PF10.5,F12.6,2X,1PE10.3)");
    fio::RecordSink& out = m.unit(m.unit_output);
    put_line(out, header);
    for (int j = 1; j <= m.n_comp; ++j) {
        const int k = component_entry(m, j);
        // A component without a species entry shows a blank name, no molality, gamma 1.
        const common::Text<12> name = k > 0 ? m.spec_name(k) : common::Text<12>();
        const double conc = k > 0 ? m.spec_conc(k) : 0.0;
        const double gamma = std::pow(10.0, k > 0 ? m.spec_log_gamma(k) : 0.0);
        fio::write(out, line, m.comp_id(j), name, m.comp_total(j), conc, m.comp_log_activity(j),
                   gamma, m.comp_resid(j));
    }
}

}  // namespace model
