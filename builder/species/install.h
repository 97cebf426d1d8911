// The species identification and definition operations offered to the builder's core.
#pragma once

#include "builder/core/builder.h"

namespace builder::species {

// Fills the entry points this library provides.
void install(EntryPoints& entry);

}  // namespace builder::species
