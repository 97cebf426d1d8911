// Newton update of the unknown component activities, X = X - dX (dX is in comp_resid):
//   1. screen status of the iteration
//   2. with the pH from the charge balance, from the second step of a solver pass that
//      would leave an activity that is not positive: the step taken in the logarithms of
//      the activities, X exp(-dX/X), all of it shortened alike so that no activity changes
//      by more than a factor MAX_FACTOR
//   3. otherwise a step that leaves no positive activity (a negative one, zero, below the
//      smallest number or not a number) is replaced by a tenth of the old activity
//   4. the log10 of each new activity
// The tenth of one activity alone serves where the components keep to themselves. With
// the charge balance H+ and the components whose species the pH shares out move together,
// and a tenth of one of them, again and again, can send the iteration round a cycle; the
// same step in the logarithms keeps them together and keeps every activity positive.
#include <algorithm>
#include <cmath>

#include "model/ops.h"

namespace model {

namespace {

constexpr int H_ION = 330;
constexpr int CUTS_BEFORE_LOG_STEPS = 2;  // steps of a pass that left an activity, the last one in logarithms
constexpr double MAX_FACTOR = 100.0;      // by which one activity may change in a step in logarithms
const double MAX_LOG_CHANGE = std::log(MAX_FACTOR);

bool leaves_positive(const Model& m, int n) {
    for (int j = 1; j <= n; ++j)
        if (!(m.comp_activity(j) - m.comp_resid(j) >= m.tiny)) return false;
    return true;
}

bool charge_balance_row(const Model& m, int n) {
    if (!m.ph_from_charge()) return false;
    for (int j = 1; j <= n; ++j)
        if (m.comp_id(j) == H_ION) return true;
    return false;
}

// The step in ln X: the relative changes dX/X of the linear step, all scaled by the same
// factor when the largest would change its activity by more than MAX_FACTOR.
void log_step(Model& m, int n) {
    double largest = 0.0;
    for (int j = 1; j <= n; ++j) largest = std::max(largest, std::fabs(m.comp_resid(j) / m.comp_activity(j)));
    const double scale = largest > MAX_LOG_CHANGE ? MAX_LOG_CHANGE / largest : 1.0;
    for (int j = 1; j <= n; ++j) {
        const double change = scale * m.comp_resid(j) / m.comp_activity(j);  // of ln X
        m.comp_activity(j) = std::isfinite(change) ? m.comp_activity(j) * std::exp(-change) : m.comp_activity(j) / 10.0;
        m.comp_log_activity(j) = std::log10(m.comp_activity(j));
    }
}

}  // namespace

void NEWX(Model& m) {
    show(m, 6);
    const int n = m.n_unknown;
    if (charge_balance_row(m, n) && !leaves_positive(m, n) && ++m.step_cuts >= CUTS_BEFORE_LOG_STEPS)
        return log_step(m, n);
    for (int j = 1; j <= n; ++j) {
        double& x = m.comp_activity(j);
        const double previous = x;
        const double step = m.comp_resid(j);
        x -= step;
        // A step that leaves no positive activity is replaced by a tenth of the previous
        // activity: a negative one, and one that is zero (where the complexes outweigh the
        // total beyond the precision of the numbers) or not a number.
        if (x <= -m.tiny) x = (x + step) / 10.0;
        else if (!(x >= m.tiny)) x = previous / 10.0;
        m.comp_log_activity(j) = std::log10(x);
    }
}

}  // namespace model
