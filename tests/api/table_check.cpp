/*
 * Runs the corvane and briskel commands inside the test process on problem text, each in its own
 * scratch folder, and brings their results into a form that can be compared exactly. The result
 * table goes through parse_table and a library result through figures_of, and both end as maps
 * from a text key to a double. same_figures compares two such maps by key and by bit pattern, and
 * same_as_table does so for each sweep of a problem, then checks the number of sweeps and the
 * error number. The keys match only because both sides build them with the same rules and meet
 * repeated names in the same order.
 */
#include "table_check.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "builder/core/ops.h"
#include "builder/install.h"
#include "common/clock.h"
#include "common/console.h"
#include "common/files.h"
#include "model/driver/driver.h"

namespace apitest {

// One file stands for the whole database here; DatabaseTest skips its tests when it is absent,
// before any of them calls db().
bool database_available() { return fs::exists(fs::path(DATABASE_DIR) / "THERMO.UNF"); }

const corvane::Database& db() {
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid for every test.
    static const corvane::Database d(DATABASE_DIR);
    return d;
}

TempDir::TempDir() {
    std::random_device rd;
    // Two random numbers in the name keep test processes running at the same time out of each
    // other's folders.
    path_ = fs::temp_directory_path() / ("corvane-api-test-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    // The error_code form reports a failed removal without throwing, which a destructor must not
    // do; the folder is then left behind.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string read_text(const fs::path& path) {
    std::string s;
    common::load_file(path, s);
    return s;
}

// Binary mode keeps the line ends as given. The unnamed stream closes at the end of the statement,
// so the text is on disk before a command reads it.
void write_text(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

Run run_corvane(const std::string& problem_text) {
    TempDir dir;
    write_text(dir / "P.DAT", problem_text);
    common::ScriptedConsole console;
    // A fixed time keeps whatever the command takes from the clock the same from run to run.
    common::FixedClock clock({2027, 1, 2, 12, 0, 0, 0});
    Run r;
    r.status = model::corvane_command({"P.DAT", "--quiet", "--threads", "1", "--table", "P.TSV", "--db", DATABASE_DIR},
                                      dir.path(), {}, console, clock);
    // Both files must be read before the return, since the folder goes with `dir`.
    r.table = read_text(dir / "P.TSV");
    r.report = read_text(dir / "P.OUT");
    return r;
}

Rewrite rewritten_by_briskel(const std::string& problem_text) {
    TempDir dir;
    // briskel is given only a folder, not a database path, so its database files have to lie
    // beside the seed.
    for (const char* f : {"THERMO.UNF", "TYPE6.UNF", "COMP.DBS", "COMPLIG.DBS", "GASES.DBS", "REDOX.DBS"})
        fs::copy_file(fs::path(DATABASE_DIR) / f, dir / f);
    write_text(dir / "SEED.DAT", problem_text);
    common::ScriptedConsole console;
    // The answers are queued before the call, in the order they will be asked for; the first names
    // the file read back below.
    for (const char* a : {"OUT.DAT", "SEED.DAT", "", "X"}) console.add_answer(a);
    Rewrite r;
    r.status = builder::BRISKEL(dir.path(), console, builder::all_entry_points());
    r.text = read_text(dir / "OUT.DAT");
    r.screen = console.output;
    return r;
}

namespace {

// Empty fields are kept, so a row with no name still has its full count: "a", two tabs and "b"
// give three fields, the middle one empty.
std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> f;
    std::size_t from = 0;
    for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
        f.push_back(line.substr(from, tab - from));
    f.push_back(line.substr(from));
    return f;
}

void put(Figures& f, const std::string& key, double v) {
    std::string k = key;
    // The first holder keeps the plain key and later ones take the next free number: a second
    // "molality:X" becomes "molality:X#2". The numbers follow the order of insertion.
    for (int n = 2; f.count(k); ++n) k = key + "#" + std::to_string(n);
    f[k] = v;
}

void put(Figures& f, const std::string& quantity, const std::string& name, double v) {
    put(f, name.empty() ? quantity : quantity + ":" + name, v);
}

}  // namespace

Table parse_table(const std::string& tsv) {
    Table t;
    std::istringstream in(tsv);
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        const std::vector<std::string> f = fields_of(line);
        // Guards the indexing below, which reaches f[5]; a row of any other width is passed over.
        if (f.size() != 7) continue;
        const int problem = std::atoi(f[0].c_str());
        const double v = std::strtod(f[5].c_str(), nullptr);  // 17 digits: the double itself
        // An error belongs to the problem, not to a sweep. Leaving here also keeps a failed
        // problem from getting an empty entry in `figures`, which would count as a sweep.
        if (f[3] == "error") {
            t.errors[problem] = static_cast<int>(v);
            continue;
        }
        put(t.figures[{problem, std::atoi(f[1].c_str())}], f[3], f[4], v);
    }
    return t;
}

Figures figures_of(const corvane::Equilibrium& e) {
    Figures f;
    const auto scalar = [&](const char* q, double v) {
        // A NaN scalar gets no key at all, because same_figures treats a key held by one side only
        // as a difference.
        if (!std::isnan(v)) put(f, q, v);
    };
    scalar("temperature", e.temperature);
    if (!std::isnan(e.sweep_value)) put(f, "sweep_value", e.swept, e.sweep_value);
    scalar("charge_imbalance", e.charge_imbalance);
    scalar("carbonate_alkalinity", e.carbonate_alkalinity);
    scalar("noncarbonate_alkalinity", e.noncarbonate_alkalinity);
    scalar("ionic_strength", e.ionic_strength);
    scalar("pH", e.pH);
    scalar("pe", e.pe);
    for (const auto& s : e.species) {
        put(f, "molality", s.name, s.molality);
        put(f, "activity", s.name, s.activity);
        put(f, "log_activity", s.name, s.log_activity);
    }
    for (const auto& c : e.components) {
        put(f, "dissolved", c.name, c.dissolved);
        put(f, "sorbed", c.name, c.sorbed);
        put(f, "precipitated", c.name, c.precipitated);
        put(f, "dissolved_percent", c.name, c.dissolved_percent);
        put(f, "sorbed_percent", c.name, c.sorbed_percent);
        put(f, "precipitated_percent", c.name, c.precipitated_percent);
    }
    for (const auto& m : e.minerals) put(f, "saturation_index", m.name, m.saturation_index);
    return f;
}

Figures figures_of(const corvane::BatchResult& b, std::size_t row) {
    Figures f;
    // The column names serve as keys unchanged, without put. All rows share the columns, so NaN
    // marks those that a given row has no figure for.
    for (std::size_t c = 0; c < b.columns.size(); ++c)
        if (!std::isnan(b.at(row, c))) f[b.columns[c]] = b.at(row, c);
    return f;
}

::testing::AssertionResult same_figures(const Figures& expected, const Figures& actual) {
    for (const auto& [key, v] : expected) {
        const auto at = actual.find(key);
        if (at == actual.end()) return ::testing::AssertionFailure() << key << " is missing";
        // Comparing bytes tells 0.0 from -0.0 and accepts a NaN with the same bits, where == would
        // do the reverse.
        if (std::memcmp(&v, &at->second, sizeof v) != 0)
            return ::testing::AssertionFailure() << key << ": " << at->second << " instead of " << v
                                                 << " (difference " << at->second - v << ")";
    }
    // The values of shared keys are settled by now, so this pass only looks for extra keys.
    for (const auto& [key, v] : actual)
        if (!expected.count(key)) return ::testing::AssertionFailure() << key << " = " << v << " is not expected";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult same_as_table(const Table& t, int problem, const corvane::Result& r) {
    for (const corvane::Equilibrium& e : r.sweeps) {
        const auto at = t.figures.find({problem, e.sweep});
        if (at == t.figures.end())
            return ::testing::AssertionFailure() << "problem " << problem << " sweep " << e.sweep << " is not in the table";
        const ::testing::AssertionResult same = same_figures(at->second, figures_of(e));
        if (!same) return ::testing::AssertionFailure() << "problem " << problem << " sweep " << e.sweep << ": " << same.message();
    }
    // The loop above finds sweeps the table lacks; this count finds those that only the table has.
    int table_sweeps = 0;
    for (const auto& [key, f] : t.figures)
        if (key.first == problem) ++table_sweeps;
    if (table_sweeps != static_cast<int>(r.sweeps.size()))
        return ::testing::AssertionFailure() << "problem " << problem << ": " << r.sweeps.size() << " equilibria, the table "
                                             << table_sweeps;
    const auto err = t.errors.find(problem);
    // A problem without an error row counts as error 0, to be matched by the result's error_no.
    const int table_error = err == t.errors.end() ? 0 : err->second;
    if (table_error != r.error_no)
        return ::testing::AssertionFailure() << "problem " << problem << ": error " << r.error_no << ", the table "
                                             << table_error;
    return ::testing::AssertionSuccess();
}

}  // namespace apitest
