// Problems solved side by side give the run that one thread gives, byte for byte: the
// report, the import files, the result tables (long and wide), the screen and the exit status, with a
// fixed clock. Also an interrupted run: its files hold the problems before the interrupt,
// complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/clock.h"
#include "common/console.h"
#include "common/files.h"
#include "common/interrupt.h"
#include "model/driver/driver.h"
#include "run_case.h"

namespace {

namespace fs = std::filesystem;

std::string example(const std::string& name) { return integration::read_text(EXAMPLES_DIR "/" + name); }

// A problem text with line `line` (1-based) replaced by `text` (which may hold several lines).
std::string with_line(const std::string& problem, int line, const std::string& text) {
    std::istringstream in(problem);
    std::string out, l;
    for (int n = 1; std::getline(in, l); ++n) out += (n == line ? text : l) + "\n";
    return out;
}

const std::string kRiver = example("RIVER.DAT");

// The river with an import row of two components (option 1, percentages) into `file`.
std::string river_rows(const std::string& file, int second_id) {
    char r6[64];
    std::snprintf(r6, sizeof r6, "%-12s     150 %7d", file.c_str(), second_id);
    return with_line(kRiver, 4, std::string("0 0 1 0 0 0 0 0 0 0 0 2 1\n") + r6);
}

// Problems of many kinds: the examples (a pH series with its import file among them), the
// river with every solid allowed at pH 8.5 (calcite precipitates), abbreviated and
// intermediate reports, one stopped by its charge imbalance (error 8, the run goes on),
// import rows into one file named in two letter cases, and a row whose second item
// matches nothing (it repeats what the problem before it captured).
std::vector<std::string> mixed_problems() {
    const std::string solids = with_line(with_line(kRiver, 4, "0 0 1 2 0 0 0 0 0 0 0 0 0"), 16,
                                         "    330     8.5000     0.0000");
    const std::string imbalance =
        with_line(with_line(kRiver, 4, "0 0 0 0 0 0 0 0 0 0 0 0 0"), 9, "    500  5.000E-02   -1.30 y");
    return {kRiver,
            example("GROUNDW.DAT"),
            example("ZNHFO.DAT"),
            solids,
            river_rows("RIVER.PRN", 460),
            imbalance,
            example("MINEWATR.DAT"),
            river_rows("river.prn", 999),
            with_line(kRiver, 4, "0 0 1 0 0 0 0 0 0 2 0 0 0"),
            example("RIVERALK.DAT"),
            with_line(kRiver, 4, "0 0 1 0 0 0 0 0 0 1 0 0 0"),
            example("CORIN.DAT")};
}

std::string joined(const std::vector<std::string>& problems, std::size_t count, int rounds = 1) {
    std::string out;
    for (int r = 0; r < rounds; ++r)
        for (std::size_t k = 0; k < count && k < problems.size(); ++k) out += problems[k];
    return out;
}

// A console that asks for the interrupt when a text appears on the screen; with a person
// watching, each error screen is held (the clock counts the seconds), and what the screen
// showed at each pause is kept.
class InterruptingConsole : public common::ScriptedConsole {
public:
    InterruptingConsole(std::string trigger, bool watched) : trigger_(std::move(trigger)), watched_(watched) {}
    void write(std::string_view text) override {
        ScriptedConsole::write(text);
        if (!trigger_.empty() && text.find(trigger_) != std::string_view::npos) common::request_interrupt();
    }
    bool interactive() const override { return watched_; }
    void flush() override { shown_at_flush.push_back(output.size()); }
    std::vector<std::size_t> shown_at_flush;  // screen text written at each flush

private:
    std::string trigger_;
    bool watched_;
};

// Everything a run leaves: its exit status, screen and messages, and every file it wrote.
struct Outcome {
    int status = -1;
    std::string screen, messages;
    std::map<std::string, std::string> files;  // name -> content, the problem file aside
    int paused = 0;                             // seconds the error screens were held
    std::vector<std::size_t> shown_at_flush;
};

// The run of `problems` with `threads` workers, every one started as soon as problems
// are found ahead (`at_once`), or as many as the work ahead is worth.
Outcome run(const std::string& problems, int threads, const std::string& interrupt_at = "", bool watched = false,
            bool at_once = true) {
    const fs::path dir = fs::temp_directory_path() /
                         ("corvane_side_" + std::to_string(::getpid()) + "_" + std::to_string(threads) + "_" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    common::OutputFile f;
    f.open(dir / "batch.dat", common::OutputFile::Mode::replace, "");
    f.put_record(problems);
    f.close();
    InterruptingConsole console(interrupt_at, watched);
    common::FixedClock clock({2026, 12, 23, 14, 5, 9, 31});
    Outcome o;
    model::RunFiles files;
    files.db_dir = DATABASE_DIR;
    files.db_note = DATABASE_DIR;
    files.problem = dir / "batch.dat";
    files.report = dir / "batch.out";
    files.table = dir / "batch.tsv";
    files.table_wide = dir / "wide.tsv";
    files.threads = threads;
    files.workers_at_once = at_once;
    o.status = model::CORVANE(files, console, clock);
    common::clear_interrupt();
    o.screen = console.output;
    o.messages = console.errors;
    o.paused = clock.slept;
    o.shown_at_flush = console.shown_at_flush;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != "batch.dat") o.files[e.path().filename().string()] = integration::read_text(e.path().string());
    fs::remove_all(dir);
    return o;
}

void expect_same(const Outcome& one, const Outcome& many, int threads) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    EXPECT_EQ(many.status, one.status);
    EXPECT_EQ(many.messages, one.messages);
    EXPECT_TRUE(many.screen == one.screen) << "the screens differ";
    ASSERT_EQ(many.files.size(), one.files.size());
    for (const auto& [name, content] : one.files) {
        ASSERT_TRUE(many.files.count(name)) << name;
        EXPECT_TRUE(many.files.at(name) == content) << name << " differs";
    }
}

class SideBySide : public integration::DatabaseTest {};

TEST_F(SideBySide, ManyKindsOfProblemsGiveTheOneThreadRun) {
    const std::string problems = joined(mixed_problems(), 99, 4);  // 48 problems, several in flight per thread
    const Outcome one = run(problems, 1);
    EXPECT_EQ(one.status, 1);  // the charge imbalances are errors
    EXPECT_EQ(one.files.size(), 5u);  // report, tables and the import files ZNSORB.PRN, RIVER.PRN
    for (int threads : {2, 3, 8}) expect_same(one, run(problems, threads), threads);
    expect_same(one, run(problems, 8, "", false, false), 8);  // the workers the work is worth
}

// Waters with their carbon as alkalinity and with the pH from the charge balance, among
// them two that are refused, from refined and plain guesses: the state a solver keeps
// between its steps starts again with every problem, whichever problems a thread took
// before.
TEST_F(SideBySide, AlkalinityAndChargeBalanceWatersGiveTheOneThreadRun) {
    std::vector<std::string> p;
    for (const auto& entry : fs::directory_iterator(ALKCHARGE_DIR))
        p.push_back(integration::read_text(entry.path().string()));
    std::sort(p.begin(), p.end());
    const std::string problems = joined(p, p.size(), 3);
    const Outcome one = run(problems, 1);
    for (int threads : {2, 3, 8}) expect_same(one, run(problems, threads), threads);
}

TEST_F(SideBySide, AnErrorThatEndsTheRunLeavesNothingOfTheProblemsAfterIt) {
    // Problem 5 names a component that is not in the database (error 6): the run ends
    // there. Problem 7 would open an import file of its own.
    std::vector<std::string> p = {kRiver, example("ZNHFO.DAT"), example("GROUNDW.DAT"), river_rows("RIVER.PRN", 460),
                                  with_line(kRiver, 10, "    999  5.000E-05   -4.30 y"), kRiver,
                                  river_rows("LATE.PRN", 460), example("MINEWATR.DAT")};
    const std::string problems = joined(p, p.size());
    const Outcome one = run(problems, 1);
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(one.files.count("LATE.PRN"), 0u);
    const std::string& report = one.files.at("batch.out");
    EXPECT_NE(report.find("ERROR CODE"), std::string::npos);
    EXPECT_EQ(report.find("Acid mine water"), std::string::npos);  // problem 8 is never read
    for (int threads : {2, 4, 8}) expect_same(one, run(problems, threads), threads);
}

TEST_F(SideBySide, SeriesBetweenSingleProblems) {
    const std::string zn = example("ZNHFO.DAT");
    const std::string ca_series = with_line(kRiver, 4, "0 0 1 0 0 0 0 0 0 2 1 0 0\nTOTAL CONC 150  6\n 5.000E-04");
    const std::vector<std::string> p = {kRiver, zn, zn, example("GROUNDW.DAT"), ca_series, kRiver, ca_series, zn};
    const std::string problems = joined(p, p.size(), 2);
    const Outcome one = run(problems, 1);
    EXPECT_EQ(one.status, 0);
    for (int threads : {2, 5}) expect_same(one, run(problems, threads), threads);
}

// With a person watching, every error screen is held five seconds when it is shown, in
// the order of the problems.
TEST_F(SideBySide, ErrorScreensAreHeldWhereOneThreadHoldsThem) {
    const std::string problems = joined(mixed_problems(), 99, 2);  // two charge imbalances
    const Outcome one = run(problems, 1, "", true);
    EXPECT_EQ(one.paused, 10);
    for (int threads : {3, 6}) {
        const Outcome many = run(problems, threads, "", true);
        expect_same(one, many, threads);
        EXPECT_EQ(many.paused, one.paused);
        EXPECT_EQ(many.shown_at_flush, one.shown_at_flush);  // the same screen at each pause
    }
}

TEST_F(SideBySide, AnInterruptLeavesTheProblemsBeforeItComplete) {
    const std::vector<std::string> p = mixed_problems();
    const Outcome first_six = run(joined(p, 6), 1);
    for (int threads : {1, 4}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        // The interrupt comes while problem 6 is shown: the run stops when it is written.
        const Outcome o = run(joined(p, p.size(), 3), threads, " PROBLEM:     6 ");
        EXPECT_EQ(o.status, 130);
        EXPECT_EQ(o.messages, "corvane: interrupted; the report is complete up to problem 6\n");
        ASSERT_EQ(o.files.size(), first_six.files.size());
        for (const auto& [name, content] : first_six.files) EXPECT_TRUE(o.files.at(name) == content) << name;
    }
}

}  // namespace
