// Activity correction of the log K of the dissolved species, and the record of its base.
//   KCORR:  1. when the ionic strength is computed, start again from the recorded base
//           2. subtract each species' own log activity coefficient
//   KCSAVE: record the current log K of the dissolved species as the base
#include "model/ops.h"

namespace model {

void KCORR(Model& m) {
    const int n_diss = m.n_diss();
    // The base keeps corrections from piling up when the coefficients are recomputed.
    if (m.is_flag == 0)
        for (int i = 1; i <= n_diss; ++i) m.spec_logk(i) = m.kc_base(i);
    for (int i = 1; i <= n_diss; ++i) m.spec_logk(i) -= m.spec_log_gamma(i);
}

void KCSAVE(Model& m) {
    const int n_diss = m.n_diss();
    for (int i = 1; i <= n_diss; ++i) m.kc_base(i) = m.spec_logk(i);
}

}  // namespace model
