// The reactions of site type t on surface s, one after another:
//   1. the site, its surface's potential components and the site's name become the
//      context of the reaction dialogue;
//   2. under the ion exchange model, the metal that first occupies the exchange site;
//   3. "Any (MORE) ADSORPTION REAC`NS ...?": each Y runs the reaction dialogue for one
//      adsorbed species (an added species of type 2) and saves the problem in LAST.DAT.
#include <string>

#include "builder/core/adsorption_names.h"
#include "builder/options/options.h"

namespace builder {

namespace {

// Ion exchange: the problem's components, then the metal first on the site.
void exchanged_metal(Builder& b) {
    static const fio::Format& list = fio::layout("(5(2X,I3,1X,A8))");
    static const fio::Format& ask = fio::layout(
        "(/,'  Enter the id number of the exchangable metal that',' originally occupies the',/,A1,"
        "' exchange site > ')");
    static const fio::Format& absent = fio::layout("(' Component ',I3,' is not a component of this problem.')");
    Problem& p = b.p;
    {
        fio::Writer w(b.dlg, list);
        for (int k = 1; k <= p.entry_count(1); ++k) w << p.entry_id(1, k) << common::Text<8>(p.entry_name(1, k).view());
    }
    for (;;) {
        const int id = static_cast<int>(b.dlg.whole(fio::format(ask, ' '), Range{1.0, 999.0, false, false, {}}));
        if (const int k = find_entry(p, 1, id)) {
            b.run.ads.exchanged_metal = p.entry_name(1, k);
            return;
        }
        b.dlg.show(absent, id);
    }
}

}  // namespace

void ADSREACT(Builder& b, int s, int t) {
    static const fio::Format& heading = fio::layout(
        "(/' __________ SPECIFICATION OF ADSORPTION REACTIONS ON ',A11,'__________',/,"
        "' _____________________________ SURFACE NUMBER ',A5,'_____________________________')");
    static const fio::Format& any = fio::layout("(/,A1,' Any ',A4,' ',A20,' for ',A11,'? (Y,N) > ')");
    Problem& p = b.p;
    b.dlg.clear();
    b.dlg.show(heading, kSiteTypeName[t - 1], kSurfaceWord[s - 1]);
    ReactionContext& c = b.run.ads;
    c = ReactionContext();
    c.site_comp = site_id(s, t);
    c.site_name = ads_comp_name(s, t);
    for (int i = 1; i <= MAXPSI; ++i) c.psi_comp(i) = psi_id(s, i);
    if (p.ads_model == 4) exchanged_metal(b);
    for (;;) {
        const char* word = b.run.reactions_added > 0 ? "MORE" : "    ";
        if (b.dlg.choose(fio::format(any, ' ', word, common::Text<20>("ADSORPTION REAC`NS"), kSiteTypeName[t - 1]), "YN") == 'N') return;
        if (b.entry.CATCID == nullptr) {
            not_built(b, "The reaction dialogue");
            return;
        }
        b.run.species_category = 4;
        b.run.target_type = 2;
        common::Text<20> name = p.ads_model >= 1 && p.ads_model <= 7 ? kAdsLabel[p.ads_model - 1][0] : "";
        const int before = p.entry_count(7);
        b.entry.CATCID(b, name, 2);
        if (p.entry_count(7) > before) ++b.run.reactions_added;
        checkpoint(b);
    }
}

}  // namespace builder
