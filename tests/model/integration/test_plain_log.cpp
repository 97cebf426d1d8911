// A run whose standard output is no terminal (a log file, a pipe): no escape sequence
// reaches it, only plain lines: the start-up box's texts, the file names, one line per
// error and the end of the run, the same for one thread and for several.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <unistd.h>

#include "common/clock.h"
#include "common/console.h"
#include "model/driver/driver.h"
#include "run_case.h"

namespace {

namespace fs = std::filesystem;

const std::string kBox =
    "CORVANE Version 3.11\n"
    "Aqueous Speciation and Equilibrium Modelling\n"
    "Environmental Engineering Software Library\n";

// The river water of the examples, with some lines (1-based) replaced.
std::string river(const std::map<int, std::string>& lines = {}) {
    std::istringstream in(integration::read_text(EXAMPLES_DIR "/RIVER.DAT"));
    std::string out, l;
    for (int n = 1; std::getline(in, l); ++n) out += (lines.count(n) ? lines.at(n) : l) + "\n";
    return out;
}

struct Folder {
    fs::path dir = fs::temp_directory_path() /
                   ("corvane_log_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Folder() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Folder() { fs::remove_all(dir); }
    void put(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
};

class PlainLog : public integration::DatabaseTest {};

TEST_F(PlainLog, CommandLineRunWithAnErrorAmongItsProblems) {
    // Too much sodium for the charge balance, with the stop for it on: error 8, and the
    // run goes on.
    const std::string imbalance = river({{4, "0 0 0 0 0 0 0 0 0 0 0 0 0"}, {9, "    500  5.000E-02   -1.30 y"}});
    const std::string expected = kBox +
                                 "INPUT: batch.dat             <--  FILES  -->              OUTPUT: batch.out\n"
                                 "***  ERROR NUMBER E-PREP  8  ***   PROBLEM:   2   SWEEP:   1   ITERATION:   0\n"
                                 "***  ERROR NUMBER E-PREP  8  ***   PROBLEM:   4   SWEEP:   1   ITERATION:   0\n"
                                 "CORVANE EXECUTION COMPLETED WITH  2 ERRORS\n"
                                 "SEE OUPUT FILE FOR COMPLETE ERROR DIAGNOSTICS\n";
    for (const char* threads : {"1", "3"}) {
        SCOPED_TRACE(std::string(threads) + " threads");
        Folder f;
        f.put("batch.dat", river() + imbalance + river() + imbalance + river());
        common::ScriptedConsole console;
        console.is_terminal = false;
        common::FixedClock clock({2026, 12, 23, 14, 5, 9, 31});
        EXPECT_EQ(model::corvane_command({"batch.dat", "batch.out", "--db", DATABASE_DIR, "--threads", threads}, f.dir,
                                         "", console, clock),
                  1);
        EXPECT_EQ(console.output, expected);
        EXPECT_TRUE(console.errors.empty()) << console.errors;
    }
}

// The dialogue run with CORIN.DAT in the folder, as a batch job starts it.
TEST_F(PlainLog, DialogueRunWithTheDefaultProblemFile) {
    Folder f;
    for (const char* name : {"THERMO.UNF", "TYPE6.UNF", "COMP.DBS", "COMPLIG.DBS", "ALK.DBS", "ANALYT.DBS", "ERROR.DBS"})
        fs::copy_file(fs::path(DATABASE_DIR) / name, f.dir / name);
    f.put("CORIN.DAT", river());
    common::ScriptedConsole console;
    console.is_terminal = false;
    common::FixedClock clock({2026, 12, 23, 14, 5, 9, 31});
    EXPECT_EQ(model::CORVANE(f.dir, console, clock), 0);
    EXPECT_EQ(console.output, kBox +
                                  "INPUT: CORIN.DAT             <--  FILES  -->              OUTPUT: COROUT.OUT\n"
                                  "CORVANE EXECUTION COMPLETED NORMALLY\n");
}

}  // namespace
