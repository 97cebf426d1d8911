// ADSCHRG: surface potentials and charges from the potential-component activities.
//   For every surface slot in use:
//   1. Potentials from the log activities of the potential components (psi = -Lambda log X).
//   2. Charges by the model: constant capacitance sig0 = C1 psi0; triple layer
//      sig0 = C1 (psi0 - psib), sigd = C2 (psid - psib), sigb = -(sig0 + sigd);
//      diffuse layer sig0 = A sqrt(I) sinh(kappa psi0).
//   3. The totals of the potential components become the charges in moles per litre.
#include <algorithm>
#include <cmath>

#include "model/adsorption/ads_slots.h"
#include "model/ops.h"

namespace model {

namespace {

double potential(const Model& m, int comp) { return -m.ads_lambda * m.comp_log_activity(comp); }

void constant_capacitance(Model& m, int k) {
    const int p0 = m.ads_p0(k);
    m.surf_psi0(k) = potential(m, p0);
    m.surf_sig0(k) = m.surf_c1(k) * m.surf_psi0(k);
    m.comp_total(p0) = m.ads_g(k) * m.surf_sig0(k);
}

void triple_layer(Model& m, int k) {
    const int p0 = m.ads_p0(k), pb = m.ads_pb(k), pd = m.ads_pd(k);
    const double g = m.ads_g(k);
    m.surf_psi0(k) = potential(m, p0);
    m.surf_psib(k) = potential(m, pb);
    m.surf_psid(k) = potential(m, pd);
    m.surf_sig0(k) = m.surf_c1(k) * (m.surf_psi0(k) - m.surf_psib(k));
    m.surf_sigd(k) = m.surf_c2(k) * (m.surf_psid(k) - m.surf_psib(k));
    m.surf_sigb(k) = -(m.surf_sig0(k) + m.surf_sigd(k));
    m.comp_total(p0) = g * m.surf_sig0(k);
    m.comp_total(pd) = g * m.surf_sigd(k);
    m.comp_total(pb) = -(m.comp_total(pd) + m.comp_total(p0));
}

void diffuse_layer(Model& m, int k) {
    const int p0 = m.ads_p0(k);
    const double a_root_i = m.dl_coef * std::sqrt(std::max(0.0, m.ionic_strength));
    m.surf_psi0(k) = potential(m, p0);
    m.surf_sig0(k) = a_root_i * std::sinh(m.ads_kappa * m.surf_psi0(k));
    m.comp_total(p0) = m.ads_g(k) * m.surf_sig0(k);
}

}  // namespace

void ADSCHRG(Model& m) {
    for (int k = 1; k <= MAXSURF; ++k) {
        if (!ads_slot_ready(m, k)) continue;
        switch (m.ads_class) {
            case 2: constant_capacitance(m, k); break;
            case 3: triple_layer(m, k); break;
            case 4: diffuse_layer(m, k); break;
            default: break;
        }
    }
}

}  // namespace model
