// The redox-couple menu: the couples of REDOX.DBS that the problem does not list as fixed
// species yet, four to a line, and the choice of one (0 aborts; with none left, abort).
// The couple's two components (ID div 10000 and (ID mod 10000) div 10) are entered in the
// problem; the total and guess of the second are returned. A REDOX.DBS without couples
// gives ID 0 without abort.
#include "builder/species/shared.h"

namespace builder {

void IDREDX(Builder& b, common::Text<20>& name, int& id, int& abort, float& total, float& guess) {
    static const fio::Format& head = fio::layout(
        "(/,1X,T15,'----  CHOOSE FROM THE FOLLOWING REDOX',' COUPLES:  ----',/)");
    static const fio::Format& row = fio::layout("(4(' ',I3,'-',A12,1X))");
    static const fio::Format& ask = fio::layout(
        "(/,'  Enter the index corresponding to the couple you',' want.  Enter zero to abort',/,"
        "'  the selection of a redox couple.',/,A1,'     ENTER CHOICE  > ')");
    abort = 1;
    id = 0;
    Menu all, menu;
    read_menu(b, SpeciesFile::redox, all);
    if (all.count == 0) {
        abort = 0;
        return;
    }
    for (int k = 1; k <= all.count; ++k)
        if (find_entry(b.p, 3, all(k).id) == 0 && !menu.push(all(k))) break;
    if (menu.count == 0) return;
    const int k = choose_from_menu(b, menu, head, row, ask);
    if (k == 0) return;
    id = menu(k).id;
    name = menu(k).name.view();
    const int first = id / 10000, second = (id % 10000) / 10;
    for (const int c : {first, second}) COMINC(b, b.run.target_type, c, catalogue_name(b, c).view(), 'N', 0);
    if (const int e = find_entry(b.p, 1, second)) {
        total = b.p.entry_value_1(1, e);
        guess = b.p.entry_value_2(1, e);
    }
    abort = 0;
}

}  // namespace builder
