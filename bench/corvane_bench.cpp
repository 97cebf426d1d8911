// corvane on a generated problem file of many varied water samples (15 components at fixed
// pH, extended Debye-Hueckel, full report), with and without all solids allowed.
//
//   corvane_bench [samples] [database folder] [variant: 0 full, 1 solids, 2 abbreviated]
//
// Prints the start-up time and the problems per second of each variant (the abbreviated
// report shows what the full report costs). The database folder defaults to the
// build's packed installation database.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/clock.h"
#include "common/console.h"
#include "model/driver/driver.h"

namespace fs = std::filesystem;

namespace {

// Deterministic pseudo-random numbers in [0, 1).
struct Lcg {
    unsigned long long s = 12345;
    double next() {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(s >> 11) / 9007199254740992.0;
    }
    double log_uniform(double lo, double hi) {
        return lo * std::pow(hi / lo, next());
    }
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

enum class Variant { no_solids, all_solids, abbreviated };

std::string problem_file(int samples, Variant v) {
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
        out += v == Variant::all_solids    ? "0 0 1 1 2 0 0 0 0 0 0 0 0 \n"
               : v == Variant::abbreviated ? "0 0 1 0 2 0 0 0 0 2 0 0 0 \n"
                                           : "0 0 1 0 2 0 0 0 0 0 0 0 0 \n";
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

double run(const fs::path& db, int samples, Variant v, int& status) {
    const fs::path dir = fs::temp_directory_path() / "corvane_bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* f : {"THERMO.UNF", "TYPE6.UNF", "COMP.DBS", "COMPLIG.DBS", "ALK.DBS",
                          "ANALYT.DBS", "ERROR.DBS"})
        fs::copy_file(db / f, dir / f);
    std::ofstream(dir / "CORIN.DAT", std::ios::binary) << problem_file(samples, v);
    common::ScriptedConsole console;
    common::SystemClock clock;
    const auto t0 = std::chrono::steady_clock::now();
    status = model::CORVANE(dir, console, clock);
    const auto t1 = std::chrono::steady_clock::now();
    fs::remove_all(dir);
    return std::chrono::duration<double>(t1 - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int samples = argc > 1 ? std::atoi(argv[1]) : 1000;
    const fs::path db = argc > 2 ? fs::path(argv[2]) : fs::path(DATABASE_DIR);
    int status = 0;
    const double startup = run(db, 1, Variant::no_solids, status);
    std::printf("start-up with one sample (database files read and parsed): %.4f s\n", startup);
    const struct {
        Variant v;
        const char* name;
    } variants[] = {{Variant::no_solids, "full report, no solids"},
                    {Variant::all_solids, "full report, all solids allowed"},
                    {Variant::abbreviated, "abbreviated report, no solids"}};
    const int only = argc > 3 ? std::atoi(argv[3]) : -1;
    for (const auto& x : variants) {
        if (only >= 0 && &x - variants != only) continue;
        const double s = run(db, samples, x.v, status);
        std::printf("%d samples, %s: %.3f s, %.0f problems/s (exit status %d)\n", samples, x.name,
                    s, samples / s, status);
    }
    return 0;
}
