// Working state of the solids operations, kept in the model state between their calls.
#pragma once

#include "model/capacities.h"
#include "model/tables.h"
#include "common/text.h"

namespace model {

struct SolidsWork {
    // Initial amount of each finite solid given with the problem, mol/kg; 0 for every other
    // species and once the amount has gone back into solution. Follows its solid when the
    // solid changes place.
    Array1<double, MAXSPEC> solid_init_amount{};
    // IDs of the finite solids that had an initial amount at the first pass of the problem.
    // Sized to the species table, so that every present solid can be recorded and none of
    // their amounts is lost on dissolution.
    FixedList<int, MAXSPEC> recorded_solid{};
    // Saturation index of each possible and excluded solid divided by the sum of its
    // non-water mass-action coefficients (log units per coefficient); used within one call.
    Array1<double, MAXSPEC> norm_sat_index{};
};

}  // namespace model
