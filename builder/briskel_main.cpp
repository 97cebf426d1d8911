// briskel: the interactive problem builder, run in the current directory on the console,
// with the database of that directory or else the installed suite's. A closed screen (a
// pipe whose reader has gone) stops the run in order instead of ending the program on
// the signal.
#include <csignal>
#include <filesystem>

#include "builder/core/ops.h"
#include "builder/install.h"
#include "common/console.h"
#include "common/files.h"

int main() {
    std::signal(SIGPIPE, SIG_IGN);
    common::StdConsole console;
    return builder::BRISKEL(std::filesystem::current_path(), console, builder::all_entry_points(),
                            common::installed_database());
}
