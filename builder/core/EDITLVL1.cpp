// The EDIT LEVEL I screen:
//   1. the title lines with the problem number;
//   2. the items 1 to 14 and 99 with the current settings (item 6 only when carbon is
//      given or not asked, item 14 only for the activity Kd model);
//   3. the choice, two columns: ENTER (0), 1 to 14 or 99;
//   4. ENTER with an adsorption model defined leads through the adsorption parameter
//      screens before it returns.
#include "builder/core/ops.h"

namespace builder {

namespace {

// Indexed by the code in flag(5), not sorted by size: code 0 means 40 iterations and code 3 means
// 200. Reordering the entries would change what a stored code shows.
constexpr int kIterations[] = {40, 10, 100, 200, 500};

// Two facts decide the text: whether CO3-2 is listed as a component, and flag(1), which CACALC
// sets to 1 for an alkalinity and 0 for a total. With flag(1) at 1 and no such component no branch
// applies, and the screen goes from item 5 to item 7.
void carbon_line(Builder& b, const fio::Format& item) {
    const Problem& p = b.p;
    const bool component = find_entry(p, 1, kCarbonate) != 0;
    if (component && p.flag(1) == 0)
        b.dlg.show(item, 6, " Inorganic carbon specified as total carbonate concentration.");
    else if (component && p.flag(1) == 1)
        b.dlg.show(item, 6, " Inorganic carbon specified as carbonate alkalinity.");
    else if (!component && p.flag(1) == 0)
        b.dlg.show(item, 6, " Inorganic carbon is not specified.");
}

void ph_line(Builder& b, const fio::Format& item) {
    static const fio::Format& fixed = fio::layout("(1X,I2,' The pH is: FIXED at ',F5.2)");
    const Problem& p = b.p;
    const int k = find_entry(p, 3, kHydrogen);
    // The fixed entry is tested first because a fixed activity is entered together with a type-1
    // component, so both lookups can succeed. The type-3 value is already the negated log
    // activity: 7.0 prints as pH 7.00 with no sign change.
    if (k != 0) b.dlg.show(fixed, 12, p.entry_value_1(3, k));
    else if (find_entry(p, 1, kHydrogen) != 0 && p.flag(6) == 1)
        b.dlg.show(item, 12, " The pH is: COMPUTED FROM THE CHARGE BALANCE");
    else if (find_entry(p, 1, kHydrogen) != 0) b.dlg.show(item, 12, " The pH is: TO BE COMPUTED");
    else b.dlg.show(item, 12, " The pH is: UNDEFINED");
}

void electron_line(Builder& b, const fio::Format& item) {
    static const fio::Format& fixed = fio::layout(
        "(1X,I2,' The electron activity is: FIXED at Eh = ',F6.1,' mv or pe = ',F5.1)");
    const Problem& p = b.p;
    const int k = find_entry(p, 3, kElectron);
    if (k != 0) {
        const float pe = p.entry_value_1(3, k);
        // Only pe is stored; Eh is derived from it at the problem's temperature, so a new
        // temperature shifts the Eh shown while pe stays. At 25 Celsius and pe 4, 298.16 x 4 x
        // 1000 / 5040.24 gives 236.6 mv.
        const double eh = (p.temperature + 273.16) * pe * 1000.0 / 5040.24;
        b.dlg.show(fixed, 13, eh, pe);
    } else if (find_entry(p, 1, kElectron) != 0) {
        b.dlg.show(item, 13, " The electron activity is: TO BE COMPUTED");
    } else {
        b.dlg.show(item, 13, " The pe and Eh are: UNDEFINED");
    }
}

void show_screen(Builder& b) {
    static const fio::Format& banner = fio::layout(
        "(' _____________________________________________________________________________',/,"
        "'    ____________________________ EDIT LEVEL I ________________PROB # ',I2,'___   ')");
    static const fio::Format& item = fio::layout("(1X,I2,A)");
    static const fio::Format& temperature = fio::layout("(1X,I2,' Temperature (Celsius): ',F6.2)");
    static const fio::Format& ionic_fixed = fio::layout("(1X,I2,' Ionic strength: ',' FIXED at ',F5.3,' molal')");
    static const fio::Format& print_option = fio::layout(
        "('    in this file as TYPE VI (Excluded). The print option for solids is: ',I1)");
    static const fio::Format& iterations = fio::layout("(1X,I2,' The maximum number of iterations is: ',I3)");
    static const fio::Format& soil = fio::layout(
        "(1X,I2,' Mass of soil per liter of solution for ACTIVITY Kd model: ',1PE12.5)");
    static const char* const kOutput[] = {"FULL OUTPUT", "INTERMEDIATE", "ABBREVIATED"};
    const Problem& p = b.p;
    Dialogue& d = b.dlg;
    d.clear();
    d.show(banner, b.run.problem_no);
    d.line();
    d.show(item, 1, std::string(" Title 1: ") + std::string(p.title_1.view()));
    d.show(item, 2, std::string(" Title 2: ") + std::string(p.title_2.view()));
    d.show(temperature, 3, p.temperature);
    d.show(item, 4, std::string(" Units of concentration: ") + std::string(p.conc_units.view()));
    if (p.flag(7) == 1) d.show(ionic_fixed, 5, p.ionic_strength);
    else d.show(item, 5, " Ionic strength:  TO BE COMPUTED");
    carbon_line(b, item);
    d.show(item, 7, std::string(" Terminate if charge imbalance exceeds 30% ? ") + (p.flag(3) == 0 ? "YES" : "NO "));
    // flag(4) holds two settings in one: 0 forbids precipitation, and another value allows it and
    // is itself the print option shown, in a one-digit field.
    if (p.flag(4) == 0) {
        d.show(item, 8, " Oversaturated solids ARE NOT ALLOWED to precipitate. EXCEPTIONS: Solids");
        d.line("    listed in this file as TYPE -III (Infinite), -IV (Finite) or -V (Possible).");
    } else {
        d.show(item, 8, " Oversaturated solids ARE ALLOWED to precipitate. EXCEPTIONS: Those listed");
        d.show(print_option, p.flag(4));
    }
    const int code = p.flag(5);
    // A code outside 0 to 4 is shown as 40, the same as code 0, which also keeps the index inside
    // the table.
    d.show(iterations, 9, code >= 0 && code <= 4 ? kIterations[code] : 40);
    d.show(item, 10, std::string(" The method used to compute activity coefficients is: ") +
                         (p.flag(9) == 1 ? "Davies equation" : "Debye-Huckel equation"));
    const int level = p.flag(10);
    // An output level outside 0 to 2 leaves the text after the colon blank.
    d.show(item, 11, std::string(" Level of output: ") + (level >= 0 && level <= 2 ? kOutput[level] : ""));
    ph_line(b, item);
    electron_line(b, item);
    if (p.ads_model == 1) d.show(soil, 14, p.soil_mass);
    d.show(item, 99, " Choose a different file to modify OR return to output filename prompt.");
    d.line(" ______________________________________________________________________________");
}

}  // namespace

void change_or_accept(Builder& b) {
    b.dlg.line("  To change any of the above entries or to explore other possible values, enter");
    b.dlg.line("  the number to the left of the entry.  Press ENTER to accept all settings.");
}

// Returns the chosen item number without changing that setting here; acting on it is left to the
// caller, with 0 meaning that all settings are accepted.
int EDITLVL1(Builder& b) {
    show_screen(b);
    change_or_accept(b);
    int choice = -1;
    for (;;) {
        const std::optional<int> c = b.dlg.columns("  ENTER CHOICE  > ", 2);
        // An empty result or a number such as 15 asks again without redrawing the screen. Items 6
        // and 14 are accepted even when their lines were not shown.
        if (c && ((*c >= 0 && *c <= 14) || *c == 99)) {
            choice = *c;
            break;
        }
    }
    // Any nonzero model leads to the parameter screens, whereas item 14 is listed for model 1
    // alone. Choosing an item to change skips them.
    if (choice == 0 && b.p.ads_model != 0) ADSPARAM(b);
    return choice;
}

}  // namespace builder
