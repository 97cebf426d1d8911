// The shortest text of a double against std::to_chars: a long sweep that compares the two
// text for text, and their times on sets of values.
//
//   shortest_bench [--sweep N] [--seed S] [--time]
//
// The sweep (default 20,000,000 random bit patterns, seed 1) adds every power of two and
// of ten with its neighbours, the first million subnormals and whole numbers up to 2^76,
// and prints how many texts differ (the first few of them); the program fails when any
// does. --time prints the nanoseconds per value of each on random finite doubles, on
// values spread as a result table's (molalities and activities from 1e-20 to 1, their
// logarithms, percentages) and on short decimals.
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/shortest.h"

namespace {

double from_bits(std::uint64_t b) {
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

struct Sweep {
    long checked = 0, wrong = 0;
    void check(double v) {
        char a[common::kShortestRoom], b[64];
        const char* ea = common::shortest_text(a, v);
        const char* eb = std::to_chars(b, b + sizeof b, v).ptr;
        ++checked;
        if (static_cast<std::size_t>(ea - a) == static_cast<std::size_t>(eb - b) && std::memcmp(a, b, ea - a) == 0) return;
        if (++wrong <= 20)
            std::printf("%a: %.*s, std::to_chars %.*s\n", v, static_cast<int>(ea - a), a, static_cast<int>(eb - b), b);
    }
};

int sweep(long n, unsigned long long seed) {
    Sweep s;
    std::mt19937_64 bits(seed);
    for (long k = 0; k < n; ++k) {
        const double v = from_bits(bits());
        if (std::isfinite(v)) s.check(v);
    }
    for (int e = -1074; e <= 1023; ++e) {
        const double p = std::ldexp(1.0, e);
        for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, HUGE_VAL)}) s.check(v);
    }
    for (int e = -323; e <= 308; ++e) {
        const double p = std::strtod(("1e" + std::to_string(e)).c_str(), nullptr);
        for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, HUGE_VAL)}) s.check(v);
    }
    for (std::uint64_t b = 1; b <= 1000000; ++b) s.check(from_bits(b));
    for (long k = 0; k < n / 10; ++k) s.check(std::ldexp(static_cast<double>(bits() >> 11), static_cast<int>(bits() % 24)));
    std::printf("%ld values, %ld written otherwise than by std::to_chars\n", s.checked, s.wrong);
    return s.wrong == 0 ? 0 : 1;
}

template <class F>
double ns_per_value(const std::vector<double>& values, F&& put) {
    char buf[64];
    std::size_t bytes = 0;
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        const auto t0 = std::chrono::steady_clock::now();
        for (double v : values) bytes += static_cast<std::size_t>(put(buf, v) - buf);
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - t0;
        best = std::min(best, took.count() / static_cast<double>(values.size()));
    }
    if (bytes == 0) std::puts("");  // keeps the loops
    return best;
}

void times() {
    std::mt19937_64 bits(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> random, table, decimals;
    while (random.size() < 1000000) {
        const double v = from_bits(bits());
        if (std::isfinite(v)) random.push_back(v);
    }
    for (int k = 0; k < 250000; ++k) {
        const double m = std::pow(10.0, -20.0 * unit(bits));
        table.insert(table.end(), {m, m * 0.87, std::log10(m), 100.0 * unit(bits)});
        decimals.push_back(static_cast<double>(bits() % 100000) / 1000.0);
    }
    std::printf("%-28s %12s %12s\n", "values", "shortest ns", "to_chars ns");
    const auto row = [](const char* name, const std::vector<double>& v) {
        const double mine = ns_per_value(v, [](char* p, double x) { return common::shortest_text(p, x); });
        const double lib = ns_per_value(v, [](char* p, double x) { return std::to_chars(p, p + 64, x).ptr; });
        std::printf("%-28s %12.1f %12.1f\n", name, mine, lib);
    };
    row("random finite doubles", random);
    row("spread as a result table's", table);
    row("short decimals", decimals);
}

}  // namespace

int main(int argc, char** argv) {
    long n = 20000000;
    unsigned long long seed = 1;
    bool time = false;
    for (int k = 1; k < argc; ++k) {
        const std::string a = argv[k];
        if (a == "--sweep" && k + 1 < argc) n = std::atol(argv[++k]);
        else if (a == "--seed" && k + 1 < argc) seed = std::strtoull(argv[++k], nullptr, 10);
        else if (a == "--time") time = true;
        else {
            std::fprintf(stderr, "usage: shortest_bench [--sweep N] [--seed S] [--time]\n");
            return 2;
        }
    }
    if (time) {
        times();
        return 0;
    }
    return sweep(n, seed);
}
