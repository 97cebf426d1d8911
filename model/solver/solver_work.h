// Working state of the solver operations, kept in the model state between their calls.
#pragma once

#include "model/capacities.h"
#include "model/tables.h"
#include "common/text.h"

namespace model {

constexpr double RESID_TOL = 1.0e-4;         // relative residual of a converged mass balance
constexpr double TIGHT_RESID_TOL = 1.0e-12;  // the same for a pass the phase rule asks to be tighter
constexpr double AMOUNT_PRECISION = 1.0e-4;  // relative precision wanted of the amounts of the solids

struct SolverWork {
    int entry_count = 0;                 // entries into SOLVE since iter was last 0 (1 in the first pass)
    int is_age = 0;                      // iterations since entry or since the ionic strength was released
    int entry_iter = 0;                  // iter at the entry into SOLVE: each pass has max_iter iterations
    char tight = 'n';                    // 'y': the next entry converges to TIGHT_RESID_TOL (set by the phase rule)
    char last_tight = 'n';               // 'y': the last entry was such a pass
    double pass_tol = RESID_TOL;         // largest relative residual at which the last entry converged
    char is_frozen = 'n';                // 'y' while SOLVE itself holds the ionic strength fixed
    char converged = 'n';                // result of the convergence test of the current iteration
    Array1<double, MAXCOMP> resid_tol{}; // per-component tolerance of the last test, mol/kg (1e-4 x scale)
    Array1<double, MAXCOMP> term_max{};  // largest |a(i,j) c(i)| in the last mass balance of component j, mol/kg
    Array1<double, MAXCOMP> term_sum{};  // sum of the a(i,j) c(i) of that balance, mol/kg
    Array1<double, MAXCOMP> term_neg{};  // sum of its negative a(i,j) c(i), as a magnitude, mol/kg
    Array1<double, MAXSPEC> kc_base{};   // log K of the dissolved species without activity correction
    int step_cuts = 0;                   // steps of this entry whose linear update left an activity not positive
    char is_released = 'n';              // 'y' once the estimate of I gave way to the species in this entry
    char is_from_totals = 'n';           // 'y' once the computed ionic strength exceeded 4 molal in the
                                         // problem: the estimate from the totals is used from then on
    bool warm = false;                   // the problem starts from a converged state (the library's warm
                                         // start): one step may converge, coefficients follow every step
};

}  // namespace model
