// corimport on the command line: a laboratory table or a deck of the peer program in, a
// problem file out.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/console.h"

namespace corvane::importer {

// Runs corimport with the arguments (without the program name), relative names taken from
// `cwd`, the database searched in `cwd`, --db and `installed_db`. Messages go to the
// console's error output, the summary to its output. Returns the exit status: 0 when every
// sample or block became a problem, 1 when some could not (nothing is written then, unless
// --keep-going), 2 for a usage error (nothing written).
int corimport_command(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                      const std::filesystem::path& installed_db, common::Console& console);

}  // namespace corvane::importer
