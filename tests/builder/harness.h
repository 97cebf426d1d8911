// Drives briskel headless in a temporary folder with scripted answers, and builds a
// Builder for the tests of single operations.
#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "builder/core/ops.h"
#include "common/console.h"

namespace harness {

namespace fs = std::filesystem;

bool database_available();
std::string read_text(const fs::path& path);
void write_text(const fs::path& path, const std::string& text);
// The lines of a text, without their terminators.
std::vector<std::string> lines_of(const std::string& text);

// How often `what` occurs in `text`.
int occurrences(const std::string& text, const std::string& what);

// A fresh folder for one test, holding the installation database.
class Folder {
public:
    Folder();
    // One of several folders of a test, told apart by `suffix`.
    explicit Folder(const std::string& suffix);
    ~Folder();
    const fs::path& path() const { return dir_; }
    fs::path operator/(const std::string& name) const { return dir_ / name; }

private:
    fs::path dir_;
};

// Scripted answers on a console of 80 columns: every line shown wider than that, an
// answer's echo aside, is kept in `wide` (escape sequences take no column). The sessions
// and benches below expect none.
class ScreenConsole : public common::ScriptedConsole {
public:
    using common::ScriptedConsole::ScriptedConsole;
    void write(std::string_view text) override;
    bool read_line(std::string& line) override;
    std::vector<std::string> wide;

private:
    std::string line_;            // the line being shown, without escape sequences and echo
    std::string echo_;            // the answer just read, which the next write shows
    bool awaiting_echo_ = false;
};

// One whole run of briskel in a folder.
struct Session {
    int status = -1;           // exit status
    std::string screen;        // everything written to the console
    std::string transcript;    // SAMPLE.QUE
};
Session run_briskel(const Folder& folder, std::initializer_list<std::string> answers);
Session run_briskel(const Folder& folder, const std::vector<std::string>& answers);

// The briskel program running on its own in a folder, talking through pipes: answers go
// one at a time, the screen is read as it comes, its error output is the folder's file
// "errors". It is killed if still running at the end.
class Program {
public:
    explicit Program(const Folder& folder);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    void send(const std::string& answer);
    // Reads the screen until it holds `text` after what was read before; false when the
    // screen ends or nothing comes for 20 seconds.
    bool read_until(const std::string& text);
    void close_screen();  // the reader of the screen goes away
    // Ends the answers and waits for the program's end: its exit status, or 128 + the
    // signal's number when a signal ended it.
    int wait();
    std::string screen;   // read so far

private:
    int pid_ = -1;
    int in_ = -1, out_ = -1;
    std::size_t seen_ = 0;  // the screen up to here held an awaited text
};

// A Builder on the installation's component catalogue, as after INIT, working in `dir`,
// with scripted answers.
struct Bench {
    explicit Bench(const fs::path& dir);
    ~Bench();
    void answer(std::initializer_list<std::string> answers);
    std::string screen() const { return console.output; }
    // Reads the species databases of the installation (THERMO.UNF, TYPE6.UNF, REDOX.DBS,
    // COMPLIG.DBS, GASES.DBS), as the program does at start-up.
    void load_databases();
    ScreenConsole console;
    std::unique_ptr<builder::Builder> b;
};

// A test of single operations on a Builder in a fresh folder; item() performs one item
// edit of EDIT LEVEL I with the given answers.
class BuilderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void item(int n, std::initializer_list<std::string> answers);
    // Enters the catalogue's component `id` with a total and a guess.
    void component(int id, float total, float guess = -3.0f);
    // The operations of every builder library in the entry table, problem 1, components
    // identified by ID number: the Builder as the program runs it.
    void install_operations();
    // Runs `op` with the answers and expects it to use every one of them.
    void dialogue(const std::function<void()>& op, std::initializer_list<std::string> answers);
    bool shown(const std::string& text) const { return bench->screen().find(text) != std::string::npos; }
    std::unique_ptr<Folder> folder;
    std::unique_ptr<Bench> bench;
    builder::Builder* b = nullptr;
};

// The problem record written as problem-file text.
std::string problem_text(builder::Builder& b);
// Reads every problem of a text and writes them again.
std::string rewrite(builder::Builder& b, const std::string& text);

// corvane run on one problem file of `folder`: its exit status, report and the log
// activities of the dissolved species of every converged problem.
struct ModelRun {
    int status = -1;
    std::string report;
    std::vector<std::map<int, double>> log_activity;  // species ID -> log10 activity, per problem
    // Component ID -> the fraction of its total bound in adsorbed species (IDs 8110000 to
    // 8599999), per problem.
    std::vector<std::map<int, double>> sorbed;
};
ModelRun run_corvane(const Folder& folder, const std::string& problem_file);

}  // namespace harness
