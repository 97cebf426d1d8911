// ADSSETUP: per-pass constants of the electrostatic adsorption models.
//   1. At the first pass of a problem (iter = 0): volts per decade, R T / F and F / (2 R T).
//   2. For every surface slot: the charge conversion a S / F and the component indices of
//      the 0-plane potential and, for the triple layer, of the b- and d-plane potentials.
//      The d-plane index is also kept in surf_psid_comp for the solver's convergence test.
#include <cmath>

#include "model/ops.h"

namespace model {

namespace {

constexpr int SURFACE_ID_STEP = 10;  // IDs of surface k are 10 k + 801 .. 10 k + 805
constexpr int PSI0_ID_BASE = 803;
constexpr int PSIB_ID_BASE = 804;
constexpr int PSID_ID_BASE = 805;

void set_thermal_constants(Model& m) {
    const double rt_over_f = m.gas_r_j * m.temp_k / m.faraday;
    m.ads_lambda = std::log(10.0) * rt_over_f;
    m.ads_theta = rt_over_f;
    m.ads_kappa = 1.0 / (2.0 * rt_over_f);
}

void clear_slot(Model& m, int k) {
    m.ads_g(k) = 0.0;
    m.ads_p0(k) = m.ads_pb(k) = m.ads_pd(k) = 0;
    m.surf_psid_comp(k) = 0;
}

}  // namespace

void ADSSETUP(Model& m) {
    if (m.iter == 0) set_thermal_constants(m);
    for (int k = 1; k <= MAXSURF; ++k) {
        clear_slot(m, k);
        if (m.surf_solid(k) < m.tiny) continue;
        m.ads_g(k) = m.surf_solid(k) * m.surf_area(k) / m.faraday;
        m.ads_p0(k) = IADX(m, SURFACE_ID_STEP * k + PSI0_ID_BASE);
        if (m.ads_class == 3) {
            m.ads_pb(k) = IADX(m, SURFACE_ID_STEP * k + PSIB_ID_BASE);
            m.ads_pd(k) = IADX(m, SURFACE_ID_STEP * k + PSID_ID_BASE);
            m.surf_psid_comp(k) = m.ads_pd(k);
        }
    }
}

}  // namespace model
