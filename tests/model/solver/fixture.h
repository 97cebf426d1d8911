// Small hand-built models for the solver tests.
#pragma once

#include <cmath>
#include <memory>

#include "model/ops.h"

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

// Carbonate at pH 8 fixed: H+ is a fixed species exchanged into the last component
// position, its activity folded into the log K of the complexes
// (HCO3-: 10.33 - 8, H2CO3: 16.68 - 16).
inline std::unique_ptr<model::Model> carbonate_at_ph8(double total, double guess) {
    auto m = blank_model();
    m->n_comp = 2;
    m->comp_id.set(1, 140);
    m->comp_total(1) = total;
    m->comp_activity(1) = guess;
    m->comp_log_activity(1) = std::log10(guess);
    m->comp_id.set(2, 330);
    m->comp_activity(2) = 1.0e-8;
    m->comp_log_activity(2) = -8.0;
    m->n_type(1) = 1;
    m->n_type(2) = 2;
    m->n_type(3) = 1;
    set_species(*m, 1, 140, "CO3-2", 0.0, -2.0f);
    set_coef(*m, 1, 1, 1.0);
    set_species(*m, 2, 1403301, "HCO3-", 2.33, -1.0f);
    set_coef(*m, 2, 1, 1.0);
    set_coef(*m, 2, 2, 1.0);
    set_species(*m, 3, 1403302, "H2CO3 AQ", 0.68, 0.0f);
    set_coef(*m, 3, 1, 1.0);
    set_coef(*m, 3, 2, 2.0);
    set_species(*m, 4, 330, "H+", 8.0, 1.0f);
    set_coef(*m, 4, 2, 1.0);
    m->is_flag = 1;  // fixed ionic strength 0: no coefficients
    m->max_iter = 40;
    model::POINTER(*m);
    return m;
}

}  // namespace solver_test
