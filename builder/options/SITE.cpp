// The site type t of surface s:
//   1. under the activity Kd and Freundlich models the site is an infinite supply: its
//      component with no concentration and a fixed entry at log activity 0;
//   2. otherwise its concentration, for the electrostatic models in moles per litre or
//      per gram of adsorbent (times the solid concentration), entered as the site
//      component's total with the log of it as the guess;
//   3. the reactions of an auxiliary file that waited for this site are added.
#include <cmath>
#include <optional>

#include "builder/core/adsorption_names.h"
#include "builder/core/fields.h"
#include "builder/options/options.h"

namespace builder {

void SITE(Builder& b, int s, int t) {
    static const fio::Format& heading = fio::layout(
        "(/' ___________________ SPECIFICATION OF BINDING ',A11,' ___________________',/,"
        "'         _____________________ SURFACE NUMBER ',A5,' _____________________')");
    static const fio::Format& units = fio::layout(
        "(//,'  Select units for specifying the concentration of ',A11,/,' on surface number ',A5,/,"
        "'    1 = (moles of sites)/liter of solution',/,'    2 = (moles of sites)/gram of adsorbent',/,A1,"
        "'       ENTER CHOICE  > ')");
    static const fio::Format& amount = fio::layout("(/,A1,' Enter concentration of ',A11,' in ',A11,' > ')");
    Problem& p = b.p;
    const int id = site_id(s, t);
    const char* name = ads_comp_name(s, t);
    int full = 0;
    if (p.ads_model == 1 || p.ads_model == 3) {
        SPEADD(b, 1, id, name, 0.0f, 0.0f, 0.0f, 0.0f, 1, 1, full, 1);
        SPEADD(b, 3, id, name, 0.0f, 0.0f, 0.0f, 0.0f, 1, 1, full, 0);
        SITCOUNT(b, s);
        take_waiting(b);
        return;
    }
    Dialogue& d = b.dlg;
    d.clear();
    d.show(heading, kSiteTypeName[t - 1], kSurfaceWord[s - 1]);
    bool per_gram = false;
    if (p.ads_model >= 5) {
        std::optional<int> c;
        while (!c || (*c != 1 && *c != 2))
            c = d.columns(fio::format(units, kSiteTypeName[t - 1], kSurfaceWord[s - 1], ' '), 1);
        per_gram = *c == 2;
    }
    const common::Text<11> unit = per_gram ? "moles/gram" : "moles/liter";
    double conc = 0.0;
    for (;;) {
        const double v = d.number(fio::format(amount, ' ', kSiteTypeName[t - 1], unit));
        conc = per_gram ? v * p.surf_solid(s) : v;
        if (kSiteDensityRange.holds(conc)) break;
        d.line(kSiteDensityRange.refusal);
    }
    SPEADD(b, 1, id, name, static_cast<float>(conc), static_cast<float>(std::log10(conc)), 0.0f, 0.0f, 1, 1, full, 1);
    SITCOUNT(b, s);
    take_waiting(b);
}

}  // namespace builder
