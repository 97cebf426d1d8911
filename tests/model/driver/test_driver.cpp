// The program run headless: database check, start-up dialogue, run and exit status.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include "common/files.h"
#include "fixtures.h"
#include "model/driver/driver.h"
#include "screen_emulator.h"

namespace {

namespace fs = std::filesystem;

// A console with scripted answers that keeps the screen as it stood at each question.
class TestConsole : public common::Console {
public:
    explicit TestConsole(std::vector<std::string> answers) : answers_(answers.begin(), answers.end()) {}
    void write(std::string_view text) override {
        output.append(text);
        screen.feed(text);
    }
    bool read_line(std::string& line) override {
        questions.push_back(screen);
        if (answers_.empty()) return false;
        line = answers_.front();
        answers_.pop_front();
        return true;
    }
    bool interactive() const override { return false; }
    bool terminal() const override { return is_terminal; }
    std::string output;
    bool is_terminal = true;  // false: a log file or a pipe
    screen::Emulator screen;
    std::vector<screen::Emulator> questions;  // the screen at each keyboard read

private:
    std::deque<std::string> answers_;
};

struct Workdir {
    fixtures::TempDir dir;
    common::FixedClock clock{common::DateTime{2026, 3, 14, 9, 26, 53, 58}};
    Workdir() { fixtures::write_database(dir.path()); }
    void put(const std::string& name, const std::string& text) {
        std::ofstream(dir.path() / name, std::ios::binary) << text;
    }
    std::string get(const std::string& name) {
        std::string s;
        common::load_file(dir.path() / name, s);
        return s;
    }
    bool exists(const std::string& name) { return fs::exists(dir.path() / name); }
    int run(TestConsole& c) { return model::CORVANE(dir.path(), c, clock); }
};

const std::string kBasic = fixtures::read("basic.dat");
const std::string kPrompt = "<- Type input data file name (use X to exit), then press <Enter>. ";

TEST(Corvane, DefaultProblemFileAsksNoQuestion) {
    Workdir r;
    r.put("CORIN.DAT", kBasic);
    r.put("COROUT.OUT", "an earlier report\r\n");
    TestConsole c({});
    EXPECT_EQ(r.run(c), 0);
    EXPECT_TRUE(c.questions.empty());
    const std::string report = r.get("COROUT.OUT");
    EXPECT_EQ(report.find("an earlier report"), std::string::npos);
    EXPECT_NE(report.find("\r\n ______________________________ PART 1 of OUTPUT FILE ___"), std::string::npos);
    EXPECT_NE(report.find("     150  1.000E-03   -3.00 Y\r\n"), std::string::npos);
    // PART 1 names the database folder below the titles, as a run from the command line does.
    EXPECT_NE(report.find(" Fixed pH 7, aragonite allowed" + std::string(46, ' ') + "\r\n  Database folder: " +
                          r.dir.path().string() + " (working directory)\r\n"),
              std::string::npos);
    // The banner, the file names, the end of the run.
    EXPECT_TRUE(screen::shows(c.screen, 4, 30, "                    "));  // cleared by the end screen
    EXPECT_TRUE(screen::shows(c.screen, 12, 23, "CORVANE EXECUTION COMPLETED NORMALLY"));
    EXPECT_NE(c.output.find("CORVANE Version 3.11"), std::string::npos);
    EXPECT_NE(c.output.find(" INPUT: CORIN.DAT             <--  FILES  -->              OUTPUT: COROUT.OUT  "),
              std::string::npos);
    EXPECT_EQ(c.output.find(kPrompt), std::string::npos);
}

TEST(Corvane, BannerAndFirstPromptPlaces) {
    Workdir r;
    TestConsole c({"x"});
    EXPECT_EQ(r.run(c), 0);
    ASSERT_EQ(c.questions.size(), 1u);
    const screen::Emulator& s = c.questions[0];
    EXPECT_TRUE(screen::shows(s, 4, 10, "                    CORVANE Version 3.11                      "));
    EXPECT_EQ(s.text(3, 10, 62), std::string(62, ' '));
    EXPECT_EQ(s.text(10, 15, static_cast<int>(kPrompt.size())), kPrompt);
    EXPECT_EQ(s.cursor_row(), 9);
    EXPECT_EQ(s.cursor_column(), 1);
    // X ends the program: cleared screen, no report.
    EXPECT_TRUE(c.screen.blank());
    for (const auto& e : fs::directory_iterator(r.dir.path()))
        EXPECT_NE(e.path().extension(), ".OUT") << e.path();
}

// Without a terminal the questions are plain lines too, and X leaves nothing more.
TEST(Corvane, DialogueWithoutATerminalAsksInPlainLines) {
    Workdir r;
    TestConsole c({"nofile.dat", "x"});
    c.is_terminal = false;
    EXPECT_EQ(r.run(c), 0);
    EXPECT_EQ(c.output,
              "CORVANE Version 3.11\n"
              "Aqueous Speciation and Equilibrium Modelling\n"
              "Environmental Engineering Software Library\n"
              "<- Type input data file name (use X to exit), then press <Enter>.\n"
              "<- Try again.  (File nofile.dat   entered by user does not exist.)\n");
    EXPECT_EQ(c.output.find('\x1b'), std::string::npos);
}

TEST(Corvane, DialogueRefusesBadNamesUntilAGoodOne) {
    Workdir r;
    r.put("prob.dat", kBasic);
    TestConsole c({"nofile.dat", "../prob.dat", "prob.dat", "PROB.DAT", "", "sub/out.txt", "error.dbs", "report.out"});
    EXPECT_EQ(r.run(c), 0);
    ASSERT_EQ(c.questions.size(), 8u);
    EXPECT_TRUE(screen::shows(c.questions[1], 10, 15, "<- Try again.  (File nofile.dat   entered by user does not exist.)"));
    EXPECT_TRUE(screen::shows(c.questions[2], 10, 15, "<- Try again.  (File ../prob.dat  entered by user does not exist.)"));
    EXPECT_TRUE(screen::shows(c.questions[3], 10, 15, "<- Type output listing file name, then press <Enter>.             "));
    const std::string same = "<- Try again.  Output file name cannot be same as input file name.";
    EXPECT_EQ(c.questions[4].text(10, 15, static_cast<int>(same.size())), same);  // PROB.DAT is prob.dat
    EXPECT_EQ(c.questions[6].text(10, 15, static_cast<int>(same.size())), same);  // blank, path: no new message
    EXPECT_TRUE(screen::shows(c.questions[7], 10, 15, "<- Try again.  Output file name cannot be a database file na"));
    for (const auto& q : c.questions) {
        EXPECT_EQ(q.cursor_row(), 9);
        EXPECT_EQ(q.cursor_column(), 1);
    }
    EXPECT_LE(c.screen.widest(), 80);
    EXPECT_TRUE(r.exists("report.out"));
    EXPECT_FALSE(fs::exists(r.dir.path() / "sub"));
    EXPECT_EQ(r.get("prob.dat"), kBasic);
    EXPECT_EQ(r.get("ERROR.DBS"), fixtures::read("ERROR.DBS"));
    EXPECT_NE(c.output.find(" INPUT: prob.dat              <--  FILES  -->              OUTPUT: report.out  "),
              std::string::npos);
}

// Only X in the first column ends the program; " x" names a file "x".
TEST(Corvane, ExitAnswerIsXInTheFirstColumn) {
    Workdir r;
    r.put("x", kBasic);
    TestConsole c({" x", "x.out"});
    EXPECT_EQ(r.run(c), 0);
    ASSERT_EQ(c.questions.size(), 2u);
    EXPECT_TRUE(r.exists("x.out"));
    EXPECT_NE(r.get("x.out").find("PART 1 of OUTPUT FILE"), std::string::npos);

    Workdir q;
    TestConsole d({"X   "});
    EXPECT_EQ(q.run(d), 0);
    EXPECT_EQ(d.questions.size(), 1u);
    EXPECT_TRUE(d.screen.blank());
}

TEST(Corvane, InputEndingDuringTheDialogueRefusesTheRun) {
    // Unlike X, the end of the keyboard input computed nothing that was asked for: the
    // screen says so and the exit status is 1.
    for (const std::vector<std::string>& answers : {std::vector<std::string>{"prob.dat"},  // no report name
                                                    std::vector<std::string>{}}) {
        Workdir r;
        r.put("prob.dat", kBasic);
        TestConsole c(answers);
        EXPECT_EQ(r.run(c), 1);
        EXPECT_TRUE(screen::shows(c.screen, 12, 2, "The keyboard input ended before the files were named: nothing was computed."));
        EXPECT_FALSE(r.exists("COROUT.OUT"));
    }
}

TEST(Corvane, MissingDatabaseFileStopsAtOnce) {
    for (const char* name : {"THERMO.UNF", "ALK.DBS", "ERROR.DBS"}) {
        Workdir r;
        fs::remove(r.dir.path() / name);
        r.put("CORIN.DAT", kBasic);
        TestConsole c({});
        EXPECT_NE(r.run(c), 0) << name;
        char message[160];
        std::snprintf(message, sizeof message,
                      " THE REQUIRED FILE %-12s IS NOT PRESENT IN THIS SUB-DIRECTORY.\n"
                      " CONSULT THE INSTALLATION INSTRUCTIONS (READ.ME).   \n",
                      name);
        // and where the files were looked for, and where to read more
        EXPECT_EQ(c.output, message + (" FOLDER SEARCHED: " + r.dir.path().string() +
                                       " (working directory). SEE README.md OF THE SUITE.\n"));
        EXPECT_FALSE(r.exists("COROUT.OUT"));
    }
}

TEST(Corvane, DamagedUnformattedFileStops) {
    Workdir r;
    const std::string thermo = r.get("THERMO.UNF");
    r.put("THERMO.UNF", thermo.substr(0, thermo.size() - 5));
    r.put("CORIN.DAT", kBasic);
    TestConsole c({});
    EXPECT_NE(r.run(c), 0);
    EXPECT_NE(c.output.find("THERMO.UNF"), std::string::npos);
    EXPECT_FALSE(r.exists("COROUT.OUT"));
}

// Length of the first `n` records of an unformatted file (each framed by its length).
std::size_t first_records(const std::string& unf, int n) {
    std::size_t at = 0;
    for (int k = 0; k < n; ++k) {
        std::uint32_t len = 0;
        std::memcpy(&len, unf.data() + at, 4);
        at += 4 + len + 4;
    }
    return at;
}

TEST(Corvane, DatabaseFileCutShortOrEmptyStopsAtStartUp) {
    // Each file is replaced by a damaged form; the run stops before the dialogue with a
    // message naming the file, and no report is written.
    const std::string thermo = Workdir().get("THERMO.UNF");
    struct Case {
        const char* file;
        std::string content;
        const char* message;
    };
    const Case cases[] = {
        // cut after a complete record, before its last section terminator; empty
        {"THERMO.UNF", thermo.substr(0, first_records(thermo, 3)),
         " THERMO.UNF is damaged at record 4 (byte "},
        {"THERMO.UNF", "", " THERMO.UNF is damaged at record 1 (byte 0): the file ends before the terminator"
                           " of its section 1 of 5."},
        {"TYPE6.UNF", "", " TYPE6.UNF is damaged at record 1 (byte 0): the file ends before the terminator"
                          " of its section 1 of 1."},
        // text files: empty, without a terminator, without an entry, with an unreadable line
        {"ALK.DBS", "", " ALK.DBS is damaged: it ends before the terminator (a line with ID 0) of its section 1 of 1."},
        {"ALK.DBS", "3300020  1.00\n", " ALK.DBS is damaged: it ends before the terminator"},
        {"ALK.DBS", "      0\n", " ALK.DBS is damaged: it holds no entry."},
        {"ALK.DBS", "3300020  1.00\n33000x0  1.00\n      0\n",
         " ALK.DBS is damaged: the record ending at line 2 cannot be read."},
        {"ANALYT.DBS", "", " ANALYT.DBS is damaged: it ends before the terminator"},
        {"ANALYT.DBS", "5015000  1.000E+00\n      0\n", " ANALYT.DBS is damaged: it ends before the terminator"
                                                      " (a line with ID 0) of its section 2 of 2."},
        {"COMPLIG.DBS", "", " COMPLIG.DBS is damaged: it ends before the terminator"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.file) + " [" + k.content + "]");
        Workdir r;
        r.put(k.file, k.content);
        r.put("CORIN.DAT", kBasic);
        TestConsole c({});
        EXPECT_EQ(r.run(c), 1);
        EXPECT_NE(c.output.find(k.message), std::string::npos) << c.output;
        EXPECT_EQ(c.output.find("CORVANE Version"), std::string::npos);
        EXPECT_FALSE(r.exists("COROUT.OUT"));
    }
    // A COMPLIG.DBS that holds only its terminator is whole.
    Workdir r;
    r.put("COMPLIG.DBS", "\n\n");
    r.put("CORIN.DAT", kBasic);
    TestConsole c({});
    EXPECT_EQ(r.run(c), 0) << c.output;
}

TEST(Corvane, AnInputErrorEndsTheRunWithFailure) {
    Workdir r;
    r.put("CORIN.DAT", fixtures::with_line(kBasic, 7, "    999  2.000E-03   -3.50 N") + kBasic);
    TestConsole c({});
    EXPECT_NE(r.run(c), 0);
    const std::string report = r.get("COROUT.OUT");
    EXPECT_NE(report.find(" ***** ERROR CODE:  CORVANE 6  **  ERROR"), std::string::npos);
    EXPECT_EQ(report.find("PART 1", report.find("ERROR CODE")), std::string::npos);  // no second problem
    EXPECT_TRUE(screen::shows(c.screen, 18, 25, "***  ERROR NUMBER CORVANE 6  *** "));
    EXPECT_TRUE(screen::shows(c.screen, 20, 35, "---  COMPUTATION ABORTED  ---"));
    EXPECT_TRUE(screen::shows(c.screen, 21, 27, "SEE OUPUT FILE FOR COMPLETE ERROR DIAGNOSTIC"));
    EXPECT_TRUE(screen::shows(c.screen, 22, 10, " PROBLEM:     1 "));
    EXPECT_EQ(r.clock.slept, 0);  // nobody watching: no pause
}

}  // namespace

namespace {

TEST(Corvane, EmptyProblemFileComputesNothingAndSaysSo) {
    Workdir r;
    r.put("CORIN.DAT", "");
    TestConsole c({});
    EXPECT_EQ(r.run(c), 1);
    EXPECT_TRUE(screen::shows(c.screen, 12, 19, "   CORVANE FOUND NO PROBLEM IN THE INPUT FILE"));
    EXPECT_TRUE(screen::shows(c.screen, 13, 19, "          NOTHING WAS COMPUTED"));
    EXPECT_EQ(c.output.find("NORMALLY"), std::string::npos);
}

TEST(Corvane, FilesThatCannotBeUsedRefuseTheRun) {
    // The default files: a CORIN.DAT that exists but cannot be read (a link to a file
    // whose reading fails; permission bits would not stop the superuser, or a folder of
    // that name, which would otherwise lead to the name dialogue), a COROUT.OUT
    // that cannot be created (here a folder of that name), one that is a symbolic link.
    // No name is asked for; the screen says which file and why, and the exit status is 1.
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"CORIN.DAT", "CORIN.DAT cannot be read: Input/output error."},
        {"CORIN.DAT", "CORIN.DAT cannot be read: Is a directory."},
        {"COROUT.OUT", "COROUT.OUT cannot be written: Is a directory."},
        {"COROUT.OUT", "COROUT.OUT cannot be written: it is a symbolic link."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message);
        Workdir r;
        fixtures::TempDir elsewhere;
        r.put("CORIN.DAT", kBasic);
        const fs::path p = r.dir.path() / k.file;
        const bool folder = std::string(k.message).find("directory") != std::string::npos;
        if (std::string(k.file) == "CORIN.DAT") fs::remove(p);
        if (folder) {
            fs::create_directory(p);
        } else if (std::string(k.file) == "CORIN.DAT") {
            fs::create_symlink("/proc/self/mem", p);
        } else {
            fs::create_symlink(elsewhere.path() / "REPORT.OUT", p);
        }
        TestConsole c({"prob.dat", "report.out"});  // never asked
        EXPECT_EQ(r.run(c), 1);
        EXPECT_TRUE(c.questions.empty());
        EXPECT_TRUE(screen::shows(c.screen, 12, 2, k.message));
        EXPECT_FALSE(fs::exists(elsewhere.path() / "REPORT.OUT"));
    }
}

TEST(Corvane, AReportInUseByAnotherRunIsLeftAlone) {
    Workdir r;
    r.put("CORIN.DAT", kBasic);
    r.put("COROUT.OUT", "the other run's report\r\n");
    const int other = ::open((r.dir.path() / "COROUT.OUT").c_str(), O_WRONLY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);  // held as the other run holds it
    TestConsole c({});
    EXPECT_EQ(r.run(c), 1);
    EXPECT_TRUE(screen::shows(c.screen, 12, 2, "COROUT.OUT cannot be written: it is in use by another run."));
    EXPECT_EQ(r.get("COROUT.OUT"), "the other run's report\r\n");  // not emptied, not spliced
    ::close(other);
    TestConsole again({});
    EXPECT_EQ(r.run(again), 0);  // free again
}

// Runs with the size of every file written limited to `bytes`, as a full disk limits
// them: a write beyond fails (EFBIG) instead of ending the process.
template <class F>
int with_file_size_limit(rlim_t bytes, F run) {
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit limit = old;
    limit.rlim_cur = bytes;
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limit);
    const int status = run();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    return status;
}

TEST(Corvane, AReportThatCannotBeWrittenCompletelyIsNotANormalEnd) {
    Workdir r;
    r.put("CORIN.DAT", kBasic);
    TestConsole c({});
    EXPECT_EQ(with_file_size_limit(2000, [&] { return r.run(c); }), 1);
    EXPECT_EQ(c.output.find("NORMALLY"), std::string::npos);
    EXPECT_TRUE(screen::shows(c.screen, 12, 19, "  CORVANE EXECUTION ENDED: OUTPUT INCOMPLETE"));
    EXPECT_TRUE(screen::shows(c.screen, 15, 2, "The report COROUT.OUT is incomplete: File too large."));
    EXPECT_LE(r.get("COROUT.OUT").size(), 2000u);
}

TEST(Corvane, ColoursAreResetWhenARunEndsWithAnError) {
    Workdir r;
    r.put("CORIN.DAT", fixtures::with_line(kBasic, 7, "    999  2.000E-03   -3.50 N"));
    TestConsole c({});
    EXPECT_EQ(r.run(c), 1);
    const std::string reset = std::string(1, '\x1b') + "[0m";
    const std::size_t red = c.output.rfind(std::string(1, '\x1b') + "[41;37m");
    ASSERT_NE(red, std::string::npos);
    EXPECT_NE(c.output.find(reset, red), std::string::npos);  // after the error screen's colour
}

}  // namespace
