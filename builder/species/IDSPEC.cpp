// The search ID of an aqueous species from its major constituents:
//   1. the major cation (anions are not offered by first letter);
//   2. the other major ion; in composite-ligand mode it must be a composite ligand (145 to
//      149), and the ID is built on the ligand: 10000 x ligand + 10 x metal; otherwise
//      10000 x cation + 10 x other ion;
//   3. an ID the target type already lists is refused.
// An excluded species (target type 6) whose constituent is not in the problem is excluded
// by default; abort = 1 then, and when the user ends the identification.
#include "builder/species/shared.h"

namespace builder {

namespace {

bool is_ligand(int id) { return id >= 145 && id <= 149; }

}  // namespace

void IDSPEC(Builder& b, common::Text<20>&, int& id, int target_type, int& abort) {
    static const fio::Format& ligands = fio::layout(
        "(/'   >> Valid component names and numbers of ',' composite ligands <<,',/,"
        "'  Natural Organic Matter:  DOM  ,  ID # 145',/,'      -- Generic  --    :  CLIG2,  ID # 146')");
    static const fio::Format& not_ligand = fio::layout(
        "(/' This is NOT A VALID COMPONENT for a',' composite ligand.')");
    static const fio::Format& listed = fio::layout("(/' Line # ',I3,' of TYPE ',I1,' already contains id # ',I7)");
    abort = 1;
    const bool ligand_mode = b.run.ligand_mode == 'y';
    common::Text<20> name;
    int cation = 0, other = 0;
    b.dlg.clear();
    b.dlg.line("  SPECIFY MAJOR CATION");
    if (!constituent(b, 2, target_type, name, cation)) return;
    b.dlg.line("  SPECIFY OTHER MAJOR ION");
    for (;;) {
        if (ligand_mode) b.dlg.show(ligands);
        if (!constituent(b, 0, target_type, name, other)) return;
        if (!ligand_mode || is_ligand(other)) break;
        b.dlg.show(not_ligand);
    }
    id = ligand_mode ? 10000 * other + 10 * cation : 10000 * cation + 10 * other;
    if (const int k = find_entry(b.p, target_type, id)) {
        b.dlg.show(listed, k, target_type, id);
        return;
    }
    abort = 0;
}

}  // namespace builder
