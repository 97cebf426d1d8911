// Batches: the rows in input order and the same, to the bit, for every number of threads;
// a problem that fails has its error row and the problems after it go on; a row lacks
// (NaN) what its problem does not have.
#include <cmath>
#include <cstring>
#include <thread>

#include "table_check.h"

namespace {

using apitest::DatabaseTest;

class Batch : public DatabaseTest {};

std::vector<corvane::Problem> mixed_batch() {
    std::vector<corvane::Problem> out;
    for (int k = 0; k < 40; ++k) {
        corvane::Problem p;
        p.title = "Batch water " + std::to_string(k);
        p.stop_on_imbalance = false;
        p.temperature = 5.0 + k;
        p.fix_pH(6.5 + 0.05 * k);
        p.add("Ca", 1e-3 * (1 + k % 5));
        p.add("Cl", 2e-3);
        p.carbonate(1e-3 + 1e-4 * k);
        if (k % 3 == 0) p.fix_pe(4.0 + 0.1 * k);      // some rows have a pe, the others not
        if (k % 8 == 5) p.all_solids_possible = true;
        if (k % 10 == 7) p.sweep_activity(330, {7.0, 7.5});
        if (k == 9) p.add("Unobtainium", 1e-3);       // error 6: an unknown name
        if (k == 17) p.add(999, 1e-3);                // error 6: an ID not in COMP.DBS
        if (k == 23) {  // error 8: the charge imbalance of its input
            p.stop_on_imbalance = true;
            p.add("Na", 0.5);
        }
        out.push_back(std::move(p));
    }
    return out;
}

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

void expect_same_rows(const corvane::BatchResult& a, const corvane::BatchResult& b) {
    EXPECT_EQ(a.columns, b.columns);
    EXPECT_EQ(a.problem, b.problem);
    EXPECT_EQ(a.sweep, b.sweep);
    EXPECT_EQ(a.error_no, b.error_no);
    EXPECT_EQ(a.error_message, b.error_message);
    EXPECT_EQ(a.iterations, b.iterations);
    EXPECT_TRUE(same_bits(a.values, b.values));
}

TEST_F(Batch, SameRowsForEveryNumberOfThreads) {
    const std::vector<corvane::Problem> problems = mixed_batch();
    const corvane::BatchResult one = corvane::solve_batch(apitest::db(), problems, 1);
    for (int threads : {2, 3, 8}) {
        SCOPED_TRACE(threads);
        expect_same_rows(corvane::solve_batch(apitest::db(), problems, threads), one);
    }
}

TEST_F(Batch, ErrorRowsAndTheProblemsAfterThem) {
    const std::vector<corvane::Problem> problems = mixed_batch();
    const corvane::BatchResult b = corvane::solve_batch(apitest::db(), problems, 4);
    std::size_t row = 0;
    for (std::size_t k = 0; k < problems.size(); ++k) {
        SCOPED_TRACE(k);
        const corvane::Result r = corvane::solve(apitest::db(), problems[k]);
        for (const corvane::Equilibrium& e : r.sweeps) {
            ASSERT_LT(row, b.rows());
            EXPECT_EQ(b.problem[row], static_cast<int>(k));
            EXPECT_EQ(b.sweep[row], e.sweep);
            EXPECT_EQ(b.error_no[row], 0);
            EXPECT_TRUE(apitest::same_figures(apitest::figures_of(e), apitest::figures_of(b, row)));
            ++row;
        }
        if (r.ok()) continue;
        ASSERT_LT(row, b.rows());
        EXPECT_EQ(b.problem[row], static_cast<int>(k));
        EXPECT_EQ(b.error_no[row], r.error_no);
        EXPECT_EQ(b.error_message[row], r.error_message);
        EXPECT_TRUE(apitest::figures_of(b, row).empty());
        ++row;
    }
    EXPECT_EQ(row, b.rows());
    EXPECT_EQ(b.error_no[b.rows() - 1], 0);  // the batch went on to its end
    std::vector<int> errors;
    for (std::size_t r = 0; r < b.rows(); ++r)
        if (b.error_no[r] != 0) errors.push_back(b.error_no[r]);
    EXPECT_EQ(errors, (std::vector<int>{6, 6, 8}));
}

// solve() from many threads at once on one database: each result as from one thread.
TEST_F(Batch, SolvesFromManyThreadsAtOnce) {
    const std::vector<corvane::Problem> problems = mixed_batch();
    std::vector<corvane::Result> alone;
    for (const corvane::Problem& p : problems) alone.push_back(corvane::solve(apitest::db(), p));
    std::vector<std::vector<corvane::Result>> together(6);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < together.size(); ++t)
        threads.emplace_back([&, t] {
            for (std::size_t k = 0; k < problems.size(); ++k)  // each thread in its own order
                together[t].push_back(corvane::solve(apitest::db(), problems[(k + 7 * t) % problems.size()]));
        });
    for (std::thread& th : threads) th.join();
    for (std::size_t t = 0; t < together.size(); ++t)
        for (std::size_t k = 0; k < problems.size(); ++k) {
            const corvane::Result& a = alone[(k + 7 * t) % problems.size()];
            const corvane::Result& b = together[t][k];
            ASSERT_EQ(a.error_no, b.error_no);
            ASSERT_EQ(a.sweeps.size(), b.sweeps.size());
            for (std::size_t s = 0; s < a.sweeps.size(); ++s)
                EXPECT_TRUE(apitest::same_figures(apitest::figures_of(a.sweeps[s]), apitest::figures_of(b.sweeps[s])));
        }
}

// Results solved one at a time, tabulated: the rows and columns of the batch.
TEST_F(Batch, TabulatedResultsAreTheBatch) {
    const std::vector<corvane::Problem> problems = mixed_batch();
    std::vector<corvane::Result> results;
    for (const corvane::Problem& p : problems) results.push_back(corvane::solve(apitest::db(), p));
    expect_same_rows(corvane::tabulate(results), corvane::solve_batch(apitest::db(), problems, 3));
    EXPECT_EQ(corvane::tabulate({}).rows(), 0u);
}

TEST_F(Batch, WhatARowLacksIsNaN) {
    const corvane::BatchResult b = corvane::solve_batch(apitest::db(), mixed_batch(), 2);
    const std::size_t pe = b.column("pe");
    ASSERT_LT(pe, b.columns.size());
    EXPECT_FALSE(std::isnan(b.at(0, pe)));  // water 0 fixes the pe ...
    EXPECT_NEAR(b.at(0, pe), 4.0, 1e-12);
    EXPECT_TRUE(std::isnan(b.at(1, pe)));   // ... water 1 has no electron
    EXPECT_EQ(b.column("no such column"), b.columns.size());
    EXPECT_EQ(corvane::solve_batch(apitest::db(), {}, 4).rows(), 0u);
}

}  // namespace
