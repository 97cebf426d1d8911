// corvane: the equilibrium model, on the console. Without arguments it runs in the current
// directory and asks for its files; with a problem file on the command line it asks nothing.
#include <filesystem>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/console.h"
#include "common/files.h"
#include "common/interrupt.h"
#include "model/driver/driver.h"

int main(int argc, char** argv) {
    common::catch_interrupt();
    common::StdConsole console;
    common::SystemClock clock;
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return model::corvane_command(args, cwd, common::installed_database(), console, clock);
}
