// The start-up screen and the file-name dialogue:
//   1. screen cleared, the banner box in white on blue;
//   2. with a file CORIN.DAT present: CORIN.DAT read and COROUT.OUT written, no question;
//   3. otherwise the problem-file name is asked until an existing file is named, X ending
//      the program; then the report name, refused when it names the problem file or a
//      database file, asked again when blank;
//   4. the two names shown at row 10.
// Files named on the command line are already open: the screen shows them, asking nothing.
// Names must be plain file names of the working directory; one with a directory part
// counts as a problem file that does not exist and is refused as a report name. The
// report is locked for the run and never written through a symbolic link.
// A run that cannot start (CORIN.DAT that cannot be read or is a folder, COROUT.OUT that
// cannot be written, keyboard input that ends before the files are named) says why on a
// cleared screen and is refused: nothing is computed, and the exit status shows it.
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/console.h"
#include "common/files.h"
#include "model/driver/dialog.h"
#include "model/ops.h"

namespace model {

namespace {

constexpr std::string_view kDefaultProblem = "CORIN.DAT";
constexpr std::string_view kDefaultOutput = "COROUT.OUT";

common::Text<8> at8(int row, int column) { return common::Text<8>(common::cursor_at(row, column)); }
common::Text<7> at7(int row, int column) { return common::Text<7>(common::cursor_at(row, column)); }

// A colour sequence written as a free-format line.
void free_colour(Model& m, std::string_view sequence) {
    static const fio::Format& f = fio::layout("(1X,A8)");
    fio::write(m.unit(m.unit_screen), f, common::Text<8>(std::string(1, common::kEsc) + std::string(sequence)));
}

void banner(Model& m) {
    static const fio::Format& f = fio::layout("(A7,A62,/,A7,A62,/,A7,A62,/,A7,A62,/,A7,A62)");
    const common::Text<62> blank;
    fio::write(m.unit(m.unit_screen), f, at7(3, 10), blank, at7(4, 10),
               common::Text<62>("                    CORVANE Version 3.11"), at7(5, 10),
               common::Text<62>("        Aqueous Speciation and Equilibrium Modelling"), at7(6, 10),
               common::Text<62>("        Environmental Engineering Software Library"), at7(7, 10), blank);
}

// The cursor waits at row 9, column 1 for the answer.
void prompt_cursor(Model& m) {
    if (m.io.console) m.io.console->write(common::cursor_at(9, 1));
}

// One keyboard answer: its first 12 characters, blank-padded; false when input has ended.
bool answer(Model& m, common::Text<12>& name) {
    static const fio::Format& f = fio::layout("(A12)");
    std::string line;
    if (!m.io.console || !m.io.console->read_line(line)) return false;
    name.assign("");
    fio::read_line(line, f, name);
    return true;
}

bool same_name(std::string_view a, std::string_view b) {
    auto trim = [](std::string_view s) {
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
        return s;
    };
    return common::upper(trim(a)) == common::upper(trim(b));
}

// The problem file opened for reading; false (errno in `error`) when it cannot be read.
bool open_problem(Model& m, std::string_view name, int& error) {
    const auto path = common::find_file(m.io.dir, name);
    error = ENOENT;
    if (!path) return false;
    if (!m.problem_file.open(*path)) {
        error = m.problem_file.error();
        return false;
    }
    m.io.problem = &m.problem_lines;
    m.problem_name.assign(name);
    return true;
}

// The report created or emptied, and locked; false (errno in `error`, 0 for a name that
// is not a plain file name) when it cannot be.
bool open_output(Model& m, std::string_view name, int& error) {
    const auto path = common::file_path(m.io.dir, name);
    error = 0;
    if (!path) return false;
    if (!m.report_file.open(*path, common::OutputFile::Mode::replace, "\r\n", true)) {
        error = m.report_file.error();
        return false;
    }
    m.io.output = &m.report_file;
    m.output_name.assign(name);
    return true;
}

// Ends the dialogue without a run: the reason on a cleared screen.
void refuse_run(Model& m, const std::string& why) {
    static const fio::Format& f = fio::layout("(A7,A)");
    screen_colour(m, "[0m");
    common::CLRSCR(m.unit(m.unit_screen));
    fio::write(m.unit(m.unit_screen), f, at7(12, 2), why.size() > 78 ? why.substr(0, 78) : why);
    m.stop_flag = 'Y';
    m.run_refused = true;
}

std::string cannot(std::string_view name, const char* what, int error) {
    return std::string(name) + " cannot be " + what + ": " + common::failure_text(error) + ".";
}

// The reason a named file was refused, under the "Try again" line.
void show_reason(Model& m, int error) {
    static const fio::Format& f = fio::layout("(A8,'                (',A,')')");
    std::string why = common::failure_text(error);
    if (why.size() > 60) why.resize(60);
    fio::write(m.unit(m.unit_screen), f, at8(11, 1), why);
}

// The exit answer: X or x in the first column, followed only by blanks. A name with a
// leading blank is a file name.
bool is_exit(std::string_view answer) {
    if (answer.empty() || (answer.front() != 'X' && answer.front() != 'x')) return false;
    return answer.find_first_not_of(' ', 1) == std::string_view::npos;
}

// INFILE: 'X' to exit, 'E' when the keyboard input has ended, 'Y' when the named file
// does not exist, 'R' when it exists but cannot be read (errno in `error`), 'N' when it
// is open.
char INFILE(Model& m, common::Text<12>& name, int& error) {
    char fail = 'N';
    if (!answer(m, name)) return 'E';
    if (is_exit(name.view())) return 'X';
    common::ENQUIRE(m.io.dir, name.view(), true, fail, m.unit(m.unit_screen), 'N');
    if (fail == 'Y') return fail;
    return open_problem(m, name.trimmed(), error) ? 'N' : 'R';
}

// The problem file: 'N' when it is open, 'X' when the user chose X, 'E' when the
// keyboard input ended.
char ask_problem(Model& m) {
    static const fio::Format& ask = fio::layout(
        "(A8,'             <- Type input data file name (use X t','o exit), then press <Enter>. ')");
    static const fio::Format& again = fio::layout(
        "(A8,'             <- Try again.  (File ',A12,' entered by',' user does not exist.)')");
    static const fio::Format& unreadable = fio::layout(
        "(A8,'             <- Try again.  (File ',A12,' cannot be',' read.)              ')");
    screen_colour(m, "[1m");
    fio::write(m.unit(m.unit_screen), ask, at8(10, 1));
    common::Text<12> name;
    int error = 0;
    prompt_cursor(m);
    char fail = INFILE(m, name, error);
    while (fail == 'Y' || fail == 'R') {
        fio::write(m.unit(m.unit_screen), fail == 'Y' ? again : unreadable, at8(10, 1), name);
        if (fail == 'R') show_reason(m, error);
        prompt_cursor(m);
        fail = INFILE(m, name, error);
    }
    return fail;
}

// The report file; false when keyboard input ended.
bool ask_output(Model& m) {
    static const fio::Format& ask = fio::layout(
        "(A8,'             <- Type output listing file name, the','n press <Enter>.             ')");
    static const fio::Format& same = fio::layout(
        "(A8,'             <- Try again.  Output file name cannot',' be same as input file name.')");
    static const fio::Format& database = fio::layout(
        "(A8,'             <- Try again.  Output file name cannot',' be a database file name.   ')");
    static const fio::Format& unwritable = fio::layout(
        "(A8,'             <- Try again.  Output file ',A12,' canno','t be written.       ')");
    fio::write(m.unit(m.unit_screen), ask, at8(10, 1));
    for (;;) {
        common::Text<12> name;
        int error = 0;
        prompt_cursor(m);
        if (!answer(m, name)) return false;  // OUFILE
        if (same_name(name.view(), m.problem_name.view())) {
            fio::write(m.unit(m.unit_screen), same, at8(10, 1));
        } else if (common::is_database_file_name(name.view())) {
            fio::write(m.unit(m.unit_screen), database, at8(10, 1));
        } else if (!name.is_blank()) {
            if (open_output(m, name.trimmed(), error)) return true;
            if (error != 0) {  // a name with a directory part is asked again without a message
                fio::write(m.unit(m.unit_screen), unwritable, at8(10, 1), name);
                show_reason(m, error);
            }
        }
    }
}

}  // namespace

void DIALOG(Model& m) {
    static const fio::Format& files = fio::layout(
        "(A8,' INPUT: ',A12,'          <--  FILES  -->    ','          OUTPUT: ',A12)");
    fio::RecordSink& screen = m.unit(m.unit_screen);
    free_colour(m, "[47;34m");
    common::CLRSCR(screen);
    free_colour(m, "[44;37m");
    banner(m);
    screen_colour(m, "[40;32m");
    if (m.io.problem && m.io.output) {  // named on the command line: no question
        fio::write(screen, files, at8(10, 1), m.problem_name, m.output_name);
        return;
    }
    static const std::string kInputEnded =
        "The keyboard input ended before the files were named: nothing was computed.";
    char absent = 'N';
    int error = 0;
    common::ENQUIRE(m.io.dir, kDefaultProblem, true, absent, screen, 'N');
    std::error_code ec;
    if (absent == 'Y' && std::filesystem::is_directory(m.io.dir / std::string(kDefaultProblem), ec))
        return refuse_run(m, cannot(kDefaultProblem, "read", EISDIR));  // not to be asked past
    if (absent == 'N') {
        // CORIN.DAT is the problem file and COROUT.OUT the report; when either cannot be
        // used the run cannot start, and asking for other names would hide why.
        if (!open_problem(m, kDefaultProblem, error)) return refuse_run(m, cannot(kDefaultProblem, "read", error));
        if (!open_output(m, kDefaultOutput, error))
            return refuse_run(m, cannot(kDefaultOutput, "written", error));
    } else {
        const char answer = ask_problem(m);
        if (answer == 'X') {
            m.stop_flag = 'Y';
            common::CLRSCR(screen);
            return;
        }
        if (answer == 'E' || !ask_output(m)) return refuse_run(m, kInputEnded);
        screen_colour(m, "[0m");
        screen_colour(m, "[32;40m");
    }
    fio::write(screen, files, at8(10, 1), m.problem_name, m.output_name);
}

}  // namespace model
