// The major aqueous reactant of an adsorption reaction and the ID of the adsorbed
// species: 10000 x (site component) + 10 x (reactant) + n, the smallest n that no entry of
// the target type and no added species uses. The product's name becomes its role label.
#include "builder/core/adsorption_names.h"
#include "builder/options/options.h"

namespace builder {

namespace {

bool used(const Problem& p, int type, int id) { return find_entry(p, type, id) != 0 || find_entry(p, 7, id) != 0; }

}  // namespace

void IDADSO(Builder& b, common::Text<20>& name, int& id, int type, int& abort) {
    static const fio::Format& banner = fio::layout("('      >>>>>>> SPECIFY the MAJOR AQUEOUS REACTANT in ',A16,' >>>>>>>')");
    const Problem& p = b.p;
    const char* label = p.ads_model >= 1 && p.ads_model <= 7 ? kAdsLabel[p.ads_model - 1][0] : kAdsLabel[0][0];
    b.dlg.show(banner, common::Text<16>(label));
    abort = 0;
    if (b.entry.IDCOMP == nullptr) {
        not_built(b, "The component identification");
        abort = 1;
        return;
    }
    common::Text<20> reactant;
    int reactant_id = 0, position = 0;
    b.entry.IDCOMP(b, 4, reactant, reactant_id, position);
    if (position < 0) abort = 1;
    if (position <= 0) return;
    b.run.ads.reactant_id = reactant_id;
    b.run.ads.reactant_name = reactant;
    id = 10000 * b.run.ads.site_comp + 10 * reactant_id;
    while (used(p, type, id)) ++id;
    name = label;
}

}  // namespace builder
