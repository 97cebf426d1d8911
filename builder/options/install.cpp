#include "builder/options/install.h"

namespace builder::options {

void install(EntryPoints&) {}

}  // namespace builder::options
