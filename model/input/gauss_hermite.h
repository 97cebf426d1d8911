// The 32-point Gauss-Hermite rule (weight function exp(-x*x)), to single precision.
#pragma once

#include <array>

namespace model {

constexpr int HERMITE_POINTS = 32;

struct GaussHermite {
    std::array<double, HERMITE_POINTS> x{};  // nodes, from the largest to the smallest
    std::array<double, HERMITE_POINTS> w{};  // weights; they sum to sqrt(pi) (to single precision)
};

// The rule, computed once on first use.
const GaussHermite& gauss_hermite32();

}  // namespace model
