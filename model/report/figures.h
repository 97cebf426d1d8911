// The figures of a converged problem that the report, the result table and the library
// give alike, computed in one place for all of them.
#pragma once

#include <cstddef>
#include <vector>

#include "model/model_state.h"

namespace model {

// For each component, the dissolved species bound to it (|a(i, j)| > 0.001) in storage
// order: found in one pass over the stoichiometry instead of once for every sum over them.
class BoundSpecies {
public:
    explicit BoundSpecies(const Model& m);
    // The species of component j (1-based), in storage order.
    const int* begin(int j) const {
        return species_.data() + static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(n_diss_);
    }
    const int* end(int j) const { return begin(j) + count_[static_cast<std::size_t>(j - 1)]; }

private:
    int n_diss_;
    std::vector<std::size_t> count_;
    std::vector<int> species_;  // component j's at [(j - 1) * n_diss, ...)
};

// Adsorption components (811 .. 859): the mass distribution leaves them out.
bool is_surface_component(int id);
// Component j's dissolved, sorbed and precipitated amounts (mol/kg) and the percentage of
// each in their sum.
void mass_distribution(const Model& m, const BoundSpecies& bound, int j, double amount[3], double pct[3]);
// The charge equivalents of the dissolved cations and of the dissolved anions, both
// positive, eq/kg.
void charge_sums(const Model& m, double& cations, double& anions);
// The charge imbalance with its sign, 100 (cations - anions) / (cations + anions), percent;
// 0 when the sum vanishes.
double charge_imbalance(const Model& m, double cations, double anions);

}  // namespace model
