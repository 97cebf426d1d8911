// Working state of the driver operations, kept in the model state between their calls.
#pragma once

#include "model/capacities.h"
#include "model/tables.h"
#include "common/text.h"

namespace model {

struct DriverWork {
};

}  // namespace model
