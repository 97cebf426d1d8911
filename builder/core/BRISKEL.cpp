// The briskel program:
//   1. machine constants; the six database files read into memory in order, from the
//      working directory when it holds all six, else from the installed suite's (a
//      missing, unreadable, damaged or cut-short file stops the program with a message
//      naming it, exit status 1); the transcript SAMPLE.QUE and LAST.DAT, when there is
//      one, taken for the session (a file in use by another session, or that is no plain
//      file, stops it the same way);
//   2. the banner and the rules for answers;
//   3. the output file prompt (X ends the run) and the seed file prompt (R goes back); the
//      seed's problems copied; the output file taken for the session (locked, a plain
//      file) and LAST.DAT made empty, and only then the output file emptied;
//   4. the problem loop: the next seed problem or a copy of the last one, EDIT LEVEL I and
//      its items, the main menu with EDIT LEVEL II to IV, M and X;
//   5. the end of the run with its messages: the one that the problem file has been
//      generated only when every file of the run was written.
// The end of the keyboard input, or of the screen (a closed pipe), stops the run in order:
// the output file keeps every problem finished so far and LAST.DAT the last checkpoint;
// the exit status is 1.
#include <algorithm>
#include <memory>
#include <string>

#include "builder/core/ops.h"
#include "common/files.h"
#include "common/records.h"

namespace builder {

namespace {

// The banner prints these in fields of 4, 8 and 13 columns, which the present texts fill exactly.
// A text of another length would not fit the starred frame.
constexpr const char* kVersion = "3.11";
constexpr const char* kRelease = "12-01-91";
constexpr const char* kModel = "CORVANE v3.11";

// The databases in the order they are opened.
enum class DbForm { unformatted, text };
struct DbFile {
    const char* name;
    DbForm form;
    // Read for the unformatted files only; the text files carry 0.
    int sections;  // section terminators an unformatted file must hold
};
// The files are opened in this order and the first failure ends the program, so the order also
// decides which of several bad files is named.
constexpr DbFile kDatabase[] = {{"THERMO.UNF", DbForm::unformatted, 5}, {"TYPE6.UNF", DbForm::unformatted, 1},
                                {"REDOX.DBS", DbForm::text, 0},         {"COMPLIG.DBS", DbForm::text, 0},
                                {"GASES.DBS", DbForm::text, 0},         {"COMP.DBS", DbForm::text, 0}};
// The builder's own files, which an output problem file may not replace either.
constexpr const char* kOwnFiles[] = {"LAST.DAT", "SAMPLE.QUE"};
constexpr std::size_t kMaxFileName = 12;  // the model reads file names in 12 columns

// Removes spaces only, at both ends. An answer made of spaces becomes empty and so counts as plain
// ENTER at the prompts.
std::string trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

bool has_database(const std::filesystem::path& dir) {
    for (const DbFile& db : kDatabase)
        if (!common::find_file(dir, db.name)) return false;
    return true;
}

// The working directory when it holds the whole database, else the installed one when
// that does (else the working directory, whose check then names the file missing).
std::filesystem::path database_folder(const std::filesystem::path& dir, const std::filesystem::path& installed) {
    if (has_database(dir) || installed.empty() || !has_database(installed)) return dir;
    return installed;
}

// What is wrong with a text database file, empty when nothing is. The catalogue has no
// terminator, but its last line, when the file does not end with a line end, must reach
// the last column read (a file cut short does not); a list of species records must hold
// its terminator and no unreadable record before it, as the model asks of COMPLIG.DBS.
std::string text_file_fault(std::string_view name, const std::string& content) {
    constexpr std::size_t kCatalogueColumns = 47;  // the gram formula weight ends there
    if (name != "COMP.DBS") {
        common::RecordFile<common::ThermoRecord> list(common::read_thermo_text);
        list.assign(content);
        return list.structure_fault(1, 0);
    }
    if (content.find_first_not_of(" \r\n") == std::string::npos) return "it holds no entry";
    if (content.back() == '\n') return {};
    const std::size_t last = content.rfind('\n') + 1;  // 0 for a file of one line
    if (content.size() - last >= kCatalogueColumns) return {};
    const auto line = std::count(content.begin(), content.end(), '\n') + 1;
    return "it ends inside line " + std::to_string(line) + ", before column 47 (it is cut short)";
}

// COMP.DBS is the fallback for every name not tested above it. A text database added to kDatabase
// needs its own test here, or its content would replace that of COMP.DBS.
fio::LineBuffer* text_file(Builder& b, std::string_view name) {
    if (name == "REDOX.DBS") return &b.db.redox;
    if (name == "COMPLIG.DBS") return &b.db.complig;
    if (name == "GASES.DBS") return &b.db.gases;
    return &b.db.comp;
}

bool open_database(Builder& b, const DbFile& db) {
    static const fio::Format& unreadable = fio::layout("(' THE FILE ',A12,' CANNOT BE READ.')");
    char fail = 'N';
    common::ENQUIRE(b.files.db_dir, db.name, true, fail, b.dlg, 'Y');
    if (fail == 'Y') return false;
    const auto path = common::find_file(b.files.db_dir, db.name);
    if (db.form == DbForm::unformatted) {
        common::UnformattedFile& f = std::string_view(db.name) == "THERMO.UNF" ? b.db.thermo : b.db.type6;
        if (f.load(*path, db.name) && f.require_sections(db.sections)) return true;
        if (f.message().empty()) b.dlg.show(unreadable, common::Text<12>(db.name));
        else b.dlg.wrapped(" " + f.message());
        return false;
    }
    std::string content;
    if (!common::load_file(*path, content)) {
        b.dlg.show(unreadable, common::Text<12>(db.name));
        return false;
    }
    const std::string fault = text_file_fault(db.name, content);
    if (!fault.empty()) {
        b.dlg.wrapped(" " + common::damaged_text_file(db.name, fault));
        return false;
    }
    text_file(b, db.name)->assign(std::move(content));
    return true;
}

// SAMPLE.QUE and LAST.DAT, when there is one, taken for the session; false (message on the
// screen) when either is in use by another session or is no plain file. A second session
// in the folder thus stops at SAMPLE.QUE, before it has changed anything.
bool take_own_files(Builder& b) {
    static const fio::Format& refused = fio::layout("(1X,A,' cannot be used: ',A,'.  BRISKEL stops.')");
    const auto transcript = common::file_path(b.files.dir, "SAMPLE.QUE");
    const auto last = common::file_path(b.files.dir, "LAST.DAT");
    b.files.last_path = *last;
    if (!b.dlg.open_transcript(*transcript)) {
        b.dlg.wrapped(fio::format(refused, transcript->filename().string(),
                                  common::failure_text(b.dlg.transcript_error())));
        return false;
    }
    if (!b.files.last.claim(*last)) {
        b.dlg.wrapped(fio::format(refused, last->filename().string(), common::failure_text(b.files.last.error())));
        return false;
    }
    return true;
}

// The steps of the program. Each prompt or menu method of Run returns the next one and the loop in
// BRISKEL calls it, so going back is just returning an earlier stage.
enum class Stage { output_prompt, seed_prompt, next_problem, edit_level_1, main_menu, end };

// Holds what must last from one stage to the next: the seed's problems and the name of the open
// output file. The problem being edited lives in the Builder, which Run refers to but doesn't own.
class Run {
public:
    explicit Run(Builder& b) : b_(b) {}
    void banner();
    Stage output_prompt();
    Stage seed_prompt();
    Stage next_problem();
    Stage edit_level_1();
    Stage main_menu();
    void end();
    bool exit_wanted() { return b_.dlg.choose("  Do you want to exit from the program ? (Y,N) > ", "YN") == 'Y'; }

private:
    bool acceptable_output_name(const std::string& name);
    bool copy_seed(const std::filesystem::path& path);
    bool create_files();
    Stage multi_problem();
    Stage exit_step();

    Builder& b_;
    fio::LineBuffer scratch_;       // the seed's problems, as the builder writes them
    // Empty while no output file is open. It is kept in upper case, so names that differ only in
    // case count as the same file.
    std::string open_output_name_;  // name of the output file that is open, folded
};

void Run::banner() {
    static const fio::Format& version = fio::layout(
        "('         *                    Version ',A4,1X,A8,'                    *')");
    static const fio::Format& purpose = fio::layout("('         *                input files for ',A13,'.               *')");
    Dialogue& d = b_.dlg;
    d.clear();
    d.lines({"", "         _______________________________________________________________",
             "         *                                                             *",
             "         *                       B R I S K E L                         *",
             "         *                                                             *"});
    d.show(version, kVersion, kRelease);
    d.lines({"         *                                                             *",
             "         *       BRISKEL is an interactive program used to build       *"});
    d.show(purpose, kModel);
    d.lines({"         *                                                             *",
             "         _______________________________________________________________", "",
             "        When you meet an error in BRISKEL, print the file named SAMPLE.QUE, the",
             "        record of this session, or copy it to a diskette, and send it with a",
             "        description of the problem you are modelling to the maintainers.",
             "        How to reach the maintainers: see README.md of this program suite.", "", "",
             "        In responding to prompts, use: Y or y = Yes, N or n = No,", "",
             "        R or r = Return to previous prompt (where applicable).", "",
             "        [D]=  the default choice obtained by pressing ENTER."});
}

bool Run::acceptable_output_name(const std::string& name) {
    const std::string folded = common::upper(name);
    if (!plain_name(name) || name.size() > kMaxFileName) {
        b_.dlg.line("  The name must be a plain file name (no directory) of at most 12 characters.");
        return false;
    }
    if (reserved_file_name(name)) {
        b_.dlg.line("  The name is that of a database file or of BRISKEL's own files: give another.");
        return false;
    }
    if (folded == open_output_name_ || !common::find_file(b_.files.dir, name)) return true;
    return b_.dlg.choose("  The file " + name + " already exists.  Do you want to replace it ? (Y,N) > ", "YN") == 'Y';
}

Stage Run::output_prompt() {
    for (;;) {
        const std::string name = trimmed(b_.dlg.text(
            "        Enter the name of the CORVANE input file to be created.\n"
            "        Use up to 8 characters PLUS from 0 to 3 characters for an extension.\n"
            "        ENTER FILENAME (enter \"X\" to exit BRISKEL) > ",
            16));
        if (name.empty()) continue;
        // X is taken as the exit command in either case, so no output file can be called just X.
        if (name == "X" || name == "x") {
            if (exit_wanted()) return Stage::end;
            continue;
        }
        if (!acceptable_output_name(name)) continue;
        b_.run.output_name.assign(name);
        // The problem is reset for each accepted name, so nothing from an earlier attempt carries
        // over to the seed prompt.
        INIT(b_);
        return Stage::seed_prompt;
    }
}

// Reads every problem of the seed with READP and writes it again with WRITEP into memory. The
// whole seed is thus checked before create_files replaces anything on disk. The current problem
// serves as work space, so the caller must call INIT after a failure.
bool Run::copy_seed(const std::filesystem::path& path) {
    std::string content;
    if (!common::load_file(path, content)) return false;
    fio::LineBuffer seed(std::move(content));
    fio::StringSink copy;
    for (;;) {
        const ReadResult r = READP(b_, seed, 0);
        if (r == ReadResult::end_of_file) break;
        // One refused problem rejects the whole seed, even if those before it were read. scratch_
        // is left unchanged in that case.
        if (r == ReadResult::refused) return false;
        WRITEP(b_, copy);
    }
    std::string text;
    // The sink holds separate records; the line ends are put back so that next_problem can read
    // them as lines through scratch_.
    for (const std::string& line : copy.records) {
        text += line;
        text += '\n';
    }
    scratch_.assign(std::move(text));
    return true;
}

// The output file is taken for the session (locked, a plain file) before LAST.DAT is made
// empty, and emptied only when both are done: a file that the user agreed to replace is
// left as it was when the session cannot start on it.
bool Run::create_files() {
    static const fio::Format& cannot = fio::layout("(' The file ',A,' cannot be created: ',A,'.')");
    ProblemFiles& f = b_.files;
    const std::string name = trimmed(b_.run.output_name.view());
    if (common::upper(name) == open_output_name_) return true;
    f.output.close();
    open_output_name_.clear();
    const auto path = common::file_path(f.dir, name);
    const common::OutputFile::Guard own{true, true};
    if (!path || !f.output.open(*path, common::OutputFile::Mode::append, "\n", own)) {
        b_.dlg.wrapped(fio::format(cannot, name, common::failure_text(f.output.error())));
        return false;
    }
    if (!f.last.replace(f.last_path, "\n", [](fio::RecordSink&) {})) {
        b_.dlg.wrapped(fio::format(cannot, f.last_path.filename().string(), common::failure_text(f.last.error())));
        f.output.close();
        return false;
    }
    if (!f.output.empty()) {
        b_.dlg.wrapped(fio::format(cannot, name, common::failure_text(f.output.error())));
        f.output.close();
        return false;
    }
    f.output_path = *path;
    open_output_name_ = common::upper(name);
    b_.run.output_opened = true;
    return true;
}

Stage Run::seed_prompt() {
    for (;;) {
        b_.dlg.clear();
        const std::string name = trimmed(b_.dlg.text(
            " If you want to use an existing CORVANE input file as a \"seed\" file to be\n"
            " copied into BRISKEL and modified, enter the filename.  Otherwise: \n"
            "  --  Enter an R to return to the previous question, or\n"
            "  --  Simply press ENTER to start a new file from scratch.\n"
            "\n"
            " ENTER filename, R, or press ENTER > ",
            16));
        if (name == "R" || name == "r") return Stage::output_prompt;
        // Set back on every pass, so a seed accepted earlier doesn't stay in force when the user
        // now presses ENTER or gives a name that is refused.
        b_.run.seed_in_use = 'N';
        b_.run.seed_name.assign(name);
        if (!name.empty()) {
            // create_files replaces the output file with an empty one, which would destroy the
            // seed. The comparison ignores case.
            if (common::upper(name) == common::upper(trimmed(b_.run.output_name.view()))) {
                b_.dlg.line("  The seed file cannot be the file being created: give another seed file or R.");
                b_.dlg.pause();
                continue;
            }
            const auto path = common::find_file(b_.files.dir, name);
            if (!path) {
                b_.dlg.line("  The file specified does not exist.");
                INIT(b_);
                b_.dlg.pause();
                continue;
            }
            // The seed is copied before the output file is created, so an unusable seed leaves an
            // existing file of the output name untouched.
            if (!copy_seed(*path)) {
                b_.dlg.line("  The file specified cannot be used as a seed file.");
                // Problems read before the refusal have filled the current problem, so it is reset
                // before the user tries again.
                INIT(b_);
                b_.dlg.pause();
                continue;
            }
            b_.run.seed_in_use = 'Y';
        }
        if (!create_files()) return Stage::output_prompt;
        // next_problem adds 1 before it does anything else, so the first problem gets number 1.
        b_.run.problem_no = 0;
        b_.run.seed_exhausted = 'n';
        return Stage::next_problem;
    }
}

Stage Run::next_problem() {
    Problem& p = b_.p;
    ++b_.run.problem_no;
    // The test stops at the first false part, so scratch_ isn't read without a seed or after its
    // end. When no problem is left, the current one stays and becomes the new problem. With a seed
    // of two problems, problem 3 starts as a copy of problem 2.
    if (b_.run.seed_in_use == 'Y' && b_.run.seed_exhausted == 'n' && READP(b_, scratch_, 0) != ReadResult::problem)
        b_.run.seed_exhausted = 'y';
    // The problem may just have come from the seed, so the site counts of all surfaces are brought
    // up to date before the edit screens use them.
    for (int s = 1; s <= MAXSURF; ++s) SITCOUNT(b_, s);
    // Derives the numeric code from the unit label, where code 1 is the first label. A label that
    // matches none of the four leaves the code unchanged.
    for (int code = 1; code <= 4; ++code)
        if (p.conc_units == kUnitLabel[code - 1]) p.conc_units_code = code;
    return Stage::edit_level_1;
}

Stage Run::edit_level_1() {
    for (;;) {
        b_.run.edit_item = EDITLVL1(b_);
        // Item 0 means the screen is accepted. EXCLUDEE runs before FIXORDER here and again after
        // EDIT LEVEL II, so the main menu starts from a problem put in order.
        if (b_.run.edit_item == 0) {
            EXCLUDEE(b_);
            FIXORDER(b_);
            return Stage::main_menu;
        }
        // 99 goes straight back to the seed prompt; because it is tested first, ITEMEDIT is never
        // called with it. Both ways back drop the current problem through INIT.
        if (b_.run.edit_item == 99 || ITEMEDIT(b_, b_.run.edit_item) == ItemResult::back_to_seed_prompt) {
            INIT(b_);
            return Stage::seed_prompt;
        }
    }
}

Stage Run::multi_problem() {
    static const fio::Format& text = fio::layout(
        "(' Press ENTER to write PROBLEM ',I2,' to the new CORVANE input file and to generate',/,"
        "' an identical PROBLEM ',I2,' for further modification or, if you are using',/,"
        "' a multi-problem \"seed\" file, to read PROBLEM ',I2,' from there.')");
    const int n = b_.run.problem_no;
    b_.dlg.clear();
    b_.dlg.show(text, n, n + 1, n + 1);
    for (;;) {
        // Only R and plain ENTER are accepted. Other text repeats the question, so a slip of the
        // keyboard doesn't write the problem.
        const std::string a = trimmed(b_.dlg.ask(" (ENTER R or r to return to previous menu.) > "));
        if (a == "R" || a == "r") return Stage::main_menu;
        if (a.empty()) break;
    }
    FINI(b_, b_.run.last_error);
    // After an error the problem number isn't advanced. The user either leaves or returns to the
    // menu with the same problem still in memory.
    if (b_.run.last_error == 1) return exit_wanted() ? Stage::end : Stage::main_menu;
    return Stage::next_problem;
}

Stage Run::exit_step() {
    b_.dlg.clear();
    FINI(b_, b_.run.last_error);
    // The question is asked only after an error. Answering N returns to the menu, so the user can
    // try to write the problem again.
    if (b_.run.last_error == 1 && !exit_wanted()) return Stage::main_menu;
    return Stage::end;
}

// Choices 2, 3 and 4 come back to this menu, while 1, M and X leave the method with another stage.
// An answer outside the list draws the menu again.
Stage Run::main_menu() {
    static const fio::Format& title = fio::layout(
        "(' _________________ M A I N  M E N U:  S E L E C T  O P T I O N _____PROB # ',I2,'__')");
    for (;;) {
        Dialogue& d = b_.dlg;
        d.clear();
        d.show(title, b_.run.problem_no);
        d.lines({"", "     1 = EDIT LEVEL I  (Change ionic strength, pH, Eh, temperature, adsorption",
                 "         parameters, number of iterations, precipitation options, etc.)", "",
                 "     2 = EDIT LEVEL II  (Specify components, gas, redox, aqueous, and mineral",
                 "         species, adsorption sites and reactions, add new species of all types)", "",
                 "     3 = EDIT LEVEL III  (Check, individually edit all entries)", "",
                 "     4 = EDIT LEVEL IV  (Sweep a range of pH, pE, or dissolved concentration;",
                 "         Designate an auxillary CORVANE output file to receive equilibrated",
                 "         output for spreadsheet import.)", "", "     M = MULTI-PROBLEM GENERATOR", "",
                 "     X = EXIT  (Write the current problem to the new CORVANE input file",
                 "         and EXIT PROGRAM)"});
        const std::optional<char> c = d.letter("       ENTER CHOICE  > ", "1234MX");
        if (!c) continue;
        switch (*c) {
            case '1': return Stage::edit_level_1;
            case '2':
                EDITLVL2(b_);
                // EDIT LEVEL II can add or change species, so the exclusions and the order are
                // worked out again before the problem is edited further or written.
                EXCLUDEE(b_);
                FIXORDER(b_);
                break;
            case '3': EDITLVL3(b_); break;
            case '4':
                // This entry point may be left empty by the caller. The user then gets a notice,
                // and the menu goes on.
                if (b_.entry.EDITLVL4) b_.entry.EDITLVL4(b_);
                else not_built(b_, "EDIT LEVEL IV");
                break;
            case 'M': return multi_problem();
            default: return exit_step();
        }
    }
}

void Run::end() {
    static const fio::Format& generated = fio::layout("(' A Problem File Named ',A12,' Has Now Been Generated.')");
    if (b_.files.output.is_open() && !b_.files.output.close()) b_.run.write_failed = true;
    if (!b_.dlg.save_transcript()) b_.run.write_failed = true;
    b_.dlg.attributes(std::string(1, common::kEsc) + "[0m");
    b_.dlg.clear();
    if (b_.run.last_error == 0 && b_.run.output_opened && !b_.run.write_failed) {
        b_.dlg.show(generated, common::Text<12>(b_.run.output_name.view()));
        b_.dlg.line(" It Can Be Modified By This Same Program By Recalling It As The Old File.");
    }
    if (b_.run.problem_no > 1) b_.dlg.line(" The last problem of this multi-problem set is in  file \"LAST.DAT\"");
}

}  // namespace

bool reserved_file_name(std::string_view name) {
    const std::string folded = common::upper(name);
    bool reserved = common::is_database_file_name(name);
    // The builder's own names are listed in upper case and compared with the folded name, so
    // last.dat is refused as well.
    for (const char* own : kOwnFiles) reserved = reserved || folded == own;
    return reserved;
}

bool plain_name(std::string_view name) {
    for (const char c : name)
        if (static_cast<unsigned char>(c) <= ' ' || c == '\x7f') return false;  // blanks, tabs, controls
    return common::is_plain_file_name(name);
}

bool run_file(const Builder& b, std::string_view name) {
    const std::string folded = common::upper(trimmed(name));
    const std::string output = trimmed(b.run.output_name.view());
    const std::string report = std::filesystem::path(output).replace_extension(".OUT").string();
    return reserved_file_name(folded) || folded == common::upper(output) || folded == common::upper(report) ||
           folded == common::upper(trimmed(b.run.seed_name.view()));
}

void not_built(Builder& b, std::string_view what) {
    static const fio::Format& f = fio::layout("(1X,A,' is not built yet.')");
    b.dlg.show(f, what);
    b.dlg.pause();
}

int BRISKEL(const std::filesystem::path& dir, common::Console& console, const EntryPoints& entry,
            const std::filesystem::path& installed_db) {
    auto owner = std::make_unique<Builder>(console);
    Builder& b = *owner;
    b.entry = entry;
    b.files.dir = dir;
    b.files.db_dir = database_folder(dir, installed_db);
    std::string notice;
    b.mc = common::MINVAL(notice);
    b.tiny_r4 = b.mc.tiny_r4;
    if (!notice.empty()) b.dlg.line(" " + notice);
    for (const DbFile& db : kDatabase)
        if (!open_database(b, db)) return 1;
    if (!load_catalogue(b)) return 1;
    if (!take_own_files(b)) return 1;
    INIT(b);
    Run run(b);
    Stage stage = Stage::output_prompt;
    bool input_ended = false;
    try {
        run.banner();
        while (stage != Stage::end) {
            switch (stage) {
                case Stage::output_prompt: stage = run.output_prompt(); break;
                case Stage::seed_prompt: stage = run.seed_prompt(); break;
                case Stage::next_problem: stage = run.next_problem(); break;
                case Stage::edit_level_1: stage = run.edit_level_1(); break;
                case Stage::main_menu: stage = run.main_menu(); break;
                case Stage::end: break;
            }
        }
        run.end();
    } catch (const EndOfInput& e) {
        input_ended = true;
        b.files.output.close();
        if (e.screen_lost)
            console.write_error("briskel: the screen cannot be written: BRISKEL stops.  The problems finished so far\n"
                                "are in the output file; LAST.DAT holds the last problem saved.\n");
        b.dlg.line(e.screen_lost ? " The screen cannot be written: BRISKEL stops.  The problems finished so far are"
                                 : " The keyboard input has ended: BRISKEL stops.  The problems finished so far are");
        b.dlg.line(" in the output file; LAST.DAT holds the last problem saved.");
    }
    const bool transcript_written = b.dlg.close_transcript();
    if (input_ended || b.run.write_failed || !transcript_written || b.run.last_error == 1) return 1;
    return 0;
}

}  // namespace builder
