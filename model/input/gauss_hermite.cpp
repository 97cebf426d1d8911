// The 32-point Gauss-Hermite rule, computed once.
//   1. For each positive node, from the largest down: a starting estimate (the asymptotic
//      form for the first nodes, extrapolation from the nodes already found for the rest).
//   2. Newton iteration on the orthonormal Hermite polynomial of degree 32, evaluated by its
//      three-term recurrence, which also gives the derivative.
//   3. Weight 2 / h'(x)^2; the negative nodes mirror the positive ones.
//   4. Nodes and weights are kept to single precision, as the rule's table holds them
//      (the largest node is 7.125813961).
#include "model/input/gauss_hermite.h"

#include <cmath>

namespace model {

namespace {

constexpr double PI_TO_MINUS_QUARTER = 0.7511255444649425;  // pi^(-1/4), h_0
constexpr int MAX_NEWTON_STEPS = 100;
constexpr double NODE_TOLERANCE = 1.0e-15;

// A value rounded to single precision and held as a double.
double single(double v) { return static_cast<double>(static_cast<float>(v)); }

// Orthonormal Hermite polynomials at z: value of degree n (p_n) and of degree n-1 (p_nm1).
void hermite_pair(int n, double z, double& p_n, double& p_nm1) {
    double p1 = PI_TO_MINUS_QUARTER, p2 = 0.0;
    for (int j = 1; j <= n; ++j) {
        const double p3 = p2;
        p2 = p1;
        p1 = z * std::sqrt(2.0 / j) * p2 - std::sqrt((j - 1.0) / j) * p3;
    }
    p_n = p1;
    p_nm1 = p2;
}

double starting_node(int i, double z, const GaussHermite& r) {
    const int n = HERMITE_POINTS;
    if (i == 0) return std::sqrt(2.0 * n + 1.0) - 1.85575 * std::pow(2.0 * n + 1.0, -0.16667);
    if (i == 1) return z - 1.14 * std::pow(static_cast<double>(n), 0.426) / z;
    if (i == 2) return 1.86 * z - 0.86 * r.x[0];
    if (i == 3) return 1.91 * z - 0.91 * r.x[1];
    return 2.0 * z - r.x[static_cast<std::size_t>(i - 2)];
}

GaussHermite compute_rule() {
    const int n = HERMITE_POINTS;
    GaussHermite r;
    double z = 0.0;
    for (int i = 0; i < n / 2; ++i) {
        z = starting_node(i, z, r);
        double derivative = 0.0;
        for (int step = 0; step < MAX_NEWTON_STEPS; ++step) {
            double p_n = 0.0, p_nm1 = 0.0;
            hermite_pair(n, z, p_n, p_nm1);
            derivative = std::sqrt(2.0 * n) * p_nm1;
            const double z_old = z;
            z = z_old - p_n / derivative;
            if (std::fabs(z - z_old) <= NODE_TOLERANCE * std::fabs(z)) break;
        }
        double p_n = 0.0, p_nm1 = 0.0;  // derivative at the converged node
        hermite_pair(n, z, p_n, p_nm1);
        derivative = std::sqrt(2.0 * n) * p_nm1;
        const auto lo = static_cast<std::size_t>(i);
        const auto hi = static_cast<std::size_t>(n - 1 - i);
        r.x[lo] = single(z);
        r.x[hi] = -single(z);
        r.w[lo] = r.w[hi] = single(2.0 / (derivative * derivative));
    }
    return r;
}

}  // namespace

const GaussHermite& gauss_hermite32() {
    static const GaussHermite rule = compute_rule();
    return rule;
}

}  // namespace model
