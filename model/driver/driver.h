// The corvane program as a procedure, so that a test can run it headless.
#pragma once

#include <filesystem>

#include "common/clock.h"
#include "common/console.h"

namespace model {

// Runs the whole program in the working directory `dir`. Returns 0 when the run ended
// without an error (or the user chose X at the first prompt), non-zero when an error was
// reported or a database file is missing or damaged.
int CORVANE(const std::filesystem::path& dir, common::Console& console, common::Clock& clock);

}  // namespace model
