// Puts a component into the type-1 list:
//   1. a component that is not in the catalogue is ignored;
//   2. the defaults: total 0.0 and guess -16.0, or, for a component already listed (mode
//      1), its current total and guess; with mode 0 a listed component is left alone;
//   3. a new component's default guess in the problem's units;
//   4. water is never added; zero_total "Y" forces a zero total;
//   5. while components are entered, H+1, E- and CO3-2 go to their dialogues;
//   6. a component an excluded species needs is not added, and the species is not entered;
//   7. otherwise the component is entered, with a notice when its total is zero.
// FGUESS asks for an optional guess; total_guess is the guess a total gives.
#include <algorithm>
#include <cmath>
#include <string>

#include "builder/core/fields.h"
#include "builder/core/ops.h"

namespace builder {

namespace {

// The default guess of a new component, 10^-16 concentration units in molal.
float default_guess(const Builder& b, const CatalogueEntry& c) {
    const Problem& p = b.p;
    const double rho = p.solution_density;
    double guess = -16.0;
    switch (p.conc_units_code) {
        case 2:
            if (c.gfw > b.tiny_r4) guess = -16.0 - 3.0 - std::log10(c.gfw) - std::log10(rho);
            break;
        case 3:
            if (c.gfw > b.tiny_r4) guess = -16.0 - 3.0 - std::log10(c.gfw);
            break;
        case 4:
            if (std::fabs(c.charge) > b.tiny_r4) guess = -16.0 - 3.0 - std::log10(std::fabs(c.charge)) - std::log10(rho);
            break;
        default:
            break;
    }
    return static_cast<float>(guess);
}

bool has_own_default(int id) { return id >= 990 || id == kElectron || id == kWater || id == kCarbonate || id == kHydrogen; }

}  // namespace

bool COMINC(Builder& b, int caller_type, int id, std::string_view name, char zero_total, int mode) {
    static const fio::Format& zero_notice = fio::layout(
        "(' Component ',A8,' had not previously been specified.  It has been added at a')");
    Problem& p = b.p;
    const CatalogueEntry* c = b.catalogue.find(id);
    if (c == nullptr) return true;
    float total = 0.0f, guess = -16.0f;
    const int k = find_entry(p, 1, id);
    if (k != 0) {
        if (mode == 0) return true;
        total = p.entry_value_1(1, k);
        guess = p.entry_value_2(1, k);
    } else if (!has_own_default(id) && p.conc_units_code != 1) {
        guess = default_guess(b, *c);
    }
    if (id == kWater) return true;
    if (zero_total == 'Y') total = 0.0f;
    common::Text<20> entry_name(name);
    if (b.run.species_category == 1) {
        int done = 0;
        if (id == kHydrogen) PHCALC(b, entry_name, total, guess, done);
        else if (id == kElectron) PECALC(b, entry_name, total, guess, done);
        else if (id == kCarbonate) CACALC(b, entry_name, total, guess, done);
        if (done == 1) return true;
    }
    if (caller_type == 6) {
        b.dlg.line(" *** Since not all of the components required for this species have");
        b.dlg.line("     been specified in this problem, the species is excluded by default.");
        b.dlg.pause("   Press ENTER to continue");
        return false;
    }
    int full = 0;
    SPEADD(b, 1, id, entry_name.view(), total, guess, 0.0f, 0.0f, 1, 1, full, 1);
    if (full == 0 && std::fabs(total) < b.tiny_r4) {
        b.dlg.line(" -------------------------------------------------------------------------------");
        b.dlg.show(zero_notice, entry_name);
        b.dlg.line(" total concentration of zero.  You may change the concentration in EDIT LEVEL 3.");
        b.dlg.pause(" -->  PRESS ENTER TO CONTINUE");
    }
    return true;
}

double molal_estimate(const Builder& b, float value, float gfw, float charge) {
    const Problem& p = b.p;
    const double rho = p.solution_density;
    switch (p.conc_units_code) {
        case 2: return gfw <= b.tiny_r4 ? 0.0 : value * 0.001 / (rho * gfw);
        case 3: return gfw <= b.tiny_r4 ? 0.0 : value * 0.001 / gfw;
        // An uncharged component counts one equivalent per mole, as the model converts.
        case 4: return value * 0.001 / (std::max(1.0, std::fabs(static_cast<double>(charge))) * rho);
        default: return value;
    }
}

float total_guess(const Builder& b, float total, float gfw, float charge) {
    const Problem& p = b.p;
    if ((p.conc_units_code == 2 || p.conc_units_code == 3) && gfw <= b.tiny_r4) return -16.0f;  // no weight (e-)
    // Worked in double precision: a trace total whose estimate lies below the single-
    // precision threshold still has its logarithm, not an activity of about 1.
    const double x = molal_estimate(b, total, gfw, charge);
    return static_cast<float>(x > 0.0 ? std::log10(x) : x);
}

float FGUESS(Builder& b, std::string_view name, int ask, float deflt) {
    const std::string padded(common::Text<20>(name).view());
    if (ask != 1 && b.dlg.choose(" Do you want to enter " + padded + "? (Y,N) > ", "YN") == 'N') return deflt;
    return static_cast<float>(b.dlg.number(" Enter a guess for " + padded + ">", kGuessRange));
}

}  // namespace builder
