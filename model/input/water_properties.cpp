// Properties of water at a temperature: density, dielectric constant, the diffuse-layer
// coefficient and the Debye-Hueckel constants A and B.
#include <cmath>

#include "model/input/assembly.h"

namespace model {

namespace {

constexpr double KELVIN = 273.16;            // K at 0 degrees C
constexpr double T_BOILING = 373.16;         // K; the dielectric formula changes here
constexpr double EPS_VACUUM_TERM = 8.876e-9; // permittivity term of the diffuse-layer coefficient
constexpr double GAS_R_J = 8.314;            // J/(mol K)

}  // namespace

WaterProperties water_at(double t) {
    const double T = t + KELVIN;
    const double theta = 374.11 - t;
    const double q = std::pow(theta, 0.3333333333333333);
    const double rho = (1.0 + 0.1342489 * q - 0.003946263 * theta) /
                       (3.1975 - 0.3151548 * q - 0.001203374 * theta + 7.48908e-13 * std::pow(theta, 4));
    const double eps = T < T_BOILING
                           ? 87.74 - 0.4008 * t + 0.0009398 * t * t - 1.41e-6 * t * t * t
                           : 5321.0 / T + 233.76 - 0.9297 * T + 0.001417 * T * T - 8.29e-7 * T * T * T;
    WaterProperties w;
    w.dl_coef = std::sqrt(8.0 * eps * EPS_VACUUM_TERM * GAS_R_J * T);
    const double e = std::sqrt(T * eps);
    w.dh_a = 1824600.0 * std::sqrt(rho) / std::pow(e, 3.0);
    w.dh_b = 50.29 * std::sqrt(rho) / e;
    w.defined = T > 0.0 && std::isfinite(w.dl_coef) && std::isfinite(w.dh_a) && std::isfinite(w.dh_b);
    return w;
}

}  // namespace model
