// The linear solve of the Newton iteration without the error operation (SIMQ.cpp).
#pragma once

namespace model {

// Solves A x = B in place as SIMQ does (B receives x, A is destroyed; A is N x N,
// row-major with leading dimension LD); false, with A and B spoilt, when the system is
// singular (magnitudes below tiny count as zero).
bool solve_linear(double* A, double* B, int N, int LD, double tiny);

}  // namespace model
