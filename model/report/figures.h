// The figures of a converged problem that the report, the result table and the library
// give alike, computed in one place for all of them:
//   1. the dissolved species bound to each component;
//   2. a component's dissolved (free and complexed), sorbed (adsorbed species) and
//      precipitated (finite solids) amounts, and their percentages;
//   3. the charge sums of the dissolved species and the charge imbalance.
// Inline, so that the report loses nothing by sharing them.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "model/model_state.h"

namespace model {

namespace figures {
constexpr double kBound = 0.001;        // smallest stoichiometric coefficient that binds
constexpr int kFirstSurfComp = 811;     // adsorption components 811 .. 859
constexpr int kLastSurfComp = 859;
constexpr int kFirstSorbed = 8110000;   // adsorbed species 8110000 .. 8599999
constexpr int kLastSorbed = 8599999;
}  // namespace figures

// For each component, the dissolved species bound to it (|a(i, j)| > 0.001) in storage
// order: found in one pass over the stoichiometry instead of once for every sum over them.
class BoundSpecies {
public:
    explicit BoundSpecies(const Model& m)
        : n_diss_(m.n_diss()), count_(static_cast<std::size_t>(m.n_comp), 0),
          species_(static_cast<std::size_t>(m.n_comp) * static_cast<std::size_t>(n_diss_)) {
        for (int i = 1; i <= n_diss_; ++i) {
            const double* a = m.stoich.row(i);
            for (std::size_t j = 0; j < count_.size(); ++j)
                if (std::fabs(a[j]) > figures::kBound) species_[j * static_cast<std::size_t>(n_diss_) + count_[j]++] = i;
        }
    }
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
inline bool is_surface_component(int id) { return id >= figures::kFirstSurfComp && id <= figures::kLastSurfComp; }

// Component j's dissolved, sorbed and precipitated amounts (mol/kg) and the percentage of
// each in their sum.
inline void mass_distribution(const Model& m, const BoundSpecies& bound, int j, double amount[3], double pct[3]) {
    const int id = m.comp_id(j);
    const int n_diss = m.n_diss();
    const int first_solid = n_diss + m.n_type(3) + 1;
    const int last_solid = n_diss + m.n_type(3) + m.n_type(4);
    amount[0] = amount[1] = amount[2] = 0.0;
    for (const int* s = bound.begin(j); s != bound.end(j); ++s) {
        const int i = *s;
        const bool sorbed = m.spec_id(i) >= figures::kFirstSorbed && m.spec_id(i) <= figures::kLastSorbed;
        amount[sorbed ? 1 : 0] += m.spec_conc(i) * m.stoich(i, j);
    }
    if (id != 330 && id > 2)
        for (int i = first_solid; i <= last_solid; ++i)
            if (std::fabs(m.stoich(i, j)) > figures::kBound) amount[2] += m.spec_conc(i) * m.stoich(i, j);
    const double total = amount[0] + amount[1] + amount[2];
    pct[0] = pct[1] = pct[2] = 0.0;
    if (std::fabs(total) > m.tiny)
        for (int q = 0; q < 3; ++q) pct[q] = 100.0 * amount[q] / total;
}

// The charge equivalents of the dissolved cations and of the dissolved anions, both
// positive, eq/kg.
inline void charge_sums(const Model& m, double& cations, double& anions) {
    cations = anions = 0.0;
    const int n_diss = m.n_diss();
    for (int i = 1; i <= n_diss; ++i) {
        const double zc = static_cast<double>(m.spec_charge(i)) * m.spec_conc(i);
        if (m.spec_charge(i) > 0.0f) cations += zc;
        else anions -= zc;
    }
}

// The charge imbalance with its sign, 100 (cations - anions) / (cations + anions), percent;
// 0 when the sum vanishes.
inline double charge_imbalance(const Model& m, double cations, double anions) {
    const double sum = cations + anions;
    return std::fabs(sum) > m.tiny ? 100.0 * (cations - anions) / sum : 0.0;
}

}  // namespace model
