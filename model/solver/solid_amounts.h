// The precision of the amounts of the finite solids at a converged state (solid_amounts.cpp).
#pragma once

#include "model/model_state.h"

namespace model {

// True when the amounts of the finite solids, as the phase rule takes them from the
// balances of the exchanged components, are known to AMOUNT_PRECISION at the converged
// state of the iteration over the unknowns 1 .. n (the Newton matrix and residuals of its
// last evaluation in the model, which stay as they are). Otherwise false, with the step
// the iteration takes next in `step` (unknown j at [j-1]). A singular Newton matrix tells
// nothing: true.
bool amounts_settled(const Model& m, int n, double* step);

}  // namespace model
