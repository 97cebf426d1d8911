// The edits of the EDIT LEVEL I items, one per item (a table), each followed by the
// checkpoint of the problem in LAST.DAT:
//   1, 2 titles; 3 temperature; 4 units (with the conversion of the totals); 5 ionic
//   strength; 6 inorganic carbon, 12 pH and 13 redox through the component entry;
//   7 charge-imbalance stop; 8 precipitation of solids; 9 iteration limit; 10 activity
//   coefficients; 11 output level; 14 soil mass of the activity Kd model, which the
//   log K of the Kd reactions follow.
#include <cmath>
#include <string>

#include "builder/core/fields.h"
#include "builder/core/ops.h"

namespace builder {

namespace {

// Only the single letter counts as a return, so a title that merely begins with R is kept as a
// title.
bool is_return(std::string_view answer) { return answer == "R" || answer == "r"; }

ItemResult title_1(Builder& b) {
    const std::string t = b.dlg.text(
        "  Enter problem title (1 of 2 lines),\n   OR press ENTER to omit title,\n"
        "   OR enter \"R\" to return to previous prompt: \n",
        66);
    // On the first problem R hands back_to_seed_prompt up through ITEMEDIT; on later problems it
    // leaves the title as it was and counts as done.
    if (is_return(t)) return b.run.problem_no == 1 ? ItemResult::back_to_seed_prompt : ItemResult::done;
    if (!t.empty()) b.p.title_1.assign(t);
    return ItemResult::done;
}

ItemResult title_2(Builder& b) {
    const std::string t = b.dlg.text(
        "  Enter problem title (2 of 2 lines),\n   OR press ENTER to omit title,\n"
        "   OR enter \"R\" to return to previous prompt: \n",
        66);
    // On the first problem R reopens the first title, and the result of that dialogue becomes the
    // result of this one, so a second R there reaches the seed prompt. The second title is not
    // asked again in this call.
    if (is_return(t)) return b.run.problem_no == 1 ? title_1(b) : ItemResult::done;
    // Assigned even when the answer is empty, so ENTER clears a second title entered earlier.
    b.p.title_2.assign(t);
    return ItemResult::done;
}

ItemResult temperature(Builder& b) {
    b.p.temperature = static_cast<float>(b.dlg.number(" Enter the temperature between 0 and 100 degrees C. > ",
                                                      kTemperatureRange));
    return ItemResult::done;
}

ItemResult units(Builder& b) {
    b.dlg.lines({"  Select units for concentration.  Because these are dilute solutions,",
                 "  you can approximate molal concentrations with molar concentrations", "  with negligible error.",
                 "    1 = molal", "    2 = mg/l ", "    3 = ppm ", "    4 = meq/l "});
    // The answer is a digit character; subtracting '0' turns it into the unit number 1 to 4, so
    // '3' gives 3 for ppm.
    UNITCONV(b, b.dlg.choose("     ENTER CHOICE  ([D] = 1) > ", "1234", '1') - '0');
    return ItemResult::done;
}

// The value and flag 7 are set as a pair: 0.0 with flag 0 when not fixed, the entered value with
// flag 1 when fixed. Change both together.
ItemResult ionic_strength(Builder& b) {
    Problem& p = b.p;
    if (b.dlg.choose(" Should the ionic strength be fixed? (Y,N,[D]=N) > ", "YN", 'N') == 'N') {
        p.ionic_strength = 0.0f;
        p.flag(7) = 0;
    } else {
        p.ionic_strength = static_cast<float>(b.dlg.number(" Enter fixed ionic strength (molal) > ", kIonicStrengthRange));
        p.flag(7) = 1;
    }
    return ItemResult::done;
}

// Items 6, 12 and 13: the component's own dialogue.
ItemResult special_component(Builder& b, int id, std::string_view name) {
    b.run.species_category = 1;
    COMINC(b, 1, id, name, 'N', 1);
    return ItemResult::done;
}

ItemResult carbon(Builder& b) { return special_component(b, kCarbonate, "CARBONATE"); }
ItemResult ph(Builder& b) { return special_component(b, kHydrogen, "H+1"); }
ItemResult redox(Builder& b) { return special_component(b, kElectron, "E-"); }

ItemResult imbalance(Builder& b) {
    const char c = b.dlg.choose(" Terminate if initial charge imbalance exceeds 30% ? (Y,N,[D]=N) > ", "YN", 'N');
    // The flag is inverted against the question: Y stores 0 and N, the default, stores 1.
    b.p.flag(3) = c == 'Y' ? 0 : 1;
    return ItemResult::done;
}

// Flag 4 carries both answers: 0 for no precipitation, otherwise the print option 1 or 2. R at the
// second menu loops to the first question with the flag still untouched.
ItemResult solids(Builder& b) {
    for (;;) {
        if (b.dlg.choose(" Are all oversaturated solids to be allowed to precipitate? (Y,N,[D]=N) > ", "YN", 'N') == 'N') {
            b.p.flag(4) = 0;
            return ItemResult::done;
        }
        b.dlg.lines({"  Select the solids output print option:", "    1 = Only after the final answer is reached",
                     "    2 = Each time a mineral precipitates or dissolves", "    R = Return to previous question"});
        const char c = b.dlg.choose("       ENTER CHOICE ([D] = R) > ", "12R", 'R');
        if (c != 'R') {
            b.p.flag(4) = c - '0';
            return ItemResult::done;
        }
    }
}

ItemResult iterations(Builder& b) {
    b.dlg.lines({"  Select maximum number of iterations: ", "    0 =  40 iterations ", "    1 =  10 iterations ",
                 "    2 = 100 iterations ", "    3 = 200 iterations "});
    // What is stored is the menu code, not the count: choosing 200 iterations stores 3.
    b.p.flag(5) = b.dlg.choose("       ENTER CHOICE  ([D] = 0) > ", "0123", '0') - '0';
    return ItemResult::done;
}

ItemResult activity_method(Builder& b) {
    b.dlg.lines({"  Select an activity coefficient algorithm:", "    1 = Davies Equation ",
                 "    2 = Extended Debye-Huckel "});
    b.p.flag(9) = b.dlg.choose("       ENTER CHOICE ([D] = 1) >  ", "12", '1') - '0';
    return ItemResult::done;
}

ItemResult output_level(Builder& b) {
    b.dlg.lines({"  Select the output option:", "    1 = FULL", "    2 = INTERMEDIATE (omit some of the thermodynamic data",
                 "        read from the database:  uncorrected log K values, gfw, etc.)",
                 "    3 = ABBREVIATED (mass distribution at equilibrium only)", "    R = Return to previous question"});
    const char c = b.dlg.choose("       ENTER CHOICE ([D] = 2) > ", "123R", '2');
    // Stored from zero, unlike the activity method: the default choice 2 becomes 1. R leaves the
    // flag unchanged.
    if (c != 'R') b.p.flag(10) = c - '1';
    return ItemResult::done;
}

// The Kd reactions entered so far were normalised by the old soil mass (log K = log10(Kd
// x mass)); they follow the new one, or keep their log K when either mass is zero.
void renormalise_kd(Builder& b, float old_mass) {
    static const fio::Format& redone = fio::layout(
        "(' The log K of ',I2,' Kd reaction(s) has been recomputed for the new soil mass.')");
    Problem& p = b.p;
    // Both masses must exceed the tiny threshold, since the ratio and its logarithm have no usable
    // value when either is zero.
    const bool scalable = old_mass > b.tiny_r4 && p.soil_mass > b.tiny_r4;
    int n = 0;
    for (int l = 1; l <= p.entry_count(7); ++l) {
        // Other entries of type 7 lie outside this ID range, whose two ends are included, and keep
        // their log K.
        if (p.entry_id(7, l) < 8110000 || p.entry_id(7, l) > 8599999) continue;
        ++n;
        // Because the mass is a factor inside the logarithm, the change is a plain shift and Kd
        // itself is not needed: going from 0.5 to 5 kg adds log10(10) = 1. The shift is relative,
        // so it must be applied once per change of mass.
        if (scalable) p.entry_value_1(7, l) += static_cast<float>(std::log10(p.soil_mass / old_mass));
    }
    // An unchanged mass has added log10(1) = 0 above, so there is nothing to report.
    if (n == 0 || old_mass == p.soil_mass) return;
    if (scalable) b.dlg.show(redone, n);
    else b.dlg.line(" With a soil mass of zero the Kd reactions already entered keep their old log K.");
    b.dlg.pause();
}

ItemResult soil_mass(Builder& b) {
    // Under any other adsorption model nothing is asked and the mass stays as it is.
    if (b.p.ads_model != 1) return ItemResult::done;
    // Kept before the prompt overwrites it, because the shift of the log K needs both masses.
    const float old_mass = b.p.soil_mass;
    b.p.soil_mass = static_cast<float>(b.dlg.number(
        "  Enter the mass of soil (kg) to which one liter of solution\n is exposed.  > ", kSoilMassRange));
    renormalise_kd(b, old_mass);
    return ItemResult::done;
}

using ItemEdit = ItemResult (*)(Builder&);
// The position in the table is the item number less one, so the order must follow the item
// numbers: ph stands twelfth for item 12.
constexpr ItemEdit kItems[14] = {title_1,    title_2,    temperature,     units,       ionic_strength,
                                 carbon,     imbalance,  solids,          iterations,  activity_method,
                                 output_level, ph,       redox,           soil_mass};

}  // namespace

ItemResult ITEMEDIT(Builder& b, int item) {
    // An item outside the table returns done without an edit or a checkpoint.
    if (item < 1 || item > 14) return ItemResult::done;
    const ItemResult r = kItems[item - 1](b);
    // A return to the seed prompt skips the checkpoint; done writes one even when the answer
    // changed nothing.
    if (r == ItemResult::done) checkpoint(b);
    return r;
}

}  // namespace builder
