// The log K (selector 1) or the enthalpy (selector 2) of a species:
//   1. unless direct is 1, the question whether to change the value shown (for a
//      composite-ligand reaction the mean log K and its standard deviation);
//   2. the new value: under the activity Kd model a distribution coefficient (l/kg) made a
//      log K with the soil mass, log10(Kd x soil mass); for a composite ligand the mean
//      and the standard deviation; otherwise the log K or enthalpy of formation.
// A Kd or a soil mass at or below 0 has no logarithm: the Kd is asked again, and without
// a soil mass the value stays as it was.
#include <cmath>
#include <string>

#include "builder/core/fields.h"
#include "builder/species/species.h"

namespace builder {

namespace {

constexpr Range kKdRange{0.0, 1.0e30, true, false,
                         " The distribution coefficient must be above 0: a Kd of 0 has no log K."};

bool wants_change(Builder& b, float value, int selector, bool ligand) {
    static const fio::Format& mean = fio::layout("(/,A1,' Do you want to CHANGE the MEAN log K from ',F9.4,' ? (Y,N) > ')");
    static const fio::Format& deviation = fio::layout(
        "(/,A1,' Do you want to CHANGE the standard dev in log K',' from ',F9.4,' ? (Y,N) > ')");
    static const fio::Format& logk = fio::layout("(/,A1,' Do you want to CHANGE the log K value from ',F9.4,' ? (Y,N) > ')");
    static const fio::Format& enthalpy = fio::layout(
        "(/,A1,' Do you want to CHANGE the enthalpy value',' from ',F11.4,' ? (Y,N) > ')");
    const fio::Format& f = ligand ? (selector == 1 ? mean : deviation) : (selector == 1 ? logk : enthalpy);
    return b.dlg.choose(fio::format(f, ' ', value), "YN") == 'Y';
}

void distribution_coefficient(Builder& b, float& value) {
    static const fio::Format& ask = fio::layout(
        "(/,A1,' Enter the distribution coefficient, Kd, for this',' metal (l/kg) > ')");
    b.dlg.lines({" The distribution coefficient needed for the activity Kd model is expressed",
                 " in liters/kg.  The number of kg of soil with which one liter of solution",
                 " is at equilibrium has been entered already and will be used to normalize",
                 " this value to a mg(sorbed) per mg(dissolved) basis for use as an equilibrium",
                 " constant in the above reaction."});
    const double soil = b.p.soil_mass;
    if (!(soil > 0.0)) {
        b.dlg.line(" The mass of soil per liter is not above 0: enter it in EDIT LEVEL I first.");
        return;
    }
    const double kd = b.dlg.number(fio::format(ask, ' '), kKdRange);
    value = static_cast<float>(std::log10(kd * soil));
}

}  // namespace

void THCONST(Builder& b, float& value, int selector, int direct) {
    static const fio::Format& mean = fio::layout(
        "(/,A1,' Enter the MEAN log K value for formation of this',' species > ')");
    static const fio::Format& deviation = fio::layout("(/,A1,' Enter the standard deviation in log K > ')");
    static const fio::Format& logk = fio::layout("(/,A1,' Enter the log K value for formation of this',' species > ')");
    static const fio::Format& enthalpy = fio::layout(
        "(/,A1,' Enter the enthalpy for formation of this',' species > ')");
    const bool ligand = b.run.ligand_mode == 'y';
    if (direct != 1 && !wants_change(b, value, selector, ligand)) return;
    if (b.run.species_category == 4 && b.p.ads_model == 1 && selector == 1) {
        distribution_coefficient(b, value);
        return;
    }
    const fio::Format* f = selector == 1 ? &logk : &enthalpy;
    if (ligand && selector == 1) {
        b.dlg.lines({"", " The log K needed for a reaction involving a composite ligand is a",
                     " MEAN log K from a Gaussian distribution.  The distribution is also",
                     " characterized by its standard deviation in log K which is stored in the",
                     " database in the place normally reserved for enthalpy."});
        f = &mean;
    } else if (ligand) {
        f = &deviation;
    }
    value = static_cast<float>(b.dlg.number(fio::format(*f, ' '), kLogKRange));
}

}  // namespace builder
