// The start-up screen and the file-name dialogue:
//   1. screen cleared, the banner box in white on blue;
//   2. with a file CORIN.DAT present: CORIN.DAT read and COROUT.OUT written, no question;
//   3. otherwise the problem-file name is asked until an existing file is named, X ending
//      the program; then the report name, refused when it names the problem file or a
//      database file, asked again when blank;
//   4. the two names shown at row 10.
// Files named on the command line are already open: the screen shows them, asking nothing.
// Names must be plain file names of the working directory; one with a directory part
// counts as a problem file that does not exist and is refused as a report name.
#include "common/console.h"
#include "common/files.h"
#include "model/driver/dialog.h"
#include "model/ops.h"

namespace model {

namespace {

constexpr std::string_view kDefaultProblem = "CORIN.DAT";
constexpr std::string_view kDefaultOutput = "COROUT.OUT";
constexpr std::string_view kDatabaseFiles[] = {"THERMO.UNF", "COMP.DBS",    "TYPE6.UNF", "ALK.DBS",
                                               "COMPLIG.DBS", "ANALYT.DBS", "ERROR.DBS"};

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

bool open_problem(Model& m, std::string_view name) {
    const auto path = common::find_file(m.io.dir, name);
    std::string content;
    if (!path || !common::load_file(*path, content)) return false;
    m.problem_file.assign(std::move(content));
    m.io.problem = &m.problem_file;
    m.problem_name.assign(name);
    return true;
}

bool open_output(Model& m, std::string_view name) {
    const auto path = common::file_path(m.io.dir, name);
    if (!path || !m.report_file.open(*path, common::OutputFile::Mode::replace, "\r\n")) return false;
    m.io.output = &m.report_file;
    m.output_name.assign(name);
    return true;
}

// The exit answer: X or x in the first column, followed only by blanks. A name with a
// leading blank is a file name.
bool is_exit(std::string_view answer) {
    if (answer.empty() || (answer.front() != 'X' && answer.front() != 'x')) return false;
    return answer.find_first_not_of(' ', 1) == std::string_view::npos;
}

// INFILE: 'X' to exit, 'Y' when the named file does not exist, 'N' when it is open.
char INFILE(Model& m, common::Text<12>& name) {
    char fail = 'N';
    if (!answer(m, name)) return 'X';
    if (is_exit(name.view())) return 'X';
    common::ENQUIRE(m.io.dir, name.view(), true, fail, m.unit(m.unit_screen), 'N');
    if (fail == 'Y') return fail;
    return open_problem(m, name.trimmed()) ? 'N' : 'Y';
}

bool is_database_name(std::string_view name) {
    for (std::string_view db : kDatabaseFiles)
        if (same_name(name, db)) return true;
    return false;
}

// The problem file; false when the user chose X.
bool ask_problem(Model& m) {
    static const fio::Format& ask = fio::layout(
        "(A8,'             <- Type input data file name (use X t','o exit), then press <Enter>. ')");
    static const fio::Format& again = fio::layout(
        "(A8,'             <- Try again.  (File ',A12,' entered by',' user does not exist.)')");
    screen_colour(m, "[1m");
    fio::write(m.unit(m.unit_screen), ask, at8(10, 1));
    common::Text<12> name;
    prompt_cursor(m);
    char fail = INFILE(m, name);
    while (fail != 'N') {
        if (fail == 'X') return false;
        fio::write(m.unit(m.unit_screen), again, at8(10, 1), name);
        prompt_cursor(m);
        fail = INFILE(m, name);
    }
    return true;
}

// The report file; false when keyboard input ended.
bool ask_output(Model& m) {
    static const fio::Format& ask = fio::layout(
        "(A8,'             <- Type output listing file name, the','n press <Enter>.             ')");
    static const fio::Format& same = fio::layout(
        "(A8,'             <- Try again.  Output file name cannot',' be same as input file name.')");
    static const fio::Format& database = fio::layout(
        "(A8,'             <- Try again.  Output file name cannot',' be a database file name.   ')");
    fio::write(m.unit(m.unit_screen), ask, at8(10, 1));
    for (;;) {
        common::Text<12> name;
        prompt_cursor(m);
        if (!answer(m, name)) return false;  // OUFILE
        if (same_name(name.view(), m.problem_name.view())) {
            fio::write(m.unit(m.unit_screen), same, at8(10, 1));
        } else if (is_database_name(name.view())) {
            fio::write(m.unit(m.unit_screen), database, at8(10, 1));
        } else if (!name.is_blank() && open_output(m, name.trimmed())) {
            return true;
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
    char absent = 'N';
    common::ENQUIRE(m.io.dir, kDefaultProblem, true, absent, screen, 'N');
    bool have_problem = absent == 'N' && open_problem(m, kDefaultProblem);
    const bool asked = !have_problem || !open_output(m, kDefaultOutput);
    if (asked) {
        if (!have_problem) have_problem = ask_problem(m);
        if (!have_problem || !ask_output(m)) {
            m.stop_flag = 'Y';
            common::CLRSCR(screen);
            return;
        }
        screen_colour(m, "[0m");
        screen_colour(m, "[32;40m");
    }
    fio::write(screen, files, at8(10, 1), m.problem_name, m.output_name);
}

}  // namespace model
