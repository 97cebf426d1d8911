// Working state of the alkalinity and initial-guess operations, kept in the model state between their calls.
#pragma once

#include "model/capacities.h"
#include "model/tables.h"
#include "common/text.h"

namespace model {

struct AlkGuessWork {
};

}  // namespace model
