/*
 * Removes the outputs a failed converter run has created, then shows the reason on the screen.
 */
#include "dbtools/outputs.h"

namespace dbtools {

void abandon(common::Console& screen, const Outputs& out, const std::string& why) {
    std::error_code ec;
    // A path is still empty when its output was not created, so that file is left alone.
    for (const auto& p : out.paths)
        if (!p.empty()) std::filesystem::remove(p, ec);
    screen.write(" " + why + "\n NO " + out.kind + " FILE WAS WRITTEN: " + out.names[0] + " AND " +
                 out.names[1] + " COULD NOT BE COMPLETED.\n");
}

}  // namespace dbtools
