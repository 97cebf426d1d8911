// The two database converters: text species files to unformatted ones and back.
#pragma once

#include <filesystem>

#include "common/console.h"

namespace dbtools {

// Exit status of a converter run.
enum class ConvertResult {
    done = 0,         // both files copied
    check_failed = 1, // a file check failed; its message is on the screen
    bad_input = 2,    // an input record could not be read; the outputs were removed
    write_failed = 3, // an output file could not be created or written
};

// THERMO.DBS, TYPE6.DBS -> THERMO.UNF, TYPE6.UNF in `dir`.
ConvertResult PACKDB(const std::filesystem::path& dir, common::Console& screen);
// THERMO.UNF, TYPE6.UNF -> THERMO.DBS, TYPE6.DBS in `dir`.
ConvertResult UNPACKDB(const std::filesystem::path& dir, common::Console& screen);

}  // namespace dbtools
