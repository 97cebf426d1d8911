// Stand-ins for model operations of other groups, so that each group's tests link while
// the rest of the model is being built. Every stand-in is a weak symbol: the real
// operation, when linked, replaces it.
#include "model/ops.h"

#define WEAK __attribute__((weak))

namespace model {

WEAK void INPUT(Model& m, int& swept_id, common::Text<10>& swept_kind) {
    swept_id = 0;
    swept_kind.assign("");
    m.stop_flag = 'y';
}
WEAK void EXROW(Model&, int, int) {}
WEAK void EXCOL(Model&, int, int) {}
WEAK void PREP(Model&) {}
WEAK void ERROR(Model& m) { ++m.error_count; }
WEAK void COMPOSIT(Model&, int, double& log_c) { log_c = -100.0; }
WEAK void SOLVE(Model&) {}
WEAK void NEWX(Model&) {}
WEAK void SIMQ(Model&, double*, double*, int, int, int& KS) { KS = 0; }
WEAK void POINTER(Model&) {}
WEAK void ACTVTY(Model&) {}
WEAK void KCORR(Model&) {}
WEAK void KCSAVE(Model&) {}
WEAK void ALKCOR(Model&) {}
WEAK void GUESS(Model&) {}
WEAK void GUESS1(Model&, double, double) {}
WEAK void SOLID(Model&) {}
WEAK void SOLIDX(Model&, common::Text<12>& status, int) { status.assign("finished"); }
WEAK void IAP(Model&, std::string_view) {}
WEAK void OUTGUESS(Model&) {}
WEAK void OUTALL(Model&) {}
WEAK void OUTCOMP(Model&) {}
WEAK void OUTSPEC(Model&, char) {}
WEAK void OUTDIST(Model&, char) {}
WEAK void ADSSETUP(Model&) {}
WEAK void ADSCHRG(Model&) {}
WEAK void ADSDIFF(Model&) {}
WEAK void ADSJACOB(Model&) {}
WEAK void ADSPRINT(Model&) {}
WEAK void NXTPRB(Model& m, int, const common::Text<10>&) { m.stop_flag = 'y'; }
WEAK void DISPLAY(Model&, int) {}
WEAK void MAIND(Model&) {}

}  // namespace model
