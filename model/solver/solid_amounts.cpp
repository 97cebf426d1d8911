// The precision of the amounts of the finite solids at a converged state of the Newton
// iteration, from the step the iteration would take next:
//   1. the step: the Newton system of the last evaluation solved once more, on copies;
//   2. the change of every dissolved concentration under it, to first order;
//   3. the balances of the exchanged components and their changes, solved for the amounts
//      of the fixed species one after another as the phase rule's back-substitution
//      solves them, the changes alongside;
//   4. settled when the step changes no finite solid's amount by more than
//      AMOUNT_PRECISION of the amount (or TIGHT_RESID_TOL of the terms of its balance,
//      for an amount near 0).
// The residuals converge to a relative RESID_TOL of the terms of each balance; the amount
// of a solid is what the balances leave over, often a small part of them, and may be far
// less precise than they are.
#include "model/solver/solid_amounts.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/solver/linear.h"

namespace model {

bool amounts_settled(const Model& m, int n, double* step) {
    std::array<double, MAXCOMP * MAXCOMP> z;
    for (int j = 1; j <= n; ++j) {
        std::copy(&m.jacobian(j, 1), &m.jacobian(j, 1) + n, z.begin() + (j - 1) * MAXCOMP);
        step[j - 1] = m.comp_resid(j);
    }
    if (!solve_linear(z.data(), step, n, MAXCOMP, m.tiny)) return true;

    const int n_diss = m.n_diss();
    const int n_fixed = m.n_type(3) + m.n_type(4);
    const int f0 = m.n_comp - n_fixed + 1;
    std::array<double, MAXCOMP + 1> balance{};  // of exchanged position j at [j]
    std::array<double, MAXCOMP + 1> change{};   // its change under the step
    std::array<double, MAXCOMP + 1> size{};     // the sum of the magnitudes of its terms
    for (int j = f0; j <= m.n_comp; ++j) {
        balance[static_cast<std::size_t>(j)] = -m.comp_total(j);
        size[static_cast<std::size_t>(j)] = std::fabs(m.comp_total(j));
    }
    for (int i = 1; i <= n_diss; ++i) {
        // X becomes X - step: d ln c(i) = -sum a(i,k) step(k) / X(k).
        double d_ln_c = 0.0;
        for (int p = 1; p <= m.spec_ncomp(i); ++p) {
            const int k = m.spec_comp_list(i, p);
            d_ln_c -= static_cast<double>(m.stoich_r4(i, k)) * step[k - 1] / m.comp_activity(k);
        }
        const double c = m.spec_conc(i);
        for (int j = f0; j <= m.n_comp; ++j) {
            const double t = m.stoich(i, j) * c;
            balance[static_cast<std::size_t>(j)] += t;
            change[static_cast<std::size_t>(j)] += t * d_ln_c;
            size[static_cast<std::size_t>(j)] += std::fabs(t);
        }
    }
    for (int k = 1; k <= n_fixed; ++k) {
        const int i = n_diss + k;
        const int f = f0 + k - 1;
        const double a_if = m.stoich(i, f);
        if (!(std::fabs(a_if) > m.tiny)) continue;  // no amount from this balance
        const double amount = -balance[static_cast<std::size_t>(f)] / a_if;
        const double d_amount = -change[static_cast<std::size_t>(f)] / a_if;
        if (k > m.n_type(3)) {
            const double wanted = AMOUNT_PRECISION * std::fabs(amount + m.solid_init_amount(i)) +
                                  TIGHT_RESID_TOL * size[static_cast<std::size_t>(f)] / std::fabs(a_if);
            if (std::fabs(d_amount) > wanted) return false;
        }
        for (int j = f + 1; j <= m.n_comp; ++j) {
            balance[static_cast<std::size_t>(j)] += amount * m.stoich(i, j);
            change[static_cast<std::size_t>(j)] += d_amount * m.stoich(i, j);
            size[static_cast<std::size_t>(j)] += std::fabs(amount * m.stoich(i, j));
        }
    }
    return true;
}

}  // namespace model
