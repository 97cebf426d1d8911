// Working state of the adsorption operations, kept in the model state between their calls.
#pragma once

#include "model/capacities.h"
#include "model/tables.h"
#include "common/text.h"

namespace model {

struct AdsWork {
    double ads_lambda = 0.0;               // ln(10) R T / F: potential per decade of activity, V
    double ads_theta = 0.0;                // R T / F, V
    double ads_kappa = 0.0;                // F / (2 R T), 1/V
    Array1<double, MAXSURF> ads_g{};       // a S / F: charge density to moles of charge per litre, mol m2/(C L)
    Array1<int, MAXSURF> ads_p0{};         // component index of the 0-plane potential (0 when absent)
    Array1<int, MAXSURF> ads_pb{};         // component index of the b-plane potential (triple layer)
    Array1<int, MAXSURF> ads_pd{};         // component index of the d-plane potential (triple layer)
};

}  // namespace model
