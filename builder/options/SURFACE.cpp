// The parameters of a new adsorbing surface s:
//   1. for the non-electrostatic models only the count of surfaces grows;
//   2. the solid concentration (zero gives the surface up), the specific surface area
//      and, but for the diffuse layer model, the inner-layer capacitance;
//   3. the psi0 potential component, and for the triple layer model psib and psid and
//      the outer-layer capacitance; each potential component is also excluded.
// Every value must be one the model can use: above zero and within its field.
#include <cmath>

#include "builder/core/adsorption_names.h"
#include "builder/core/fields.h"
#include "builder/options/options.h"

namespace builder {

namespace {

// The potential component p (1 psi0, 2 psib, 3 psid) of surface s, with a guess of 0 V
// (log activity 0), excluded from the mass balance.
void potential(Builder& b, int s, int p) {
    int full = 0;
    const char* name = ads_comp_name(s, 2 + p);
    SPEADD(b, 1, psi_id(s, p), name, 0.0f, 0.0f, 0.0f, 0.0f, 1, 1, full, 1);
    SPEADD(b, 6, psi_id(s, p), name, 0.0f, 0.0f, 0.0f, 0.0f, 1, 1, full, 0);
}

}  // namespace

void SURFACE(Builder& b, int s, int& abort) {
    static const fio::Format& heading = fio::layout(
        "(///,' ______________ SPECIFICATIONS FOR ADSORBING',' SURFACE NUMBER ',A5,' ______________')");
    static const fio::Format& solid = fio::layout(
        "(/,'  Enter the concentration of solid associated with',' this surface (g/l).',/,A1,"
        "' Enter zero to abort the definition of a new',' surface   > ',E12.5)");
    static const fio::Format& area = fio::layout(
        "(/,'  Enter the specific surface area pertaining to this',/,A1,' surface (sq. meters/g) > ')");
    static const fio::Format& inner = fio::layout(
        "(/,A1,' Enter the inner layer capacitance (about 1.4',' farads/sq. meter) > ')");
    static const fio::Format& outer = fio::layout(
        "(/,A1,' Enter the outer layer capacitance (about 0.2',' farads/sq. meter) > ')");
    static const fio::Format& psi0 = fio::layout(
        "(/'  A guess of zero (volts) has been entered for the',' surface potential (psi0)',/,"
        "'  for this surface.')");
    static const fio::Format& psib = fio::layout(
        "(/'  A guess of zero (volts) has been entered for the',' inner and outer Helmholtz',/,"
        "'  potentials (psib and psid respectively) for this',' surface.')");
    static const fio::Format& guesses = fio::layout(
        "(/'  All guesses for potentials are entered as the log',' activity of the component',/,"
        "'  representing that potential.  You may change these',' guesses in EDIT LEVEL 3.')");
    Problem& p = b.p;
    Dialogue& d = b.dlg;
    abort = 0;
    d.clear();
    d.show(heading, kSurfaceWord[s - 1]);
    if (p.ads_class == 1) {
        ++p.n_surf;
        return;
    }
    for (;;) {
        const double v = d.number(fio::format(solid, ' ', p.surf_solid(s)));
        if (v < -b.tiny_r4) continue;
        if (std::fabs(v) < b.tiny_r4) {
            abort = 1;
            return;
        }
        if (kSolidConcRange.holds(v)) {
            p.surf_solid(s) = static_cast<float>(v);
            break;
        }
        d.line(kSolidConcRange.refusal);
    }
    ++p.n_surf;
    p.surf_area(s) = static_cast<float>(d.number(fio::format(area, ' '), kSurfaceAreaRange));
    if (p.ads_class != 4) p.surf_c1(s) = static_cast<float>(d.number(fio::format(inner, ' '), kCapacitanceRange));
    potential(b, s, 1);
    d.show(psi0);
    if (p.ads_model == 6) {
        potential(b, s, 2);
        potential(b, s, 3);
        d.show(psib);
        p.surf_c2(s) = static_cast<float>(d.number(fio::format(outer, ' '), kCapacitanceRange));
    }
    d.show(guesses);
    d.pause(kPause);
    d.clear();
}

}  // namespace builder
