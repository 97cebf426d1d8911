// The corvane program:
//   1. error count cleared, machine constants, the display and error operations installed;
//   2. the seven database files checked in order and read into memory; a missing file
//      stops the program with the check's message and the folder searched, a damaged one
//      (cut short, empty, without its section terminators or with an unreadable record)
//      with a message naming it;
//   3. the start-up dialogue; X ends the program here;
//   4. the run sequence over the problems of the file; the report (and the result tables)
//      closed.
// With the files named on the command line the dialogue asks nothing; the database may
// then be read from another folder, and a quiet run shows no status screen. PART 1 of
// each report names the database folder. On a console that is no terminal (a log file,
// a pipe) the screen's texts are plain lines without escape sequences.
// Exit status: 0 for a run without errors (or X), 1 otherwise.
#include <memory>
#include <string>

#include "common/files.h"
#include "common/precision.h"
#include "model/driver/dialog.h"
#include "model/driver/driver.h"
#include "model/driver/side_by_side.h"
#include "model/ops.h"

namespace model {

namespace {

constexpr int kInterruptedStatus = 130;  // as a shell shows a program ended by Ctrl-C

enum class DbForm { unformatted, text };

// A database file, with the structure it must have: `sections` terminators (records
// with ID 0) and at least `entries` other records before the last of them. COMP.DBS and
// ERROR.DBS have no terminator.
struct DbFile {
    const char* name;
    DbForm form;
    int sections;
    int entries;
};

constexpr DbFile kDatabase[] = {
    {"THERMO.UNF", DbForm::unformatted, 5, 0}, {"COMP.DBS", DbForm::text, 0, 0},
    {"TYPE6.UNF", DbForm::unformatted, 1, 0},  {"ALK.DBS", DbForm::text, 1, 1},
    {"COMPLIG.DBS", DbForm::text, 1, 0},       {"ANALYT.DBS", DbForm::text, 2, 1},
    {"ERROR.DBS", DbForm::text, 0, 0}};

// Hands a text database file's content to its in-memory form; what is wrong with its
// structure, empty when nothing is.
std::string assign_text_file(Model& m, const DbFile& db, std::string content) {
    const std::string_view name = db.name;
    if (name == "COMP.DBS") m.io.comp.assign(std::move(content));
    else if (name == "ERROR.DBS") m.io.errors.assign(std::move(content));
    else if (name == "ALK.DBS") {
        m.io.alk.assign(std::move(content));
        return m.io.alk.structure_fault(db.sections, db.entries);
    } else if (name == "COMPLIG.DBS") {
        m.io.complig.assign(std::move(content));
        return m.io.complig.structure_fault(db.sections, db.entries);
    } else if (name == "ANALYT.DBS") {
        m.io.analyt.assign(std::move(content));
        return m.io.analyt.structure_fault(db.sections, db.entries);
    }
    return {};
}

enum class Start { ready, file_missing, file_unusable };

// Checks and reads one database file; what stops the start, with its message on the screen.
Start open_database(Model& m, const DbFile& db) {
    static const fio::Format& unreadable = fio::layout("(' THE FILE ',A12,' CANNOT BE READ.')");
    static const fio::Format& damaged = fio::layout("(1X,A)");
    fio::RecordSink& screen = m.unit(m.unit_screen);
    char fail = 'N';
    common::ENQUIRE(m.io.db_dir, db.name, true, fail, screen, 'Y');
    if (fail == 'Y') return Start::file_missing;
    const auto path = common::find_file(m.io.db_dir, db.name);
    if (db.form == DbForm::unformatted) {
        common::UnformattedFile& f = std::string_view(db.name) == "THERMO.UNF" ? m.io.thermo : m.io.type6;
        if (!f.load(*path, db.name) || !f.require_sections(db.sections)) {
            if (f.message().empty()) fio::write(screen, unreadable, common::Text<12>(db.name));
            else fio::write(screen, damaged, f.message());
            return Start::file_unusable;
        }
        return Start::ready;
    }
    std::string content;
    if (!common::load_file(*path, content)) {
        fio::write(screen, unreadable, common::Text<12>(db.name));
        return Start::file_unusable;
    }
    const std::string fault = assign_text_file(m, db, std::move(content));
    if (!fault.empty()) {
        fio::write(screen, damaged, common::damaged_text_file(db.name, fault));
        return Start::file_unusable;
    }
    return Start::ready;
}

// Step 2: the seven files in order, up to the first that cannot be used.
Start open_databases(Model& m) {
    for (const DbFile& db : kDatabase)
        if (const Start s = open_database(m, db); s != Start::ready) return s;
    return Start::ready;
}

// Start-up steps 1 and 2; what stops the start when a database file cannot be used (its
// message is on the screen). A console that is no terminal gets the screen's texts as
// plain lines, without the status lines.
Start start(Model& m, common::Console& console, common::Clock& clock, fio::RecordSink& screen,
            const std::filesystem::path& db_dir) {
    m.error_count = 0;
    std::string notice;
    m.mc = common::MINVAL(notice);
    m.tiny = m.mc.tiny;
    m.tiny_r4 = m.mc.tiny_r4;
    m.io.dir = db_dir;
    m.io.db_dir = db_dir;
    m.io.console = &console;
    m.io.clock = &clock;
    m.io.screen = &screen;
    m.io.pause_on_error = console.interactive();
    m.io.plain_screen = !console.terminal();
    m.hooks.display = DISPLAY;
    m.hooks.error = ERROR;
    if (!notice.empty()) {
        static const fio::Format& f = fio::layout("(1X,A)");
        fio::write(screen, f, notice);
    }
    return open_databases(m);
}

// Step 4: the run sequence, then the files closed; the exit status. A run ended by an
// error keeps its error screen, so an output lost at the close is named below it; the
// terminal's colours are reset before the program ends. A run stopped by an interrupt
// says so on the error output of `console`, after its files are closed complete.
int run(Model& m, common::Console& console, const std::function<void(const Model&)>& after_report) {
    m.after_report = after_report;
    MAIND(m);
    const bool shown = m.outputs_closed;  // the end-of-run screen has closed them
    const bool saved = ENDRUN(m);
    if (!saved && !shown) show_lost_outputs(m, 23);
    if (m.error_count > 0 || !saved || m.interrupted) {
        screen_colour(m, "[0m");
        if (m.io.console) m.io.console->write(common::cursor_at(24, 1));
    }
    if (m.problem_file.failed()) {
        console.write_error("corvane: the problem file could not be read to its end: " +
                            common::failure_text(m.problem_file.error()) + "\n");
        return 1;
    }
    if (m.interrupted) {
        console.write_error(m.problem_no == 0
                                ? std::string("corvane: interrupted before the first problem was written\n")
                                : "corvane: interrupted; the report is complete up to problem " +
                                      std::to_string(m.problem_no) + "\n");
        return kInterruptedStatus;
    }
    const bool computed = !(m.stop_flag == 'y' && no_problem_read(m));
    return (m.error_count == 0 && saved && computed) ? 0 : 1;
}

// The screen of a run: the console itself on a terminal, else its texts as plain lines.
struct RunScreen {
    explicit RunScreen(common::Console& c) : plain(c), console(c.terminal() ? c : plain), sink(console) {}
    common::PlainConsole plain;
    common::Console& console;
    common::ScreenSink sink;
};

// A file name as the screen shows it: its last part.
common::Text<12> shown_name(const std::filesystem::path& p) { return common::Text<12>(p.filename().string()); }

}  // namespace

std::string database_note(const std::filesystem::path& dir, std::string_view chosen) {
    return dir.string() + " (" + std::string(chosen) + ")";
}

bool load_database(Model& m) { return open_databases(m) == Start::ready; }

int CORVANE(const std::filesystem::path& dir, common::Console& console, common::Clock& clock,
            const std::function<void(const Model&)>& after_report) {
    static const fio::Format& searched = fio::layout("(' FOLDER SEARCHED: ',A,'. SEE README.md OF THE SUITE.')");
    auto owner = std::make_unique<Model>();
    Model& m = *owner;
    RunScreen screen(console);
    switch (start(m, screen.console, clock, screen.sink, dir)) {
        case Start::ready: break;
        case Start::file_missing:
            fio::write(screen.sink, searched, database_note(dir, "working directory"));
            return 1;
        case Start::file_unusable: return 1;
    }
    m.threads = default_threads();
    m.io.db_note = database_note(dir, "working directory");
    DISPLAY(m, 1);
    if (m.stop_flag == 'Y') return m.run_refused ? 1 : 0;
    return run(m, console, after_report);
}

int CORVANE(const RunFiles& files, common::Console& console, common::Clock& clock,
            const std::function<void(const Model&)>& after_report) {
    auto owner = std::make_unique<Model>();
    Model& m = *owner;
    RunScreen screen(console);
    common::SilentConsole silent;
    common::ScreenSink no_screen(silent);
    if (start(m, screen.console, clock, screen.sink, files.db_dir) != Start::ready) return 1;
    if (files.quiet) {
        m.io.console = &silent;
        m.io.screen = &no_screen;
        m.io.pause_on_error = false;
        m.screen_shown = false;
    }
    m.threads = files.threads > 0 ? files.threads : default_threads();
    m.workers_at_once = files.workers_at_once;
    const std::filesystem::path folder = files.report.parent_path();  // the import file goes there too
    m.io.dir = folder.empty() ? std::filesystem::path(".") : folder;
    m.io.db_note = files.db_note;
    m.io.run_paths = {files.problem, files.report};
    if (!files.table.empty()) m.io.run_paths.push_back(files.table);
    if (!files.table_wide.empty()) m.io.run_paths.push_back(files.table_wide);

    if (!m.problem_file.open(files.problem)) {
        console.write_error("corvane: cannot read the problem file " + files.problem.string() + "\n");
        return 2;
    }
    m.io.problem = &m.problem_lines;
    m.problem_name = shown_name(files.problem);
    if (!files.table.empty() && !table_open(m, files.table)) {
        console.write_error("corvane: cannot write the table " + files.table.string() + "\n");
        return 1;
    }
    if (!files.table_wide.empty() && !table_wide_open(m, files.table_wide)) {
        console.write_error("corvane: cannot write the table " + files.table_wide.string() + "\n");
        return 1;
    }
    if (!m.report_file.open(files.report, common::OutputFile::Mode::replace, "\r\n", true)) {
        console.write_error("corvane: cannot write the report " + files.report.string() + ": " +
                            common::failure_text(m.report_file.error()) + "\n");
        return 1;
    }
    m.io.output = &m.report_file;
    m.output_name = shown_name(files.report);
    DISPLAY(m, 1);  // the start-up screen with the two names; no question
    const int status = run(m, console, after_report);
    if (files.quiet)  // no screen: what was lost goes to the error stream
        for (const std::string& what : m.lost_outputs) console.write_error("corvane: " + what + "\n");
    return status;
}

}  // namespace model
