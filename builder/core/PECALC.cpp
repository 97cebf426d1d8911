// The redox potential of the problem: pe or Eh (millivolts), fixed (options 1 and 2: E-
// a component with guess -pe and a type-3 entry with pe) or a guess for a computed one
// (options 3 and 4: no type-3 entry); R no change. The accepted pe are those of Eh from
// -1 to 2 V at the problem's temperature.
#include <string>

#include "builder/core/fields.h"
#include "builder/core/ops.h"

namespace builder {

namespace {

constexpr double kPeFactor = 5040.24;  // pe = Eh (V) x 5040.24 / T (K)

}  // namespace

void PECALC(Builder& b, common::Text<20>& name, float& total, float& log_act, int& done) {
    static const fio::Format& pe_limits = fio::layout(
        "(' pe must lie from ',F6.2,' to ',F6.2,' (Eh from -1000 to 2000 millivolts).')");
    Problem& p = b.p;
    done = 1;
    b.dlg.lines({"  Select redox potential option:", "    1 = Specify EQUILIBRIUM pE ",
                 "    2 = Specify EQUILIBRIUM Eh ", "    3 = Allow pE/Eh to be computed but specify a guess for pe",
                 "    4 = Allow pE/Eh to be computed but specify a guess for Eh", "    R = Return to previous menu"});
    const char c = b.dlg.choose("       ENTER CHOICE ([D] = R) > ", "1234R", 'R');
    if (c == 'R') return;
    const double t_kelvin = p.temperature + 273.16;
    double pe = 0.0;
    if (c == '1' || c == '3') {
        const double low = kEhRange.low / 1000.0 * kPeFactor / t_kelvin;
        const double high = kEhRange.high / 1000.0 * kPeFactor / t_kelvin;
        const std::string refusal = fio::format(pe_limits, low, high);
        pe = b.dlg.number(" Enter pE > ", Range{low, high, false, false, refusal});
        name = "E- (ENTERED AS PE)";
    } else {
        const double eh = b.dlg.number(" Enter Eh (millivolts) > ", kEhRange);
        pe = eh / 1000.0 * kPeFactor / t_kelvin;
        name = "E- (ENTERED AS EH)";
    }
    total = 0.0f;
    log_act = static_cast<float>(-pe);
    int full = 0;
    SPEADD(b, 1, kElectron, name.view(), total, log_act, 0.0f, 0.0f, 1, 1, full, 1);
    if (c == '1' || c == '2') {
        SPEADD(b, 3, kElectron, name.view(), static_cast<float>(pe), 0.0f, 0.0f, 0.0f, 1, 0, full, 1);
    } else {
        for (int k = p.entry_count(3); k >= 1; --k)
            if (p.entry_id(3, k) == kElectron) DLTCOMP(b, 3, k);
    }
}

}  // namespace builder
