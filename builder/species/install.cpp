/*
 * Puts four species operations into the caller's entry table and leaves the rest of it untouched.
 */
#include "builder/species/install.h"

#include "builder/species/species.h"

namespace builder::species {

void install(EntryPoints& entry) {
    entry.IDCOMP = builder::IDCOMP;
    entry.CATCID = builder::CATCID;
    entry.NAMESP = builder::NAMESP;
    entry.THCONST = builder::THCONST;
}

}  // namespace builder::species
