// Which surface slots the electrostatic operations work on.
#pragma once

#include "model/model_state.h"

namespace model {

// Slot k holds a surface (its solid concentration is not zero) and the potential
// components its model needs were found by ADSSETUP.
inline bool ads_slot_ready(const Model& m, int k) {
    if (m.surf_solid(k) < m.tiny) return false;
    if (m.ads_p0(k) < 1) return false;
    if (m.ads_class == 3 && (m.ads_pb(k) < 1 || m.ads_pd(k) < 1)) return false;
    return true;
}

}  // namespace model
