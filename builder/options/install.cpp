/*
 * Registers four of the library's operations in the core's entry points, leaving the other entries
 * untouched.
 */
#include "builder/options/install.h"

#include "builder/options/options.h"

namespace builder::options {

void install(EntryPoints& entry) {
    entry.EDITLVL4 = builder::EDITLVL4;
    entry.ADSINIT = builder::ADSINIT;
    entry.ADSORB = builder::ADSORB;
    entry.IDADSO = builder::IDADSO;
}

}  // namespace builder::options
