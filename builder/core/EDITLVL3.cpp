// EDIT LEVEL III: every entry of the problem checked, changed, deleted or added, type by
// type. Not built yet: the main menu says so.
#include "builder/core/ops.h"

namespace builder {

void EDITLVL3(Builder& b) { not_built(b, "EDIT LEVEL III"); }

}  // namespace builder
