// Newton update of the unknown component activities, X = X - dX (dX is in comp_resid):
//   1. screen status of the iteration
//   2. a step that makes an activity negative is replaced by a tenth of the old activity
//   3. an activity that has become zero keeps log activity 0 (the next iteration stops
//      with error 10); any other gets its log10
#include <cmath>

#include "model/ops.h"

namespace model {

void NEWX(Model& m) {
    show(m, 6);
    const int n = m.n_unknown;
    for (int j = 1; j <= n; ++j) {
        double& x = m.comp_activity(j);
        const double step = m.comp_resid(j);
        x -= step;
        if (x <= -m.tiny) {
            x = (x + step) / 10.0;
            m.comp_log_activity(j) = std::log10(x);
        } else if (std::fabs(x) < m.tiny) {
            m.comp_log_activity(j) = 0.0;
        } else {
            m.comp_log_activity(j) = std::log10(x);
        }
    }
}

}  // namespace model
