// corvane on generated batches of varied water samples (15 components at fixed pH,
// extended Debye-Hueckel), as a quiet command-line run (no status screen):
//
//   corvane_bench [--samples N]... [--threads N]... [--repeat K] [--solids] [--tables] [--db DIR]
//   corvane_bench --problems DIR [--samples N]...
//
// For each batch (default 1,000 and 20,000 samples), each report (full and abbreviated)
// and each thread count (default one and the default of a run) it prints the best time of
// K runs (default 3) with the spread and the problems per second, and the time a plain
// buffered write of the same number of report bytes takes: what writing the report alone
// costs. --solids adds the full report with every solid allowed to precipitate; --tables
// the abbreviated report with the result table in long form and in wide form. --problems
// writes the batches' problem files into DIR (BATCH_<samples>_<report>.DAT) and stops, so
// that other builds of corvane can be timed on the same samples. The batches, reports and
// the plain write go to the temporary folder (TMPDIR, /tmp by default).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/clock.h"
#include "common/console.h"
#include "model/driver/driver.h"
#include "model/driver/side_by_side.h"

namespace fs = std::filesystem;

namespace {

// Deterministic pseudo-random numbers in [0, 1).
struct Lcg {
    unsigned long long s = 12345;
    double next() {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(s >> 11) / 9007199254740992.0;
    }
    double log_uniform(double lo, double hi) { return lo * std::pow(hi / lo, next()); }
};

struct Component {
    int id;
    double lo, hi;  // range of the total, mol/kg
};

const Component kComponents[] = {
    {150, 2e-4, 5e-3}, {460, 1e-4, 3e-3}, {500, 2e-4, 1e-2}, {410, 1e-5, 5e-4},
    {180, 2e-4, 1e-2}, {732, 1e-4, 5e-3}, {140, 5e-4, 8e-3}, {770, 5e-5, 8e-4},
    {270, 5e-6, 1e-4}, {280, 1e-7, 5e-5}, {470, 1e-8, 1e-5}, {800, 1e-6, 2e-5},
    {100, 1e-7, 2e-6}, {492, 1e-6, 1e-3},
};

enum class Table { none, long_form, wide_form };

struct Variant {
    const char* name;     // as printed and in file names
    const char* options;  // the option digits of the problems
    Table table = Table::none;
};
const Variant kFull{"full", "0 0 1 0 2 0 0 0 0 0 0 0 0 \n"};
const Variant kAbbreviated{"abbreviated", "0 0 1 0 2 0 0 0 0 2 0 0 0 \n"};
const Variant kSolids{"full+solids", "0 0 1 1 2 0 0 0 0 0 0 0 0 \n"};
const Variant kLongTable{"abbr+table", kAbbreviated.options, Table::long_form};
const Variant kWideTable{"abbr+wide", kAbbreviated.options, Table::wide_form};

std::string problem_file(int samples, const Variant& v) {
    Lcg rng;
    std::string out;
    char line[96];
    for (int k = 1; k <= samples; ++k) {
        const double t = 5.0 + 20.0 * rng.next();
        const double ph = 6.5 + 2.0 * rng.next();
        std::snprintf(line, sizeof line, "Generated water sample %d\n", k);
        out += line;
        out += "15 components, fixed pH, extended Debye-Hueckel\n";
        std::snprintf(line, sizeof line, "%5.2f MOLAL  0.000  0.00000E+00\n", t);
        out += line;
        out += v.options;
        out += "0   0   0\n";
        std::snprintf(line, sizeof line, "%7d %10.3E %7.2f y\n", 330, 0.0, -ph);
        out += line;
        for (const Component& c : kComponents) {
            const double total = rng.log_uniform(c.lo, c.hi);
            std::snprintf(line, sizeof line, "%7d %10.3E %7.2f y\n", c.id, total, std::log10(total));
            out += line;
        }
        out += "  \n  3   1\n";
        std::snprintf(line, sizeof line, "%7d  %9.4f  %9.4f\n", 330, ph, 0.0);
        out += line;
        out += "  \n  \n";
    }
    return out;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct Timing {
    double best = 0.0, worst = 0.0;  // seconds
    int status = 0;                  // exit status of the last run
    std::uintmax_t bytes = 0;        // size of the report
};

// corvane on the problem file, `repeat` times.
Timing time_runs(const fs::path& db, const fs::path& problem, int threads, int repeat, Table table = Table::none) {
    Timing t;
    for (int r = 0; r < repeat; ++r) {
        model::RunFiles files;
        files.db_dir = db;
        files.problem = problem;
        files.report = fs::path(problem).replace_extension(".OUT");
        if (table == Table::long_form) files.table = fs::path(problem).replace_extension(".tsv");
        if (table == Table::wide_form) files.table_wide = fs::path(problem).replace_extension(".wide.tsv");
        files.threads = threads;
        files.quiet = true;  // as a batch is run: no status screen
        common::SilentConsole console;
        common::SystemClock clock;
        const auto t0 = std::chrono::steady_clock::now();
        t.status = model::CORVANE(files, console, clock);
        const double s = seconds_since(t0);
        t.best = r == 0 ? s : std::min(t.best, s);
        t.worst = r == 0 ? s : std::max(t.worst, s);
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(files.report, ec);
        t.bytes = ec ? 0 : size;  // no report (it could not be written): nothing to compare with
        fs::remove(files.report, ec);
        fs::remove(files.table, ec);
        fs::remove(files.table_wide, ec);
    }
    return t;
}

// A plain buffered write of `bytes` bytes in report-sized records to a new file in `dir`.
double plain_write(const fs::path& dir, std::uintmax_t bytes) {
    const fs::path path = dir / "PLAIN.OUT";
    const std::string record =
        "    150  Ca+2            1.000E-03   9.398E-05    -3.00000    9.388E-05    7.123  \r\n";
    const auto t0 = std::chrono::steady_clock::now();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0.0;
    for (std::uintmax_t done = 0; done < bytes; done += record.size()) std::fwrite(record.data(), 1, record.size(), f);
    std::fclose(f);
    const double s = seconds_since(t0);
    fs::remove(path);
    return s;
}

int usage() {
    std::fprintf(stderr,
                 "usage: corvane_bench [--samples N]... [--threads N]... [--repeat K] [--solids] [--tables]\n"
                 "                     [--db DIR]\n"
                 "       corvane_bench --problems DIR [--samples N]...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> samples, threads;
    int repeat = 3;
    bool solids = false, tables = false;
    fs::path db = DATABASE_DIR, problems_dir;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--samples" && has_value) samples.push_back(std::atoi(argv[++i]));
        else if (a == "--threads" && has_value) threads.push_back(std::atoi(argv[++i]));
        else if (a == "--repeat" && has_value) repeat = std::max(1, std::atoi(argv[++i]));
        else if (a == "--db" && has_value) db = argv[++i];
        else if (a == "--problems" && has_value) problems_dir = argv[++i];
        else if (a == "--solids") solids = true;
        else if (a == "--tables") tables = true;
        else return usage();
    }
    if (samples.empty()) samples = {1000, 20000};
    if (threads.empty()) threads = {1, model::default_threads()};
    std::vector<Variant> variants = {kFull, kAbbreviated};
    if (solids) variants.push_back(kSolids);
    if (tables) {
        variants.push_back(kLongTable);
        variants.push_back(kWideTable);
    }

    if (!problems_dir.empty()) {
        for (int n : samples)
            for (const Variant& v : variants)
                if (v.table == Table::none)  // the tables' batches are the abbreviated one
                    std::ofstream(problems_dir / ("BATCH_" + std::to_string(n) + "_" + v.name + ".DAT"),
                                  std::ios::binary)
                        << problem_file(n, v);
        return 0;
    }

    const fs::path dir = fs::temp_directory_path() / ("corvane_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        const fs::path one = dir / "ONE.DAT";
        std::ofstream(one, std::ios::binary) << problem_file(1, kFull);
        std::printf("start-up with one sample (database files read and parsed): %.4f s\n",
                    time_runs(db, one, 1, 1).best);
    }
    std::printf("%8s  %-12s %7s  %9s %7s  %11s  %9s  %11s\n", "samples", "report", "threads", "best (s)", "spread",
                "problems/s", "report MB", "plain write");
    for (int n : samples) {
        for (const Variant& v : variants) {
            const fs::path problem = dir / ("BATCH_" + std::to_string(n) + ".DAT");
            std::ofstream(problem, std::ios::binary) << problem_file(n, v);
            for (int t : threads) {
                const Timing r = time_runs(db, problem, t, repeat, v.table);
                const double plain = plain_write(dir, r.bytes);
                std::printf("%8d  %-12s %7d  %9.3f %6.0f%%  %11.0f  %9.1f  %9.3f s%s\n", n, v.name, t, r.best,
                            100.0 * (r.worst - r.best) / r.best, n / r.best, r.bytes / 1e6, plain,
                            r.status == 0 ? "" : "  (a problem reported an error)");
                std::fflush(stdout);
            }
        }
    }
    fs::remove_all(dir);
    return 0;
}
