// A seeded random walk over briskel's dialogue. Each session answers what its prompts ask
// (the choices a menu offers, yes or no, file names, component and species IDs, numbers
// of every size and some that are no numbers at all), now and then something else, in a
// folder with the installation database, seed problem files and the auxiliary reaction
// file. A session fails when it
//   - crashes (it runs in a child process) or does not end (within 20 s, or its screen
//     output does not end);
//   - changes a file it was not asked to write (the seeds, the databases, any file but
//     the problem files named at the output prompt, LAST.DAT and SAMPLE.QUE);
//   - writes a problem file that corvane refuses (an input error, E-INPUT 1 to 7, or the
//     pH from the charge balance with carbon as alkalinity, E-ALK 14).
// BRISKEL_WALK_SESSIONS and BRISKEL_WALK_FIRST (environment) run other sessions than the
// suite's; a failing session leaves its folder, with the answers in WALK.ANS (replayed by
// the builder-cases run.sh) and the names given at the output prompt in WALK.OUT.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "builder/install.h"
#include "common/records.h"
#include "harness.h"

namespace {

namespace fs = std::filesystem;

// Sessions run by default, one per seed. The seeds follow each other, so seed 17 can be run by
// itself with BRISKEL_WALK_FIRST=17 and BRISKEL_WALK_SESSIONS=1.
constexpr int kSessions = 300;
// In bytes (20971520), counted over the whole session and not over the trimmed text the walker
// keeps.
constexpr std::size_t kMaxScreen = 20u << 20;  // screen output of a session that does not end
constexpr auto kSessionTime = std::chrono::seconds(20);

// This text decides which answers are logged as output names. If briskel's prompt changed and this
// did not, WALK.OUT would stay empty and problem files written on request would be reported as
// changed without being asked for.
constexpr std::string_view kOutputPrompt = "ENTER FILENAME (enter \"X\"";

// Screen output past kMaxScreen: the session runs away.
struct Runaway {};

// Upper case for ASCII letters only. Names from the folder and names typed at the prompt both pass
// through here, so a file asked for as out2.dat matches whichever case it has on disk.
std::string folded(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool has(std::string_view text, std::string_view what) { return text.find(what) != std::string_view::npos; }

// The IDs a walk names: the components of the catalogue and the species of the databases.
struct Ids {
    std::vector<int> components;
    std::vector<int> species;
};

// The answers of one session, chosen from the prompt and the screen shown since the last
// answer, each also written to WALK.ANS as it is given (and those to the output prompt to
// WALK.OUT).
class Walker : public common::Console {
public:
    // `ids` is kept by reference and must outlive the walker. The first draw of the generator sets
    // the length of the session, 20 to 419 answers, so an extra draw placed before it would change
    // what every seed does.
    Walker(std::uint32_t seed, const Ids& ids, const fs::path& dir)
        : gen_(seed), ids_(ids), script_(std::fopen((dir / "WALK.ANS").c_str(), "w")),
          names_(std::fopen((dir / "WALK.OUT").c_str(), "w")) {
        left_ = 20 + pick(400);
    }
    ~Walker() override {
        if (script_) std::fclose(script_);
        if (names_) std::fclose(names_);
    }
    // The kept screen is cut to its last 3000 characters once it passes 6000: at 6500 the first
    // 3500 go. The prompt being answered stands at the end, so it survives. `written_` is not cut
    // back, and the exception it triggers is turned into exit code 90 by run_session.
    void write(std::string_view text) override {
        screen_.append(text);
        if (screen_.size() > 6000) screen_.erase(0, screen_.size() - 3000);
        written_ += text.size();
        if (written_ > kMaxScreen) throw Runaway{};
    }
    // Returning false tells briskel that its input has ended, and the session must then finish by
    // itself. Otherwise the prompt is whatever follows the last newline, and six answers in a
    // hundred ignore it.
    bool read_line(std::string& line) override {
        if (left_-- <= 0) return false;
        const std::size_t nl = screen_.rfind('\n');
        const std::string prompt = nl == std::string::npos ? screen_ : screen_.substr(nl + 1);
        line = pick(100) < 6 ? anything() : answer(prompt);
        if (names_ && has(prompt, kOutputPrompt)) {
            // The cut to 16 columns comes before the blanks are removed. In the other order a name
            // with leading blanks would keep more characters than briskel takes, and the file
            // would not be recognised as asked for.
            std::string taken = line.substr(0, 16);
            while (!taken.empty() && (taken.back() == ' ' || taken.back() == '\t')) taken.pop_back();
            while (!taken.empty() && (taken.front() == ' ' || taken.front() == '\t')) taken.erase(0, 1);
            std::fprintf(names_, "%s\n", taken.c_str());
            // Flushed after each answer because the child may crash or be killed at any moment,
            // and the parent reads this file afterwards.
            std::fflush(names_);
        }
        // The whole line is logged, not the cut name, so that a replay gives briskel the same
        // input.
        if (script_) {
            std::fprintf(script_, "%s\n", line.c_str());
            std::fflush(script_);
        }
        // Cleared once answered, so the next choice sees only what briskel shows from here on and
        // an old menu cannot be taken for the current one.
        screen_.clear();
        ++given_;
        return true;
    }
    bool interactive() const override { return false; }

private:
    // Gives 0 to n - 1; `n` must be at least 1, since the remainder by zero is undefined.
    int pick(int n) { return static_cast<int>(gen_() % static_cast<std::uint32_t>(n)); }
    // Each position is equally likely, so a value repeated in the list is drawn more often.
    template <class T>
    T one_of(std::initializer_list<T> list) {
        return *(list.begin() + pick(static_cast<int>(list.size())));
    }
    std::string any_of(std::initializer_list<const char*> list) { return one_of(list); }

    // The first test that matches wins, so the order matters: narrow prompts stand before broad
    // ones such as "FILENAME" or "number". `prompt` is the last line alone; `s` is the whole text
    // since the last answer, needed where the telling words stand above the line that asks.
    std::string answer(const std::string& prompt) {
        const std::string& s = screen_;
        if (has(prompt, kOutputPrompt)) return output_name();
        if (has(prompt, "ENTER filename, R, or press ENTER"))
            return any_of({"", "", "SEED1.DAT", "SEED2.DAT", "SEED3.DAT", "SEEDCUT.DAT", "seed4.dat", "S2.DAT",
                           "LAST.DAT", "R", "NONE.DAT", "OUT.DAT"});
        if (has(s, "FILENAME of the adsorption database"))
            return any_of({"HFODLM.ADS", "HFODLM.ADS", "HFODLM.ADS", "hfodlm.ads", "R", "NONE.ADS", "SEED1.DAT"});
        // Besides usable names the list holds files a session must leave alone, such as THERMO.UNF
        // and SEED1.DAT. If briskel overwrote one, the comparison of the folder before and after
        // would show it.
        if (has(prompt, "FILENAME") || has(prompt, "filename"))
            return any_of({"HFODLM.ADS", "HFODLM.ADS", "hfodlm.ads", "OUT.OUT", "ZN.PRN", "OUT.DAT", "a/b",
                           "SEED1.DAT", "LAST.DAT", "R", "X.PRN", "OUT", "SAMPLE.QUE", "THERMO.UNF", "", "out2.out"});
        // Both conditions are needed, as other menus also ask "ENTER CHOICE".
        if (has(s, "M A I N  M E N U") && has(prompt, "ENTER CHOICE")) return main_menu();
        if (has(prompt, "Press ENTER") || has(prompt, "PRESS ENTER"))
            return pick(10) < 9 ? "" : any_of({"R", "x", "1"});
        if (has(prompt, "Enter entry #")) return entry_number(s);
        // The string has twelve letters, matching pick(12); C stands twice and comes up twice as
        // often.
        if (has(prompt, "FIRST LETTER") || (has(s, "FIRST LETTER") && has(prompt, "ENTER your choice")))
            return std::string(1, "ABCCFHKMNSZ-"[pick(12)]);
        if (has(s, "ID NUMBER of the COMPONENT") && has(prompt, "ENTER your choice")) return component_id();
        if (has(prompt, "(Y,N") || has(prompt, "Y or N") || has(prompt, "? > ") || has(prompt, "?  > ") ||
            has(prompt, "DELETION"))
            return yes_no();
        // The string of 70 T's is a temporary that lives until the return statement is complete,
        // by which time any_of has copied the chosen text into its result.
        if (has(prompt, "Title") || has(prompt, "title") || has(s, "problem title") || has(prompt, "Name For"))
            return any_of({"", "River", "Zn on HFO", std::string(70, 'T').c_str(), "R", "a/b"});
        if (has(prompt, "component id") || has(prompt, "Component id") || has(prompt, "ENTER component id") ||
            has(prompt, "exchange site") || has(prompt, "ID NUMBER"))
            return component_id();
        if (has(prompt, "id number") || has(prompt, "ID#") || has(prompt, "Id #") || has(prompt, "id #"))
            return species_id();
        if (has(prompt, "ID NUMBERS") || has(s, "ID NUMBERS") || has(s, "ENTER THE ID NUMBER"))
            return id_list();
        // The broadest test, kept last: "number" would also catch prompts that the tests above
        // answer better.
        if (has(prompt, "CHOICE") || has(prompt, "Choice") || has(prompt, "choice") || has(prompt, "Select") ||
            has(prompt, "return): >") || has(prompt, "category") || has(prompt, "number"))
            return menu_choice(s);
        // A prompt that nothing above recognises is taken to want a value.
        return number();
    }

    // OUT.DAT is repeated so that one session often writes to the same file again. The sixteen T's
    // fill exactly the columns briskel takes. A seed named here counts as asked for and may
    // change.
    std::string output_name() {
        return pick(10) == 0 ? anything()
                             : any_of({"OUT.DAT", "OUT.DAT", "OUT.DAT", "out2.dat", "T.DAT", "X", "SEED1.DAT",
                                       "LAST.DAT", "a b", "../o.dat", "OUT", "TTTTTTTTTTTTTTTT"});
    }

    std::string main_menu() {
        // After more than 60 answers, one visit in three draws only M or X, with X twice as
        // likely, so that long sessions tend to end with a problem written.
        if (given_ > 60 && pick(3) == 0) return any_of({"M", "X", "X"});
        return any_of({"1", "2", "2", "3", "3", "4", "M", "X", "m", "5", ""});
    }

    // The keys a menu on the screen offers ("    3 = ..."), or a small number.
    std::string menu_choice(const std::string& s) {
        std::vector<std::string> keys;
        for (const std::string& line : harness::lines_of(s)) {
            const std::size_t eq = line.find(" = ");
            // Only an equals sign near the left margin marks a menu key; one further right belongs
            // to running text. In "    3 = ..." the sign is found at 5 and the key starts at 4,
            // which gives "3".
            if (eq == std::string::npos || eq > 12) continue;
            const std::size_t start = line.find_first_not_of(' ');
            if (start >= eq) continue;
            const std::string key = line.substr(start, eq - start);
            if (key.size() <= 3 && key.find(' ') == std::string::npos) keys.push_back(key);
        }
        const int x = pick(100);
        // With keys on the screen, 75 draws in 100 take one, 10 press ENTER and 15 give a stock
        // answer. Without keys the first 85 all become ENTER.
        if (!keys.empty() && x < 75) return keys[static_cast<std::size_t>(pick(static_cast<int>(keys.size())))];
        if (x < 85) return "";
        return any_of({"0", "1", "2", "3", "-1", "99", "R", "r", "C", "14", "50", "1 2"});
    }

    std::string entry_number(const std::string& s) {
        // The highest entry number listed: its next is a new entry.
        int last = 0;
        for (const std::string& line : harness::lines_of(s))
            if (line.size() > 5 && line[0] == ' ') {
                // The entry number is read from columns 2 to 5, so "  12  ..." gives 12. The limit
                // of 60 keeps larger numbers, such as component IDs, from passing for entries. The
                // last line that fits sets `last`.
                const std::string head = line.substr(1, 4);
                char* end = nullptr;
                const long v = std::strtol(head.c_str(), &end, 10);
                if (end != head.c_str() && v > 0 && v < 60) last = static_cast<int>(v);
            }
        // 40 in 100 press ENTER, 35 name a listed entry and 17 the one after the last. With
        // nothing listed, the middle two shares both answer 1.
        const int x = pick(100);
        if (x < 40) return "";
        if (x < 75 && last > 0) return std::to_string(1 + pick(last));
        if (x < 92) return std::to_string(last + 1);
        return any_of({"0", "-1", "51", "99", "a"});
    }

    std::string yes_no() { return any_of({"Y", "Y", "N", "N", "y", "n", "", "R", "x"}); }

    std::string component_id() {
        const int x = pick(100);
        if (x < 70 && !ids_.components.empty())
            return std::to_string(ids_.components[static_cast<std::size_t>(pick(static_cast<int>(ids_.components.size())))]);
        return any_of({"0", "0", "-1", "1", "2", "330", "811", "813", "999", "1000", "145", "140"});
    }

    std::string species_id() {
        const int x = pick(100);
        if (x < 55 && !ids_.species.empty())
            return std::to_string(ids_.species[static_cast<std::size_t>(pick(static_cast<int>(ids_.species.size())))]);
        // Covers exactly 1000 to 9999999, the range an added species may take. An empty species
        // list also leads here, since the test above then fails.
        if (x < 70) return std::to_string(1000 + pick(9999000));
        if (x < 80) return std::to_string(8110000 + pick(500000));
        // A component ID given where a species is asked for is a mistake briskel has to refuse.
        if (x < 88 && !ids_.components.empty())
            return std::to_string(ids_.components[static_cast<std::size_t>(pick(static_cast<int>(ids_.components.size())))]);
        // 999 and 10000000 lie one step outside the accepted range, and 9999999 is its last value.
        return any_of({"0", "180", "330", "1", "9999999", "10000000", "999", "-5"});
    }

    // One to six IDs, components and species mixed, with commas and blanks mixed as separators.
    std::string id_list() {
        const int n = 1 + pick(6);
        std::string s;
        for (int i = 0; i < n; ++i) {
            if (i > 0) s += pick(2) ? "," : " ";
            s += pick(2) ? component_id() : species_id();
        }
        return s;
    }

    std::string number() {
        const int x = pick(100);
        if (x < 45)
            return any_of({"0", "1", "2", "3", "5", "7", "8", "10", "12", "14", "-1", "0.01", "1e-3", "1e-5",
                           "5e-6", "2e-4", "0.089", "600", "1.4", "0.2", "25", "40", "100", "-5", "0.5", "4"});
        // Values at the edges: 9999.99995 may round to more digits than 9999.9999 needs, 1e-46
        // vanishes in single precision, 1e999 exceeds even double precision, and some are no
        // numbers at all.
        if (x < 70)
            return any_of({"-941.8", "11.28", "9999.9999", "9999.99995", "-999.9999", "1e-46", "5e-324", "1e-320",
                           "1e-39", "1e-38", "1e38", "3.4e38", "1e39", "1e999", "nan", "inf", "-0", "1e", "1,5",
                           "1\t2", "\t", "-1000", "2000", "2500", "0.001", "99.995", "100.0001", "-12.72"});
        // Exponents run from -45 to 45, past both ends of single precision. The decimals carry no
        // leading zeros: a draw of 7 gives "3.7", not "3.007".
        if (x < 90) {
            const std::string mantissa = std::to_string(1 + pick(9)) + "." + std::to_string(pick(1000));
            return (pick(3) == 0 ? "-" : "") + mantissa + "E" + std::to_string(pick(91) - 45);
        }
        // A list such as "1 2 3", up to 25 long, for prompts that take several numbers on one
        // line.
        std::string list;
        const int n = 1 + pick(25);
        for (int i = 1; i <= n; ++i) list += std::to_string(i) + (i < n ? " " : "");
        return list;
    }

    std::string anything() {
        const int x = pick(4);
        if (x == 0) return number();
        if (x == 1) return species_id();
        if (x == 2) return std::string(1, "YNRMXC0123456789 -"[pick(18)]);
        // Without a newline, so an answer stays one line of WALK.ANS. The `- 1` below leaves out
        // the terminating zero that sizeof counts.
        static const char kChars[] = "abcXYZ019 .,-+eE/*\t";
        std::string s(static_cast<std::size_t>(1 + pick(20)), ' ');
        for (char& c : s) c = kChars[pick(static_cast<int>(sizeof kChars) - 1)];
        return s;
    }

    std::mt19937 gen_;
    const Ids& ids_;
    // Null when the file could not be opened; each use tests for that, and the session then runs
    // without its log.
    std::FILE* script_;
    std::FILE* names_;
    std::string screen_;
    std::size_t written_ = 0;
    int left_ = 0;
    int given_ = 0;
};

// Every file of a folder by name, with its content.
std::map<std::string, std::string> contents(const fs::path& dir) {
    // Looks at one level only. A directory gets a fixed text as its content, so one that a session
    // creates still shows up as a change.
    std::map<std::string, std::string> out;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        out[e.path().filename().string()] = e.is_regular_file() ? harness::read_text(e.path()) : std::string("<not a file>");
    return out;
}

// `ordered` covers exit status 0 and 1. `hung` stands both for a session out of time and for one
// with endless output.
enum class End { ordered, crashed, hung };

struct Outcome {
    End end = End::ordered;
    int status = 0;  // exit status or signal
    std::string detail;
};

// One session in a child process: briskel until its answers run out or it ends.
Outcome run_session(const fs::path& dir, std::uint32_t seed, const Ids& ids) {
    // The child works on its own copy of memory, so nothing the walker holds comes back: the
    // parent learns the outcome from the exit status and the files alone.
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 0;
        try {
            // Declared inside the try block so that its destructor closes the logs before _Exit,
            // which would not do it.
            Walker walker(seed, ids, dir);
            code = builder::BRISKEL(dir, walker, builder::all_entry_points());
        } catch (const Runaway&) {
            code = 90;
        } catch (...) {
            code = 91;
        }
        // _Exit skips exit handlers, static destructors and the flushing of stdio buffers. A
        // normal exit could print again what the parent had buffered at the fork and run the test
        // program's own clean-up in the child.
        std::_Exit(code);
    }
    Outcome o;
    const auto until = std::chrono::steady_clock::now() + kSessionTime;
    int wstatus = 0;
    for (;;) {
        // WNOHANG returns 0 while the child still runs, which lets the loop check the deadline; a
        // blocking wait would never return for a session that hangs.
        const pid_t r = ::waitpid(pid, &wstatus, WNOHANG);
        if (r == pid) break;
        // After the kill a blocking wait collects the child, so that no dead process is left
        // behind for each hung session.
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &wstatus, 0);
            o.end = End::hung;
            o.detail = "no end within 20 s";
            return o;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (WIFSIGNALED(wstatus)) {
        o.end = End::crashed;
        o.status = WTERMSIG(wstatus);
        o.detail = "signal " + std::to_string(o.status);
    } else {
        o.status = WEXITSTATUS(wstatus);
        // Codes 90 and 91 are set in the child above: 90 is reported as a hang, while 91, an
        // exception that escaped briskel, falls to the next branch as a crash.
        if (o.status == 90) {
            o.end = End::hung;
            o.detail = "screen output without end";
        } else if (o.status != 0 && o.status != 1) {
            o.end = End::crashed;
            o.detail = "exit status " + std::to_string(o.status);
        }
    }
    return o;
}

// The names given at the output prompt (the files the session was asked to write), as
// briskel takes them: 16 columns without the blanks around.
std::vector<std::string> output_names(const std::string& transcript) {
    std::vector<std::string> names;
    for (const std::string& line : harness::lines_of(transcript)) names.push_back(folded(line));
    return names;
}

// corvane's refusals of a problem as posed in a report ("E-INPUT n", "E-ALK  14").
std::vector<std::string> input_errors(const std::string& report) {
    // "ERROR CODE:  " is 13 characters long, and the 9 that follow hold the code with its number,
    // as in "E-INPUT 3" or "E-ALK  14".
    std::vector<std::string> found;
    for (const std::string mark : {"ERROR CODE:  E-INPUT", "ERROR CODE:  E-ALK  14"})
        for (std::size_t at = report.find(mark); at != std::string::npos; at = report.find(mark, at + 1))
            found.push_back(report.substr(at + 13, 9));
    return found;
}

// A database that does not load adds no species; the walker then draws its IDs from ranges and
// stock values instead. Records with ID 0 are skipped.
Ids walk_ids() {
    Ids ids;
    common::UnformattedFile thermo;
    if (thermo.load(fs::path(DATABASE_DIR) / "THERMO.UNF", "THERMO.UNF"))
        for (const common::ThermoRecord& r : thermo.records())
            if (r.id != 0) ids.species.push_back(r.id);
    common::UnformattedFile type6;
    if (type6.load(fs::path(DATABASE_DIR) / "TYPE6.UNF", "TYPE6.UNF"))
        for (const common::ThermoRecord& r : type6.records())
            if (r.id != 0) ids.species.push_back(r.id);
    for (int id : {1, 140, 150, 180, 270, 280, 281, 330, 410, 460, 500, 732, 770, 950, 160, 30, 231, 492, 145})
        ids.components.push_back(id);
    return ids;
}

// Unset and empty both give the default. Text that is no number becomes 0 through atoi, and 0
// sessions means that the loop does not run at all.
int from_environment(const char* name, int deflt) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : deflt;
}

TEST(DialogueWalk, SessionsEndInOrderTouchOnlyTheirFilesAndWriteProblemsTheModelRuns) {
    if (!harness::database_available()) GTEST_SKIP() << "installation database not built";
    const Ids ids = walk_ids();
    std::map<std::string, std::string> inputs;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(CASES_DIR) / "seeds"))
        inputs[e.path().filename().string()] = harness::read_text(e.path());
    inputs["HFODLM.ADS"] = harness::read_text(fs::path(EXAMPLES_DIR) / ".." / "database" / "HFODLM.ADS");
    const int sessions = from_environment("BRISKEL_WALK_SESSIONS", kSessions);
    const int first = from_environment("BRISKEL_WALK_FIRST", 1);
    int failed = 0;
    // Stops after five failing sessions, so that a common fault does not fill the report.
    for (int seed = first; seed < first + sessions && failed < 5; ++seed) {
        harness::Folder folder("_" + std::to_string(seed));
        for (const auto& [name, text] : inputs) harness::write_text(folder / name, text);
        // Taken after the inputs are in place, so that only the session's own work counts as a
        // change.
        const std::map<std::string, std::string> before = contents(folder.path());
        const Outcome o = run_session(folder.path(), static_cast<std::uint32_t>(seed), ids);
        std::vector<std::string> faults;
        if (o.end != End::ordered) faults.push_back(o.end == End::crashed ? "crash: " + o.detail : "hang: " + o.detail);
        // Taken before corvane runs, because CHECK.DAT and the model's output would otherwise be
        // blamed on the session.
        const std::map<std::string, std::string> after = contents(folder.path());
        const std::vector<std::string> asked = output_names(harness::read_text(folder / "WALK.OUT"));
        std::vector<std::string> written;
        for (const auto& [name, text] : after) {
            const std::string f = folded(name);
            // Files a session may write without being asked: briskel's two and the walker's two
            // logs. They are also never given to corvane below, even when LAST.DAT was named at
            // the prompt.
            const bool own = f == "SAMPLE.QUE" || f == "LAST.DAT" || f == "WALK.ANS" || f == "WALK.OUT";
            bool named = false;
            for (const std::string& a : asked) named = named || a == f;
            const auto was = before.find(name);
            // A new file counts as changed. A file named at the prompt but left as it was is
            // neither a fault nor run.
            const bool changed = was == before.end() || was->second != text;
            if (changed && !own && !named) faults.push_back("file " + name + " changed");
            if (changed && named && !own) written.push_back(name);
        }
        for (const auto& [name, text] : before)
            if (!after.count(name)) faults.push_back("file " + name + " removed");
        for (const std::string& name : written) {
            const std::string text = harness::read_text(folder / name);
            if (text.empty()) continue;
            // The model runs on a copy under its own name, so its report, named after the problem
            // file, does not replace a file of the session such as OUT.OUT.
            harness::write_text(folder / "CHECK.DAT", text);
            const harness::ModelRun m = harness::run_corvane(folder, "CHECK.DAT");
            // Only refusals of the input count. The exit status is not looked at, since a random
            // problem may be well formed and still have no solution.
            for (const std::string& e : input_errors(m.report)) faults.push_back(name + ": corvane " + e);
        }
        if (faults.empty()) continue;
        ++failed;
        std::string all;
        for (const std::string& f : faults) all += "\n  " + f;
        // Records the failure without leaving the test, so the remaining seeds still run.
        ADD_FAILURE() << "session " << seed << " (answers in " << (folder / "WALK.ANS").string() << "):" << all;
    }
}

}  // namespace
