// ADSJACOB: electrostatic terms of the Newton matrix.
//   For every surface slot in use, add to Z the derivatives of -T(p) (and, for the triple
//   layer, of the diffuse-layer term of ADSDIFF) with respect to the potential-component
//   activities, with d psi / dX = -theta / X and the ionic strength held constant.
#include <algorithm>
#include <cmath>

#include "model/adsorption/ads_slots.h"
#include "model/ops.h"

namespace model {

namespace {

void constant_capacitance(Model& m, int k) {
    const int p0 = m.ads_p0(k);
    m.jacobian(p0, p0) += m.ads_theta * m.surf_c1(k) * m.ads_g(k) / m.comp_activity(p0);
}

void triple_layer(Model& m, int k, double a_root_i) {
    const int p0 = m.ads_p0(k), pb = m.ads_pb(k), pd = m.ads_pd(k);
    const double th = m.ads_theta, g = m.ads_g(k), c1 = m.surf_c1(k), c2 = m.surf_c2(k);
    const double x0 = m.comp_activity(p0), xb = m.comp_activity(pb), xd = m.comp_activity(pd);
    const double diffuse = a_root_i * m.ads_kappa * std::cosh(m.ads_kappa * m.surf_psid(k));
    m.jacobian(p0, p0) += th * c1 * g / x0;
    m.jacobian(pb, pd) -= th * c2 * g / xd;
    m.jacobian(pd, pb) -= th * c2 * g / xb;
    m.jacobian(pd, pd) += g * th * (c2 + diffuse) / xd;
    m.jacobian(p0, pb) -= th * c1 * g / xb;
    m.jacobian(pb, p0) -= th * c1 * g / x0;
    m.jacobian(pb, pb) += th * (c1 + c2) * g / xb;
}

void diffuse_layer(Model& m, int k, double a_root_i) {
    const int p0 = m.ads_p0(k);
    const double diffuse = a_root_i * m.ads_kappa * std::cosh(m.ads_kappa * m.surf_psi0(k));
    m.jacobian(p0, p0) += m.ads_g(k) * m.ads_theta * diffuse / m.comp_activity(p0);
}

}  // namespace

void ADSJACOB(Model& m) {
    const double a_root_i = m.dl_coef * std::sqrt(std::max(0.0, m.ionic_strength));
    for (int k = 1; k <= MAXSURF; ++k) {
        if (!ads_slot_ready(m, k)) continue;
        switch (m.ads_class) {
            case 2: constant_capacitance(m, k); break;
            case 3: triple_layer(m, k, a_root_i); break;
            case 4: diffuse_layer(m, k, a_root_i); break;
            default: break;
        }
    }
}

}  // namespace model
