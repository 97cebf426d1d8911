// The inorganic carbon of the problem, as carbonate alkalinity or as total dissolved
// CO3-2. Nothing in the problem changes until an answer is complete: looking at the
// questions and declining leaves the carbon entry, its selection and option 1 as they
// were. With aH the H+ activity known to the builder and Y = aH^2 x 4.797e16 +
// aH x 2.133e10 (the carbonate constants), the guess is log10(X / (1 + Y)) for X mol/l of
// carbonate. An alkalinity is refused below the equivalents of OH- - H+ at that pH, and
// above what a total in the problem's units holds, and not taken at all while the pH comes
// from the charge balance (the alkalinity counts the same charge).
#include <cmath>
#include <string>

#include "builder/core/fields.h"
#include "builder/core/ops.h"

namespace builder {

namespace {

constexpr double kCarbonateGfw = 59.998;   // g/mol CO3-2
constexpr double kCaCO3AsCO3 = 0.59951;    // mg CO3-2 per mg CaCO3
constexpr double kCaCO3PerEq = 99.921;     // factor of the minimum shown in mg/l CaCO3

float carbonate_guess(double x, double y, float deflt) {
    if (x <= 0.0) return deflt;
    return static_cast<float>(std::log10(x / (1.0 + y)));
}

// Step 5: an alkalinity; false when the user goes back to the alkalinity question.
bool alkalinity(Builder& b, double a_h, double y, common::Text<20>& name, float& total, float& log_act) {
    static const fio::Format& least_mg = fio::layout("(' Alkalinity must be greater than ',F8.2,/,' at a pH of ',F8.2)");
    static const fio::Format& least_eq = fio::layout("(' Alkalinity must be greater than ',1PE10.3,/,' at a pH of ',0PF8.2)");
    // Converted into the problem's units the total must still fit its field (E10.3): checked
    // once converted.
    static constexpr Range kAlkalinity{0.0, kLargestValue, false, false, " The alkalinity must lie from 0 to 1.0E+38."};
    static const char* const kLabel[3] = {"mg/l CO3-2", "mg/l CaCO3", "eq/l"};
    const Problem& p = b.p;
    if (p.flag(6) == 1) {
        b.dlg.line(" While the pH comes from the charge balance, the carbon cannot be given as");
        b.dlg.line(" alkalinity: the alkalinity counts the same charge, so the balance would fix");
        b.dlg.line(" no pH.  Give total dissolved CO3-2, or choose the pH again (EDIT LEVEL I,");
        b.dlg.line(" item 12).");
        return false;
    }
    b.dlg.lines({"  Select alkalinity units: ", "   0 = Return to previous question", "   1 = mg/l CO3-2",
                 "   2 = mg/l CaCO3", "   3 = eq/l "});
    const int unit = b.dlg.choose("       ENTER CHOICE  > ", "0123") - '0';
    if (unit == 0) return false;
    double a = b.dlg.number(std::string(" Enter alkalinity in ") + kLabel[unit - 1] + " > ", kAlkalinity);
    if (unit == 2) a *= kCaCO3AsCO3;
    const double rho = p.solution_density;
    const double x = unit == 3 ? a / 2.0 : a * 0.001 / (kCarbonateGfw * rho);  // mol CO3-2 per litre
    // The alkalinity in equivalents (2 X) must exceed OH- - H+.
    const double least_eq_l = 1.0e-14 / a_h - a_h;
    if (2.0 * x < least_eq_l) {
        const double ph = -p.h_log_activity;
        if (unit == 3) b.dlg.show(least_eq, least_eq_l, ph);
        else b.dlg.show(least_mg, least_eq_l * 500.0 * (unit == 2 ? kCaCO3PerEq : kCarbonateGfw), ph);
        return false;
    }
    double t = x;
    switch (p.conc_units_code) {
        case 2:
        case 3: t = x * 1000.0 * kCarbonateGfw; break;
        case 4: t = x * 2000.0 * rho; break;
        default: break;
    }
    if (!kTotalRange.holds(t)) {
        b.dlg.line(" The alkalinity is more than a total in " + std::string(p.conc_units.view()) + " can hold.");
        return false;
    }
    total = static_cast<float>(t);
    log_act = carbonate_guess(x, y, -35.0f);
    name = "Total CO3-2 alkalinity";
    b.p.flag(1) = 1;
    return true;
}

// Step 6: a total carbonate; false when the user chose neither.
bool total_carbon(Builder& b, double y, common::Text<20>& name, float& total, float& log_act) {
    const Problem& p = b.p;
    const char c = b.dlg.choose(
        " Do you want to enter total inorganic carbon as total dissolved concentration\n"
        " of the CORVANE component for inorganic carbon CO3-2 ? (Y,N) > ",
        "YN");
    if (c == 'N') {
        b.dlg.line(" You have chosen to enter inorganic carbon as neither alkalinity nor");
        b.dlg.line(" total dissolved concentration of CO3-2.");
        return false;
    }
    const std::string prompt = " Enter total inorganic carbon as total dissolved concentration of\n CO3-2 in " +
                               std::string(p.conc_units.view()) + " > ";
    const double v = b.dlg.number(prompt, kPositiveTotalRange);
    const double rho = p.solution_density;
    double x = v;
    switch (p.conc_units_code) {
        case 2: x = v * 8.33333e-5 / rho; break;
        case 3: x = v * 8.33333e-5; break;
        case 4: x = v * 0.0005 / rho; break;
        default: break;
    }
    total = static_cast<float>(v);
    log_act = carbonate_guess(x, y, -35.0f);
    name = "TOTAL CARBON, CO3";
    b.p.flag(1) = 0;
    return true;
}

}  // namespace

void CACALC(Builder& b, common::Text<20>& name, float& total, float& log_act, int& done) {
    const double a_h = std::pow(10.0, static_cast<double>(b.p.h_log_activity));
    const double y = a_h * a_h * 4.797e16 + a_h * 2.133e10;
    done = 1;
    if (b.dlg.choose(" Do you want to specify dissolved inorganic carbon\n in this problem ? (Y,N) > ", "YN") == 'N')
        return;
    b.dlg.lines({" When alkalinity is specified, no solids are allowed. (Set EDIT LEVEL I Option 8",
                 " to zero and specify no TYPE III,IV, or V solids.)",
                 " Also, the titration used to determine alkalinity is assumed to be to the",
                 " pH that is the equivalence point of the solution).  Otherwise the alkalinity,",
                 " factors in the database will not be applicable."});
    for (;;) {
        const char c = b.dlg.choose(
            " You have the option of specifying alkalinity as a measure of\n"
            " dissolved inorganic carbon.  Alternatively, you may specify dissolved\n"
            " inorganic carbon explicitly.  Your choice will generally depend upon the way\n"
            " carbonate concentration is expressed in the chemical analysis of the\n"
            " sample you are modeling.\n"
            "\n"
            " Do you want to specify alkalinity ? (Y,N) > ",
            "YN");
        if (c == 'Y') {
            if (!alkalinity(b, a_h, y, name, total, log_act)) continue;
        } else if (!total_carbon(b, y, name, total, log_act)) {
            return;
        }
        done = 0;  // COMINC enters CO3-2 with this name, total and guess
        return;
    }
}

}  // namespace builder
