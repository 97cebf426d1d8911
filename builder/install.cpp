/*
 * Fills one EntryPoints by passing it through the species and then options installers, returning
 * it by value.
 */
#include "builder/install.h"

#include "builder/options/install.h"
#include "builder/species/install.h"

namespace builder {

EntryPoints all_entry_points() {
    EntryPoints entry;
    species::install(entry);
    options::install(entry);
    return entry;
}

}  // namespace builder
