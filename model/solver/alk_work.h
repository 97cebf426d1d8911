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
};

}  // namespace model
