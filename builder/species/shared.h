// What the species operations share: the species files read record by record (the
// unformatted and the text ones alike), the look-up of an ID in all of them, the gas and
// redox menus, and the identification of a species' constituents.
#pragma once

#include "builder/species/species.h"
#include "common/records.h"

namespace builder {

// The records of one species file from its start; the file is rewound before and after.
class SpeciesReader {
public:
    SpeciesReader(Builder& b, SpeciesFile file);
    ~SpeciesReader();
    SpeciesReader(const SpeciesReader&) = delete;
    SpeciesReader& operator=(const SpeciesReader&) = delete;
    // The next record; false at the end of the file or at a record that cannot be read.
    bool next(common::ThermoRecord& rec);

private:
    common::UnformattedFile* unformatted_ = nullptr;
    fio::LineBuffer* text_ = nullptr;
};

// True when a species of any section of any species file of the databases has this ID.
bool in_database(Builder& b, int id);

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
