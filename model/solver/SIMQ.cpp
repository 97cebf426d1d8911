// Solution of A x = B by Gaussian elimination with partial pivoting by rows; B receives
// x and A is destroyed. A is row-major with leading dimension LD: A(r, c) = A[r*LD + c].
//   1. a single equation is divided through
//   2. for each column: pick the largest pivot (first of equals), swap rows, eliminate
//      the rows below that hold a nonzero entry
//   3. back substitution
// A pivot column of zeros, or a zero pivot left on the diagonal at the end, makes the
// system singular: KS = 9 and error 9 (solve_linear only says so).
#include <cmath>
#include <utility>

#include "model/ops.h"
#include "model/solver/linear.h"

namespace model {

bool solve_linear(double* A, double* B, int N, int LD, double tiny) {
    auto a = [A, LD](int r, int c) -> double& { return A[r * LD + c]; };  // 0-based
    if (N < 1) return true;
    if (N == 1) {
        // A single equation with a zero coefficient has no solution either.
        if (std::fabs(a(0, 0)) < tiny) return false;
        B[0] = B[0] / a(0, 0);
        return true;
    }
    for (int k = 0; k < N - 1; ++k) {
        int p = -1;
        double largest = 0.0;
        for (int r = k; r < N; ++r) {
            if (std::fabs(a(r, k)) > largest) {
                largest = std::fabs(a(r, k));
                p = r;
            }
        }
        if (p < 0) return false;
        if (p != k) {
            std::swap(B[k], B[p]);
            for (int c = k; c < N; ++c) std::swap(a(k, c), a(p, c));
        }
        for (int r = k + 1; r < N; ++r) {
            if (std::fabs(a(r, k)) < tiny) continue;
            const double f = a(r, k) / a(k, k);
            B[r] -= f * B[k];
            for (int c = k; c < N; ++c) a(r, c) -= f * a(k, c);
        }
    }
    // The last pivot is not searched for: a zero there is as singular as a zero column.
    if (std::fabs(a(N - 1, N - 1)) < tiny) return false;
    B[N - 1] = B[N - 1] / a(N - 1, N - 1);
    for (int r = N - 2; r >= 0; --r) {
        double s = B[r];
        for (int c = r + 1; c < N; ++c) s -= a(r, c) * B[c];
        B[r] = s / a(r, r);
    }
    return true;
}

void SIMQ(Model& m, double* A, double* B, int N, int LD, int& KS) {
    if (solve_linear(A, B, N, LD, m.tiny)) return;
    KS = 9;
    raise_error(m, 9);
}

}  // namespace model
