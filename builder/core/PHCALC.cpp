// The pH of the problem:
//   1 a fixed equilibrium pH: H+1 a component with total 0.0 and guess -pH, and a type-3
//     entry with the pH;
//   2 a computed pH from a total hydrogen concentration: H+1 a component with that total,
//     no type-3 entry;
//   3 a pH computed from the charge balance of the solution: H+1 a component without a
//     type-3 entry, option digit 6 = 1 (not with adsorbing surfaces, nor with carbon given
//     as alkalinity, which counts the same charge and leaves the balance no pH to fix);
//   R no change.
#include "builder/core/fields.h"
#include "builder/core/ops.h"

namespace builder {

namespace {

void drop_fixed_hydrogen(Builder& b) {
    for (int k = b.p.entry_count(3); k >= 1; --k)
        if (b.p.entry_id(3, k) == kHydrogen) DLTCOMP(b, 3, k);
}

}  // namespace

void PHCALC(Builder& b, common::Text<20>& name, float& total, float& log_act, int& done) {
    Problem& p = b.p;
    done = 1;
    b.dlg.clear();
    b.dlg.lines({"  Select pH option:", "    1 = Specify EQUILIBRIUM pH",
                 "    2 = Allow pH to be computed but specify total hydrogen concentration",
                 "    3 = Compute pH from the charge balance (electroneutrality) of the solution",
                 "    R = Return to previous menu"});
    const char c = b.dlg.choose("       ENTER CHOICE ([D] = R) > ", "123R", 'R');
    int full = 0;
    if (c == '1') {
        const float ph = static_cast<float>(b.dlg.number(" Enter the EQUILIBRIUM pH > ", kPhRange));
        p.h_log_activity = -ph;
        total = 0.0f;
        log_act = -ph;
        SPEADD(b, 1, kHydrogen, name.view(), total, log_act, 0.0f, 0.0f, 1, 1, full, 1);
        SPEADD(b, 3, kHydrogen, name.view(), ph, 0.0f, 0.0f, 0.0f, 1, 0, full, 1);
        p.flag(6) = 0;
    } else if (c == '2') {
        const std::string prompt =
            std::string(" Enter total hydrogen concentration in ") + std::string(p.conc_units.view()) + " > ";
        total = static_cast<float>(b.dlg.number(prompt, kTotalRange));
        p.h_log_activity = -7.0f;
        log_act = -7.0f;
        SPEADD(b, 1, kHydrogen, name.view(), total, log_act, 0.0f, 0.0f, 1, 1, full, 1);
        drop_fixed_hydrogen(b);
        p.flag(6) = 0;
    } else if (c == '3') {
        if (p.ads_model != 0) {
            b.dlg.line(" The pH cannot be computed from the charge balance of a problem with adsorbing");
            b.dlg.line(" surfaces: their charge is not part of the solution's balance.");
            b.dlg.pause();
            return;
        }
        if (p.flag(1) == 1) {
            b.dlg.line(" The pH cannot be computed from the charge balance while the carbon is given as");
            b.dlg.line(" alkalinity: the alkalinity counts the same charge, so the balance fixes no pH.");
            b.dlg.line(" Give the carbon as total dissolved CO3-2 first (EDIT LEVEL I, item 6).");
            b.dlg.pause();
            return;
        }
        p.h_log_activity = -7.0f;
        total = 0.0f;
        log_act = -7.0f;
        SPEADD(b, 1, kHydrogen, name.view(), total, log_act, 0.0f, 0.0f, 1, 1, full, 1);
        drop_fixed_hydrogen(b);
        p.flag(6) = 1;
    }
}

}  // namespace builder
