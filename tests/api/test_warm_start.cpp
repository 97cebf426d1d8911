// The warm start: a chain of waters, each changed by 1 % from the last (the cells of a
// transport step), converges in fewer iterations from the state of the one before than
// from the initial guesses, to the same equilibrium within the tolerance of the solver.
#include <cmath>
#include <random>

#include "table_check.h"

namespace {

using apitest::DatabaseTest;

class WarmStart : public DatabaseTest {};

corvane::Problem hard_water() {
    corvane::Problem p;
    p.title = "Chain";
    p.temperature = 15.0;
    p.stop_on_imbalance = false;
    p.fix_pH(7.6);
    p.add("Ca", 3.0e-3);
    p.add("Mg", 1.2e-3);
    p.add("Na", 2.0e-3);
    p.add("K", 1.0e-4);
    p.add("Cl", 2.5e-3);
    p.add("SO4", 1.5e-3);
    p.add("F", 5.0e-5);
    p.carbonate(6.0e-3);
    return p;
}

// Each total, and the pH, moved by 1 % from the water before.
std::vector<corvane::Problem> chain(corvane::Problem p, int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> sign(0, 1);
    std::vector<corvane::Problem> out;
    for (int k = 0; k < n; ++k) {
        for (corvane::Component& c : p.components)
            if (c.total > 0.0) c.total *= sign(rng) ? 1.01 : 0.99;
        p.fix_pH(-p.fixed.front().log_activity * (sign(rng) ? 1.001 : 0.999));
        out.push_back(p);
    }
    return out;
}

struct ChainRun {
    int iterations = 0;
    std::vector<corvane::Result> results;
};

ChainRun run(const std::vector<corvane::Problem>& waters, bool warm) {
    ChainRun r;
    corvane::State state;
    for (const corvane::Problem& w : waters) {
        r.results.push_back(corvane::solve(apitest::db(), w, warm ? &state : nullptr));
        const corvane::Result& last = r.results.back();
        EXPECT_TRUE(last.ok()) << last.error_message;
        if (last.ok()) r.iterations += last->iterations;
    }
    return r;
}

// The same equilibrium within the solver's tolerance (mass balances to 1e-4 of their
// largest term): the dissolved amounts, the saturation indices and the ionic strength.
void expect_same_equilibrium(const corvane::Equilibrium& cold, const corvane::Equilibrium& warm) {
    EXPECT_NEAR(warm.ionic_strength / cold.ionic_strength, 1.0, 1e-4);
    ASSERT_EQ(cold.components.size(), warm.components.size());
    for (std::size_t k = 0; k < cold.components.size(); ++k) {
        const corvane::ComponentFigures& c = cold.components[k];
        const corvane::ComponentFigures* w = warm.find_component(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        const double total = c.dissolved + c.sorbed + c.precipitated;
        if (std::fabs(total) > 0.0) {
            EXPECT_NEAR((w->dissolved + w->sorbed + w->precipitated) / total, 1.0, 2e-4) << c.name;
        }
        EXPECT_NEAR(w->precipitated, c.precipitated, 2e-4 * std::fabs(total) + 1e-15) << c.name;
    }
    for (const corvane::MineralFigures& m : cold.minerals)
        EXPECT_NEAR(warm.find_mineral(m.name)->saturation_index, m.saturation_index, 1e-3) << m.name;
}

TEST_F(WarmStart, ChainOfSlightlyChangedWaters) {
    const std::vector<corvane::Problem> waters = chain(hard_water(), 40, 7);
    const ChainRun cold = run(waters, false);
    const ChainRun warm = run(waters, true);
    EXPECT_LT(warm.iterations, cold.iterations);
    for (std::size_t k = 0; k < waters.size(); ++k) {
        SCOPED_TRACE(k);
        if (!cold.results[k].ok() || !warm.results[k].ok()) continue;
        expect_same_equilibrium(*cold.results[k], *warm.results[k]);
        if (k > 0) {
            EXPECT_LE(warm.results[k]->iterations, cold.results[k]->iterations);
        }
    }
}

// With a solid that precipitates, the state holds it and the next water starts with it
// present, instead of finding it again in a pass of its own.
TEST_F(WarmStart, SolidsPresentCarryOver) {
    corvane::Problem p = hard_water();
    p.fix_pH(8.2);  // supersaturated with calcite
    p.possible_solid("Calcite");
    const std::vector<corvane::Problem> waters = chain(p, 12, 11);
    const ChainRun cold = run(waters, false);
    const ChainRun warm = run(waters, true);
    EXPECT_LT(warm.iterations, cold.iterations);
    corvane::State state;
    ASSERT_TRUE(corvane::solve(apitest::db(), waters[0], &state).ok());
    EXPECT_EQ(state.solids, std::vector<int>{5015000});
    for (std::size_t k = 0; k < waters.size(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_GT(cold.results[k]->find_component("Ca+2")->precipitated, 0.0);
        expect_same_equilibrium(*cold.results[k], *warm.results[k]);
    }
}

// A state is only a start: one from another water (other components, no solid) still
// gives that water's equilibrium; a problem that fails leaves the state as it was.
TEST_F(WarmStart, StateFromElsewhereAndAfterAnError) {
    corvane::State state;
    corvane::Problem acid;
    acid.temperature = 20.0;
    acid.stop_on_imbalance = false;
    acid.fix_pH(3.0);
    acid.add("Fe+3", 5e-4);
    acid.add("SO4", 1e-2);
    acid.add("Al", 1e-3);
    ASSERT_TRUE(corvane::solve(apitest::db(), acid, &state).ok());
    const corvane::Problem hard = hard_water();
    const corvane::Result warm = corvane::solve(apitest::db(), hard, &state);
    const corvane::Result cold = corvane::solve(apitest::db(), hard);
    ASSERT_TRUE(warm.ok() && cold.ok());
    expect_same_equilibrium(*cold, *warm);

    const corvane::State kept = state;
    corvane::Problem failing = hard;
    failing.add(999, 1e-3);
    EXPECT_EQ(corvane::solve(apitest::db(), failing, &state).error_no, 6);
    EXPECT_EQ(state.log_activity, kept.log_activity);
    EXPECT_EQ(state.log_gamma, kept.log_gamma);
}

}  // namespace
