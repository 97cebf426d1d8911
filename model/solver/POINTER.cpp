// Incidence lists of the Newton iteration, over the dissolved species and the unknown
// components only (components 1 .. n_comp - fixed species - finite solids):
//   1. for each dissolved species, the unknown components it contains
//   2. for each unknown component, the dissolved species that contain it
// A coefficient counts when its magnitude is at least 1.0e-8 (single precision).
#include <cmath>

#include "model/ops.h"

namespace model {

namespace {

bool takes_part(const Model& m, int i, int j) {
    static const double threshold = static_cast<double>(1.0e-8f);
    return std::fabs(m.stoich(i, j)) >= threshold;
}

}  // namespace

void POINTER(Model& m) {
    const int n_diss = m.n_diss();
    m.n_unknown = m.n_comp - m.n_type(3) - m.n_type(4);
    const int n = m.n_unknown;
    // The list capacities hold every dissolved species and every component, so the
    // lists cannot overflow.
    for (int i = 1; i <= n_diss; ++i) {
        short count = 0;
        for (int j = 1; j <= n; ++j)
            if (takes_part(m, i, j)) m.spec_comp_list(i, ++count) = static_cast<short>(j);
        m.spec_ncomp(i) = count;
    }
    // The second lists from the first: the species come in increasing order.
    for (int j = 1; j <= n; ++j) m.comp_nspec(j) = 0;
    for (int i = 1; i <= n_diss; ++i) {
        for (int p = 1; p <= m.spec_ncomp(i); ++p) {
            const int j = m.spec_comp_list(i, p);
            m.comp_spec_list(j, ++m.comp_nspec(j)) = static_cast<short>(i);
        }
    }
}

}  // namespace model
