// The corvane program:
//   1. error count cleared, machine constants, the display and error operations installed;
//   2. the seven database files checked in order and read into memory; a missing file
//      stops the program with the check's message, a damaged one (cut short, empty,
//      without its section terminators or with an unreadable record) with a message
//      naming it;
//   3. the start-up dialogue; X ends the program here;
//   4. the run sequence over the problems of the file; the report closed.
// Exit status: 0 for a run without errors (or X), 1 otherwise.
#include <memory>
#include <string>

#include "common/files.h"
#include "common/precision.h"
#include "model/driver/driver.h"
#include "model/ops.h"

namespace model {

namespace {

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

// Checks and reads one database file; false (message on the screen) when it cannot be used.
bool open_database(Model& m, const DbFile& db) {
    static const fio::Format& unreadable = fio::layout("(' THE FILE ',A12,' CANNOT BE READ.')");
    static const fio::Format& damaged = fio::layout("(1X,A)");
    fio::RecordSink& screen = m.unit(m.unit_screen);
    char fail = 'N';
    common::ENQUIRE(m.io.dir, db.name, true, fail, screen, 'Y');
    if (fail == 'Y') return false;
    const auto path = common::find_file(m.io.dir, db.name);
    if (db.form == DbForm::unformatted) {
        common::UnformattedFile& f = std::string_view(db.name) == "THERMO.UNF" ? m.io.thermo : m.io.type6;
        if (!f.load(*path, db.name) || !f.require_sections(db.sections)) {
            if (f.message().empty()) fio::write(screen, unreadable, common::Text<12>(db.name));
            else fio::write(screen, damaged, f.message());
            return false;
        }
        return true;
    }
    std::string content;
    if (!common::load_file(*path, content)) {
        fio::write(screen, unreadable, common::Text<12>(db.name));
        return false;
    }
    const std::string fault = assign_text_file(m, db, std::move(content));
    if (!fault.empty()) {
        fio::write(screen, damaged, std::string(db.name) + " is damaged: " + fault +
                                        ". Restore it from the installation database.");
        return false;
    }
    return true;
}

}  // namespace

int CORVANE(const std::filesystem::path& dir, common::Console& console, common::Clock& clock,
            const std::function<void(const Model&)>& after_report) {
    auto owner = std::make_unique<Model>();
    Model& m = *owner;
    common::ScreenSink screen(console);
    m.error_count = 0;
    std::string notice;
    m.mc = common::MINVAL(notice);
    m.tiny = m.mc.tiny;
    m.tiny_r4 = m.mc.tiny_r4;
    m.io.dir = dir;
    m.io.console = &console;
    m.io.clock = &clock;
    m.io.screen = &screen;
    m.io.pause_on_error = console.interactive();
    m.hooks.display = DISPLAY;
    m.hooks.error = ERROR;
    if (!notice.empty()) {
        static const fio::Format& f = fio::layout("(1X,A)");
        fio::write(screen, f, notice);
    }
    for (const DbFile& db : kDatabase)
        if (!open_database(m, db)) return 1;

    DISPLAY(m, 1);
    if (m.stop_flag == 'Y') return 0;
    m.after_report = after_report;
    MAIND(m);
    const bool written = m.report_file.close();
    m.io.import_file.close();
    return (m.error_count == 0 && written) ? 0 : 1;
}

}  // namespace model
