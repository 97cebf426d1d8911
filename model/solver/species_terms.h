// The terms one species adds to a row of the Newton matrix whose residual holds w c(i).
#pragma once

#include "model/model_state.h"

namespace model {

// Adds t a(i,k) / X(k) to Z(row, k) for the unknowns k of species i, t = w c(i): the
// derivative of w c(i) by the activities. A composite-ligand species (whose mass-action row
// is zero) contributes the terms of an ordinary complex of its other components, as in its
// own mass balances.
inline void add_species_terms(Model& m, int row, int i, double t) {
    const int id = m.spec_id(i);
    const bool ligand = id >= 1450000 && id <= 1499999;
    for (int p = 1; p <= m.spec_ncomp(i); ++p) {
        const int k = m.spec_comp_list(i, p);
        const int comp = m.comp_id(k);
        double a = m.stoich_r4(i, k);
        if (ligand) a = comp >= 145 && comp <= 149 ? 0.0 : m.stoich(i, k);
        m.jacobian(row, k) += a * t / m.comp_activity(k);
    }
}

}  // namespace model
