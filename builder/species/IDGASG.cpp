// The gas menu: the gases of GASES.DBS four to a line, the choice of one (0 aborts); a
// gas the target type already lists is refused.
#include "builder/species/shared.h"

namespace builder {

void IDGASG(Builder& b, common::Text<20>& name, int& id, int& abort, int target_type) {
    static const fio::Format& head = fio::layout("(/,1X,T18,'----  CHOOSE FROM THE FOLLOWING GASES:  ----',/)");
    static const fio::Format& row = fio::layout("(4(' ',I2,'-',A12,2X))");
    static const fio::Format& ask = fio::layout(
        "(/,'  Enter the number corresponding the gas you want.',' Enter zero to abort the',/,"
        "'  selection of a gas.',/,A1,'  ENTER CHOICE  > ')");
    static const fio::Format& listed = fio::layout(
        "(/,'  Entry # ',I3,' of TYPE ',I1,' already contains',' ID # ',I7)");
    abort = 1;
    Menu menu;
    read_menu(b, SpeciesFile::gases, menu);
    const int k = choose_from_menu(b, menu, head, row, ask);
    if (k == 0) return;
    id = menu(k).id;
    name = menu(k).name.view();
    if (const int e = find_entry(b.p, target_type, id)) {
        b.dlg.show(listed, e, target_type, id);
        return;
    }
    abort = 0;
}

}  // namespace builder
