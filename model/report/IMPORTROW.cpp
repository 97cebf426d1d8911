// The spreadsheet import row of one problem, appended to the import file.
//   1. Choose the layout by the option and by which of H+ and the electron are
//      components (both, one of them, neither).
//   2. Date and time IDs, then the pH and pe pairs present, recomputed from the current
//      log activities.
//   3. One group per selected item, in the order of the selection: the ID and the
//      captured values (three percentages, three amounts, or one molality).
#include <algorithm>

#include "model/ops.h"
#include "model/report/report_lines.h"

namespace model {

namespace {

// The layouts, by option (1 .. 3) and by pH/pe presence: both, one of them, neither.
const fio::Format& row_layout(int option, int pairs) {
    static const fio::Format& pct2 = fio::layout(
        "(I6,1X,I8,1X,I3,1X,F6.2,1X,I3,1X,F6.2,6(1X,I3,3(1X,F6.1)))");
    static const fio::Format& pct1 = fio::layout("(I6,1X,I8,1X,I3,1X,F6.2,6(1X,I3,3(1X,F6.1)))");
    static const fio::Format& pct0 = fio::layout("(I6,1X,I8,1X,6(1X,I3,3(1X,F6.1)))");
    static const fio::Format& mol2 = fio::layout(
        "(I6,1X,I8,1X,I3,1X,F6.2,1X,I3,1X,F6.2,6(1X,I3,3(1X,1PE8.2)))");
    static const fio::Format& mol1 = fio::layout("(I6,1X,I8,1X,I3,1X,F6.2,6(1X,I3,3(1X,1PE8.2)))");
    static const fio::Format& mol0 = fio::layout("(I6,1X,I8,1X,6(1X,I3,3(1X,1PE8.2)))");
    static const fio::Format& spc2 = fio::layout(
        "(I6,1X,I8,1X,I3,1X,F6.2,1X,I3,1X,F6.2,6(1X,I7,1X,1PE8.2))");
    static const fio::Format& spc1 = fio::layout("(I6,1X,I8,1X,I3,1X,F6.2,6(1X,I7,1X,1PE8.2))");
    static const fio::Format& spc0 = fio::layout("(I6,1X,I8,1X,6(1X,I7,1X,1PE8.2))");
    static const fio::Format* const table[3][3] = {
        {&pct0, &pct1, &pct2}, {&mol0, &mol1, &mol2}, {&spc0, &spc1, &spc2}};
    return *table[option - 1][pairs];
}

}  // namespace

void IMPORTROW(Model& m) {
    const int option = m.select_kind;
    if (option < 1 || option > 3) return;  // no import file for this problem
    const int n = std::clamp(m.select_count, 0, MAXSELECT);  // never more groups than slots
    const int j_h = IADX(m, 330);
    const int j_e = IADX(m, 1);
    const int pairs = (j_h > 0 ? 1 : 0) + (j_e > 0 ? 1 : 0);
    fio::Writer w(m.unit(m.unit_import), row_layout(option, pairs));
    w << m.date_id << m.time_id;
    if (j_h > 0) w << 330 << -m.comp_log_activity(j_h);
    if (j_e > 0) w << 1 << -m.comp_log_activity(j_e);
    const int values = option == 3 ? 1 : 3;
    for (int k = 1; k <= n; ++k) {
        w << m.import_slot_id(k + 2);
        for (int q = 1; q <= values; ++q) {
            w << m.import_value(k + 2, q);
            if (m.import_unknown(k + 2, q)) m.import_unknown_used = true;
        }
    }
    w.end();
}

}  // namespace model
