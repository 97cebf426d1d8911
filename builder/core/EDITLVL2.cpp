// EDIT LEVEL II: components, aqueous species, adsorption, gases, redox couples, solids and
// excluded species put into the problem. Not built yet: the main menu says so.
#include "builder/core/ops.h"

namespace builder {

void EDITLVL2(Builder& b) { not_built(b, "EDIT LEVEL II"); }

}  // namespace builder
