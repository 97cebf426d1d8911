// The phase rule's test of a solid against the fixed species (phase_rule.cpp).
#pragma once

#include <array>

#include "model/model_state.h"

namespace model {

// A species' stoichiometry as a combination of those of the fixed species (types 3 and 4,
// in the un-eliminated tables).
struct Combination {
    bool dependent = false;                // it is one: the species could not join them
    std::array<double, MAXCOMP> coef{};    // coefficient of fixed species k (1 .. F) at [k-1]
};
Combination fixed_combination(const Model& m, int i);

// The finite solid that leaves when species p joins the assemblage in its place, p being
// the combination c of the fixed species: of the solids with a positive coefficient, the
// one whose amount runs out first as p forms (the first of equal ones); 0 when none.
int leaving_solid(const Model& m, const Combination& c);

// No assemblage holds species i with the fixed species `with` (n of them, species
// indices) it is a combination of: their names in the report, and error 11.
void no_assemblage(Model& m, int i, const int* with, int n);

}  // namespace model
