// Small hand-built models for the solver tests.
#pragma once

#include <memory>

#include "model/model_state.h"

namespace solver_test {

inline std::unique_ptr<model::Model> blank_model() {
    auto m = std::make_unique<model::Model>();
    model::INIT(*m);
    m->tiny = 2.2250738585072014e-308;
    m->tiny_r4 = 1.1754944e-38f;
    return m;
}

// Sets species i: ID, name, log K, charge.
inline void set_species(model::Model& m, int i, int id, const char* name, double logk, float z) {
    m.spec_id.set(i, id);
    m.spec_name(i).assign(name);
    m.spec_logk(i) = logk;
    m.spec_charge(i) = z;
}

// Writes a coefficient into both stoichiometry tables.
inline void set_coef(model::Model& m, int i, int j, double a) {
    m.stoich(i, j) = a;
    m.stoich_r4(i, j) = static_cast<float>(a);
}

}  // namespace solver_test
