// The fuzz driver as a plain program: a seeded mutation loop over the seed inputs (the
// example problems and the installed database files), every run checked by the harness.
//
//   fuzz_loop [--seed N] [--runs N] [--db DIR] [--examples DIR] [--save FILE]
//   fuzz_loop --replay FILE ...          runs saved inputs once each
//   fuzz_loop --write-corpus DIR         writes the seed inputs (a corpus for libFuzzer)
//
// The same seed and count give the same inputs on every machine. Before each run the
// input is saved (default fuzz-input.bin in the working directory), so that a run that
// crashes can be replayed; a failed check prints what failed and aborts.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/files.h"
#include "harness.h"
#include "mutate.h"

namespace {

namespace fs = std::filesystem;

struct Options {
    std::uint64_t seed = 1;
    long runs = 1000;
    fs::path db = DATABASE_DIR;
    fs::path examples = EXAMPLES_DIR;
    fs::path save = "fuzz-input.bin";
    fs::path corpus;
    std::vector<fs::path> replay;
};

bool parse(int argc, char** argv, Options& o) {
    for (int k = 1; k < argc; ++k) {
        const std::string a = argv[k];
        const bool has_value = k + 1 < argc;
        if (a == "--seed" && has_value) o.seed = std::strtoull(argv[++k], nullptr, 10);
        else if (a == "--runs" && has_value) o.runs = std::strtol(argv[++k], nullptr, 10);
        else if (a == "--db" && has_value) o.db = argv[++k];
        else if (a == "--examples" && has_value) o.examples = argv[++k];
        else if (a == "--save" && has_value) o.save = argv[++k];
        else if (a == "--write-corpus" && has_value) o.corpus = argv[++k];
        else if (a == "--replay" && has_value) o.replay.push_back(argv[++k]);
        else return false;
    }
    return true;
}

void check(const std::string& failure, const std::string& where) {
    if (failure.empty()) return;
    std::fprintf(stderr, "fuzz: %s: %s\n", where.c_str(), failure.c_str());
    std::abort();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: fuzz_loop [--seed N] [--runs N] [--db DIR] [--examples DIR] [--save FILE]\n"
                             "       fuzz_loop --replay FILE ...\n       fuzz_loop --write-corpus DIR\n");
        return 2;
    }
    fuzz::Harness h(o.db, o.examples);
    const std::vector<std::string> seeds = h.seeds();
    if (!o.corpus.empty()) {
        fs::create_directories(o.corpus);
        for (std::size_t k = 0; k < seeds.size(); ++k)
            std::ofstream(o.corpus / ("seed-" + std::to_string(k)), std::ios::binary) << seeds[k];
        std::printf("fuzz: %zu seed inputs written to %s\n", seeds.size(), o.corpus.c_str());
        return 0;
    }
    if (!o.replay.empty()) {
        for (const fs::path& p : o.replay) {
            std::string input;
            if (!common::load_file(p, input)) return 2;
            check(h.run(input), p.string());
        }
        std::printf("fuzz: %zu inputs replayed, every check held\n", o.replay.size());
        return 0;
    }

    // The seeds by what they exercise: half of the mutated runs go to problem files, three
    // tenths to corvane's database files, the rest to the converters.
    std::vector<std::size_t> groups[3];
    for (std::size_t k = 0; k < seeds.size(); ++k) {
        const auto t = static_cast<std::uint8_t>(seeds[k][0]);
        groups[t == fuzz::kProblemFile ? 0 : (t <= fuzz::kErrorDbs ? 1 : 2)].push_back(k);
    }
    const auto start = std::chrono::steady_clock::now();
    fuzz::Random r(o.seed);
    for (long k = 0; k < o.runs; ++k) {
        // Every seed once as it is, then mutated seeds.
        std::string input;
        if (k < static_cast<long>(seeds.size())) {
            input = seeds[static_cast<std::size_t>(k)];
        } else {
            const std::size_t share = r.below(10);
            const std::vector<std::size_t>& g = groups[share < 5 ? 0 : (share < 8 ? 1 : 2)];
            input = fuzz::mutate(seeds[g[r.below(g.size())]], r);
        }
        std::ofstream(o.save, std::ios::binary | std::ios::trunc) << input;
        check(h.run(input), "run " + std::to_string(k) + " of seed " + std::to_string(o.seed) + " (input in " +
                                o.save.string() + ")");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("fuzz: %ld runs of seed %llu in %.1f s, every check held;", o.runs,
                static_cast<unsigned long long>(o.seed), seconds);
    for (const auto& [what, n] : h.statuses()) std::printf(" %s: %ld;", what.c_str(), n);
    std::printf("\n");
    std::error_code ec;
    fs::remove(o.save, ec);
    return 0;
}
