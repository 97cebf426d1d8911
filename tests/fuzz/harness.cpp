/*
 * Runs one fuzz input through corvane or a converter inside this process and returns a text naming
 * a check that failed, or an empty one. The constructor loads the database files, the text species
 * files and the examples into memory, and seeds() builds starting inputs from those copies. run()
 * decodes the first two bytes and hands the rest to run_corvane or run_converter, each with its
 * own scratch folder. The corvane folder keeps the database between runs, so a run that replaces a
 * file must put it back before returning; the converters' folder is emptied before each run.
 */
#include "harness.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>

#include <unistd.h>

#include "common/clock.h"
#include "common/console.h"
#include "common/files.h"
#include "common/fio.h"
#include "common/records.h"
#include "dbtools/convert.h"
#include "model/driver/driver.h"

namespace fuzz {

namespace fs = std::filesystem;

namespace {

// corvane's database files, in the order of the targets kThermoUnf .. kErrorDbs.
const char* const kDatabase[] = {"THERMO.UNF", "TYPE6.UNF",  "COMP.DBS", "COMPLIG.DBS",
                                 "ALK.DBS",    "ANALYT.DBS", "ERROR.DBS"};

std::string read(const fs::path& p) {
    std::string s;
    if (!common::load_file(p, s)) throw std::runtime_error("cannot read " + p.string());
    return s;
}

void write(const fs::path& p, const std::string& s) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << s;
}

// The process id keeps parallel fuzz processes apart; leftovers under the same name from an
// earlier process are removed first.
fs::path scratch(const char* what) {
    const fs::path p = fs::temp_directory_path() /
                       ("corvane-fuzz-" + std::string(what) + "-" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// Relies on the enum listing the problem file and the seven database targets before the converter
// targets.
bool is_corvane_target(Target t) { return t <= kErrorDbs; }

}  // namespace

Harness::Harness(const fs::path& db_dir, const fs::path& examples_dir)
    : work_(scratch("run")), convert_(scratch("convert")) {
    for (const char* name : kDatabase) {
        database_.push_back({name, read(db_dir / name)});
        write(work_ / name, database_.back().content);
    }
    thermo_text_ = {"THERMO.DBS", read(db_dir / "THERMO.DBS")};
    type6_text_ = {"TYPE6.DBS", read(db_dir / "TYPE6.DBS")};
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(examples_dir))
        if (e.path().extension() == ".DAT") found.push_back(e.path());
    std::sort(found.begin(), found.end());  // the same order on every machine
    // Inputs name their example by its index here, so adding or removing a .DAT file can make a
    // saved input replay with a different problem.
    for (const fs::path& p : found) examples_.push_back({p.filename().string(), read(p)});
    if (examples_.empty()) throw std::runtime_error("no example problem in " + examples_dir.string());
}

Harness::~Harness() {
    // The error_code overloads keep a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(work_, ec);
    fs::remove_all(convert_, ec);
}

// With 3 examples this gives 3 problem files, 7 x 3 = 21 database inputs and 4 converter inputs,
// 28 in all. The example index is stored in one byte, so it is kept exactly only up to 255.
std::vector<std::string> Harness::seeds() const {
    std::vector<std::string> s;
    const auto input = [](Target t, std::size_t example, const std::string& content) {
        return std::string(1, static_cast<char>(t)) + static_cast<char>(example) + content;
    };
    for (std::size_t e = 0; e < examples_.size(); ++e) s.push_back(input(kProblemFile, e, examples_[e].content));
    for (std::size_t d = 0; d < database_.size(); ++d)
        for (std::size_t e = 0; e < examples_.size(); ++e)
            s.push_back(input(static_cast<Target>(kThermoUnf + d), e, database_[d].content));
    s.push_back(input(kThermoDbs, 0, thermo_text_.content));
    s.push_back(input(kType6Dbs, 0, type6_text_.content));
    s.push_back(input(kThermoPacked, 0, database_[0].content));
    s.push_back(input(kType6Packed, 0, database_[1].content));
    return s;
}

// The remainders make every pair of leading bytes usable: with 12 targets, a first byte of 13
// means target 1, kThermoUnf. The second remainder needs at least one example, which the
// constructor guarantees. An input under two bytes passes without running anything.
std::string Harness::run(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return {};
    const auto t = static_cast<Target>(data[0] % kTargets);
    const std::size_t example = data[1] % examples_.size();
    const std::string content(reinterpret_cast<const char*>(data + 2), size - 2);
    return is_corvane_target(t) ? run_corvane(t, example, content) : run_converter(t, content);
}

void Harness::clear_extra_files(const fs::path& dir) const {
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        const bool keep = std::any_of(database_.begin(), database_.end(),
                                      [&](const File& f) { return f.name == name; });
        if (!keep) fs::remove_all(e.path());
    }
}

// The input files a run must leave as they were: the problem file and the database.
std::string Harness::unchanged(const std::string& problem) const {
    if (read(work_ / "CORIN.DAT") != problem) return "the problem file was changed";
    for (const File& f : database_) {
        std::string now;
        if (!common::load_file(work_ / f.name, now)) return f.name + " is gone";
        if (now != f.content) return f.name + " was changed";
    }
    return {};
}

std::string Harness::run_corvane(Target t, std::size_t example, const std::string& content) {
    // Takes away the previous run's files, so that an old COROUT.OUT cannot satisfy the report
    // check below.
    clear_extra_files(work_);
    const bool replaces = t != kProblemFile;
    const std::size_t d = replaces ? static_cast<std::size_t>(t - kThermoUnf) : 0;
    const std::string& problem = replaces ? examples_[example].content : content;
    write(work_ / "CORIN.DAT", problem);
    if (replaces) write(work_ / database_[d].name, content);

    common::ScriptedConsole console;
    common::FixedClock clock({2026, 12, 23, 12, 0, 0, 0});
    // The counter carries on from run to run, so the difference is what belongs to this one.
    const std::uint64_t before = fio::nonfinite_written();
    const int status = model::CORVANE(work_, console, clock);
    const std::uint64_t nonfinite = fio::nonfinite_written() - before;
    ++statuses_["corvane " + std::to_string(status)];

    std::string failure;
    if (status != 0 && status != 1) failure = "corvane exited with status " + std::to_string(status);
    else if (status == 0 && nonfinite > 0)
        failure = "corvane exited 0 after writing " + std::to_string(nonfinite) + " numbers that are not finite";
    else if (status == 0 && !fs::exists(work_ / "COROUT.OUT")) failure = "corvane exited 0 without a report";
    else if (replaces && read(work_ / database_[d].name) != content) failure = database_[d].name + " was changed";
    // The installed content goes back before unchanged() runs; otherwise the replaced file would
    // be reported as changed, and the next run would start from it.
    if (replaces) write(work_ / database_[d].name, database_[d].content);
    if (failure.empty()) failure = unchanged(problem);
    return failure;
}

std::string Harness::run_converter(Target t, const std::string& content) {
    for (const auto& e : fs::directory_iterator(convert_)) fs::remove_all(e.path());
    const bool pack = t == kThermoDbs || t == kType6Dbs;
    const bool thermo = t == kThermoDbs || t == kThermoPacked;
    const char* in[2] = {pack ? "THERMO.DBS" : "THERMO.UNF", pack ? "TYPE6.DBS" : "TYPE6.UNF"};
    const char* out[2] = {pack ? "THERMO.UNF" : "THERMO.DBS", pack ? "TYPE6.UNF" : "TYPE6.DBS"};
    const std::string& other = pack ? (thermo ? type6_text_.content : thermo_text_.content)
                                    : (thermo ? database_[1].content : database_[0].content);
    // The file not under test gets its installed content. For kType6Packed, THERMO.UNF gets
    // database_[0] and TYPE6.UNF the input.
    write(convert_ / in[0], thermo ? content : other);
    write(convert_ / in[1], thermo ? other : content);

    common::ScriptedConsole screen;
    const dbtools::ConvertResult r = pack ? dbtools::PACKDB(convert_, screen) : dbtools::UNPACKDB(convert_, screen);
    const int status = static_cast<int>(r);
    ++statuses_[std::string(pack ? "packdb " : "unpackdb ") + std::to_string(status)];
    const std::string program = pack ? "packdb" : "unpackdb";
    if (status < 0 || status > 3) return program + " exited with status " + std::to_string(status);
    // check_failed is not tested here, since unpackdb can end that way with an empty THERMO.DBS
    // already created.
    if (r == dbtools::ConvertResult::bad_input || r == dbtools::ConvertResult::write_failed) {
        for (const char* o : out)
            if (fs::exists(convert_ / o)) return program + " failed and left " + o + " behind";
    }
    if (pack && r == dbtools::ConvertResult::done) {
        // What packdb accepted, corvane must accept too.
        common::UnformattedFile f[2];
        if (!f[0].load(convert_ / out[0], out[0]) || !f[0].require_sections(5)) return "packdb wrote " + f[0].message();
        if (!f[1].load(convert_ / out[1], out[1]) || !f[1].require_sections(1)) return "packdb wrote " + f[1].message();
    }
    return {};
}

}  // namespace fuzz
