/*
 * Runs UNPACKDB in the working directory; its result becomes the exit status.
 */
#include <filesystem>

#include "dbtools/convert.h"

int main() {
    common::StdConsole screen;
    return static_cast<int>(dbtools::UNPACKDB(std::filesystem::current_path(), screen));
}
