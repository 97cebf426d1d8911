// corimport: laboratory tables and the peer program's input decks made problem files.
#include <filesystem>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/files.h"
#include "importer/command.h"

int main(int argc, char** argv) {
    common::StdConsole console;
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = corvane::importer::corimport_command(args, cwd, common::installed_database(), console);
    console.flush();
    return status;
}
