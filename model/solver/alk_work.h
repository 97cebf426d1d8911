// Working state of the alkalinity and initial-guess operations, kept in the model state between their calls.
#pragma once

#include "model/capacities.h"
#include "model/tables.h"
#include "common/text.h"

namespace model {

// Capacity of the non-carbonate alkalinity list. Every entry is a species of the problem,
// so a list as long as the species table holds every contribution that ALK.DBS names.
constexpr int MAXALK = MAXSPEC;

struct AlkGuessWork {
    double alk_total = 0.0;                 // alkalinity captured at iteration 0, eq/kg
    int n_alk = 0;                          // entries of the non-carbonate alkalinity list
    Array1<int, MAXALK> alk_spec{};         // species index of each entry
    Array1<int, MAXALK> alk_list_id{};      // species ID of each entry, as read from ALK.DBS
    Array1<double, MAXALK> alk_factor{};    // alkalinity factor of each entry, eq/mol
    Array1<double, MAXSPEC> alk_weight{};   // what one mole of each dissolved species adds to the carbonate
                                            // balance through the total ALKCOR gives it, mol/mol
    char alk_from_species = 'n';            // 'y' when the last ALKCOR gave the carbonate total from the species
    double alk_held_total = 0.0;            // carbonate total of the last iteration that was not far from the solution, mol/kg
    char alk_coupled = 'n';                 // 'y' once the carbonate row takes the derivatives of the total in the pass
};

}  // namespace model
