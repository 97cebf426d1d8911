// Working state of the input operations, kept in the model state between their calls.
#pragma once

#include "model/capacities.h"
#include "model/tables.h"
#include "common/text.h"

namespace model {

struct InputWork {
};

}  // namespace model
