// EDIT LEVEL II: the species of the problem.
//   1. the problem saved in LAST.DAT; the menu, one row per option (a table), until R;
//   2. each option with its species category and target type: components with totals or
//      fixed activities (below), aqueous species (conventional or on a composite ligand),
//      the adsorption model, gases, redox couples, infinite, finite and possible solids,
//      and excluded species, the species ones through the category dialogue CATCID;
//   3. after each option the problem is saved in LAST.DAT again.
// Component entry: the component by IDCOMP, then its total (with a guess from the total,
// or asked when the total is not above 0) or its fixed activity (a component at total 0
// with the log activity as guess, and a fixed entry with minus the log activity).
#include <cmath>
#include <string>

#include "builder/core/fields.h"
#include "builder/core/ops.h"

namespace builder {

namespace {

constexpr int kMaxComponentRounds = 1000;  // components asked in one component entry

bool is_ligand(int id) { return id >= 145 && id <= 149; }

void title_lines(Builder& b) {
    static const fio::Format& title = fio::layout(
        "(' _____________________________________________________________________________',/,"
        "'    ____________________________ EDIT LEVEL II __________________PROB # ',I2,'_   ')");
    b.dlg.show(title, b.run.problem_no);
}

common::Text<20> category_name(const Builder& b) { return kCategoryTitle[b.run.species_category - 1]; }

void identify(Builder& b, int target_type) {
    if (b.entry.CATCID == nullptr) {
        not_built(b, "The species identification");
        return;
    }
    common::Text<20> name = category_name(b);
    b.entry.CATCID(b, name, target_type);
}

// ---- option 1: components

// The molal concentration a value in the problem's units stands for, as a log.
float log_molal(Builder& b, int id, float value, const CatalogueEntry& c) {
    if (is_ligand(id)) return static_cast<float>(std::log10(value));  // sites are molar in every unit
    return total_guess(b, value, c.gfw, c.charge);
}

// The amount prompt of component c, for a total (fixed = false) or a fixed activity.
std::string amount_prompt(const Builder& b, const CatalogueEntry& c, bool fixed) {
    static const fio::Format& site = fio::layout("(' Enter molar site ',A,' pertaining to component ',A8,' > ')");
    static const fio::Format& amount = fio::layout(
        "(' Enter the ',A,' (',A5,')',' of COMPONENT: ',/,A12,' Id # ',I3,' > ')");
    if (is_ligand(c.id)) return fio::format(site, fixed ? "activity" : "concentration", c.name);
    return fio::format(amount, fixed ? "FIXED EQUILIBRIUM ACTIVITY" : "TOTAL DISSOLVED CONCENTRATION",
                       b.p.conc_units, c.name, c.id);
}

// One component with its total; false when the list is full.
bool total(Builder& b, const CatalogueEntry& c) {
    static const fio::Format& guess_prompt = fio::layout("(' Enter the log activity guess for ',A12,' in MOLAL','  > ')");
    const bool any_sign = c.id == kElectron || c.id == kHydrogen;
    const Range& r = is_ligand(c.id) ? kAboveZeroRange : any_sign ? kTotalRange : kPositiveTotalRange;
    const float t = static_cast<float>(b.dlg.number(amount_prompt(b, c, false), r));
    const float guess = t > 0.0f ? log_molal(b, c.id, t, c)
                                 : static_cast<float>(b.dlg.number(fio::format(guess_prompt, c.name), kGuessRange));
    int full = 0;
    SPEADD(b, 1, c.id, c.name.view(), t, guess, c.gfw, c.charge, 1, 1, full, 0);
    return full == 0;
}

// One component with a fixed activity; false when a list is full. The activity in molal
// must have a log activity that its fields hold (a guess in F7.2, minus it in F9.4).
bool fixed_activity(Builder& b, const CatalogueEntry& c) {
    float l = 0.0f;
    for (;;) {
        const float a = static_cast<float>(b.dlg.number(amount_prompt(b, c, true), kAboveZeroRange));
        // Sites are molar in every unit; a component without a formula weight is taken as molal.
        double x = is_ligand(c.id) ? a : molal_estimate(b, a, c.gfw, c.charge);
        if (x == 0.0) x = a;
        if (x > 0.0 && kGuessRange.holds(std::log10(x))) {
            l = static_cast<float>(std::log10(x));
            break;
        }
        b.dlg.line(" The activity must be one whose log10 in molal lies from -999.99 to 3.");
    }
    int full = 0;
    SPEADD(b, 1, c.id, c.name.view(), 0.0f, l, c.gfw, c.charge, 1, 1, full, 0);
    if (full == 1) return false;
    SPEADD(b, 3, c.id, c.name.view(), -l, 0.0f, 0.0f, 0.0f, 1, 0, full, 0);
    return full == 0;
}

void components(Builder& b) {
    b.dlg.lines({"Specify components for which you know the:", "  1 = TOTAL DISSOLVED CONCENTRATION",
                 "  2 = FIXED EQUILIBRIUM ACTIVITY", "  R = Return to previous options menu (EDIT LEVEL II)"});
    const char choice = b.dlg.choose("      ENTER CHOICE ([D] = R) > ", "12R", 'R');
    if (choice == 'R') return;
    if (b.entry.IDCOMP == nullptr) {
        not_built(b, "The component identification");
        return;
    }
    for (int round = 0; round < kMaxComponentRounds; ++round) {
        common::Text<20> name;
        int id = 0, position = 0;
        b.entry.IDCOMP(b, 1, name, id, position);
        if (position < 0) return;
        if (position == 0) continue;
        const CatalogueEntry& c = b.catalogue.entries(position);
        if (c.id == kWater) {
            b.dlg.line(kWaterRefusal);
            continue;
        }
        if (!(choice == '1' ? total(b, c) : fixed_activity(b, c))) return;
        checkpoint(b);
    }
}

// ---- options 2 to 9

void aqueous(Builder& b) {
    b.dlg.lines({"Specify a species that is a product of a:", "  1 = CONVENTIONAL REACTION",
                 "  2 = REACTION involving a COMPOSITE LIGAND", "  R = RETURN to previous options menu (EDIT LEVEL II)"});
    const char c = b.dlg.choose("      ENTER CHOICE ([D] = 1)> ", "12R", '1');
    if (c == 'R') return;
    b.run.ligand_mode = c == '2' ? 'y' : 'n';
    identify(b, 2);
    b.run.ligand_mode = 'n';
}

void adsorption(Builder& b) {
    if (b.entry.ADSINIT == nullptr || b.entry.ADSORB == nullptr) {
        not_built(b, "The adsorption definition");
        return;
    }
    if (b.p.ads_class == 0) b.entry.ADSINIT(b);
    if (b.p.ads_class != 0) b.entry.ADSORB(b);
}

void gases(Builder& b) { identify(b, 3); }
void redox(Builder& b) { identify(b, 3); }

void alkalinity_warning(Builder& b) {
    if (b.p.flag(1) == 1) b.dlg.line(" ** Do not enter initial solids with total alkalinity specified.");
}

void infinite_solids(Builder& b) {
    b.dlg.lines({"  -- This section allows you to specify minerals that are present in",
                 "     infinite supply.  These are not subject to complete dissolution."});
    alkalinity_warning(b);
    identify(b, 3);
}

void finite_solids(Builder& b) {
    b.dlg.lines({"  -- This section allows you to specify minerals that are presumed to present",
                 "     but may dissolve completely upon equilibration."});
    alkalinity_warning(b);
    identify(b, 4);
    checkpoint(b);
    EXCLUDEE(b);
    FIXORDER(b);
}

void possible_solids(Builder& b) {
    b.dlg.lines({"  -- This section allows you to specify minerals that are presumed not present",
                 "     but may be precipitated upon equilibration."});
    if (b.p.flag(4) != 0) {
        b.dlg.lines({" *** As specified in EDIT LEVEL I, all solids are currently treated",
                     "     as ALLOWED or POSSIBLE solids and are eligible to precipitate.",
                     "     Do you wish to change this to EXCLUDE all solids except for those"});
        if (b.dlg.choose("    you specifically indicate are ALLOWED? (Y,N,[D]=N) > ", "YN", 'N') == 'Y') b.p.flag(4) = 0;
    }
    identify(b, 5);
}

void excluded(Builder& b) {
    b.dlg.lines({"  -- This section allows you to specify component, aqueous, or mineral",
                 "     species that you want to exclude from mass balance calculations.",
                 "     Note that all redox, gas, and adsorbed species are excluded by default",
                 "     except those you enter as TYPE 3 or as ADDED species in this input file.",
                 "     Components used for electrostatic potentials are excluded automatically.",
                 " Specify the type of species:", "     1 = COMPONENT species", "     2 = AQUEOUS species",
                 "     3 = MINERAL species", "     4 = ADSORBED species", "     5 = FIXED RATIO REDOX couple",
                 "     6 = FIXED GAS species", "     R = RETURN to EDIT LEVEL II menu"});
    const char c = b.dlg.choose("       ENTER CHOICE  ([D] = R) > ", "123456R", 'R');
    if (c == 'R') return;
    b.run.species_category = c - '0';
    switch (c) {
        case '4':
            b.dlg.lines({" *** Since all adsorption species must be introduced as ADDED species in",
                         "     the input file, simply delete those not wanted via EDIT LEVEL III."});
            break;
        case '5':
            b.dlg.lines({" *** Since REDOX couples must be introduced as TYPE 3 species in",
                         "     the input file, simply delete those not wanted via EDIT LEVEL III."});
            break;
        case '6':
            b.dlg.lines({" *** Since GAS species must be introduced as TYPE 3 species in",
                         "     the input file, simply delete those not wanted via EDIT LEVEL III."});
            break;
        default: identify(b, 6); return;
    }
    b.dlg.pause();
}

struct Option {
    char key;
    int category;       // species_category while the option runs (0: chosen by the option)
    const char* title;  // of the DEFINE line, 18 characters shown
    void (*run)(Builder&);
};
constexpr Option kOptions[] = {
    {'1', 1, "AQUEOUS COMPONENTS", components},   {'2', 2, "AQUEOUS SPECIES", aqueous},
    {'3', 4, "ADSORPTION DEFINIT`N", adsorption}, {'4', 6, "FIXED PRESSURE GASES", gases},
    {'5', 5, "FIXED-RATIO REDOX   ", redox},      {'6', 3, "INFINITE SOLIDS", infinite_solids},
    {'7', 3, "FINITE SOLIDS", finite_solids},     {'8', 3, "POSSIBLE SOLIDS", possible_solids},
    {'9', 0, "EXCLUDED SPECIES", excluded}};

void show_menu(Builder& b) {
    b.dlg.clear();
    title_lines(b);
    b.dlg.lines({"          _________________ S E L E C T  O P T I O N _________________",
                 "     1 = Specify AQUEOUS COMPONENTS: TOTAL CONCENTRATIONS or FIXED ACTIVITIES",
                 "     2 = Specify AQUEOUS SPECIES not in the database, search the database,",
                 "         or alter a database AQUEOUS SPECIES equilibrium constant",
                 "     3 = Specify an ADSORPTION MODEL and REACTIONS", "     4 = Specify GASES at FIXED partial pressures",
                 "     5 = Specify REDOX COUPLES with FIXED activity ratios", "     6 = Specify INFINITE SOLID phases",
                 "     7 = Specify FINITE SOLID phases", "     8 = Specify POSSIBLE SOLID phases",
                 "     9 = Specify EXCLUDED SPECIES of any type", "     R = RETURN to MAIN MENU",
                 "     All choices allow you to browse and return without changing anything;",
                 "     Most allow you to search or view a directory of the relevant database."});
}

void run_option(Builder& b, const Option& o) {
    static const fio::Format& define = fio::layout(
        "('       ____________________ DEFINE  ',A18,' __________________')");
    b.dlg.clear();
    title_lines(b);
    b.dlg.show(define, common::Text<18>(o.title));
    b.run.species_category = o.category;
    o.run(b);
    checkpoint(b);
}

}  // namespace

void EDITLVL2(Builder& b) {
    checkpoint(b);
    for (;;) {
        show_menu(b);
        const std::optional<char> c = b.dlg.letter("       ENTER CHOICE ([D] = R) > ", "123456789R", 'R');
        if (!c) continue;
        if (*c == 'R') return;
        for (const Option& o : kOptions)
            if (o.key == *c) run_option(b, o);
    }
}

}  // namespace builder
