#include "builder/species/install.h"

namespace builder::species {

void install(EntryPoints&) {}

}  // namespace builder::species
