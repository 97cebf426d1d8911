// What the library's tests share: the installation database, corvane run on a problem
// file with its result table, the figures of the table and of the library's results in
// one form, compared to the bit.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "api/corvane.h"

namespace apitest {

namespace fs = std::filesystem;

bool database_available();
// The installation database, read once for all the tests.
const corvane::Database& db();

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!database_available()) GTEST_SKIP() << "installation database not built";
    }
};

// A scratch folder, removed with what it holds.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

std::string read_text(const fs::path& path);
void write_text(const fs::path& path, const std::string& text);
std::vector<std::string> lines_of(const std::string& text);  // without their terminators

// corvane on the command line (quiet, one thread) on a problem file with --table.
struct Run {
    int status = -1;
    std::string table;   // the result table
    std::string report;  // the report
};
Run run_corvane(const std::string& problem_text);

// briskel in a scratch folder with the database it reads, taking the problem file as its
// seed and writing it again at once: its exit status, the file it wrote, its screen.
struct Rewrite {
    int status = -1;
    std::string text;
    std::string screen;
};
Rewrite rewritten_by_briskel(const std::string& problem_text);

// The figures of one converged equilibrium, keyed "quantity" or "quantity:name" as the
// result table names them (a key met again gets "#2", "#3", ...).
using Figures = std::map<std::string, double>;
struct Table {
    std::map<std::pair<int, int>, Figures> figures;  // (problem, sweep) -> figures
    std::map<int, int> errors;                        // problem -> error number
};
Table parse_table(const std::string& tsv);
Figures figures_of(const corvane::Equilibrium& e);
// The figures of a batch row: every column it has a number in.
Figures figures_of(const corvane::BatchResult& b, std::size_t row);

// The same keys and the same doubles, to the bit.
::testing::AssertionResult same_figures(const Figures& expected, const Figures& actual);
// A result against the table's rows of problem `problem`.
::testing::AssertionResult same_as_table(const Table& t, int problem, const corvane::Result& r);

}  // namespace apitest
