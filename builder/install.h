// The entry points of every builder library, as the program hands them to the core.
#pragma once

#include "builder/core/builder.h"

namespace builder {

EntryPoints all_entry_points();

}  // namespace builder
