// Newton update of the unknown component activities, X = X - dX (dX is in comp_resid):
//   1. screen status of the iteration
//   2. a step that leaves no positive activity (a negative one, zero, below the smallest
//      number or not a number) is replaced by a tenth of the old activity
//   3. the log10 of each new activity
#include <cmath>

#include "model/ops.h"

namespace model {

void NEWX(Model& m) {
    show(m, 6);
    const int n = m.n_unknown;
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
