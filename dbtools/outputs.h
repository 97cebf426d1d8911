// The two output files of a converter run, created one after the other. A run that cannot
// complete them removes both, so that nothing half-written is left behind, and names them.
#pragma once

#include <filesystem>
#include <string>

#include "common/console.h"

namespace dbtools {

struct Outputs {
    const char* names[2];              // THERMO first, then TYPE6
    const char* kind;                  // "UNFORMATTED" or "TEXT"
    std::filesystem::path paths[2];    // set as each file is created
};

// Removes the files created so far (the caller has closed them) and writes `why` on the
// screen with the names of the two files that could not be completed.
void abandon(common::Console& screen, const Outputs& out, const std::string& why);

}  // namespace dbtools
