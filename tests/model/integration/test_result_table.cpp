// The result table of a run on the command line: a problem that fails gets its error row
// and the next problem goes on; the abbreviated report still gives the table its species
// and saturation indices.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/clock.h"
#include "common/console.h"
#include "model/driver/driver.h"
#include "run_case.h"

namespace {

namespace fs = std::filesystem;

// The river example with line `line` (1-based) replaced.
std::string river_with(int line, const std::string& text) {
    std::istringstream in(integration::read_text(EXAMPLES_DIR "/RIVER.DAT"));
    std::string out, l;
    for (int n = 1; std::getline(in, l); ++n) out += (n == line ? text : l) + "\n";
    return out;
}

std::vector<std::vector<std::string>> rows_of(const std::string& table) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(table);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::size_t from = 0;
        for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            f.push_back(line.substr(from, tab - from));
        f.push_back(line.substr(from));
        rows.push_back(f);
    }
    return rows;
}

TEST(ResultTable, ErrorRowThenTheNextProblem) {
    if (!integration::database_available()) GTEST_SKIP() << "installation database not built";
    const fs::path dir = fs::temp_directory_path() / ("corvane_result_table_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Problem 1 stops at its charge imbalance (sodium far above the anions, option 3 = 0);
    // problem 2 is the river with the abbreviated report.
    const std::string failing = river_with(4, "0 0 0 0 0 0 0 0 0 0 0 0 0 ");
    std::istringstream f(failing);
    std::string problem1, l;
    for (int n = 1; std::getline(f, l); ++n) problem1 += (n == 9 ? "    500  5.000E-02   -1.30 y" : l) + "\n";
    std::ofstream(dir / "two.dat", std::ios::binary) << problem1 << river_with(4, "0 0 1 0 0 0 0 0 0 2 0 0 0 ");

    common::ScriptedConsole console;
    common::FixedClock clock({2026, 12, 22, 10, 0, 0, 0});
    const int status = model::corvane_command({"two.dat", "--quiet", "--table", "two.tsv"}, dir, DATABASE_DIR,
                                              console, clock);
    EXPECT_EQ(status, 1);  // the run had an error
    const auto rows = rows_of(integration::read_text((dir / "two.tsv").string()));
    const std::string report = integration::read_text((dir / "two.OUT").string());
    fs::remove_all(dir);

    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"problem", "sweep", "title", "quantity", "name", "value", "unit"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"1", "1", "River water, 25 C, pH 7.8 fixed", "error", "", "8.0", ""}));
    int species = 0, minerals = 0;
    for (std::size_t k = 2; k < rows.size(); ++k) {
        ASSERT_EQ(rows[k].size(), 7u);
        EXPECT_EQ(rows[k][0], "2");
        if (rows[k][3] == "molality") ++species;
        if (rows[k][3] == "saturation_index") ++minerals;
        if (rows[k][3] == "saturation_index" && rows[k][4] == "Calcite") {
            EXPECT_NEAR(std::stod(rows[k][5]), 0.050, 5e-4);
        }
    }
    EXPECT_EQ(species, 25);  // 8 components and 17 other dissolved species
    EXPECT_GT(minerals, 10);
    // The abbreviated report of problem 2 itself lists neither.
    const std::size_t second = report.find("PART 1 of OUTPUT FILE", report.find("PART 1 of OUTPUT FILE") + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(report.find("Type II - OTHER SPECIES", second), std::string::npos);
    EXPECT_EQ(report.find("PART 6 of OUTPUT FILE"), std::string::npos);
}

}  // namespace
