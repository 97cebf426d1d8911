// Banner, time stamp and type headings shared by the report operations.
#include "model/report/report_lines.h"

namespace model {

// The leading '1' of the layout is the Fortran carriage control for a new page. The part number is
// printed with I1, so it has to be a single digit. The stamp comes last because it belongs under
// the banner; it also refreshes date_id and time_id, which OUTDIST prints later.
void part_banner(Model& m, int part) {
    static const fio::Format& f = fio::layout(
        "('1',//,' ________________________________________','______________________________________',"
        "/,' ______________________________ PART ',I1,' of',' OUTPUT FILE _________________________')");
    fio::write(m.unit(m.unit_output), f, part);
    stamp_report(m);
}

// Kept apart from type_heading so that a caller such as OUTALL can put the blank record and the
// rule before the heading.
void type_rule(Model& m) {
    static const fio::Format& blank = fio::layout("(' ')");
    static const fio::Format& rule =
        fio::layout("(' --------------------------------------------------','---------------------------')");
    fio::RecordSink& out = m.unit(m.unit_output);
    put_line(out, blank);
    put_line(out, rule);
}

// A type outside 1 .. 6 writes nothing; the check must stay ahead of the lookup, since heads is
// 0-based and t = 1 reads heads[0].
void type_heading(Model& m, int t) {
    static const fio::Format& h1 = fio::layout("('0',' Type I - COMPONENTS AS SPECIES IN SOLUTION')");
    static const fio::Format& h2 = fio::layout("('0',' Type II - OTHER SPECIES IN SOLUTION OR ADSORBED')");
    static const fio::Format& h3 = fio::layout("('0',' Type III - SPECIES WITH FIXED ACTIVITY ')");
    static const fio::Format& h4 =
        fio::layout("('0',' Type IV - FINITE SOLIDS (presumed present at',' equilibrium)')");
    static const fio::Format& h5 = fio::layout("('0',' Type V - POSSIBLE SOLIDS')");
    static const fio::Format& h6 =
        fio::layout("('0',' Type VI - EXCLUDED SPECIES (not included in mole',' balance)')");
    static const fio::Format* const heads[6] = {&h1, &h2, &h3, &h4, &h5, &h6};
    if (t < 1 || t > 6) return;
    put_line(m.unit(m.unit_output), *heads[t - 1]);
}

}  // namespace model
