// Step control of the Newton iteration far from the solution (far_balance.cpp).
#pragma once

#include "model/model_state.h"

namespace model {

// True when component j (of the unknowns) is the d-plane potential of a triple-layer
// surface in use, whose balance terms cancel.
bool is_dplane_component(const Model& m, int j);
// True when a mass balance of the unknowns 1 .. n (q: the row of the charge balance, 0 for
// none) is far from closing, by the sums of the last residuals (term_sum, term_neg).
bool far_from_balance(const Model& m, int n, int q);
// The step far from the solution: closes the far balances one after another, each by the
// activity of its own component alone, the concentrations following each change.
void close_far_balances(Model& m, int n, int q);

}  // namespace model
