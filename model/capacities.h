// Capacities of the model tables.
#pragma once

namespace model {

// Capacities of the tables.
constexpr int MAXCOMP = 35;            // components in one problem
constexpr int MAXSPEC = 450;           // species of all six types in one problem
constexpr int MAXSURF = 5;             // adsorbing surface slots
constexpr int MAXLIG = 14;             // composite-ligand species (and their other components)
constexpr int MAXSPEC_PER_COMP = 100;  // the stated minimum of one component's species list
constexpr int MAXCOMP_PER_SPEC = 12;   // the stated minimum of one species' component list
constexpr int MAXSWEEP = 24;           // values of the swept quantity
constexpr int MAXPEND = 100;           // IDs remembered from type changes and added species
constexpr int MAXSELECT = 6;           // IDs selected for the spreadsheet import file
constexpr int MAXLIGCOEF = 4;          // entries of one ligand species' coefficient list
// The incidence lists are sized to what elimination of fixed species can produce (a
// species may gain components when a fixed one is eliminated), never less than stated.
constexpr int SPEC_LIST_CAP = MAXSPEC;  // capacity of comp_spec_list
constexpr int COMP_LIST_CAP = MAXCOMP;  // capacity of spec_comp_list

}  // namespace model
