// The choice of the adsorption model, while none is chosen:
//   1. the seven models; ENTER or R returns with nothing changed;
//   2. the triple layer model asks whether the o-plane option is to be offered;
//   3. the electrostatic class follows from the model (a pH from the charge balance, which
//      cannot take surfaces, is said to need another option);
//   4. a note on surfaces and sites, then ENTER;
//   5. the activity Kd model asks the mass of soil per litre: zero goes back to the
//      model menu with no model (and no class) chosen.
#include <optional>

#include "builder/core/fields.h"
#include "builder/options/options.h"

namespace builder {

namespace {

void information(Builder& b) {
    static const std::string rule = " " + std::string(50, '_') + std::string(28, '_');
    b.dlg.lines({"", rule, "  A maximum of five adsorbing surfaces, each with one or two types of binding",
                 "  sites may be defined.  Opportunity to define multiple surfaces is presented",
                 "  in a succession of prompts.  The identifying surface numbers 1 through 5",
                 "  serve only to distinguish one surface from another when specifying surface",
                 "  reactions.  There is no intrinsic difference between surfaces of different",
                 "  identifying numbers.  Similarly, there is no intrinsic difference between",
                 "  sites 1 and 2 on a surface.  For both surfaces and sites YOU establish any",
                 "  differences by assigning different characteristics and parameters for",
                 "  different surfaces and different reactions and equilibrium constants for",
                 "  the different sites on a surface.", rule});
    b.dlg.pause("   PRESS ENTER TO CONTINUE");
}

void oplane_question(Builder& b) {
    b.dlg.lines({"", " The standard implementation of the triple layer model allows specifically",
                 " adsorbed H+ and OH- ions to contribute to the charge on the \"o\" plane and all",
                 " other specifically adsorbed ions to contribute to the charge on the \"beta\"",
                 " plane.  For individual reactions, you may optionally designate that all ions",
                 " contribute to the \"o\" plane charge.  (This option is irrelevant for reactions",
                 " involving only H+.)  Do you want to invoke this option?  (You will be asked"});
    const char c = b.dlg.choose(" about it as each individual reaction is defined.) (Y,N) > ", "YN");
    b.p.oplane_option = c == 'Y' ? 'y' : 'n';
}

// False when the user entered zero (back to the model menu).
bool soil_mass(Builder& b) {
    static const fio::Format& ask = fio::layout(
        "(A1,' is exposed.  (Enter zero to return to previous prompt.',' > ',1PE12.5)");
    Problem& p = b.p;
    b.dlg.lines({"", "  Enter the mass of soil (kg) to which one liter of solution"});
    const float v = static_cast<float>(b.dlg.number(fio::format(ask, ' ', p.soil_mass), kSoilMassRange));
    if (v == 0.0f) {
        p.ads_model = 0;
        p.ads_class = 0;
        return false;
    }
    p.soil_mass = v;
    return true;
}

}  // namespace

void ADSINIT(Builder& b) {
    Problem& p = b.p;
    for (;;) {
        b.dlg.lines({"", "  Select an adsorption algorithm:", "    1 = Activity Kd", "    2 = Activity Langmuir",
                     "    3 = Activity Freundlich", "    4 = Ion Exchange Model", "    5 = Constant Capacitance Model (CCM)",
                     "    6 = Triple Layer Model (TLM)", "    7 = Diffuse Layer Model (DLM)",
                     "    R = RETURN to EDIT LEVEL 2 Menu"});
        const std::optional<char> c = b.dlg.letter("        ENTER CHOICE ([D] = R)  > ", "1234567R", 'R');
        if (!c) continue;
        if (*c == 'R') return;
        p.ads_model = *c - '0';
        if (p.ads_model == 6) {
            p.oplane_option = 'n';
            oplane_question(b);
        }
        p.ads_class = p.ads_model <= 4 ? 1 : p.ads_model - 3;
        if (p.flag(6) == 1)
            b.dlg.lines({"", " The pH is computed from the charge balance, which takes no adsorbing surfaces:",
                         " choose another pH option (EDIT LEVEL I, item 12) before the problem is written."});
        information(b);
        if (p.ads_model != 1 || soil_mass(b)) return;
    }
}

}  // namespace builder
