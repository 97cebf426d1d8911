// The catalogue names, the menus of the list files and the constituents of a species.
#include "builder/species/shared.h"

namespace builder {

// Looks names and added species up by ID, offers a list file as a numbered menu, and settles one
// constituent of a species. read_menu fills the menu that choose_from_menu then shows. constituent
// drives IDCOMP and, for an excluded species, reports through not_in_problem.
common::Text<20> catalogue_name(const Builder& b, int id) {
    const CatalogueEntry* c = b.catalogue.find(id);
    return c ? c->name : common::Text<20>();
}

bool is_added(const Builder& b, int id) { return find_entry(b.p, 7, id) != 0; }

void read_menu(Builder& b, SpeciesFile file, Menu& menu) {
    menu.clear();
    SpeciesReader r(b, file);
    common::ThermoRecord rec;
    // Stops at the ID-0 record that closes the first section, or once the menu is full.
    while (r.next(rec) && rec.id != 0)
        if (!menu.push({rec.id, rec.name})) break;
}

int choose_from_menu(Builder& b, const Menu& menu, const fio::Format& head, const fio::Format& row,
                     const fio::Format& prompt) {
    b.dlg.show(head);
    if (menu.count > 0) {
        fio::Writer w(b.dlg, row);
        for (int k = 1; k <= menu.count; ++k) w << k << menu(k).name;
    }
    // Both ends are accepted: with 3 entries 0 to 3 are valid, and an empty menu leaves only 0,
    // none.
    const Range r{0.0, static_cast<double>(menu.count), false, false, {}};
    return static_cast<int>(b.dlg.whole(fio::format(prompt, ' '), r));
}

void not_in_problem(Builder& b, const common::Text<20>& component) {
    static const fio::Format& f = fio::layout(
        "(/,' *** The component ',A8,' is not included in',' this problem so',/,"
        "'     this species is excluded by default.')");
    b.dlg.show(f, component);
    b.dlg.pause("   Press ENTER to continue");
}

}  // namespace builder

namespace builder {

bool constituent(Builder& b, int caller_type, int target_type, common::Text<20>& name, int& id) {
    // Starting at 0 makes IDCOMP run at least once; a negative position ends the entry.
    int position = 0;
    while (position == 0) IDCOMP(b, caller_type, name, id, position);
    if (position < 0) return false;
    if (target_type == 6 && find_entry(b.p, 1, id) == 0) {
        not_in_problem(b, name);
        return false;
    }
    return true;
}

}  // namespace builder
