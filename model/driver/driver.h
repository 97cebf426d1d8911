// The corvane program as a procedure, so that a test can run it headless.
#pragma once

#include <filesystem>
#include <functional>

#include "common/clock.h"
#include "common/console.h"

namespace model {

// Runs the whole program in the working directory `dir`. Returns 0 when the run ended
// without an error (or the user chose X at the first prompt), non-zero when an error was
// reported or a database file is missing or damaged.
// `after_report`, when given, sees the model state of every converged problem (or sweep)
// right after its report is written.
struct Model;
int CORVANE(const std::filesystem::path& dir, common::Console& console, common::Clock& clock,
            const std::function<void(const Model&)>& after_report = {});

}  // namespace model
