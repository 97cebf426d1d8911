// The adsorption status and options, until the user returns:
//   1. the status: the site types of every surface, each with its component and its
//      concentration ("Infinite Supply" for the activity Kd and Freundlich models); the
//      reactions of an auxiliary file that the last site brought, and those that wait;
//   2. the options: 1 a new surface (the lowest free number) with its first site, 2 a
//      second site on a surface, 3 reactions at a site, 4 reactions read from an auxiliary
//      database, 5 a site deleted (the last site of a surface takes the surface with it);
//   3. C cancels the model: every surface parameter and every adsorption component of
//      types 1, 3 and 6 go, the reactions stay; R returns (with no surface left, with no
//      model either).
#include <optional>
#include <string>

#include "builder/core/adsorption_names.h"
#include "builder/options/options.h"

namespace builder {

namespace {

// Keeps a loop going over the shared Problem: status draws the surfaces, menu takes one letter,
// and a handler changes the problem, so the next turn shows the outcome. Handlers that work on an
// existing surface go through ask_surface and, where needed, ask_defined_site; both return 0 once
// they have told the user why, and the handler must then stop. The entries themselves are changed
// by SURFACE, SITE, ADSREACT, ADSFILIN and delete_component. A surface counts as defined while its
// n_site_types is above zero.
bool infinite_sites(int model) { return model == 1 || model == 3; }

void status(Builder& b) {
    static const fio::Format& title = fio::layout(
        "(' _____________________________ ADSORPTION STATUS __','____________________________',//,"
        "'  The following binding-site types are defined for ',I1,' surface(s):')");
    static const fio::Format& none = fio::layout("(/,'                     ---- NO SURFACES CURRENTLY',' DEFINED ----')");
    static const fio::Format& header = fio::layout(
        "(/,'  Surface   Site Type Number   Component Number   ',' Site Conc  (moles/l) ')");
    static const fio::Format& site = fio::layout("(5X,I1,13X,I1,17X,I3,11X,1PE10.3)");
    static const fio::Format& infinite = fio::layout("(5X,I1,13X,I1,17X,I3,11X,A15)");
    static const fio::Format& waiting = fio::layout("(1X,I2,' reactions of the file ',A,' wait for the sites of their surface.')");
    Problem& p = b.p;
    b.dlg.clear();
    b.dlg.show(title, p.n_surf);
    b.dlg.show(p.n_surf == 0 ? none : header);
    for (int s = 1; s <= MAXSURF; ++s) {
        SITCOUNT(b, s);
        for (int t = 1; t <= MAXSITE; ++t) {
            if (p.site_pos(s, t) == 0) continue;
            if (infinite_sites(p.ads_model)) b.dlg.show(infinite, s, t, site_id(s, t), "Infinite Supply");
            else b.dlg.show(site, s, t, site_id(s, t), p.site_conc(s, t));
        }
    }
    AuxiliaryFile& aux = b.run.aux;
    if (!aux.notice.empty()) b.dlg.lines({"", aux.notice});
    aux.notice.clear();
    if (const int n = waiting_reactions(b)) b.dlg.show(waiting, n, aux.name.trimmed());
}

char menu(Builder& b) {
    static const fio::Format& options = fio::layout(
        "(/,' _____________________________ ADSORPTION OPTIONS __','____________________________',/,"
        "'  Select an option:',/,'    1 = Add a NEW SURFACE with a site',/,"
        "'    2 = ADD a NEW SITE on an currently defined surface',/,"
        "'    3 = ADD a NEW REACTION at an currently defined site',/,"
        "'    4 = ATTACH an auxillary database of adsorption reactions',/,'    5 = DELETE a currently defined site',/,"
        "'    C = CANCEL adsorption option and return',/,'    R = RETURN without changing anything',/)");
    for (;;) {
        b.dlg.show(options);
        if (const std::optional<char> c = b.dlg.letter("       Enter Choice:  ([D] = R) > ", "12345CR", 'R')) return *c;
    }
}

// Repeats the prompt without a message until the number lies within low and high, both included.
// One column is read, so the bounds must be single digits.
int ask_digit(Builder& b, const std::string& prompt, int low, int high) {
    for (;;) {
        const std::optional<int> v = b.dlg.columns(prompt, 1);
        if (v && *v >= low && *v <= high) return *v;
    }
}

int ask_site_type(Builder& b) { return ask_digit(b, "\n   Enter the site type number (1 or 2) > ", 1, 2); }

// A defined surface, or 0 (after the message) when the one named does not exist.
int ask_surface(Builder& b) {
    static const fio::Format& missing = fio::layout(
        "(/,'  Surface number ',I1,' does not exist.  You must',' add this surface before',/,"
        "'  it can be used in this operation.  See menu.')");
    const int s = ask_digit(b, "\n   Enter the id number (1-5) of the surface to which this operation pertains > ", 1, 5);
    // The test is on site types, not on n_surf: a surface without a site is reported as missing.
    if (b.p.n_site_types(s) > 0) return s;
    b.dlg.show(missing, s);
    b.dlg.pause(kPause);
    return 0;
}

// A defined site type of surface s, or 0 (after the message) when it is not defined.
int ask_defined_site(Builder& b, int s) {
    static const fio::Format& undefined = fio::layout(
        "(/,'  ',A11,' corresponding to component id ',I3,' has',' not been defined.',/,"
        "'  New sites can be defined.  See next menu.')");
    const int t = ask_site_type(b);
    if (b.p.site_pos(s, t) != 0) return t;
    // Site types count from 1 and the name table from 0, so type 2 is entry 1.
    b.dlg.show(undefined, kSiteTypeName[t - 1], site_id(s, t));
    b.dlg.pause(kPause);
    return 0;
}

void new_surface(Builder& b) {
    Problem& p = b.p;
    // This guard must come before the search below, which stops at MAXSURF without testing whether
    // that last number is free.
    if (p.n_surf >= MAXSURF) {
        b.dlg.lines({"", "  There are already five surfaces defined and five is the maximum."});
        b.dlg.pause(kPause);
        return;
    }
    // With sites on surfaces 1 and 3 only, s passes 1 and stops at 2, so a number freed by a
    // deletion is used again.
    int s = 1;
    while (s < MAXSURF && p.n_site_types(s) != 0) ++s;
    int abort = 0;
    // SURFACE must run before SITE, because a site density per gram is multiplied by the solid
    // concentration that SURFACE stores. On abort SURFACE has not yet raised n_surf, so leaving
    // here keeps the count right.
    SURFACE(b, s, abort);
    if (abort == 1) return;
    SITE(b, s, ask_site_type(b));
}

void new_site(Builder& b) {
    static const fio::Format& defined = fio::layout(
        "(/,'  ',A11,' corresponding to component id ',I3,' has',' already been defined.')");
    const int s = ask_surface(b);
    if (s == 0) return;
    // Checked before the type is asked, since with both types taken no answer could be accepted.
    if (b.p.n_site_types(s) == MAXSITE) {
        b.dlg.lines({"", "  There are already two types of sites defined on this surface."});
        b.dlg.pause(kPause);
        return;
    }
    const int t = ask_site_type(b);
    if (b.p.site_pos(s, t) == 0) return SITE(b, s, t);
    b.dlg.show(defined, kSiteTypeName[t - 1], site_id(s, t));
    b.dlg.pause(kPause);
}

void new_reaction(Builder& b) {
    const int s = ask_surface(b);
    if (s == 0) return;
    // A zero must not reach ADSREACT, which uses t - 1 as an index into the site names.
    if (const int t = ask_defined_site(b, s)) ADSREACT(b, s, t);
}

void auxiliary_file(Builder& b) {
    b.dlg.lines({"", "", " Do you want to specify that adsorption reactions be read from an existing"});
    if (b.dlg.choose("  auxillary database file? > ", "YN") == 'N') return;
    int added = 0;
    ADSFILIN(b, added);
}

void delete_site(Builder& b) {
    Problem& p = b.p;
    const int s = ask_surface(b);
    if (s == 0) return;
    const int t = ask_defined_site(b, s);
    if (t == 0) return;
    // Only the last site type needs the warning, as its loss ends the surface too; N leaves before
    // anything has changed.
    if (p.n_site_types(s) == 1) {
        b.dlg.lines({"", "  There is currently only one type of site defined on this surface.  If you",
                     "  proceed to delete it, the surface will become non-reactive and it will",
                     "  automatically be removed along with all associated parameters.  Any reactions",
                     "  you have defined will remain in this file but CORVANE will ignore them."});
        if (b.dlg.choose("   Do you want to PROCEED WITH DELETION ?  > ", "YN") == 'N') return;
    }
    Removed removed;
    // The position is looked up at the moment of the call, while the component is still in the
    // list. The removed record collects what line() reports below.
    delete_component(b, p.site_pos(s, t), removed);
    p.site_conc(s, t) = 0.0f;
    SITCOUNT(b, s);
    const std::string also = removed.line();
    if (!also.empty()) b.dlg.line(also);
    b.dlg.pause(kPause);
}

void cancel(Builder& b) {
    Problem& p = b.p;
    p.ads_model = p.ads_class = 0;
    p.oplane_option = 'n';
    p.soil_mass = 0.0f;
    p.n_surf = 0;
    for (int s = 1; s <= MAXSURF; ++s) {
        p.n_site_types(s) = 0;
        p.surf_solid(s) = p.surf_area(s) = p.surf_c1(s) = p.surf_c2(s) = 0.0f;
    }
    // SITE enters infinite-supply sites under types 1 and 3, and SURFACE enters potentials under
    // types 1 and 6, so all three lists are searched.
    for (int t : {1, 3, 6})
        for (int k = 1; k <= p.entry_count(t);) {
            if (p.entry_id(t, k) >= 811 && p.entry_id(t, k) <= 859) {
                DLTCOMP(b, t, k);
                // The deletion changes the list being scanned, so the scan starts over and the
                // entry count is read afresh. The loop ends only because DLTCOMP takes the
                // matching entry out; one left in place would be found again for ever.
                k = 1;
            } else {
                ++k;
            }
        }
    for (int s = 1; s <= MAXSURF; ++s) SITCOUNT(b, s);
    b.dlg.lines({"", " *** ALL ADSORPTION SETTINGS CANCELED",
                 "  Any adsorption reactions that you have defined or added from an auxillary",
                 "  database may be edited or deleted in EDIT LEVEL 3."});
    b.dlg.pause("\n Press ENTER to continue");
}

}  // namespace

// C returns straight after cancel, while the other handlers lead back to a fresh status screen.
void ADSORB(Builder& b) {
    for (;;) {
        status(b);
        switch (menu(b)) {
            case '1': new_surface(b); break;
            case '2': new_site(b); break;
            case '3': new_reaction(b); break;
            case '4': auxiliary_file(b); break;
            case '5': delete_site(b); break;
            case 'C': cancel(b); return;
            default:
                // For example, a model is chosen, the first surface is given up with a solid
                // concentration of zero, and R follows: n_surf is still 0, so model and class are
                // both reset.
                if (b.p.n_surf == 0) b.p.ads_model = b.p.ads_class = 0;
                return;
        }
    }
}

}  // namespace builder
