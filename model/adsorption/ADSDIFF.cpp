// ADSDIFF: the diffuse-layer charge in the d-plane balance of the triple layer model.
//   For every surface slot in use: Y(pd) = Y(pd) - g A sqrt(I) sinh(kappa psid), so that the
//   charge of the d-plane species, the capacitor charge and the diffuse charge add to zero.
#include <algorithm>
#include <cmath>

#include "model/adsorption/ads_slots.h"
#include "model/ops.h"

namespace model {

void ADSDIFF(Model& m) {
    if (m.ads_class != 3) return;
    const double a_root_i = m.dl_coef * std::sqrt(std::max(0.0, m.ionic_strength));
    for (int k = 1; k <= MAXSURF; ++k) {
        if (!ads_slot_ready(m, k)) continue;
        const int pd = m.ads_pd(k);
        m.comp_resid(pd) -= m.ads_g(k) * a_root_i * std::sinh(m.ads_kappa * m.surf_psid(k));
    }
}

}  // namespace model
