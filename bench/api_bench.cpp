// The library against the command line, in one run on the same generated waters (14
// components at a fixed pH, extended Debye-Hueckel):
//
//   api_bench [--samples N]... [--threads N] [--repeat K] [--chain N] [--db DIR]
//
//   1. one water per call: solve() on each of 2,000 waters in turn, one thread, beside
//      corvane run in-process on a problem file of one water (the database and files set up
//      for it) and the cost of a water within corvane's run of all 2,000 (the solve itself,
//      with its abbreviated report, no table);
//   2. batches (default 1,000 and 100,000 waters): solve_batch() with N threads (default
//      one per core) beside corvane on the same waters as a problem file, writing the
//      abbreviated report and --table, with the same threads;
//   3. a chain of waters (default 10,000), each total and the pH changed by 1 % from the
//      water before: Newton iterations and time per cell from the initial guesses and from
//      the state of the cell before.
// Each time is the best of K runs (default 3). The files go to the temporary folder.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "api/corvane.h"
#include "common/clock.h"
#include "common/console.h"
#include "model/driver/driver.h"

namespace fs = std::filesystem;

namespace {

struct Lcg {  // deterministic pseudo-random numbers in [0, 1)
    unsigned long long s = 12345;
    double next() {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(s >> 11) / 9007199254740992.0;
    }
    double log_uniform(double lo, double hi) { return lo * std::pow(hi / lo, next()); }
};

struct Range {
    int id;
    double lo, hi;  // mol/kg
};

const Range kRanges[] = {
    {150, 2e-4, 5e-3}, {460, 1e-4, 3e-3}, {500, 2e-4, 1e-2}, {410, 1e-5, 5e-4}, {180, 2e-4, 1e-2},
    {732, 1e-4, 5e-3}, {140, 5e-4, 8e-3}, {770, 5e-5, 8e-4}, {270, 5e-6, 1e-4}, {280, 1e-7, 5e-5},
    {470, 1e-8, 1e-5}, {800, 1e-6, 2e-5}, {100, 1e-7, 2e-6}, {492, 1e-6, 1e-3},
};

double rounded(double v, const char* format) {
    char buf[40];
    std::snprintf(buf, sizeof buf, format, v);
    return std::strtod(buf, nullptr);
}

std::vector<corvane::Problem> waters(int n) {
    Lcg rng;
    std::vector<corvane::Problem> out;
    out.reserve(static_cast<std::size_t>(n));
    for (int k = 1; k <= n; ++k) {
        corvane::Problem p;
        p.title = "Generated water sample " + std::to_string(k);
        p.title2 = "14 components, fixed pH, extended Debye-Hueckel";
        p.temperature = rounded(5.0 + 20.0 * rng.next(), "%.2f");
        p.stop_on_imbalance = false;
        p.max_iterations = 100;
        p.report = corvane::ReportLevel::abbreviated;
        p.fix_pH(rounded(6.5 + 2.0 * rng.next(), "%.2f"));
        for (const Range& r : kRanges) p.add(r.id, rounded(rng.log_uniform(r.lo, r.hi), "%.3e"));
        out.push_back(std::move(p));
    }
    return out;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double best_of(int repeat, const std::function<void()>& f) {
    double best = 0.0;
    for (int r = 0; r < repeat; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const double s = seconds_since(t0);
        best = r == 0 ? s : std::min(best, s);
    }
    return best;
}

// corvane on a problem file, quiet, with the abbreviated report (and the table); the exit
// status.
int run_corvane(const fs::path& db, const fs::path& problem, int threads, bool table) {
    model::RunFiles files;
    files.db_dir = db;
    files.problem = problem;
    files.report = fs::path(problem).replace_extension(".OUT");
    if (table) files.table = fs::path(problem).replace_extension(".TSV");
    files.threads = threads;
    files.quiet = true;
    common::SilentConsole console;
    common::SystemClock clock;
    return model::CORVANE(files, console, clock);
}

fs::path write_problems(const fs::path& dir, const corvane::Database& db, const std::vector<corvane::Problem>& ps) {
    const fs::path path = dir / ("BATCH_" + std::to_string(ps.size()) + ".DAT");
    std::ofstream out(path, std::ios::binary);
    for (const corvane::Problem& p : ps) out << corvane::problem_file_text(db, p);
    return path;
}

// Each total and the pH changed by 1 % from the water before.
std::vector<corvane::Problem> chain(corvane::Problem p, int n) {
    Lcg rng;
    std::vector<corvane::Problem> out;
    out.reserve(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        for (corvane::Component& c : p.components)
            if (c.total > 0.0) c.total *= rng.next() < 0.5 ? 1.01 : 0.99;
        p.fix_pH(-p.fixed.front().log_activity * (rng.next() < 0.5 ? 1.001 : 0.999));
        out.push_back(p);
    }
    return out;
}

int iterations_of(const corvane::Result& r) { return r.ok() ? r->iterations : 0; }

int usage() {
    std::fprintf(stderr, "usage: api_bench [--samples N]... [--threads N] [--repeat K] [--chain N] [--db DIR]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> samples;
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    int repeat = 3, chain_length = 10000;
    fs::path db_dir = DATABASE_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--samples" && has_value) samples.push_back(std::atoi(argv[++i]));
        else if (a == "--threads" && has_value) threads = std::max(1, std::atoi(argv[++i]));
        else if (a == "--repeat" && has_value) repeat = std::max(1, std::atoi(argv[++i]));
        else if (a == "--chain" && has_value) chain_length = std::max(1, std::atoi(argv[++i]));
        else if (a == "--db" && has_value) db_dir = argv[++i];
        else return usage();
    }
    if (samples.empty()) samples = {1000, 100000};

    const fs::path dir = fs::temp_directory_path() / ("api_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    double open_s = 0.0;
    const corvane::Database* db = nullptr;
    {
        const auto t0 = std::chrono::steady_clock::now();
        db = new corvane::Database(db_dir);
        open_s = seconds_since(t0);
    }
    std::printf("database read once: %.0f us\n\n", 1e6 * open_s);

    // 1. One water per call.
    {
        const std::vector<corvane::Problem> ws = waters(2000);
        const double api = best_of(repeat, [&] {
            for (const corvane::Problem& p : ws) corvane::solve(*db, p);
        });
        const fs::path all = write_problems(dir, *db, ws);
        const double cli_all = best_of(repeat, [&] { run_corvane(db_dir, all, 1, false); });
        const fs::path one = write_problems(dir, *db, {ws.front()});
        const double cli_one = best_of(repeat, [&] { run_corvane(db_dir, one, 1, false); });
        std::printf("one water per call (2,000 waters, one thread)\n");
        std::printf("  library, solve() per call:                        %8.1f us\n", 1e6 * api / 2000);
        std::printf("  corvane in-process on a file of one water:        %8.1f us\n", 1e6 * cli_one);
        std::printf("  a water within corvane's run of 2,000, no table:  %8.1f us\n", 1e6 * cli_all / 2000);
        std::printf("  library above that solve:                         %8.1f us\n\n", 1e6 * (api - cli_all) / 2000);
    }

    // 2. Batches.
    std::printf("batches, %d threads       library (us/sample)   corvane --table (us/sample)\n", threads);
    for (int n : samples) {
        const std::vector<corvane::Problem> ws = waters(n);
        std::size_t rows = 0, columns = 0;
        const double api = best_of(repeat, [&] {
            const corvane::BatchResult b = corvane::solve_batch(*db, ws, threads);
            rows = b.rows();
            columns = b.columns.size();
        });
        const fs::path file = write_problems(dir, *db, ws);
        int status = 0;
        const double cli = best_of(repeat, [&] { status = run_corvane(db_dir, file, threads, true); });
        std::printf("  %7d waters             %8.2f                 %8.2f%s   (%zu rows x %zu columns)\n", n,
                    1e6 * api / n, 1e6 * cli / n, status == 0 ? "" : " (an error)", rows, columns);
        std::fflush(stdout);
        fs::remove(file);
    }

    // 3. The chain.
    {
        const std::vector<corvane::Problem> cells = chain(waters(1).front(), chain_length);
        long cold_iter = 0, warm_iter = 0;
        const double cold = best_of(repeat, [&] {
            cold_iter = 0;
            for (const corvane::Problem& c : cells) cold_iter += iterations_of(corvane::solve(*db, c));
        });
        const double warm = best_of(repeat, [&] {
            warm_iter = 0;
            corvane::State state;
            for (const corvane::Problem& c : cells) warm_iter += iterations_of(corvane::solve(*db, c, &state));
        });
        std::printf("\nchain of %d waters, each changed by 1 %% from the last, one thread\n", chain_length);
        std::printf("  from the initial guesses:     %5.2f iterations and %6.1f us per cell\n",
                    static_cast<double>(cold_iter) / chain_length, 1e6 * cold / chain_length);
        std::printf("  from the cell before (warm):  %5.2f iterations and %6.1f us per cell (%.2f x fewer iterations)\n",
                    static_cast<double>(warm_iter) / chain_length, 1e6 * warm / chain_length,
                    static_cast<double>(cold_iter) / static_cast<double>(std::max(1L, warm_iter)));
    }
    delete db;
    fs::remove_all(dir);
    return 0;
}
