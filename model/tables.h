// The fixed-capacity tables of the model state (shared with the builder's record).
#pragma once

#include "common/tables.h"

namespace model {

using common::Array1;
using common::FixedList;
using common::Matrix1;

}  // namespace model
