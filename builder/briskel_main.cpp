// briskel: the interactive problem builder, run in the current directory on the console.
#include <filesystem>

#include "builder/core/ops.h"
#include "builder/install.h"
#include "common/console.h"

int main() {
    common::StdConsole console;
    return builder::BRISKEL(std::filesystem::current_path(), console, builder::all_entry_points());
}
