// The adsorption, sweep and spreadsheet operations offered to the builder's core.
#pragma once

#include "builder/core/builder.h"

namespace builder::options {

// Fills the entry points this library provides.
void install(EntryPoints& entry);

}  // namespace builder::options
