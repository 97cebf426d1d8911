// What the species operations share: the catalogue names, the gas and redox menus, and
// the identification of a species' constituents (the species files themselves are read
// through builder/core/databases.h).
#pragma once

#include "builder/core/databases.h"
#include "builder/species/species.h"
#include "common/records.h"

namespace builder {

// The catalogue name of a component, blank when the catalogue lacks it.
common::Text<20> catalogue_name(const Builder& b, int id);

// True when an added species of the problem has this ID.
bool is_added(const Builder& b, int id);

// One entry of the gas or redox-couple menu.
struct MenuEntry {
    int id = 0;              // species ID
    common::Text<12> name;   // its name
};
using Menu = common::FixedList<MenuEntry, MAXMENU>;
// The first section of a list file, at most MAXMENU entries.
void read_menu(Builder& b, SpeciesFile file, Menu& menu);
// The menu shown (its heading, then its entries in the row layout) and one entry chosen
// with the menu's own prompt; 0 = none.
int choose_from_menu(Builder& b, const Menu& menu, const fio::Format& head, const fio::Format& row,
                     const fio::Format& prompt);

// A component needed by an excluded species that the problem lacks: the message, ENTER.
void not_in_problem(Builder& b, const common::Text<20>& component);

// One constituent of a species by IDCOMP (asked again while none is chosen); false when
// the user ended the identification or, for an excluded species (target type 6), the
// constituent is not a component of the problem.
bool constituent(Builder& b, int caller_type, int target_type, common::Text<20>& name, int& id);

}  // namespace builder
