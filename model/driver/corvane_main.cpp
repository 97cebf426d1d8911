// corvane: the equilibrium model, run in the current directory on the console.
#include <filesystem>

#include "common/clock.h"
#include "common/console.h"
#include "model/driver/driver.h"

int main() {
    common::StdConsole console;
    common::SystemClock clock;
    return model::CORVANE(std::filesystem::current_path(), console, clock);
}
