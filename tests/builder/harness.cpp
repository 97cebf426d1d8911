/*
 * Gives the builder tests their surroundings: a temporary folder filled from DATABASE_DIR,
 * scripted consoles, and three ways of running code in it. run_briskel and run_corvane call the
 * programs' entry functions inside the test process, Program starts the real executable and talks
 * to it through pipes, and Bench prepares a Builder so that BuilderTest can call one operation at
 * a time. A Folder comes first in each case, since the others work in its path. Screen text passes
 * through ScreenConsole, which measures line widths, except for Program, which collects raw
 * output.
 */
#include "harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <fstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "builder/install.h"
#include "common/clock.h"
#include "common/files.h"
#include "model/driver/driver.h"
#include "model/model_state.h"

namespace harness {

namespace {

// Copied into every Folder. database_available looks for THERMO.UNF alone, so if another of these
// is missing, copy_file throws in the Folder constructor.
constexpr const char* kDatabaseFiles[] = {"THERMO.UNF", "TYPE6.UNF",  "COMP.DBS",  "COMPLIG.DBS", "GASES.DBS",
                                          "REDOX.DBS",  "ALK.DBS",    "ANALYT.DBS", "ERROR.DBS"};

}  // namespace

bool database_available() { return fs::exists(fs::path(DATABASE_DIR) / "THERMO.UNF"); }

std::string read_text(const fs::path& path) {
    std::string s;
    common::load_file(path, s);
    return s;
}

void write_text(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // A final newline opens no further line, but blank lines inside the text are kept: "a\n\nb\n"
    // gives "a", "" and "b".
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        std::string line = text.substr(start, nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
        start = nl + 1;
    }
    return out;
}

int occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    // The search resumes one character after each match, so overlapping matches count: "aa" occurs
    // twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

Folder::Folder() : Folder(std::string()) {}

Folder::Folder(const std::string& suffix) {
    // Null when no test is running, so a Folder must be created inside a test.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name() + suffix;
    // Names of parameterized tests contain slashes, which would otherwise split the folder name
    // into nested directories.
    for (char& c : name)
        if (c == '/') c = '_';
    // One folder per test, process and folder of the test: several builds may run the same
    // tests at once, and a test may compare two folders.
    static int made = 0;
    dir_ = fs::temp_directory_path() /
           ("briskel_" + name + "_" + std::to_string(::getpid()) + "_" + std::to_string(++made));
    // A process number can come round again and meet a folder kept by a failed test; copy_file
    // throws when its target exists.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const char* f : kDatabaseFiles) fs::copy_file(fs::path(DATABASE_DIR) / f, dir_ / f);
}

Folder::~Folder() {
    std::error_code ec;
    // The folder of a failed test stays on disk. The error code keeps a failed removal from
    // throwing out of the destructor.
    if (!::testing::Test::HasFailure()) fs::remove_all(dir_, ec);
}

void ScreenConsole::write(std::string_view text) {
    common::ScriptedConsole::write(text);
    // Only the first write after an answer can be its echo. If it differs from the answer, it is
    // measured like other text.
    if (awaiting_echo_) {
        awaiting_echo_ = false;
        if (text == echo_) return;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        // For ESC [ 2 J the inner loop stops before the J, the next step lands on it, and the
        // outer loop moves past it.
        if (text[i] == common::kEsc) {  // ESC [ parameters letter
            while (i + 1 < text.size() && !std::isalpha(static_cast<unsigned char>(text[i + 1]))) ++i;
            ++i;
        } else if (text[i] == '\n') {
            // Width is judged at the newline, so a line built from several writes is measured
            // whole: 80 characters pass, 81 are kept.
            if (line_.size() > 80) wide.push_back(line_);
            line_.clear();
        } else {
            line_ += text[i];
        }
    }
}

bool ScreenConsole::read_line(std::string& line) {
    awaiting_echo_ = common::ScriptedConsole::read_line(line);
    echo_ = line;
    return awaiting_echo_;
}

Session run_briskel(const Folder& folder, const std::vector<std::string>& answers) {
    ScreenConsole console;
    for (const std::string& a : answers) console.add_answer(a);
    Session s;
    s.status = builder::BRISKEL(folder.path(), console, builder::all_entry_points());
    s.screen = console.output;
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(console.wide.empty()) << "a screen line passes column 80:\n" << console.wide.front();
    std::error_code ec;
    // symlink_status does not follow links, so a link under this name also leaves the transcript
    // empty.
    if (fs::is_regular_file(fs::symlink_status(folder / "SAMPLE.QUE", ec)))  // a FIFO would not end
        s.transcript = read_text(folder / "SAMPLE.QUE");
    return s;
}

Session run_briskel(const Folder& folder, std::initializer_list<std::string> answers) {
    return run_briskel(folder, std::vector<std::string>(answers));
}

Program::Program(const Folder& folder) {
    std::signal(SIGPIPE, SIG_IGN);  // an answer sent after the program has ended is lost, nothing more
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    const std::string errors = (folder / "errors").string();
    pid_ = ::fork();
    if (pid_ == 0) {
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // _exit skips the exit handlers and stdio buffers copied from the test process. wait()
        // reports 126 when the folder or error file could not be used, 127 when the program could
        // not be started.
        if (::chdir(folder.path().c_str()) != 0 || err < 0) ::_exit(126);
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err, 2);
        // If the child kept in[1], its own input would never reach end of file after the parent
        // closes its end.
        for (int fd : {in[0], in[1], out[0], out[1], err}) ::close(fd);
        // An ignored signal stays ignored across exec, so the parent's setting has to be undone
        // here.
        std::signal(SIGPIPE, SIG_DFL);  // as a shell starts it
        ::execl(BRISKEL_PATH, "briskel", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    in_ = in[1];
    out_ = out[0];
}

Program::~Program() {
    // After wait() has succeeded pid_ is -1, and kill with -1 would signal every process it may
    // reach.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        wait();
    }
    for (int fd : {in_, out_})
        if (fd >= 0) ::close(fd);
}

void Program::send(const std::string& answer) {
    const std::string line = answer + "\n";
    if (in_ >= 0 && ::write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        ADD_FAILURE() << "answer not sent";
}

bool Program::read_until(const std::string& text) {
    for (;;) {
        // Searching from seen_ keeps one prompt from satisfying two calls. With "A > B > " on the
        // screen, the first wait for "> " sets seen_ to 4 and the second to 8. Text split between
        // two reads is still found, because the search runs over the accumulated screen.
        const std::size_t at = screen.find(text, seen_);
        if (at != std::string::npos) {
            seen_ = at + text.size();
            return true;
        }
        pollfd p{out_, POLLIN, 0};
        // The time limit starts anew for each chunk, so it bounds silence, not the whole wait.
        if (out_ < 0 || ::poll(&p, 1, 20000) <= 0) return false;
        char buf[4096];
        const ssize_t n = ::read(out_, buf, sizeof buf);
        if (n <= 0) return false;
        screen.append(buf, static_cast<std::size_t>(n));
    }
}

void Program::close_screen() {
    if (out_ >= 0) ::close(out_);
    out_ = -1;
}

int Program::wait() {
    // Closing the input first lets a program still asking for answers see their end; otherwise
    // waitpid could block forever.
    if (in_ >= 0) ::close(in_);
    in_ = -1;
    int status = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    // Death by SIGKILL, number 9, gives 137.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

Bench::Bench(const fs::path& dir) : b(std::make_unique<builder::Builder>(console)) {
    std::string notice;
    b->mc = common::MINVAL(notice);
    b->tiny_r4 = b->mc.tiny_r4;
    b->files.dir = dir;
    b->files.last_path = dir / "LAST.DAT";
    // Read from the installation itself, so the catalogue does not depend on what `dir` holds.
    b->db.comp.assign(read_text(fs::path(DATABASE_DIR) / "COMP.DBS"));
    builder::INIT(*b);
}

Bench::~Bench() {
    EXPECT_TRUE(console.wide.empty()) << "a screen line passes column 80:\n" << console.wide.front();
}

void Bench::load_databases() {
    const fs::path db(DATABASE_DIR);
    b->db.thermo.load(db / "THERMO.UNF", "THERMO.UNF");
    b->db.type6.load(db / "TYPE6.UNF", "TYPE6.UNF");
    b->db.redox.assign(read_text(db / "REDOX.DBS"));
    b->db.complig.assign(read_text(db / "COMPLIG.DBS"));
    b->db.gases.assign(read_text(db / "GASES.DBS"));
}

void Bench::answer(std::initializer_list<std::string> answers) {
    for (const std::string& a : answers) console.add_answer(a);
}

void BuilderTest::SetUp() {
    // The skip leaves only this SetUp. A derived SetUp carries on with b still null and must test
    // it before use.
    if (!database_available()) GTEST_SKIP() << "installation database not built";
    folder = std::make_unique<Folder>();
    bench = std::make_unique<Bench>(folder->path());
    b = bench->b.get();
}

void BuilderTest::item(int n, std::initializer_list<std::string> answers) {
    bench->answer(answers);
    builder::ITEMEDIT(*b, n);
}

void BuilderTest::install_operations() {
    b->entry = builder::all_entry_points();
    b->run.problem_no = 1;
    b->run.id_mode = 'Y';
}

void BuilderTest::dialogue(const std::function<void()>& op, std::initializer_list<std::string> answers) {
    bench->answer(answers);
    try {
        op();
    } catch (const builder::EndOfInput&) {
        const std::string& screen = bench->console.output;
        // Shows at most the last 2000 characters; the minimum keeps the start position from going
        // below zero on a shorter screen.
        ADD_FAILURE() << "the answers ran out; the screen ends:\n" << screen.substr(screen.size() - std::min<std::size_t>(screen.size(), 2000));
        return;
    }
    std::string more;
    // This read must fail. If it succeeds, it has taken the first unused answer, which the message
    // shows.
    EXPECT_FALSE(bench->console.read_line(more)) << "answer left: " << more;
}

void BuilderTest::component(int id, float total, float guess) {
    int full = 0;
    // `id` must be in the catalogue, as the result of find is dereferenced directly.
    builder::SPEADD(*b, 1, id, b->catalogue.find(id)->name.view(), total, guess, 0.0f, 0.0f, 1, 1, full, 1);
}

std::string problem_text(builder::Builder& b) {
    fio::StringSink sink;
    builder::WRITEP(b, sink);
    std::string text;
    for (const std::string& r : sink.records) text += r + "\n";
    return text;
}

std::string rewrite(builder::Builder& b, const std::string& text) {
    // Each problem is written before the next is read into the same Builder. Any result other than
    // `problem` ends the loop, so a shorter text than expected can mean a read that stopped early.
    fio::LineBuffer file(text);
    std::string out;
    while (builder::READP(b, file, 0) == builder::ReadResult::problem) out += problem_text(b);
    return out;
}

ModelRun run_corvane(const Folder& folder, const std::string& problem_file) {
    ModelRun r;
    common::ScriptedConsole console{problem_file, "REPORT.OUT"};
    // A fixed time keeps whatever the run takes from the clock the same in every run.
    common::FixedClock clock({2026, 1, 2, 3, 4, 5, 6});
    std::error_code ec;
    fs::remove(folder / "CORIN.DAT", ec);
    r.status = model::CORVANE(folder.path(), console, clock, [&](const model::Model& m) {
        std::map<int, double> a;
        // Activity is concentration times activity coefficient, so the logarithms add: -3.0 and
        // -0.05 give -3.05.
        for (int i = 1; i <= m.n_diss(); ++i) a.emplace(m.spec_id(i), m.spec_log_conc(i) + m.spec_log_gamma(i));
        r.log_activity.push_back(a);
        std::map<int, double> sorbed;
        for (int j = 1; j <= m.n_comp; ++j) {
            double bound = 0.0;
            for (int i = 1; i <= m.n_diss(); ++i)
                if (m.spec_id(i) >= 8110000 && m.spec_id(i) <= 8599999) bound += m.stoich(i, j) * m.spec_conc(i);
            // Two adsorbed species holding 2e-6 and 1e-6 of a total of 5e-6 give 0.6. A component
            // whose total is not positive gets no entry, which differs from an entry of zero.
            if (m.comp_total(j) > 0.0) sorbed.emplace(m.comp_id(j), bound / m.comp_total(j));
        }
        // Both lists grow once per callback, so the same index in each means the same problem.
        r.sorbed.push_back(sorbed);
    });
    r.report = read_text(folder / "REPORT.OUT");
    return r;
}

}  // namespace harness
