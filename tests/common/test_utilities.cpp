// Machine precision, file checks, screen clear, pause and time stamp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "common/clock.h"
#include "common/console.h"
#include "common/files.h"
#include "common/fio.h"
#include "common/precision.h"

namespace fs = std::filesystem;

namespace {

// A directory for one test. The seed and test name can repeat from run to run, so leftovers of a
// run that was cut short are removed before the directory is made.
struct TempDir {
    TempDir() {
        path = fs::temp_directory_path() /
               ("corvane_util_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    void touch(const std::string& name) { std::ofstream(path / name) << "x"; }
    fs::path path;
};

TEST(Precision, IeeeMachineIsMeasuredWithoutMessage) {
    // Starts non-empty to show that MINVAL clears the message when there is nothing to report.
    std::string msg = "unchanged";
    const common::MachineConstants m = common::MINVAL(msg);
    EXPECT_TRUE(msg.empty());
    EXPECT_EQ(m.digits, 15);
    EXPECT_EQ(m.digits_r4, 7);
    // The constant is the next double above 1, not the spacing itself; the single-precision one
    // below follows the same rule.
    EXPECT_EQ(m.one_eps, 1.0 + std::ldexp(1.0, -52));
    EXPECT_EQ(m.one_eps_r4, 1.0f + std::ldexp(1.0f, -23));
    // The range limits are compared as ratios with a small tolerance, since an absolute difference
    // would mean nothing at magnitudes near 1e-308 or 1e308.
    EXPECT_NEAR(m.tiny / std::numeric_limits<double>::min(), 1.0, 1e-14);
    EXPECT_NEAR(m.huge / std::numeric_limits<double>::max(), 1.0, 1e-14);
    EXPECT_FLOAT_EQ(m.tiny_r4, 1.1754944e-38f);
    EXPECT_FLOAT_EQ(m.huge_r4, 3.4028235e38f);
}

TEST(Precision, TableRowsByBitPattern) {
    struct Row {
        std::uint16_t low, high;
        int digits;
        double tiny, huge;
        bool message;
    };
    // The first two rows have the same bit pattern, and the digit count decides between them: 17
    // gives a range of about 1e-39 to 1e38, 16 one of about 1e-309 to 1e308. With 15 digits that
    // pattern matches neither and falls back to the default values with a message, just as an
    // unknown pattern does.
    const Row rows[] = {
        {0x4080, 0x0000, 17, 2.938735877055719e-39, 1.7014118346046923e38, false},
        {0x4080, 0x0000, 16, 5.562684646268007e-309, 8.988465674311578e307, false},
        {0x4080, 0x0000, 15, 2.938735877055719e-39, 1.7014118346046923e38, true},
        {0x1234, 0x5678, 15, 2.938735877055719e-39, 1.7014118346046923e38, true},
    };
    for (const Row& r : rows) {
        std::string msg;
        const auto m = common::machine_constants_for(r.low, r.high, r.digits, msg);
        EXPECT_EQ(m.tiny, r.tiny) << r.low << " " << r.digits;
        EXPECT_EQ(m.huge, r.huge) << r.low << " " << r.digits;
        EXPECT_EQ(!msg.empty(), r.message) << r.low << " " << r.digits;
    }
    std::string msg;
    common::machine_constants_for(1, 2, 15, msg);
    EXPECT_EQ(msg, " UNKNOWN MACHINE TYPE, using default precision values!");
}

TEST(Files, NamesMatchWithoutRegardToCase) {
    TempDir d;
    d.touch("thermo.dbs");
    auto p = common::find_file(d.path, "THERMO.DBS");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->filename(), "thermo.dbs");
    EXPECT_FALSE(common::find_file(d.path, "TYPE6.DBS"));
    // A new file is created under the name given; an existing one is found under any case.
    EXPECT_EQ(common::file_path(d.path, "NEW.OUT ")->filename(), "NEW.OUT");
    EXPECT_EQ(common::file_path(d.path, "Thermo.Dbs")->filename(), "thermo.dbs");
    // Only a plain name within the directory is accepted. Names with a slash, the two dot names
    // and blank names give no path at all.
    for (const char* unsafe : {"../x", "a/b", "..", ".", "", "   "})
        EXPECT_FALSE(common::file_path(d.path, unsafe)) << unsafe;
}

// The flag after the name tells which state is wanted: true complains if the file is missing,
// false if it exists. The last argument only switches the messages; the fail switch is set either
// way.
TEST(Files, EnquireMessagesAndFailSwitch) {
    TempDir d;
    d.touch("THERMO.UNF");
    fio::StringSink s;
    char fail = 'N';
    common::ENQUIRE(d.path, "THERMO.UNF", true, fail, s, 'Y');
    EXPECT_EQ(fail, 'N');
    EXPECT_TRUE(s.records.empty());

    common::ENQUIRE(d.path, "COMP.DBS", true, fail, s, 'Y');
    EXPECT_EQ(fail, 'Y');
    ASSERT_EQ(s.records.size(), 2u);
    // The name is padded to 12 characters, so the 8 of COMP.DBS are followed by four blanks and
    // then the one that belongs to the text.
    EXPECT_EQ(s.records[0], " THE REQUIRED FILE COMP.DBS     IS NOT PRESENT IN THIS SUB-DIRECTORY.");
    EXPECT_EQ(s.records[1], " CONSULT THE INSTALLATION INSTRUCTIONS (READ.ME).   ");

    s.records.clear();
    // Reset by hand, so that the 'Y' expected next can only come from the next call.
    fail = 'N';
    // The lower-case name finds THERMO.UNF, and the message shows the name as the caller gave it.
    common::ENQUIRE(d.path, "thermo.unf", false, fail, s, 'Y');
    EXPECT_EQ(fail, 'Y');
    ASSERT_EQ(s.records.size(), 2u);
    EXPECT_EQ(s.records[0],
              " THE FILE thermo.unf   ALREADY EXISTS IN THIS SUB-DIRECTORY. RENAME IT TO SOME");
    EXPECT_EQ(s.records[1], " OTHER NAME OR MOVE IT TO A DIFFERENT DIRECTORY AND TRY AGAIN.");

    s.records.clear();
    fail = 'N';
    common::ENQUIRE(d.path, "MISSING", true, fail, s, 'N');
    EXPECT_EQ(fail, 'Y');
    EXPECT_TRUE(s.records.empty());
}

TEST(Files, OutputFileModes) {
    TempDir d;
    const fs::path p = d.path / "R.OUT";
    {
        common::OutputFile f;
        ASSERT_TRUE(f.open(p, common::OutputFile::Mode::replace, "\r\n"));
        f.put_record(" one");
        ASSERT_TRUE(f.close());
    }
    {
        common::OutputFile f;
        ASSERT_TRUE(f.open(p, common::OutputFile::Mode::append, "\r\n"));
        f.put_record(" two");
    }
    std::string content;
    ASSERT_TRUE(common::load_file(p, content));
    EXPECT_EQ(content, " one\r\n two\r\n");
    common::OutputFile f;
    EXPECT_FALSE(f.open(p, common::OutputFile::Mode::create_new, "\n"));
    // Replaced under the run's lock (the report's way) the file keeps nothing of before,
    // and a new one is made.
    for (const fs::path& q : {p, d.path / "NEW.OUT"}) {
        common::OutputFile g;
        ASSERT_TRUE(g.open(q, common::OutputFile::Mode::replace, "\r\n", true));
        g.put_record(" 3");
        ASSERT_TRUE(g.close());
        ASSERT_TRUE(common::load_file(q, content));
        EXPECT_EQ(content, " 3\r\n");
    }
}

std::string content_of(const fs::path& p) {
    std::string s;
    common::load_file(p, s);
    return s;
}

// What stands at a name where a file is to be written, other than a plain file of its own.
enum class Other { fifo, hard_link, symbolic_link, folder };

void make_other(Other kind, const fs::path& at, const fs::path& elsewhere) {
    switch (kind) {
        case Other::fifo: ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); break;
        case Other::hard_link: fs::create_hard_link(elsewhere, at); break;
        case Other::symbolic_link: fs::create_symlink(elsewhere, at); break;
        case Other::folder: fs::create_directory(at); break;
    }
}

// A file opened as a plain file is a regular file with no other name; anything else is
// refused before it is emptied or written, a FIFO without waiting for its reader, and
// the file elsewhere keeps its content. A file another run holds is not emptied either.
TEST(Files, PlainFileGuardRefusesWhatIsNoPlainFile) {
    struct Case {
        Other kind;
        int error;
    };
    const Case cases[] = {{Other::fifo, common::kNotPlainFile},
                          {Other::hard_link, common::kLinkedFile},
                          {Other::symbolic_link, ELOOP},
                          {Other::folder, EISDIR}};
    for (const Case& c : cases) {
        TempDir d;
        const fs::path elsewhere = d.path / "ELSEWHERE";
        std::ofstream(elsewhere) << "kept\n";
        make_other(c.kind, d.path / "OUT.DAT", elsewhere);
        for (auto mode : {common::OutputFile::Mode::replace, common::OutputFile::Mode::append}) {
            common::OutputFile f;
            EXPECT_FALSE(f.open(d.path / "OUT.DAT", mode, "\n", common::OutputFile::Guard{true, true}));
            EXPECT_EQ(f.error(), c.error) << static_cast<int>(c.kind);
        }
        EXPECT_EQ(content_of(elsewhere), "kept\n");
    }
    TempDir d;
    const fs::path p = d.path / "HELD.DAT";
    std::ofstream(p) << "held\n";
    common::OutputFile holder;
    ASSERT_TRUE(holder.open(p, common::OutputFile::Mode::append, "\n", common::OutputFile::Guard{true, true}));
    common::OutputFile second;
    EXPECT_FALSE(second.open(p, common::OutputFile::Mode::replace, "\n", common::OutputFile::Guard{true, true}));
    EXPECT_TRUE(second.in_use());
    EXPECT_EQ(content_of(p), "held\n");
    // The holder empties it when it chooses: what it wrote before goes too.
    holder.put_record("gone");
    ASSERT_TRUE(holder.empty());
    holder.put_record("new");
    ASSERT_TRUE(holder.close());
    EXPECT_EQ(content_of(p), "new\n");
}

// A replaced file takes its new content whole by a rename: a hard link to the old one keeps
// the old content, the version that bears the name is held against a second claim, and
// claim() refuses what is no plain file of its own.
TEST(Files, ReplacedFileIsReplacedWholeAndHeld) {
    TempDir d;
    const fs::path p = d.path / "LAST.DAT";
    const auto write = [](std::initializer_list<const char*> records) {
        return [records](fio::RecordSink& out) {
            for (const char* r : records) out.put_record(r);
        };
    };
    common::ReplacedFile last;
    ASSERT_TRUE(last.claim(p));  // nothing there yet: nothing to hold
    EXPECT_FALSE(fs::exists(p));
    ASSERT_TRUE(last.replace(p, "\n", write({"one", "two"})));
    EXPECT_EQ(content_of(p), "one\ntwo\n");
    fs::create_hard_link(p, d.path / "OLD.DAT");
    ASSERT_TRUE(last.replace(p, "\n", write({"three"})));
    EXPECT_EQ(content_of(p), "three\n");
    EXPECT_EQ(content_of(d.path / "OLD.DAT"), "one\ntwo\n");
    common::ReplacedFile other;
    EXPECT_FALSE(other.claim(p));
    EXPECT_EQ(other.error(), EWOULDBLOCK);
    last.release();
    EXPECT_TRUE(other.claim(p));
    other.release();
    // Nothing but the file itself is left in the folder.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(d.path)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"LAST.DAT", "OLD.DAT"}));

    const std::pair<Other, int> others[] = {{Other::fifo, common::kNotPlainFile},
                                            {Other::hard_link, common::kLinkedFile},
                                            {Other::symbolic_link, ELOOP},
                                            {Other::folder, common::kNotPlainFile}};
    for (const auto& [kind, error] : others) {
        TempDir e;
        std::ofstream(e.path / "ELSEWHERE") << "kept\n";
        make_other(kind, e.path / "LAST.DAT", e.path / "ELSEWHERE");
        common::ReplacedFile f;
        EXPECT_FALSE(f.claim(e.path / "LAST.DAT"));
        EXPECT_EQ(f.error(), error) << static_cast<int>(kind);
    }
}

// A long file replaced (emptied beside the run) never holds its old bytes past the new
// ones: not after the first block is written, not when the run writes nothing, not when
// a record's block alone is longer than the old file, not when the blocks filled while
// it was being emptied (a long old file, many records at once) are written after it.
TEST(Files, ALongFileReplacedKeepsNothingOfBefore) {
    TempDir d;
    const fs::path p = d.path / "R.OUT";
    struct Case {
        bool exclusive;
        std::size_t records;  // of 100 characters
        std::size_t old_size = 3 << 20;  // long enough to be emptied apart
    };
    for (const Case c : {Case{true, 0}, Case{true, 3}, Case{true, 5000}, Case{false, 3}, Case{false, 40000},
                         Case{false, 60000, 48 << 20}}) {
        SCOPED_TRACE(std::to_string(c.records) + (c.exclusive ? " records, exclusive" : " records"));
        {
            const std::string old(c.old_size, 'o');
            common::OutputFile f;
            ASSERT_TRUE(f.open(p, common::OutputFile::Mode::replace, ""));
            f.put_record(old);
            ASSERT_TRUE(f.close());
        }
        common::OutputFile f;
        ASSERT_TRUE(f.open(p, common::OutputFile::Mode::replace, "\n", c.exclusive));
        std::string want;
        for (std::size_t k = 0; k < c.records; ++k) {
            const std::string r = std::string(98, static_cast<char>('a' + k % 26)) + "!";
            f.put_record(r);
            want += r + "\n";
        }
        ASSERT_TRUE(f.flush());
        std::string content;
        ASSERT_TRUE(common::load_file(p, content));
        EXPECT_EQ(content.size(), want.size());  // what was written and nothing after it
        EXPECT_TRUE(content == want);
        ASSERT_TRUE(f.close());
        ASSERT_TRUE(common::load_file(p, content));
        EXPECT_TRUE(content == want);
    }
}

// Writers build their records straight into the file's buffer; the file must hold what
// the same statements deliver record by record, also past a block write and when one
// statement runs while another is being built.
TEST(Files, OutputFileTakesRecordsBuiltInPlace) {
    TempDir d;
    const fs::path p = d.path / "R.OUT";
    fio::StringSink expected;
    common::OutputFile f;
    ASSERT_TRUE(f.open(p, common::OutputFile::Mode::replace, "\r\n"));
    const std::string long_text(5000, 'q');
    for (int k = 0; k < 16000; ++k) {  // about 2.4 MB: several blocks
        for (fio::RecordSink* s : {static_cast<fio::RecordSink*>(&f), static_cast<fio::RecordSink*>(&expected)}) {
            fio::write(*s, fio::layout("(' ',I7,2X,A12,2X,1PE10.3,1X,0PF10.5)"), k, common::Text<12>("CaHCO3+"),
                       1.5e-4 * k, -0.25 * k);
            fio::write(*s, fio::layout("('1',//,' PART ',I1,' of')"), k % 7);
            fio::write(*s, fio::layout("(I2,2(1X,I1))"), 10, 1, 2, 3, 4, 5);
            if (k % 500 == 0) fio::write(*s, fio::layout("(1X,A,I3)"), long_text, k % 1000);
        }
    }
    {
        fio::Writer outer(f, fio::layout("(' outer ',I2)"));
        fio::write(f, fio::layout("(' inner ',I2)"), 1);  // delivered first, as it ends first
        outer << 2;
    }
    expected.put_record(" inner  1");
    expected.put_record(" outer  2");
    ASSERT_TRUE(f.close());
    std::string content;
    ASSERT_TRUE(common::load_file(p, content));
    EXPECT_TRUE(content == expected.joined("\r\n") + "\r\n");
}

// Blocks of whole records go out in one gathered write after what was delivered before,
// also more of them than one system call takes; a write that fails takes back what it
// wrote, so the file ends after the records before it.
TEST(Files, OutputFileWritesBlocksOfRecordsInOrder) {
    TempDir d;
    const fs::path p = d.path / "B.OUT";
    common::OutputFile f;
    ASSERT_TRUE(f.open(p, common::OutputFile::Mode::replace, "\r\n"));
    // Still buffered when the blocks come, so it has to be written ahead of them.
    f.put_record("first");
    std::vector<std::string> texts;
    std::string expected = "first\r\n";
    for (int k = 0; k < 150; ++k) {
        // Lengths run from 0 to 6 characters, so every seventh block is a bare CR LF.
        texts.push_back(std::string(static_cast<std::size_t>(k % 7), 'a' + static_cast<char>(k % 26)) + "\r\n");
        expected += texts.back();
    }
    // The views are taken only after the loop, because growing the vector could move the strings
    // they point to.
    std::vector<std::string_view> blocks(texts.begin(), texts.end());
    f.put_blocks(blocks);
    f.put_block("last\r\n");
    ASSERT_TRUE(f.close());
    std::string content;
    ASSERT_TRUE(common::load_file(p, content));
    EXPECT_EQ(content, expected + "last\r\n");

    // With the file size limited, as a full disk limits it.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit limit = old;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be put back
    // without special rights.
    limit.rlim_cur = 1000;
    // Writing past the limit raises SIGXFSZ, which by default ends the process. When it is
    // ignored, the write fails with EFBIG instead.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    const std::string block(300, 'x');
    common::OutputFile g;
    ASSERT_TRUE(g.open(p, common::OutputFile::Mode::replace, "\r\n"));
    setrlimit(RLIMIT_FSIZE, &limit);
    g.put_blocks({block, block});               // 600 bytes: written
    // After 600 bytes there is room for 400 more, so part of this group may reach the file before
    // the error and must be removed again.
    g.put_blocks({block, block, block});        // would end at 1500: none of it stays
    const bool closed = g.close();
    // The limit holds for the whole process, so it is lifted before any check can report or
    // another file is written.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(closed);
    EXPECT_EQ(g.error(), EFBIG);
    ASSERT_TRUE(common::load_file(p, content));
    EXPECT_EQ(content, block + block);
}

TEST(Screen, ClearScreenCursorAndScriptedAnswers) {
    common::ScriptedConsole c{"CORIN.DAT", "x"};
    common::ScreenSink s(c);
    common::CLRSCR(s);
    EXPECT_EQ(c.output, " \x1b[2J\n");
    EXPECT_EQ(common::cursor_at(9, 1), "\x1b[9;1H");
    std::string line;
    ASSERT_TRUE(c.read_line(line));
    EXPECT_EQ(line, "CORIN.DAT");
    ASSERT_TRUE(c.read_line(line));
    // Both scripted answers are used up, so a further read reports the end of input.
    EXPECT_FALSE(c.read_line(line));
    EXPECT_FALSE(c.interactive());
}

// Each record reaches the console whole, with its newline; a statement that runs while
// another is being built comes first, as it ends first.
TEST(Screen, RecordsReachTheConsoleWholeAndInOrder) {
    // Counts the calls and passes the text on, so the test sees both how many writes a record
    // takes and what they contain.
    struct Counting : common::ScriptedConsole {
        void write(std::string_view text) override {
            ++writes;
            ScriptedConsole::write(text);
        }
        int writes = 0;
    } c;
    common::ScreenSink s(c);
    // The cursor sequence has 7 characters and is padded to 8, which with the blank in the format
    // gives the two blanks before ITERATION.
    fio::write(s, fio::layout("(A8,' ITERATION: ',I3,' ')"), common::Text<8>(common::cursor_at(12, 2)), 7);
    EXPECT_EQ(c.writes, 1);
    {
        // This statement ends with the scope, after the inner one has been delivered. Its 300
        // characters also check that a long record arrives unbroken.
        fio::Writer outer(s, fio::layout("(' outer ',A300)"));
        fio::write(s, fio::layout("(' inner')"));
        outer << std::string(300, 'o');
    }
    EXPECT_EQ(c.output, "\x1b[12;2H  ITERATION:   7 \n inner\n outer " + std::string(300, 'o') + "\n");
}

// For a log: what the screen writes, without its escape sequences, as trimmed lines;
// a line with nothing else left is dropped. A sequence may be cut between two writes.
TEST(Screen, PlainConsoleWritesTheTextsAsLinesWithoutEscapeSequences) {
    const std::string esc(1, common::kEsc);
    struct Case {
        std::vector<std::string> writes;
        const char* lines;
    };
    const Case cases[] = {
        {{esc + "[12;19H    CORVANE EXECUTION COMPLETED NORMALLY     \n"}, "CORVANE EXECUTION COMPLETED NORMALLY\n"},
        {{esc + "[40;32m\n", " " + esc + "[2J\n", esc + "[10;1H" + std::string(80, ' ') + "\n"}, ""},
        {{esc + "[1", "2;1", "9H  A", "B " + esc, "[0m C\n"}, "AB  C\n"},
        {{esc + "7 saved cursor\n", "a\r\n", "\n", "  two   words  \n"}, "saved cursor\na\ntwo   words\n"},
        {{"no newline at the end"}, "no newline at the end\n"},
    };
    for (const Case& c : cases) {
        common::ScriptedConsole to;
        {
            common::PlainConsole plain(to);
            EXPECT_FALSE(plain.terminal());
            for (const std::string& w : c.writes) plain.write(w);
        }
        EXPECT_EQ(to.output, c.lines) << c.writes[0];
    }
    // A question ends its line before the answer is read; the error output passes as it is.
    common::ScriptedConsole to{"prob.dat"};
    common::PlainConsole plain(to);
    plain.write(esc + "[9;1H" + "  name? ");
    std::string answer;
    ASSERT_TRUE(plain.read_line(answer));
    EXPECT_EQ(answer, "prob.dat");
    EXPECT_EQ(to.output, "name?\n");
    plain.write_error("corvane: a message\n");
    EXPECT_EQ(to.errors, "corvane: a message\n");
}

TEST(Clock, TimeStampLineAndIdentifiers) {
    common::FixedClock clock({2026, 12, 22, 9, 5, 7, 42});
    fio::StringSink s;
    const common::StampIds ids = common::TSTAMP(s, clock);
    ASSERT_EQ(s.records.size(), 2u);
    EXPECT_EQ(s.records[0],
              "   PC CORVANE v3.10   DATE OF CALCULATIONS: 22-DEC-26  TIME:  9: 5: 7");
    EXPECT_EQ(s.records[1], "");
    // Year, month and day as two digits each: 26, 12, 22.
    EXPECT_EQ(ids.date_id, 261222);
    // Hour, minute, second and the clock's last field, two digits each: 9, 05, 07, 42. As a number
    // it has no leading zero for the hour.
    EXPECT_EQ(ids.time_id, 9050742);

    common::FixedClock old({1994, 3, 1, 23, 59, 0, 0});
    s.records.clear();
    // Only the last two digits of the year count, so 1994 gives 94 and an ID smaller than that of
    // 2026 would not follow from the date order.
    EXPECT_EQ(common::TSTAMP(s, old).date_id, 940301);
    EXPECT_EQ(s.records[0],
              "   PC CORVANE v3.10   DATE OF CALCULATIONS:  1-MAR-94  TIME: 23:59: 0");
}

TEST(Clock, DelayWaitsForTheMagnitude) {
    common::FixedClock clock({2026, 1, 1, 0, 0, 0, 0});
    // The sign is dropped: -5 waits as long as 5 would.
    common::DELAY(clock, -5);
    EXPECT_EQ(clock.slept, 5);
}

}  // namespace
