#include "builder/options/install.h"

#include "builder/options/options.h"

namespace builder::options {

void install(EntryPoints& entry) { entry.EDITLVL4 = builder::EDITLVL4; }

}  // namespace builder::options
