// Initial activity guesses: single-component estimates by hand, the refine flags, a redox
// pair with its component exchange, the fixed CO2(g) estimate and the report box.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/ops.h"

namespace {

struct Comp {
    int id;
    double total;
    double log_guess;
    char refine;
    const char* name;
};

struct GuessCase : ::testing::Test {
    std::unique_ptr<model::Model> m = std::make_unique<model::Model>();
    fio::StringSink report;

    void SetUp() override {
        m->io.output = &report;
        m->tiny = 1e-300;
    }
    // Components, each also a type-1 species of the same ID and name.
    void components(const std::vector<Comp>& cs) {
        m->n_comp = static_cast<int>(cs.size());
        m->n_type(1) = m->n_comp;
        for (int j = 1; j <= m->n_comp; ++j) {
            const Comp& c = cs[static_cast<std::size_t>(j - 1)];
            m->comp_id.set(j, c.id);
            m->comp_total(j) = c.total;
            m->comp_log_activity(j) = c.log_guess;
            m->comp_activity(j) = std::pow(10.0, c.log_guess);
            m->comp_refine(j) = c.refine;
            m->spec_id.set(j, c.id);
            m->spec_name(j).assign(c.name);
        }
    }
    // A species of type t (appended to its block, which must be the last one filled).
    void species(int t, int id, double logk) {
        const int i = m->n_spec() + 1;
        ++m->n_type(t);
        m->spec_id.set(i, id);
        m->spec_logk(i) = logk;
    }
    double x(int id) const { return m->comp_activity(model::IADX(*m, id)); }
    double logx(int id) const { return m->comp_log_activity(model::IADX(*m, id)); }
    char refine(int id) const { return m->comp_refine(model::IADX(*m, id)); }
};

TEST_F(GuessCase, SingleComponentEstimatesByHand) {
    // Carbonate at pH 7.8: D = 1 + 10^-7.8 10^10.329 + 10^-15.6 10^16.681 = 351.1152,
    // X = 2.0e-3 / D = 5.6961e-6. Al+3 at pH 3 (h = 1e-3): D = 1 + 1e-5/1e-3 +
    // 10^-10.1/1e-6 + 10^-16.9/1e-9 + 10^-22.7/1e-12 = 1.0100794, X = 9.900211e-4.
    // PO4-3 without its species in the problem: D = 1, X = T.
    // Cu+2 with Cu2(OH)2+2 (K = 10^-2, a = K/h^2 = 1e4) and no other species:
    // 1e4 x^2 + x = 1e-3, x = (sqrt(41) - 1)/2e4 = 2.7015621e-4.
    struct Row {
        const char* what;
        int id;
        double total;
        double h;
        std::vector<std::pair<int, double>> logks;
        double expected;
    };
    const Row rows[] = {
        {"CO3-2", 140, 2.0e-3, std::pow(10.0, -7.8), {{3301400, 10.329}, {3301401, 16.681}}, 5.696136e-6},
        {"Al+3", 30, 1.0e-3, 1e-3, {{303300, -5.0}, {303301, -10.1}, {303303, -16.9}, {303302, -22.7}}, 9.900211e-4},
        {"PO4-3 alone", 580, 3.0e-5, 1e-7, {}, 3.0e-5},
        {"Cu+2 dimer", 231, 1.0e-3, 1e-3, {{2313304, -2.0}}, 2.7015621e-4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        m = std::make_unique<model::Model>();
        m->tiny = 1e-300;
        components({{r.id, r.total, -9.0, 'y', "C"}});
        for (const auto& [id, logk] : r.logks) species(2, id, logk);
        model::GUESS1(*m, r.h, 1.0);
        EXPECT_NEAR(x(r.id) / r.expected, 1.0, 1e-6);
        EXPECT_NEAR(logx(r.id), std::log10(r.expected), 1e-6);
        EXPECT_EQ(refine(r.id), 'r');
    }
}

TEST_F(GuessCase, Guess1LeavesLockedEmptyAndUnknownComponentsAlone) {
    components({{140, 2.0e-3, -5.0, 'n', "CO3-2"},    // refine forbidden
                {30, 0.0, -6.0, 'y', "Al+3"},         // no total
                {150, 1.0e-3, -3.0, 'y', "Ca+2"}});   // no estimate for Ca
    species(2, 3301400, 10.329);
    model::GUESS1(*m, 1e-7, 1.0);
    for (int j = 1; j <= 3; ++j) {
        EXPECT_EQ(m->comp_refine(j), j == 1 ? 'n' : 'y');
    }
    EXPECT_DOUBLE_EQ(logx(140), -5.0);
    EXPECT_DOUBLE_EQ(logx(30), -6.0);
    EXPECT_DOUBLE_EQ(logx(150), -3.0);
}

// A problem with H+, the electron, Ca (locked), CO3-2, Fe+3 before Fe+2, SO4 (locked) and
// water, with the Fe couple fixed: pe 13.02 makes e K2802810 = 1.
struct RedoxCase : GuessCase {
    void SetUp() override {
        GuessCase::SetUp();
        components({{330, 0.0, -7.0, 'y', "H+1"},
                    {150, 1.0e-3, -3.0, 'n', "Ca+2"},
                    {140, 2.0e-3, -5.0, 'y', "CO3-2"},
                    {281, 1.0e-4, -9.0, 'y', "Fe+3"},
                    {280, 3.0e-4, -9.0, 'y', "Fe+2"},
                    {1, 0.0, -4.0, 'y', "E-1"},
                    {732, 3.0e-4, -3.5, 'n', "SO4-2"},
                    {2, 0.0, 0.0, 'y', "H2O"}});
        species(2, 3301400, 10.329);
        species(3, 2802810, 13.02);
        m->pe_flag = 'y';
        m->pe_fixed = 13.02;
    }
};

TEST_F(RedoxCase, ChangesOnlyRefinableComponentsAndListsExactlyThoseInTheBox) {
    model::GUESS(*m);
    // h = 1e-7 from the H+ guess. CO3-2: X = 2e-3 / (1 + 1e-7 10^10.329) = 2e-3 / 2134.1.
    EXPECT_NEAR(x(140), 2.0e-3 / (1.0 + std::pow(10.0, 3.329)), 1e-15);
    // Fe: S = 4e-4, D = 1 + e K = 2 (no hydrolysis species), X(Fe+3) = 2e-4,
    // X(Fe+2) = e K X(Fe+3) = 2e-4. Fe+2 now precedes Fe+3.
    EXPECT_EQ(m->comp_id(4), 280);
    EXPECT_EQ(m->comp_id(5), 281);
    EXPECT_NEAR(x(281), 2.0e-4, 1e-12);
    EXPECT_NEAR(x(280), 2.0e-4, 1e-12);
    EXPECT_DOUBLE_EQ(m->comp_total(4), 3.0e-4);  // totals moved with their components
    // Untouched: H+, Ca (locked), the electron, SO4 (locked), water.
    EXPECT_DOUBLE_EQ(logx(330), -7.0);
    EXPECT_DOUBLE_EQ(logx(150), -3.0);
    EXPECT_DOUBLE_EQ(logx(1), -4.0);
    EXPECT_DOUBLE_EQ(logx(732), -3.5);
    EXPECT_DOUBLE_EQ(logx(2), 0.0);
    const char expected_refine[] = {'y', 'n', 'r', 'r', 'r', 'y', 'n', 'y'};
    for (int j = 1; j <= 8; ++j) EXPECT_EQ(m->comp_refine(j), expected_refine[j - 1]) << j;

    const std::string dashes54(54, '-');
    const auto line = [](const char* name, const char* value) {
        std::string n(name);
        n.resize(12, ' ');
        return std::string(14, ' ') + "|" + std::string(7, ' ') + n + "Log activity guess:" + "  " + value +
               std::string(7, ' ') + "|";
    };
    const std::vector<std::string> expected = {
        "",
        "",
        "",
        std::string(15, ' ') + dashes54,
        std::string(14, ' ') + "|  IMPROVED ACTIVITY GUESSES PRIOR TO FIRST ITERATION: |",
        line("CO3-2", "  -6.03"),  // log10(2e-3 / 2134.1) = -6.028
        line("Fe+2", "  -3.70"),   // log10(2e-4) = -3.699
        line("Fe+3", "  -3.70"),
        std::string(14, ' ') + "|" + std::string(54, ' ') + "|",
        std::string(15, ' ') + dashes54,
    };
    EXPECT_EQ(report.records, expected);
}

TEST_F(RedoxCase, LockedSecondComponentSkipsThePairAndKeepsTheSingleEstimate) {
    // Fe+3 locked: the pair block is skipped; Fe+2 keeps its single-component estimate
    // (X = T with no hydrolysis species in the problem).
    m->comp_refine(4) = 'y';
    m->comp_refine(5) = 'y';
    // Put Fe+2 first so that no exchange happens, then lock Fe+3.
    model::EXCOL(*m, 4, 5);
    m->comp_refine(5) = 'n';
    model::GUESS(*m);
    EXPECT_DOUBLE_EQ(logx(281), -9.0);
    EXPECT_NEAR(x(280), 3.0e-4, 1e-15);
    EXPECT_EQ(refine(281), 'n');
}

TEST(GuessNoHydrogen, WithoutHPlusOrFixedPhNothingIsWritten) {
    auto m = std::make_unique<model::Model>();
    fio::StringSink report;
    m->io.output = &report;
    m->tiny = 1e-300;
    m->n_comp = 1;
    m->n_type(1) = 1;
    m->comp_id.set(1, 140);
    m->spec_id.set(1, 140);
    m->comp_total(1) = 2.0e-3;
    m->comp_log_activity(1) = -5.0;
    m->comp_refine(1) = 'y';
    model::GUESS(*m);
    EXPECT_EQ(m->comp_refine(1), 'y');
    EXPECT_DOUBLE_EQ(m->comp_log_activity(1), -5.0);
    EXPECT_TRUE(report.records.empty());
}

TEST_F(GuessCase, FixedCo2GasSetsCarbonateFromItsConstant) {
    // Fixed pH 8 (no H+ component needed), CO2(g) with log K 18.149 - log P(-3.5):
    // X = 1 / (h^2 K) = 1 / (1e-16 10^21.649) = 10^-5.649.
    components({{140, 2.0e-3, -5.0, 'y', "CO3-2"}, {2, 0.0, 0.0, 'y', "H2O"}});
    species(3, 3301403, 21.649);
    m->ph_flag = 'y';
    m->ph_fixed = 8.0;
    model::GUESS(*m);
    EXPECT_NEAR(logx(140), -5.649, 1e-9);
    EXPECT_EQ(refine(140), 'r');
}

TEST_F(GuessCase, ThreeComponentGroupsFromBothFixedPairs) {
    // h = e = 0.1, constants chosen so that each pair term is 1. Components in the order
    // H+, e-, high, mid, low; totals low 1e-4, mid 2e-4, high 3e-4.
    // Pair 1 (low/mid): low follows mid, so they are exchanged; X(mid) = 3e-4 / 2,
    //   X(low) = 1 * X(mid) = 1.5e-4.
    // Pair 2 (high/mid): X(mid) = 5e-4 / 2, X(high) = X(mid) / 1 = 2.5e-4.
    // Group: X(mid) = 6e-4 / 3 = 2e-4; low and high keep their pair values.
    struct Case { int low, mid, high, pair1; double logk1; int pair2; double logk2; };
    const Case cases[] = {
        {210, 211, 212, 2102110, 3.0, 2112120, 9.0},   // e h^2 K, 1 / (e^3 h^6 K)
        {760, 761, 762, 7607610, 12.0, 7617620, 5.0},  // e^6 h^6 K, 1 / (e^2 h^3 K)
    };
    for (const Case& c : cases) {
        m = std::make_unique<model::Model>();
        report.records.clear();
        SetUp();
        components({{330, 0.0, -1.0, 'y', "H+1"},
                    {1, 0.0, -1.0, 'y', "E-1"},
                    {c.high, 3.0e-4, -9.0, 'y', "HIGH"},
                    {c.mid, 2.0e-4, -9.0, 'y', "MID"},
                    {c.low, 1.0e-4, -9.0, 'y', "LOW"}});
        species(3, c.pair1, c.logk1);
        species(3, c.pair2, c.logk2);
        m->pe_flag = 'y';
        m->pe_fixed = 1.0;
        model::GUESS(*m);
        const int order[] = {330, 1, c.high, c.low, c.mid};
        for (int j = 1; j <= 5; ++j) EXPECT_EQ(m->comp_id(j), order[j - 1]) << c.mid << " " << j;
        EXPECT_NEAR(x(c.low) / 1.5e-4, 1.0, 1e-12) << c.mid;
        EXPECT_NEAR(x(c.high) / 2.5e-4, 1.0, 1e-12) << c.mid;
        EXPECT_NEAR(x(c.mid) / 2.0e-4, 1.0, 1e-12) << c.mid;
        for (int id : {c.low, c.mid, c.high}) EXPECT_EQ(refine(id), 'r') << id;
    }
}

// The couples the database adds to the formulas' table. With h = e = 0.1 and constants
// that make each pair term 1 (no other species): the second component is placed after the
// first, X(B) = S / 2 and X(A) = X(B).
TEST_F(GuessCase, PairBlocksOfTheDatabasesFurtherCouples) {
    struct Case { int pair, a, b; double logk; };
    const Case cases[] = {
        {4904910, 490, 491, 14.0},  // NH4+/NO2-:   X(A) = e^6 h^8 K X(B)
        {4914920, 492, 491, 4.0},   // NO3-/NO2-:   X(A) = X(B) / (e^2 h^2 K)
        {8908920, 890, 892, 6.0},   // U+4/UO2+2:   X(A) = e^2 h^4 K X(B)
        {1401410, 141, 140, 18.0},  // CH4/CO3-2:   X(A) = e^8 h^10 K X(B)
    };
    for (const Case& c : cases) {
        m = std::make_unique<model::Model>();
        SetUp();
        components({{330, 0.0, -1.0, 'y', "H+1"},
                    {1, 0.0, -1.0, 'y', "E-1"},
                    {c.b, 3.0e-4, -9.0, 'y', "B"},
                    {c.a, 1.0e-4, -9.0, 'y', "A"}});
        species(3, c.pair, c.logk);
        m->pe_flag = 'y';
        m->pe_fixed = 1.0;
        model::GUESS(*m);
        EXPECT_EQ(m->comp_id(3), c.a) << c.pair;
        EXPECT_NEAR(x(c.b) / 2.0e-4, 1.0, 1e-12) << c.pair;
        EXPECT_NEAR(x(c.a) / 2.0e-4, 1.0, 1e-12) << c.pair;
    }
}

// Uranium from its hydrolysis and carbonate complexes, with the carbonate guess made first
// although carbonate follows uranium in the component order. Fixed pH 8; carbonate:
// D = 1 + 1e-8 10^10 + 1e-16 10^16 = 102, c = 2.04e-3 / 102 = 2e-5. U(VI): UO2OH+ (log K -5,
// K/h = 1e3), UO2CO3 (9, K c = 2e4), UO2(CO3)3-4 (21, K c^3 = 8e6): X = 1e-6 / 8021001.
// U(IV): U(OH)4 (log K -8, K/h^4 = 1e24), U(CO3)4-4 (32, K c^4 = 1.6e13): X = 1e-9 / D.
TEST_F(GuessCase, UraniumFromItsHydrolysisAndCarbonateComplexes) {
    components({{892, 1.0e-6, -6.0, 'y', "UO2+2"},
                {890, 1.0e-9, -9.0, 'y', "U+4"},
                {140, 2.04e-3, -2.69, 'y', "CO3-2"},
                {2, 0.0, 0.0, 'y', "H2O"}});
    for (const auto& [id, logk] : std::vector<std::pair<int, double>>{
             {3301400, 10.0}, {3301401, 16.0}, {8923300, -5.0}, {8921400, 9.0}, {8921402, 21.0},
             {8903303, -8.0}, {8901400, 32.0}})
        species(2, id, logk);
    m->ph_flag = 'y';
    m->ph_fixed = 8.0;
    model::GUESS(*m);
    EXPECT_NEAR(x(140) / 2.0e-5, 1.0, 1e-12);
    EXPECT_NEAR(x(892) / (1.0e-6 / (1.0 + 1.0e3 + 2.0e4 + 8.0e6)), 1.0, 1e-12);
    EXPECT_NEAR(x(890) / (1.0e-9 / (1.0 + 1.0e24 + 1.6e13)), 1.0, 1e-12);
    EXPECT_EQ(refine(892), 'r');
    EXPECT_EQ(refine(890), 'r');
}

// Both nitrogen couples: NO2- from all the nitrogen with N2 as a quadratic term,
// 2 K(N2) e^6 h^8 / K(NO2-/NO3-)^2 = 2 with K(N2) = 1e22, then NH4+ and NO3- from NO2-.
// 2 x^2 + 3 x - 6e-4 = 0.
TEST_F(GuessCase, NitrogenGroupCountsDissolvedNitrogenGas) {
    components({{330, 0.0, -1.0, 'y', "H+1"},
                {1, 0.0, -1.0, 'y', "E-1"},
                {492, 3.0e-4, -9.0, 'y', "NO3-1"},
                {491, 2.0e-4, -9.0, 'y', "NO2-1"},
                {490, 1.0e-4, -9.0, 'y', "NH4+1"}});
    species(2, 3304920, 22.0);
    species(3, 4904910, 14.0);
    species(3, 4914920, 4.0);
    m->pe_flag = 'y';
    m->pe_fixed = 1.0;
    model::GUESS(*m);
    const double x_mid = (std::sqrt(9.0 + 8.0 * 6.0e-4) - 3.0) / 4.0;
    EXPECT_NEAR(x(491) / x_mid, 1.0, 1e-9);
    EXPECT_NEAR(x(490) / x_mid, 1.0, 1e-9);
    EXPECT_NEAR(x(492) / x_mid, 1.0, 1e-9);
}

}  // namespace
