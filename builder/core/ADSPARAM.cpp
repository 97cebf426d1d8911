// The adsorption parameter screens of EDIT LEVEL I (after ENTER, when an adsorption model
// is defined):
//   1. the model, the number of surfaces and a note, then ENTER;
//   2. for each surface with sites: its site densities and, as the model needs them, the
//      solid concentration, the specific surface area and the capacitances;
//   3. the choice: ENTER goes to the next surface, 1 to 5 change one parameter.
#include <cmath>
#include <string>

#include "builder/core/adsorption_names.h"
#include "builder/core/fields.h"
#include "builder/core/ops.h"

namespace builder {

namespace {

// Models 1 and 3 have no finite site density: surface_screen prints "Infinite Supply" for their
// sites and change_density refuses to change them. Both go through this test, so the screen and
// the editor agree.
bool infinite_sites(int model) { return model == 1 || model == 3; }

// Shows the model's line and the surface count, then waits in pause before the first surface
// screen clears the display.
void model_screen(Builder& b) {
    static const fio::Format& title = fio::layout(
        "('       ______________________ ADSORPTION PARAMETERS _________PROB # ',I2,'_')");
    static const fio::Format& kd = fio::layout("(A,1PE12.5)");
    static const fio::Format& surfaces = fio::layout("('  There are ',I2,' adsorbing surfaces currently defined.')");
    const Problem& p = b.p;
    b.dlg.clear();
    b.dlg.show(title, b.run.problem_no);
    // Model 1 is the one whose line carries a value, p.soil_mass, printed after the text by the kd
    // layout. The table starts at 0 and models at 1, so model 4 takes kAdsModelLine[3]; a model
    // outside 1 to 7 prints no line.
    if (p.ads_model == 1) b.dlg.show(kd, kAdsModelLine[0], p.soil_mass);
    else if (p.ads_model >= 2 && p.ads_model <= 7) b.dlg.line(kAdsModelLine[p.ads_model - 1]);
    b.dlg.show(surfaces, p.n_surf);
    b.dlg.lines({"  The current adsorption model can be canceled entirely in EDIT LEVEL II.",
                 "  The screens that follow show the parameters of each adsorbing surface;",
                 "  enter the number of a parameter to change it."});
    b.dlg.pause();
}

// Draws the numbered parameters of surface s. The numbers 1 to 5 in the texts are the choices
// edit_surface accepts, so a condition changed here must change in item_shown too.
void surface_screen(Builder& b, int s) {
    static const fio::Format& title = fio::layout(
        "('      ____________________ Adsorbing Surface Number ',I1,' ____________________')");
    static const fio::Format& header = fio::layout("(6X,'Site Type Number',5X,'Component Id number',5X,'Site Density (mol/l)')");
    static const fio::Format& density = fio::layout("(13X,I1,20X,I3,16X,1PE12.5)");
    static const fio::Format& infinite = fio::layout("(13X,I1,20X,I3,16X,'Infinite Supply')");
    static const fio::Format& solid = fio::layout("('  2 Concentration of the adsorbing surface (g/l): ',F7.3)");
    static const fio::Format& area = fio::layout("('  3 Specific surface area pertaining to this surface (sq. meters/g): ',F7.2)");
    static const fio::Format& inner = fio::layout("('  4 Inner layer capacitance (farads/sq. meters): ',F5.3)");
    static const fio::Format& outer = fio::layout("('  5 Outer layer capacitance (farads/sq. meters): ',F5.3)");
    Problem& p = b.p;
    const int m = p.ads_model;
    b.dlg.clear();
    b.dlg.show(title, s);
    SITCOUNT(b, s);
    b.dlg.line("  1 Adsorption site densities:");
    b.dlg.show(header);
    for (int t = 1; t <= MAXSITE; ++t) {
        // A site type without a position in the problem gets no row. The others keep their own
        // number: with type 2 alone defined, the single row is labelled 2, which is the number
        // change_density asks for.
        if (p.site_pos(s, t) == 0) continue;
        if (infinite_sites(m)) b.dlg.show(infinite, t, site_id(s, t));
        else b.dlg.show(density, t, site_id(s, t), p.site_conc(s, t));
    }
    if (m >= 5) {
        b.dlg.show(solid, p.surf_solid(s));
        b.dlg.show(area, p.surf_area(s));
    }
    if (m == 5 || m == 6) b.dlg.show(inner, p.surf_c1(s));
    if (m == 6) b.dlg.show(outer, p.surf_c2(s));
    b.dlg.line(" ______________________________________________________________________________");
}

// Tells whether a choice is on the screen for this model, by the same conditions as
// surface_screen. Model 4 offers 1 alone, model 5 offers 1 to 4, model 6 all five and model 7 1 to
// 3. Choice 0 gives false here; edit_surface accepts it separately.
bool item_shown(int model, int item) {
    switch (item) {
        case 1: return true;
        case 2:
        case 3: return model >= 5;
        case 4: return model == 5 || model == 6;
        case 5: return model == 6;
        default: return false;
    }
}

// Changes one site density through the entry of the site's component. It returns with the problem
// unchanged when the supply is infinite or the chosen type is not defined on the surface.
void change_density(Builder& b, int s) {
    static const fio::Format& no_site = fio::layout(
        "('  There is no site with the site type number ',I1,' defined for this surface.')");
    Problem& p = b.p;
    if (infinite_sites(p.ads_model)) {
        b.dlg.line("  The supply of sites is limitless by definition for this adsorption model.");
        b.dlg.pause();
        return;
    }
    const int t = static_cast<int>(b.dlg.whole(
        "  Enter the site type number (1 or 2) corresponding to the site density you want\n  to change > ",
        Range{1.0, 2.0, false, false, {}}));
    // A site type is defined on the surface exactly when its site component is in the problem.
    const int k = p.site_pos(s, t);
    if (k == 0) {
        b.dlg.show(no_site, t);
        b.dlg.line("  New sites can be defined in EDIT LEVEL II");
        b.dlg.pause();
        return;
    }
    const float v = static_cast<float>(b.dlg.number("  Enter the site density in moles/l > ", kSiteDensityRange));
    // The density and its base-10 logarithm are stored as a pair and must change together: 0.01 is
    // stored with -2. The logarithm needs a value above zero, which the range given to the prompt
    // has to ensure.
    p.entry_value_1(1, k) = v;
    p.entry_value_2(1, k) = static_cast<float>(std::log10(v));
    SITCOUNT(b, s);
}

// One surface; returns when the user presses ENTER.
void edit_surface(Builder& b, int s) {
    Problem& p = b.p;
    // Each pass redraws the screen, so a changed value is seen before the next choice. The inner
    // loop repeats only the prompt, until the answer is 0 or an item shown for this model.
    for (;;) {
        surface_screen(b, s);
        change_or_accept(b);
        int item = -1;
        for (;;) {
            const std::optional<int> c = b.dlg.columns("  ENTER CHOICE  > ", 2);
            if (c && (*c == 0 || item_shown(p.ads_model, *c))) {
                item = *c;
                break;
            }
        }
        // The prompt loop lets through only 0 and shown items, so the switch needs no default.
        switch (item) {
            case 0: return;
            case 1: change_density(b, s); break;
            case 2:
                p.surf_solid(s) = static_cast<float>(
                    b.dlg.number("  Enter the concentration of the adsorbing surface in g/l > ", kSolidConcRange));
                break;
            case 3:
                p.surf_area(s) = static_cast<float>(
                    b.dlg.number("  Enter the specific surface area of the surface in sq. meters/g > ", kSurfaceAreaRange));
                break;
            case 4:
                p.surf_c1(s) = static_cast<float>(
                    b.dlg.number("  Enter the inner layer capacitance in farads/ sq. meter > ", kCapacitanceRange));
                break;
            case 5:
                p.surf_c2(s) = static_cast<float>(
                    b.dlg.number("  Enter the outer layer capacitance in farads/ sq. meter > ", kCapacitanceRange));
                break;
        }
        // The break statements above leave the switch, not the loop, so each choice other than 0
        // reaches this checkpoint, even when change_density changed nothing. Leaving with 0
        // therefore needs none of its own.
        checkpoint(b);
    }
}

}  // namespace

void ADSPARAM(Builder& b) {
    model_screen(b);
    for (int s = 1; s <= MAXSURF; ++s) {
        // The count is brought up to date before n_site_types is read. A surface without site
        // types is passed over, so the screens can go from surface 1 straight to 3.
        SITCOUNT(b, s);
        if (b.p.n_site_types(s) > 0) edit_surface(b, s);
    }
}

}  // namespace builder
