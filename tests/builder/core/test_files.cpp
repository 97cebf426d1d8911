// The files of a briskel session: the problem file, LAST.DAT and SAMPLE.QUE held for the
// session and written only as plain files of their own; a problem file that the user
// agreed to replace left as it was when the session cannot start on it; a full disk and a
// closed screen that end the session in order, with what was written whole; damaged
// database files refused by name; the installed database and its auxiliary reaction file
// found from a folder that has neither.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "builder/install.h"
#include "common/files.h"
#include "harness.h"

namespace {

namespace fs = std::filesystem;
using harness::Folder;
using harness::Session;

class SessionFiles : public ::testing::Test {
protected:
    void SetUp() override {
        if (!harness::database_available()) GTEST_SKIP() << "installation database not built";
    }
};

constexpr const char* kDatabase[] = {"THERMO.UNF", "TYPE6.UNF", "COMP.DBS", "COMPLIG.DBS", "GASES.DBS", "REDOX.DBS"};

// Answers given in advance, and one step taken when the screen first shows `when`.
class SteppedConsole : public common::ScriptedConsole {
public:
    SteppedConsole(std::vector<std::string> answers, std::string when, std::function<void()> step)
        : when_(std::move(when)), step_(std::move(step)) {
        for (std::string& a : answers) add_answer(std::move(a));
    }
    bool read_line(std::string& line) override {
        if (step_ && output.find(when_) != std::string::npos) {
            step_();
            step_ = nullptr;
        }
        return ScriptedConsole::read_line(line);
    }

private:
    std::string when_;
    std::function<void()> step_;
};

// A session of A while B starts in the same folder: B names the file in use and stops,
// touching nothing, and A ends as it would alone.
TEST_F(SessionFiles, SecondSessionInTheFolderSaysWhichFileIsInUseAndStops) {
    Folder alone;
    const Session reference = harness::run_briskel(alone, {"T.DAT", "", "3", "12", "", "X"});
    Folder folder;
    harness::Program a(folder);
    for (const char* answer : {"T.DAT", "", "3", "12"}) a.send(answer);
    ASSERT_TRUE(a.read_until(" Temperature (Celsius):  12.00"));
    ASSERT_TRUE(a.read_until("  ENTER CHOICE  > "));
    const std::string checkpoint = harness::read_text(folder / "LAST.DAT");
    const std::string transcript = harness::read_text(folder / "SAMPLE.QUE");
    const Session b = harness::run_briskel(folder, {"T.DAT", "Y", "", "", "X"});
    EXPECT_EQ(b.status, 1);
    EXPECT_NE(b.screen.find(" SAMPLE.QUE cannot be used: it is in use by another run.  BRISKEL stops.\n"),
              std::string::npos)
        << b.screen;
    EXPECT_EQ(harness::read_text(folder / "T.DAT"), "");
    EXPECT_EQ(harness::read_text(folder / "LAST.DAT"), checkpoint);
    EXPECT_EQ(b.transcript, transcript);
    a.send("");
    a.send("X");
    EXPECT_EQ(a.wait(), 0);
    for (const char* file : {"T.DAT", "LAST.DAT", "SAMPLE.QUE"})
        EXPECT_EQ(harness::read_text(folder / file), harness::read_text(alone / file)) << file;
}

// Another run (corvane writing a report of that name) holds the problem file or LAST.DAT:
// the session says so and does not write it.
TEST_F(SessionFiles, FileThatAnotherRunHoldsIsLeftAlone) {
    struct Case {
        const char* file;
        std::vector<std::string> answers;
        const char* message;
        int status;
    };
    const Case cases[] = {
        {"T.DAT", {"T.DAT", "Y", "", "X", "Y"}, " The file T.DAT cannot be created: it is in use by another run.\n", 0},
        {"LAST.DAT", {"T.DAT", "", "", "X"},
         " LAST.DAT cannot be used: it is in use by another run.  BRISKEL stops.\n", 1}};
    for (const Case& c : cases) {
        Folder folder;
        harness::write_text(folder / c.file, "held\n");
        common::OutputFile holder;
        ASSERT_TRUE(holder.open(folder / c.file, common::OutputFile::Mode::append, "\n", true));
        const Session s = harness::run_briskel(folder, c.answers);
        EXPECT_EQ(s.status, c.status) << c.file;
        EXPECT_NE(s.screen.find(c.message), std::string::npos) << s.screen;
        EXPECT_EQ(s.screen.find("Has Now Been Generated"), std::string::npos);
        EXPECT_EQ(harness::read_text(folder / c.file), "held\n");
    }
}

// A FIFO, a hard link or a symbolic link in place of a file that the session writes is
// refused with the reason; the file elsewhere keeps its content and the session does not
// wait on the FIFO. The problem file is asked for again; the session's own files stop it.
TEST_F(SessionFiles, WhatIsNoPlainFileOfItsOwnIsRefused) {
    enum class Kind { fifo, hard_link, symbolic_link };
    const struct {
        Kind kind;
        const char* why;
    } kinds[] = {{Kind::fifo, "it is not a plain file"},
                 {Kind::hard_link, "it has other names (a hard link)"},
                 {Kind::symbolic_link, "it is a symbolic link"}};
    for (const char* file : {"SAMPLE.QUE", "LAST.DAT", "T.DAT"}) {
        for (const auto& k : kinds) {
            Folder folder;
            fs::create_directory(folder / "elsewhere");
            const fs::path kept = folder / "elsewhere" / "FILE.TXT";
            harness::write_text(kept, "kept\n");
            const fs::path at = folder / file;
            if (k.kind == Kind::fifo) {
                ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0);
            }
            if (k.kind == Kind::hard_link) fs::create_hard_link(kept, at);
            if (k.kind == Kind::symbolic_link) fs::create_symlink(kept, at);
            const bool own = std::string(file) != "T.DAT";
            std::vector<std::string> answers{"T.DAT"};
            if (!own && k.kind != Kind::fifo) answers.push_back("Y");  // it exists: replace it
            for (const char* a : {"", "X", "Y"}) answers.push_back(a);
            const Session s = harness::run_briskel(folder, answers);
            const std::string message = own ? " " + std::string(file) + " cannot be used: " + k.why +
                                                  ".  BRISKEL stops.\n"
                                            : " The file T.DAT cannot be created: " + std::string(k.why) + ".\n";
            EXPECT_EQ(s.status, own ? 1 : 0) << file << ", " << k.why;
            EXPECT_NE(s.screen.find(message), std::string::npos) << file << ", " << k.why << "\n" << s.screen;
            EXPECT_EQ(harness::read_text(kept), "kept\n") << file << ", " << k.why;
            EXPECT_EQ(fs::symlink_status(at).type(), k.kind == Kind::fifo            ? fs::file_type::fifo
                                                     : k.kind == Kind::symbolic_link ? fs::file_type::symlink
                                                                                     : fs::file_type::regular);
        }
    }
}

// The problem file that the user agreed to replace is emptied only when the session can
// start on it: here LAST.DAT cannot be made (a folder took its name meanwhile).
TEST_F(SessionFiles, ProblemFileToReplaceIsLeftAsItWasWhenTheSessionCannotStart) {
    Folder folder;
    harness::write_text(folder / "T.DAT", "the problems of yesterday\n");
    SteppedConsole console({"T.DAT", "Y", "", "X", "Y"}, " ENTER filename, R, or press ENTER > ",
                           [&] { fs::create_directory(folder / "LAST.DAT"); });
    const int status = builder::BRISKEL(folder.path(), console, builder::all_entry_points());
    EXPECT_EQ(status, 0);
    EXPECT_NE(console.output.find(" The file LAST.DAT cannot be created: Is a directory.\n"), std::string::npos)
        << console.output;
    EXPECT_EQ(harness::read_text(folder / "T.DAT"), "the problems of yesterday\n");
}

// A database file cut short, or a list cut inside a record (before its terminator), is
// refused with its name before anything is written; a catalogue whose last line lacks
// only its line end is whole.
TEST_F(SessionFiles, DatabaseFileCutShortIsRefusedByName) {
    struct Case {
        const char* file;
        std::function<std::string(const std::string&)> cut;
        const char* message;  // empty: the session runs
    };
    const auto first = [](std::size_t n) { return [n](const std::string& s) { return s.substr(0, n); }; };
    // The end of the second line of the second record: line 1 of the third is all there is of it.
    const auto inside_record = [](const std::string& s) {
        std::size_t at = 0;
        for (int k = 0; k < 5; ++k) at = s.find('\n', at) + 1;
        return s.substr(0, at);
    };
    const auto half = [](const std::string& s) { return s.substr(0, s.size() / 2); };
    const Case cases[] = {
        {"COMP.DBS", first(20), " COMP.DBS is damaged: it ends inside line 1, before column 47 (it is cut short)."},
        {"COMP.DBS", first(0), " COMP.DBS is damaged: it holds no entry."},
        {"COMP.DBS", [](const std::string& s) { return s.substr(0, s.size() - 1); }, ""},
        {"GASES.DBS", inside_record, " GASES.DBS is damaged: it ends before the terminator"},
        {"REDOX.DBS", half, " REDOX.DBS is damaged: it ends before the terminator"},
        {"COMPLIG.DBS", half, " COMPLIG.DBS is damaged: it ends before the terminator"},
    };
    for (const Case& c : cases) {
        Folder folder;
        harness::write_text(folder / c.file, c.cut(harness::read_text(folder / c.file)));
        const Session s = harness::run_briskel(folder, {"T.DAT", "", "", "X"});
        if (std::string(c.message).empty()) {
            EXPECT_EQ(s.status, 0) << c.file << "\n" << s.screen;
            continue;
        }
        EXPECT_EQ(s.status, 1) << c.file;
        EXPECT_NE(s.screen.find(c.message), std::string::npos) << c.file << "\n" << s.screen;
        EXPECT_FALSE(fs::exists(folder / "T.DAT")) << c.file;
        EXPECT_FALSE(fs::exists(folder / "SAMPLE.QUE")) << c.file;
    }
}

// The session of the full-disk runs: many screens (EDIT LEVEL I, its temperature item),
// a problem written with M, more screens, X.
std::vector<std::string> long_session() {
    std::vector<std::string> a{"T.DAT", ""};
    for (int k = 0; k < 30; ++k) a.insert(a.end(), {"3", std::to_string(10 + k)});
    a.insert(a.end(), {"", "M", ""});
    for (int k = 0; k < 30; ++k) a.insert(a.end(), {"3", std::to_string(50 + k)});
    a.insert(a.end(), {"", "X"});
    return a;
}

struct Written {
    int status = -1;
    std::string screen;
};

// The session in `dir` with the file size limited to `bytes`, as a full disk limits it.
bool run_with_file_size_limit(const fs::path& dir, const fs::path& db, std::size_t bytes, Written& w) {
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit limit = old;
    limit.rlim_cur = bytes;
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    common::ScriptedConsole console;
    for (const std::string& a : long_session()) console.add_answer(a);
    setrlimit(RLIMIT_FSIZE, &limit);
    w.status = builder::BRISKEL(dir, console, builder::all_entry_points(), db);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    w.screen = console.output;
    return true;
}

bool write_file(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// The session in `dir` on a tmpfs of `bytes`, mounted in a child process's own mount
// namespace (so nothing outside sees it); the child leaves what the session wrote, its
// screen and its status in `dir`'s sibling "out". False when the system lets the child
// mount no tmpfs.
bool run_on_small_tmpfs(const fs::path& dir, const fs::path& db, std::size_t bytes, Written& w) {
    constexpr int kNoTmpfs = 77;
    const fs::path out = dir.parent_path() / "out";
    fs::create_directories(out);
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::unshare(CLONE_NEWNS) != 0) {
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !write_file("/proc/self/setgroups", "deny") ||
                !write_file("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
                !write_file("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
                ::_exit(kNoTmpfs);
        }
        const std::string size = "size=" + std::to_string(bytes);
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", dir.c_str(), "tmpfs", 0, size.c_str()) != 0)
            ::_exit(kNoTmpfs);
        Written here;
        run_with_file_size_limit(dir, db, RLIM_INFINITY, here);
        harness::write_text(out / "screen", here.screen);
        harness::write_text(out / "status", std::to_string(here.status));
        for (const char* f : {"T.DAT", "LAST.DAT", "SAMPLE.QUE"})
            if (fs::exists(dir / f)) fs::copy_file(dir / f, out / f);
        ::_exit(0);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    w.screen = harness::read_text(out / "screen");
    w.status = std::stoi(harness::read_text(out / "status"));
    for (const char* f : {"T.DAT", "LAST.DAT", "SAMPLE.QUE"})
        if (fs::exists(out / f)) fs::copy_file(out / f, dir / f);
    return true;
}

// A full disk: a message names the file that could not be written, the session does not
// say that the problem file has been generated and ends with status 1, and every file
// holds what was written before the failure whole: the transcript the session up to a
// prompt, the problem file whole problems, LAST.DAT one problem or nothing.
TEST_F(SessionFiles, FullDiskIsReportedAndLeavesWholeFiles) {
    Folder alone;
    const Session reference = harness::run_briskel(alone, long_session());
    ASSERT_EQ(reference.status, 0);
    const std::string problems = harness::read_text(alone / "T.DAT");
    const std::size_t first_end = problems.find("  \n  \n") + 6;  // the end of problem 1
    ASSERT_GT(reference.transcript.size(), 40000u);
    const struct {
        const char* name;
        bool (*run)(const fs::path&, const fs::path&, std::size_t, Written&);
        std::size_t bytes;
    } ways[] = {{"file size limit", run_with_file_size_limit, 16000}, {"small tmpfs", run_on_small_tmpfs, 32768}};
    for (const auto& way : ways) {
        Folder db;
        const fs::path dir = db / "disk";
        fs::create_directory(dir);
        Written w;
        if (!way.run(dir, db.path(), way.bytes, w)) {
            std::cout << "[ SKIPPED  ] " << way.name << ": no tmpfs can be mounted here\n";
            continue;
        }
        SCOPED_TRACE(way.name);
        EXPECT_EQ(w.status, 1);
        EXPECT_EQ(w.screen.find("Has Now Been Generated"), std::string::npos);
        const bool transcript_lost = w.screen.find(" SAMPLE.QUE could not be written (") != std::string::npos;
        const bool named = transcript_lost || w.screen.find(" LAST.DAT could not be written: ") != std::string::npos ||
                           w.screen.find(" The problem could not be written to T.DAT: ") != std::string::npos;
        EXPECT_TRUE(named) << w.screen;
        if (std::string(way.name) == "file size limit") {
            EXPECT_NE(w.screen.find(" SAMPLE.QUE could not be written (File too large): the record of this session\n"
                                    " ends before this point.\n"),
                      std::string::npos);
        }
        // The transcript is the session's up to the first failure it records, if any.
        const std::string transcript = harness::read_text(dir / "SAMPLE.QUE");
        const std::size_t failure = transcript.find(" could not be written");
        const std::string before =
            transcript.substr(0, failure == std::string::npos ? failure : transcript.rfind('\n', failure) + 1);
        EXPECT_GT(before.size(), 1000u);
        EXPECT_EQ(reference.transcript.compare(0, before.size(), before), 0) << "not the start of the session";
        if (transcript_lost) {
            EXPECT_LT(transcript.size(), reference.transcript.size());
        }
        const std::string written = harness::read_text(dir / "T.DAT");
        EXPECT_TRUE(written.empty() || written == problems.substr(0, first_end) || written == problems) << written;
        const std::string last = harness::read_text(dir / "LAST.DAT");
        EXPECT_TRUE(last.empty() || (last.size() > 100 && last.compare(last.size() - 6, 6, "  \n  \n") == 0)) << last;
    }
}

// Written to a pipe whose reader has gone, briskel stops in order at the next screen: the
// problems finished are in the problem file, LAST.DAT holds the last checkpoint, and the
// reason is on the error output; it is not ended by the signal.
TEST_F(SessionFiles, ClosedScreenStopsTheSessionInOrder) {
    Folder alone;
    ASSERT_EQ(harness::run_briskel(alone, {"T.DAT", "", "", "X"}).status, 0);
    const std::string problem = harness::read_text(alone / "T.DAT");
    Folder folder;
    harness::Program p(folder);
    for (const char* answer : {"T.DAT", "", "", "M", ""}) p.send(answer);
    ASSERT_TRUE(p.read_until("PROB #  2"));
    ASSERT_TRUE(p.read_until("  ENTER CHOICE  > "));
    p.close_screen();
    p.send("");  // to the main menu, which cannot be shown any more
    EXPECT_EQ(p.wait(), 1);
    EXPECT_EQ(harness::read_text(folder / "T.DAT"), problem);
    EXPECT_EQ(harness::read_text(folder / "LAST.DAT"), problem);
    EXPECT_NE(harness::read_text(folder / "errors").find("briskel: the screen cannot be written: BRISKEL stops."),
              std::string::npos);
    EXPECT_NE(harness::read_text(folder / "SAMPLE.QUE").find(" The screen cannot be written: BRISKEL stops."),
              std::string::npos);
}

// The database comes from the working folder when it holds all of it, else from the
// installed suite's folder; the problem file is written in the working folder either way.
// With neither, the working folder's check names the file missing.
TEST_F(SessionFiles, DatabaseOfTheFolderElseTheInstalledOne) {
    enum class Installed { whole, damaged, incomplete };
    struct Case {
        bool folder_has_database;
        Installed installed;
        int status;
    };
    for (const Case& c : {Case{true, Installed::damaged, 0}, Case{false, Installed::whole, 0},
                          Case{false, Installed::incomplete, 1}}) {
        Folder installed;
        Folder work;
        if (!c.folder_has_database)
            for (const char* f : kDatabase) fs::remove(work / f);
        if (c.installed == Installed::damaged) harness::write_text(installed / "COMP.DBS", "  1 E-1");  // cut short
        if (c.installed == Installed::incomplete) fs::remove(installed / "TYPE6.UNF");
        common::ScriptedConsole console{"T.DAT", "", "", "X"};
        const int status = builder::BRISKEL(work.path(), console, builder::all_entry_points(), installed.path());
        EXPECT_EQ(status, c.status) << console.output;
        EXPECT_EQ(fs::exists(work / "T.DAT"), c.status == 0);
        EXPECT_FALSE(fs::exists(installed / "T.DAT"));
        if (c.status == 1) {
            EXPECT_NE(console.output.find(" THE REQUIRED FILE THERMO.UNF   IS NOT PRESENT"), std::string::npos)
                << console.output;
        }
    }
}

}  // namespace
