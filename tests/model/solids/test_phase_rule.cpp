// The phase rule: elimination of fixed species before a pass, back-substitution after it,
// dissolution and precipitation, on small systems made by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/ops.h"
#include "tests/model/report/model_builder.h"

namespace {

using testing_model::Comp;
using testing_model::Fixture;
using testing_model::SpeciesRow;

std::vector<int> g_modes;  // screen modes asked for during a test
void record_display(model::Model&, int mode) { g_modes.push_back(mode); }

void attach(Fixture& f) {
    g_modes.clear();
    f.model().hooks.display = &record_display;
    f.model().solids_flag = 1;  // no provisional listings unless a test asks for them
}

// The elimination and the phase rule after a first pass whose solution the fixture holds:
// the records written to the report.
std::vector<std::string> eliminate_and_decide(Fixture& f, common::Text<12>& status) {
    model::SOLID(f.model());
    EXPECT_EQ(f.model().error_no, 0);
    model::SOLIDX(f.model(), status, 0);
    return f.take();
}

bool has_line(const std::vector<std::string>& out, const std::string& line) {
    for (const std::string& r : out)
        if (r == line) return true;
    return false;
}

const char* const kOutCompHeader =
    "0" " ID  " "  " "    NAME    " "  " " ANAL MOL" "  " " CALC MOL" "  " "LOG ACTVTY" "  "
    "   GAMMA  " "  " " DIFF FXN";

// Ca and CO3 with calcite and a less soluble aragonite as possible solids. At log
// activities -3 and -4 calcite has SI = 8.48 - 7 = 1.48 (normalized 0.74), aragonite
// SI = 8.0 - 7 = 1.0 (0.5).
Fixture carbonate_problem(double ca_total, double co3_total) {
    return Fixture({{150, ca_total, -3.0}, {140, co3_total, -4.0}},
                   {{1, 150, "Ca+2", 1.0e-3, {{150, 1.0}}, -3.0},
                    {1, 140, "CO3-2", 1.0e-4, {{140, 1.0}}, -4.0},
                    {5, 5015001, "CALCITE", 0.0, {{150, 1.0}, {140, 1.0}}, 0.0, 0.0, 8.48},
                    {5, 5015002, "ARAGONITE", 0.0, {{150, 1.0}, {140, 1.0}}, 0.0, 0.0, 8.0}});
}

TEST(PhaseRule, SupersaturatedSolidPrecipitatesAndIsEliminatedOnTheNextPass) {
    // Chosen so that log a(Ca) = -3 solves the reduced problem:
    // c(Ca) - c(CO3) = T(Ca) - T(CO3) with c(CO3) = 10^(-8.48 + 3).
    const double c_co3 = std::pow(10.0, -5.48);
    const double t_co3 = 1.0e-3;
    const double t_ca = t_co3 + 1.0e-3 - c_co3;
    Fixture f = carbonate_problem(t_ca, t_co3);
    attach(f);
    model::Model& m = f.model();
    m.iter = 7;
    common::Text<12> status;

    // Pass 0: calcite is the most supersaturated per coefficient and precipitates.
    model::SOLIDX(m, status, 0);
    EXPECT_EQ(status.str(), "precipitated");
    EXPECT_EQ(m.n_type(4), 1);
    EXPECT_EQ(m.n_type(5), 1);
    EXPECT_EQ(m.spec_id(3), 5015001);
    EXPECT_EQ(m.msg_solid, 3);
    EXPECT_EQ(g_modes, std::vector<int>{15});
    EXPECT_NEAR(m.spec_log_conc(3), 1.48, 1e-12);  // its saturation index
    const std::vector<std::string> out = f.take();
    ASSERT_EQ(out.size(), 3u);  // time stamp (two records), then the message
    EXPECT_EQ(out[2], "0  ITERATIONS=   7:  SOLID CALCITE      PRECIPITATES");

    // Next pass: calcite takes the place of CO3 (the last component).
    model::SOLID(m);
    EXPECT_EQ(m.error_no, 0);
    EXPECT_EQ(m.stoich(2, 1), -1.0);  // CO3-2 = calcite - Ca+2
    EXPECT_EQ(m.stoich_r4(2, 1), -1.0f);
    EXPECT_NEAR(m.spec_logk(2), -8.48, 1e-12);
    EXPECT_NEAR(m.comp_total(1), t_ca - t_co3, 1e-18);
    EXPECT_EQ(m.stoich(1, 1), 1.0);  // Ca+2 itself is untouched

    // The solved reduced problem.
    m.comp_log_activity(1) = -3.0;
    m.comp_activity(1) = 1.0e-3;
    m.spec_conc(1) = 1.0e-3;
    m.spec_log_conc(1) = -3.0;
    m.spec_conc(2) = c_co3;
    m.spec_log_conc(2) = -5.48;
    m.pass_tol = 0.0;  // solved exactly: the amount is known to the last digit
    model::SOLIDX(m, status, 1);
    EXPECT_EQ(status.str(), "finished    ");
    EXPECT_NEAR(m.spec_conc(3), t_co3 - c_co3, 1e-15);    // calcite formed
    EXPECT_NEAR(m.comp_log_activity(2), -5.48, 1e-12);    // CO3 from calcite's mass action
    EXPECT_NEAR(m.comp_activity(2), c_co3, 1e-15);
    EXPECT_EQ(m.stoich(2, 1), 0.0);                       // tables restored exactly
    EXPECT_EQ(m.stoich_r4(2, 1), 0.0f);
    EXPECT_EQ(m.stoich(2, 2), 1.0);
    EXPECT_NEAR(m.spec_logk(2), 0.0, 1e-12);
    EXPECT_NEAR(m.comp_total(1), t_ca, 1e-18);
    // Mass balance of both components over solution and solid.
    EXPECT_NEAR(m.spec_conc(1) + m.spec_conc(3), t_ca, 1e-15);
    EXPECT_NEAR(m.spec_conc(2) + m.spec_conc(3), t_co3, 1e-15);
    // Aragonite is now undersaturated: 8.0 - 3 - 5.48.
    EXPECT_NEAR(m.spec_log_conc(4), -0.48, 1e-12);
}

// CO3, Mg and Ca, each finite solid holding one of the last two: MGSOLID fixes Mg and
// CASOLID fixes Ca. Amounts are binary fractions, so sums are exact.
Fixture two_solids_problem() {
    Fixture f({{140, 0.5, -1.0}, {160, 0.5, -1.0}, {150, 0.5, -1.0}},
              {{1, 140, "CO3-2", 0.5, {{140, 1.0}}},
               {1, 160, "Mg+2", 0.625, {{160, 1.0}}},
               {1, 150, "Ca+2", 1.0, {{150, 1.0}}},
               {4, 6016001, "MGSOLID", 0.125, {{160, 1.0}}, 0.0, 0.0, 1.0},
               {4, 6015001, "CASOLID", 0.25, {{150, 1.0}}, 0.0, 0.0, 2.0}});
    attach(f);
    return f;
}

TEST(PhaseRule, FiniteSolidWithNegativeAmountDissolvesAndReturnsItsAmountOnce) {
    Fixture f = two_solids_problem();
    model::Model& m = f.model();
    m.iter = 12;
    model::SOLID(m);
    ASSERT_EQ(m.error_no, 0);
    // The solver leaves the dissolved species as set: Mg+2 0.625 against a total of 0.5
    // (MGSOLID: 0.5 - 0.625 + 0.125 = 0, stays), Ca+2 1.0 against 0.5 (CASOLID:
    // 0.5 - 1.0 + 0.25 = -0.25, dissolves).
    common::Text<12> status;
    model::SOLIDX(m, status, 0);
    EXPECT_EQ(status.str(), "dissolved   ");
    EXPECT_EQ(m.spec_conc(4), 0.0);
    EXPECT_EQ(m.spec_conc(5), -0.25);
    EXPECT_EQ(m.n_type(4), 1);
    EXPECT_EQ(m.n_type(5), 1);
    EXPECT_EQ(m.msg_solid, 5);
    EXPECT_EQ(g_modes, std::vector<int>{14});
    EXPECT_EQ(f.take(), std::vector<std::string>{"0  ITERATIONS=  12:  SOLID CASOLID      DISSOLVES"});
    // CASOLID's initial 0.25 went back to the Ca total; nothing else changed.
    EXPECT_EQ(m.comp_total(1), 0.5);
    EXPECT_EQ(m.comp_total(2), 0.5);
    EXPECT_EQ(m.comp_total(3), 0.75);
    EXPECT_EQ(m.solid_init_amount(5), 0.0);
    EXPECT_EQ(m.solid_init_amount(4), 0.125);  // MGSOLID keeps its amount

}

// A solid given with an amount dissolves (returning the amount), precipitates again and
// dissolves again: the second dissolution returns nothing.
TEST(PhaseRule, RedissolvingSolidReturnsNothing) {
    Fixture f({{140, 0.5, -1.0}, {150, 0.5, -1.0}},
              {{1, 140, "CO3-2", 0.5, {{140, 1.0}}},
               {1, 150, "Ca+2", 1.0, {{150, 1.0}}},
               {4, 6015001, "CASOLID", 0.25, {{150, 1.0}}, 0.0, 0.0, 2.0}});
    attach(f);
    model::Model& m = f.model();
    common::Text<12> status;
    model::SOLID(m);
    model::SOLIDX(m, status, 0);  // 0.5 - 1.0 + 0.25 = -0.25
    ASSERT_EQ(status.str(), "dissolved   ");
    EXPECT_EQ(m.comp_total(2), 0.75);
    EXPECT_EQ(m.comp_log_activity(2), -2.0);  // fixed by the solid during the pass

    m.spec_logk(3) = 5.0;  // SI 5 - 2 = 3: supersaturated
    model::SOLID(m);
    model::SOLIDX(m, status, 1);
    ASSERT_EQ(status.str(), "precipitated");
    ASSERT_EQ(m.n_type(4), 1);

    model::SOLID(m);
    ASSERT_EQ(m.error_no, 0);
    m.spec_conc(2) = 1.0;  // Ca+2 above the total 0.75 again
    model::SOLIDX(m, status, 2);
    EXPECT_EQ(status.str(), "dissolved   ");
    EXPECT_EQ(m.spec_conc(3), -0.25);
    EXPECT_EQ(m.comp_total(2), 0.75);
    EXPECT_EQ(m.comp_total(1), 0.5);
    EXPECT_EQ(g_modes, (std::vector<int>{14, 15, 14}));
}

TEST(PhaseRule, FirstOfEqualNegativeSolidsDissolves) {
    Fixture f = two_solids_problem();
    model::Model& m = f.model();
    m.spec_conc(2) = 0.875;  // MGSOLID 0.5 - 0.875 + 0.125 = -0.25, the same as CASOLID
    model::SOLID(m);
    common::Text<12> status;
    model::SOLIDX(m, status, 0);
    EXPECT_EQ(status.str(), "dissolved   ");
    const std::vector<std::string> out = f.take();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], "0  ITERATIONS=   0:  SOLID MGSOLID      DISSOLVES");
    EXPECT_EQ(m.comp_total(2), 0.625);  // MGSOLID's 0.125 returned to Mg
    EXPECT_EQ(m.comp_total(3), 0.5);
    // MGSOLID traded places with CASOLID and is the first possible solid.
    EXPECT_EQ(m.spec_id(5), 6016001);
    EXPECT_EQ(m.spec_id(4), 6015001);
    EXPECT_EQ(m.solid_init_amount(4), 0.25);
    EXPECT_EQ(m.solid_init_amount(5), 0.0);
}

// Choice of the precipitating solid among possible solids at log a(Ca) = log a(CO3) = -1
// and water at 0; a supersaturated solid of other components enters with it.
TEST(PhaseRule, PrecipitatingSolidIsChosenByTheNormalizedIndex) {
    struct Solid {
        const char* name;
        double logk;
        std::vector<std::pair<int, double>> stoich;
    };
    const Solid a{"A", 3.0, {{150, 1.0}, {140, 1.0}}};       // SI 1.0, per coefficient 0.5
    const Solid b{"B", 4.2, {{150, 2.0}, {140, 1.0}}};       // SI 1.2, per coefficient 0.4
    const Solid a2{"A2", 3.0, {{150, 1.0}, {140, 1.0}}};     // same as A
    const Solid c{"C", 1.9, {{150, 1.0}, {2, 6.0}}};         // SI 0.9, water not counted: 0.9
    const Solid z{"Z", 2.0, {{150, 1.0}, {140, 1.0}}};       // SI 0 exactly
    const Solid n{"N", 1.0, {{150, 1.0}, {140, 1.0}}};       // SI -1
    const Solid w{"W", 0.45, {{2, 2.0}}};                    // water only: ranked by SI 0.45
    struct Case {
        std::vector<Solid> solids;
        std::vector<const char*> entering;  // the chosen one first; none: nothing changes
    };
    const Case cases[] = {{{a, b}, {"A"}},  {{b, a}, {"A"}},  {{a, b, c}, {"C"}},    {{a, a2}, {"A2"}},
                          {{a2, a}, {"A"}}, {{z}, {"Z"}},     {{n}, {}},             {{b, w}, {"W", "B"}},
                          {{n, z}, {"Z"}}};
    for (const Case& k : cases) {
        std::vector<SpeciesRow> specs = {{1, 150, "Ca+2", 0.1, {{150, 1.0}}},
                                   {1, 140, "CO3-2", 0.1, {{140, 1.0}}},
                                   {1, 2, "H2O", 0.0, {{2, 1.0}}}};
        int id = 5000001;
        for (const Solid& s : k.solids) specs.push_back({5, id++, s.name, 0.0, s.stoich, 0.0, 0.0, s.logk});
        Fixture f({{150, 0.1, -1.0}, {140, 0.1, -1.0}, {2, 0.0, 0.0}}, specs);
        attach(f);
        common::Text<12> status;
        model::SOLIDX(f.model(), status, 0);
        const std::vector<std::string> out = f.take();
        SCOPED_TRACE(k.entering.empty() ? "none" : k.entering[0]);
        if (k.entering.empty()) {
            EXPECT_EQ(status.str(), "finished    ");
            EXPECT_TRUE(out.empty());
            continue;
        }
        EXPECT_EQ(status.str(), "precipitated");
        // Each entering solid: the time stamp and its line; it becomes the last finite
        // solid, the first entering just after the dissolved species.
        ASSERT_EQ(out.size(), 3 * k.entering.size());
        for (std::size_t e = 0; e < k.entering.size(); ++e) {
            common::Text<12> name(k.entering[e]);
            EXPECT_EQ(out[3 * e + 2], "0  ITERATIONS=   0:  SOLID " + name.str() + " PRECIPITATES");
            EXPECT_EQ(f.model().spec_name(4 + static_cast<int>(e)).str(), name.str());
        }
        const int entered = static_cast<int>(k.entering.size());
        EXPECT_EQ(f.model().n_type(4), entered);
        EXPECT_EQ(f.model().msg_solid, 3 + entered);
    }
}

TEST(PhaseRule, SaturationOfExcludedSpeciesAndTheConcentrationLimit) {
    Fixture f({{150, 0.1, -1.0}},
              {{1, 150, "Ca+2", 0.1, {{150, 1.0}}},
               {6, 6000001, "HIGH", 0.0, {{150, 1.0}}, 0.0, 0.0, 39.0},
               {6, 6000002, "LOW", 0.0, {{150, 2.0}}, 0.0, 0.0, -1.0}});
    attach(f);
    model::Model& m = f.model();
    common::Text<12> status;
    model::SOLIDX(m, status, 0);
    EXPECT_EQ(status.str(), "finished    ");
    EXPECT_EQ(m.spec_log_conc(2), 38.0);  // SI 39 - 1
    EXPECT_EQ(m.spec_conc(2), 0.0);       // |SI| >= 38: no concentration
    EXPECT_EQ(m.spec_log_conc(3), -3.0);
    EXPECT_NEAR(m.spec_conc(3), 1.0e-3, 1e-18);
    EXPECT_TRUE(f.take().empty());
}

// Whether a provisional listing (it opens with the component table) is written, by the
// solids print option and the pass.
TEST(PhaseRule, ProvisionalListingFollowsThePrintOption) {
    struct Case {
        int solids_flag;
        int pass;
        bool listing;
    };
    const Case cases[] = {{0, 0, true}, {0, 1, false}, {1, 0, false}, {2, 3, true}, {3, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.solids_flag * 10 + c.pass);
        Fixture f = carbonate_problem(1.0e-3, 1.0e-3);
        attach(f);
        f.model().solids_flag = c.solids_flag;
        f.model().output_level = 2;
        common::Text<12> status;
        model::SOLIDX(f.model(), status, c.pass);
        EXPECT_EQ(status.str(), "precipitated");
        const std::vector<std::string> out = f.take();
        EXPECT_EQ(has_line(out, kOutCompHeader), c.listing);
        EXPECT_EQ(out.back(), "0  ITERATIONS=   0:  SOLID CALCITE      PRECIPITATES");
    }
}

TEST(PhaseRule, DebugPrintShowsZeroComponentColumnsBeyondTheComponents) {
    Fixture f = carbonate_problem(1.0e-3, 1.0e-3);
    attach(f);
    f.model().debug_select = 4;
    f.model().comp_resid(1) = 2.5e-9;
    common::Text<12> status;
    model::SOLIDX(f.model(), status, 0);
    const std::vector<std::string> out = f.take();
    ASSERT_GE(out.size(), 6u);
    EXPECT_EQ(out[0], "0DEBUG PRINT IN SUBROUTINE SOLIDX");
    EXPECT_EQ(out[1], "0" " I " "  " "  IDX  " "  " "     X    " "  " "  IDY  " "  " "     C    " "  "
                      "    GK    " "  " "    Y     ");
    EXPECT_EQ(out[2], " " "  1" "  " "    150" "  " " 1.000E-03" "  " "    150" "  " " 1.000E-03" "  "
                      "   0.0000" "  " "  2.50E-09");
    EXPECT_EQ(out[4], " " "  3" "  " "      0" "  " " 0.000E+00" "  " "5015001" "  " " 3.020E+01" "  "
                      "   8.4800" "  " "  0.00E+00");
}

TEST(PhaseRule, EliminationErrors) {
    {  // a fixed species with no coefficient in any component
        Fixture f({{150, 0.1, -1.0}, {140, 0.1, -1.0}},
                  {{1, 150, "Ca+2", 0.1, {{150, 1.0}}},
                   {1, 140, "CO3-2", 0.1, {{140, 1.0}}},
                   {3, 7000001, "EMPTY", 0.0, {}}});
        model::SOLID(f.model());
        EXPECT_EQ(f.model().error_no, 11);
    }
    {  // no unknown component would remain
        Fixture f({{150, 0.1, -1.0}},
                  {{1, 150, "Ca+2", 0.1, {{150, 1.0}}},
                   {4, 7000002, "LIME", 0.0, {{150, 1.0}}}});
        model::SOLID(f.model());
        EXPECT_EQ(f.model().error_no, 12);
    }
}

// The pivot of a fixed species is moved into the last position first.
TEST(PhaseRule, PivotComponentIsMovedIntoPlace) {
    // Ca is the last component, but the fixed species (fixed CO3 activity) holds only CO3.
    Fixture f({{140, 0.1, -2.0}, {150, 0.2, -1.0}},
              {{1, 140, "CO3-2", 0.01, {{140, 1.0}}},
               {1, 150, "Ca+2", 0.1, {{150, 1.0}}},
               {2, 1501400, "CaCO3", 0.05, {{150, 1.0}, {140, 1.0}}, 0.0, 0.0, 3.0},
               {3, 140, "CO3-2", 0.0, {{140, 1.0}}, 0.0, 0.0, 2.0}});
    model::Model& m = f.model();
    model::SOLID(m);
    ASSERT_EQ(m.error_no, 0);
    EXPECT_EQ(m.comp_id(2), 140);  // CO3 now in the fixed position
    EXPECT_EQ(m.comp_id(1), 150);
    // CaCO3: log K 3 - 1 * 2 / 1; its column of CO3 kept as it was.
    EXPECT_NEAR(m.spec_logk(3), 1.0, 1e-12);
    EXPECT_EQ(m.stoich(3, 1), 1.0);
    common::Text<12> status;
    model::SOLIDX(m, status, 0);
    // Fixed species amount: 0.1 - (0.01 + 0.05); CO3 activity 10^-2.
    EXPECT_NEAR(m.spec_conc(4), 0.04, 1e-15);
    EXPECT_NEAR(m.comp_log_activity(2), -2.0, 1e-12);
    EXPECT_NEAR(m.spec_logk(3), 3.0, 1e-12);
    EXPECT_NEAR(m.comp_total(2), 0.1, 1e-15);
}

// Once the phase rule has changed the assemblage, a finite solid pivots on the component
// whose total makes the least of it instead of the highest one: fluorite CaF2 with
// T(F) = 2e-5 and T(Ca) = 1e-3 pivots on F (1e-5 of fluorite against 1e-3), and Ca keeps
// a balance of its own total, 1e-3 - 2e-5 / 2. H+ is never taken, however small its
// total; water neither.
TEST(PhaseRule, AfterAPhaseChangeAFiniteSolidPivotsOnTheComponentThatLimitsIt) {
    struct Case {
        const char* what;
        char phase_changed;
        std::vector<std::pair<int, double>> solid;
        int pivot;             // component ID moved to the last position
        double other_total;    // what the elimination leaves of the total of the other one
    };
    const Case cases[] = {
        {"before a phase change: the highest", 'n', {{150, 1.0}, {270, 2.0}}, 150, 2e-5 - 1e-3 * 2.0},
        {"after: the limiting one", 'y', {{150, 1.0}, {270, 2.0}}, 270, 1e-3 - 2e-5 / 2.0},
        {"H+ passed over", 'y', {{150, 1.0}, {270, 2.0}, {330, -1.0}}, 270, 1e-3 - 2e-5 / 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // F first, Ca after it, H+ last with a total far below the others.
        Fixture f({{270, 2e-5, -5.0}, {150, 1e-3, -3.0}, {330, 1e-12, -7.0}},
                  {{1, 270, "F-1", 2e-5, {{270, 1.0}}},
                   {1, 150, "Ca+2", 1e-3, {{150, 1.0}}},
                   {1, 330, "H+1", 1e-7, {{330, 1.0}}},
                   {4, 6027000, "Fluorite", 0.0, c.solid, 0.0, 0.0, 10.6}});
        model::Model& m = f.model();
        m.iter = 9;  // a later pass: the flag stands
        m.phase_changed = c.phase_changed;
        model::SOLID(m);
        ASSERT_EQ(m.error_no, 0);
        EXPECT_EQ(m.comp_id(3), c.pivot);
        const int other = c.pivot == 270 ? 150 : 270;
        EXPECT_NEAR(m.comp_total(model::IADX(m, other)), c.other_total, 1e-18);
    }
}

// Supersaturated solids enter together when they share no component, those held at a
// fixed activity aside: the hydroxides of Ca (SI 0.5, normalized 0.5 / 3) and Ba (SI 0.2)
// share only H+; at a fixed pH both enter in one pass, with H+ an unknown only the first.
// Calcite, sharing Ca with the first, waits in either case; so does a solid of H+ alone
// (SI 0.1), at the fixed pH a combination of the fixed species.
TEST(PhaseRule, SolidsOfComponentsOfTheirOwnEnterTogether) {
    struct Case {
        const char* what;
        bool fixed_ph;
        std::vector<const char*> entering;
    };
    const Case cases[] = {{"fixed pH", true, {"CaOH2", "BaOH2"}}, {"pH an unknown", false, {"CaOH2"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SpeciesRow> specs = {
            {1, 150, "Ca+2", 1e-3, {{150, 1.0}}},
            {1, 100, "Ba+2", 1e-3, {{100, 1.0}}},
            {1, 140, "CO3-2", 1e-8, {{140, 1.0}}},
            {1, 330, "H+1", 1e-7, {{330, 1.0}}},
            {5, 5015000, "Calcite", 0.0, {{150, 1.0}, {140, 1.0}}, 0.0, 0.0, 11.05},   // SI 0.05
            {5, 2015000, "CaOH2", 0.0, {{150, 1.0}, {330, -2.0}}, 0.0, 0.0, -10.5},   // SI 0.5
            {5, 2010000, "BaOH2", 0.0, {{100, 1.0}, {330, -2.0}}, 0.0, 0.0, -10.8}};  // SI 0.2
        if (c.fixed_ph) {
            specs.push_back({3, 330, "H+1", 0.0, {{330, 1.0}}, 0.0, 0.0, 7.0});
            specs.push_back({5, 3300001, "HSOLID", 0.0, {{330, 1.0}}, 0.0, 0.0, 7.1});
        }
        Fixture f({{150, 2e-3, -3.0}, {100, 2e-3, -3.0}, {140, 1e-6, -8.0}, {330, 0.0, -7.0}}, specs);
        attach(f);
        common::Text<12> status;
        const std::vector<std::string> out = eliminate_and_decide(f, status);
        EXPECT_EQ(status.str(), "precipitated");
        std::vector<std::string> entered;
        for (const std::string& r : out)
            if (r.find("PRECIPITATES") != std::string::npos) entered.push_back(r.substr(27, 12));
        ASSERT_EQ(entered.size(), c.entering.size());
        for (std::size_t k = 0; k < entered.size(); ++k) EXPECT_EQ(entered[k], common::Text<12>(c.entering[k]).str());
        EXPECT_EQ(f.model().n_type(4), static_cast<int>(c.entering.size()));
    }
}

// A fixed species whose usable coefficients stand in one table only: the other table, the
// quantity that would be divided by its zero pivot, is left alone, and everything is
// restored after the pass. CO3 (T 0.5) and Ca (T 0.75, the exchanged position), the
// fixed species holding both with log K 3; solution as the solver would leave it.
TEST(PhaseRule, FixedSpeciesWithCoefficientsInOneTableOnly) {
    struct Case {
        const char* what;
        bool mass_balance;  // coefficients in stoich, else in stoich_r4 only
        // after SOLID
        double total_co3, a_ca_r4, a_caco3_r4, logk_ca, logk_caco3;
        // after SOLIDX
        double amount, log_a_ca;
    };
    const Case cases[] = {
        // T(CO3) 0.5 - 0.75; log K untouched; amount 0.75 - (0.25 + 0.125); log a(Ca) kept
        {"mass balance only", true, -0.25, 0.0, 1.0, 0.0, 2.0, 0.375, -1.5},
        // log K 0 - 3 and 2 - 3; no amount; log a(Ca) = -(3 + 1 x -1) / 1
        {"mass action only", false, 0.5, -1.0, 0.0, -3.0, -1.0, 0.0, -2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f({{140, 0.5, -1.0}, {150, 0.75, -1.5}},
                  {{1, 140, "CO3-2", 0.125, {{140, 1.0}}},
                   {1, 150, "Ca+2", 0.25, {{150, 1.0}}},
                   {2, 1501400, "CaCO3 AQ", 0.125, {{150, 1.0}, {140, 1.0}}, 0.0, 0.0, 2.0},
                   {3, 7000001, "FIXED", 0.0, {{150, 1.0}, {140, 1.0}}, 0.0, 0.0, 3.0}});
        attach(f);
        model::Model& m = f.model();
        for (int j = 1; j <= 2; ++j) {
            if (c.mass_balance) m.stoich_r4(4, j) = 0.0f;
            else m.stoich(4, j) = 0.0;
        }
        model::SOLID(m);
        ASSERT_EQ(m.error_no, 0);
        EXPECT_EQ(m.comp_total(1), c.total_co3);
        EXPECT_EQ(m.stoich(2, 1), c.mass_balance ? -1.0 : 0.0);
        EXPECT_EQ(m.stoich(3, 1), c.mass_balance ? 0.0 : 1.0);
        EXPECT_EQ(m.stoich_r4(2, 1), static_cast<float>(c.a_ca_r4));
        EXPECT_EQ(m.stoich_r4(3, 1), static_cast<float>(c.a_caco3_r4));
        EXPECT_EQ(m.spec_logk(2), c.logk_ca);
        EXPECT_EQ(m.spec_logk(3), c.logk_caco3);

        common::Text<12> status;
        model::SOLIDX(m, status, 0);
        EXPECT_EQ(status.str(), "finished    ");
        EXPECT_EQ(m.spec_conc(4), c.amount);
        EXPECT_EQ(m.comp_log_activity(2), c.log_a_ca);
        // the tables as they were built
        EXPECT_EQ(m.comp_total(1), 0.5);
        EXPECT_EQ(m.comp_total(2), 0.75);
        EXPECT_EQ(m.spec_logk(2), 0.0);
        EXPECT_EQ(m.spec_logk(3), 2.0);
        EXPECT_EQ(m.stoich(2, 1), 0.0);
        EXPECT_EQ(m.stoich(3, 1), 1.0);
        EXPECT_EQ(m.stoich_r4(2, 1), 0.0f);
        EXPECT_EQ(m.stoich_r4(3, 1), 1.0f);
    }
}

// Twenty-one finite solids given with amounts, each fixing one of the components 2 .. 22
// (T 0.5 each). The last one meets a free ion of 1.0 (amount 0.5 - 1.0 + 0.125 < 0): it
// dissolves and its own initial 0.125 goes back to its total, as for the first twenty.
// Initial amounts left by an earlier problem play no part.
TEST(PhaseRule, EveryFiniteSolidGivenWithAnAmountIsRecorded) {
    const int n_solids = 21;
    std::vector<Comp> comps;
    std::vector<SpeciesRow> specs;
    for (int j = 1; j <= n_solids + 1; ++j) {
        comps.push_back({100 + j, 0.5, -1.0});
        specs.push_back({1, 100 + j, "ION", j == n_solids + 1 ? 1.0 : 0.5, {{100 + j, 1.0}}});
    }
    for (int k = 1; k <= n_solids; ++k)
        specs.push_back({4, 6000000 + k, "SOLID", 0.125, {{100 + k + 1, 1.0}}});
    Fixture f(comps, specs);
    attach(f);
    model::Model& m = f.model();
    const int last = n_solids + 1 + n_solids;
    m.solid_init_amount(n_solids + 2) = 0.75;  // stale, at the first solid's place
    model::SOLID(m);
    ASSERT_EQ(m.error_no, 0);
    common::Text<12> status;
    model::SOLIDX(m, status, 0);
    EXPECT_EQ(status.str(), "dissolved   ");
    EXPECT_EQ(m.spec_conc(n_solids + 2), 0.125);  // 0.5 - 0.5 + 0.125
    EXPECT_EQ(m.spec_id(last), 6000000 + n_solids);
    EXPECT_EQ(m.spec_conc(last), -0.375);
    EXPECT_EQ(m.comp_total(n_solids + 1), 0.625);
    EXPECT_EQ(m.n_type(4), n_solids - 1);
    EXPECT_EQ(m.n_type(5), 1);
}

}  // namespace

// CO3 (unknown), Ca and Mg, with calcite and magnesite present and dolomite, their sum,
// supersaturated: log a(Ca) = -8 + 4 and log a(Mg) = -7.5 + 4 from the solids, dolomite's SI
// 16 - 4 - 3.5 - 8 = 0.5. Amounts: calcite 1e-3 - 0.2e-3, magnesite 1e-3 - 0.5e-3.
Fixture dolomite_problem() {
    Fixture f({{140, 3.0e-3, -4.0}, {150, 1.0e-3, -4.0}, {460, 1.0e-3, -3.5}},
              {{1, 140, "CO3-2", 1.0e-4, {{140, 1.0}}},
               {1, 150, "Ca+2", 0.2e-3, {{150, 1.0}}},
               {1, 460, "Mg+2", 0.5e-3, {{460, 1.0}}},
               {4, 5015000, "CALCITE", 0.0, {{150, 1.0}, {140, 1.0}}, 0.0, 0.0, 8.0},
               {4, 5046000, "MAGNESITE", 0.0, {{460, 1.0}, {140, 1.0}}, 0.0, 0.0, 7.5},
               {5, 5015001, "DOLOMITE", 0.0, {{150, 1.0}, {460, 1.0}, {140, 2.0}}, 0.0, 0.0, 16.0}});
    attach(f);
    return f;
}

// A supersaturated solid that is a combination of the solids present takes the place of
// the one of them that runs out first as it forms (the ratio amount / coefficient, here
// 0.5e-3 of magnesite against 0.8e-3 of calcite), in the same pass: the assemblage keeps
// to the phase rule.
TEST(PhaseRule, ASolidThatIsACombinationOfThosePresentTakesThePlaceOfOne) {
    Fixture f = dolomite_problem();
    model::Model& m = f.model();
    m.iter = 9;
    model::SOLID(m);
    ASSERT_EQ(m.error_no, 0);
    m.pass_tol = 0.0;  // solved exactly
    common::Text<12> status;
    model::SOLIDX(m, status, 0);
    EXPECT_EQ(status.str(), "precipitated");
    EXPECT_EQ(m.n_type(4), 2);
    EXPECT_EQ(m.n_type(5), 1);
    EXPECT_EQ(m.spec_id(4), 5015000);  // calcite stays
    EXPECT_EQ(m.spec_id(5), 5015001);  // dolomite is the last finite solid
    EXPECT_EQ(m.spec_id(6), 5046000);  // magnesite the first possible one
    EXPECT_EQ(g_modes, (std::vector<int>{14, 15}));
    const std::vector<std::string> out = f.take();
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], "0  ITERATIONS=   9:  SOLID MAGNESITE    DISSOLVES");
    EXPECT_EQ(out[3], "0  ITERATIONS=   9:  SOLID DOLOMITE     PRECIPITATES");
    model::SOLID(m);  // the new assemblage can be eliminated
    EXPECT_EQ(m.error_no, 0);
}

// Where no assemblage can hold a solid (it is a combination of fixed activities alone, or
// two finite solids given with the problem are one and the same), error 11 names the
// species concerned.
TEST(PhaseRule, NoAssemblageNamesTheSpecies) {
    {  // Ca and CO3 activities fixed, calcite supersaturated: 8 - 3 - 4 = 1
        Fixture f({{140, 1.0e-3, -4.0}, {150, 1.0e-3, -3.0}, {500, 1.0e-3, -3.0}},
                  {{1, 140, "CO3-2", 1.0e-4, {{140, 1.0}}},
                   {1, 150, "Ca+2", 1.0e-3, {{150, 1.0}}},
                   {1, 500, "Na+", 1.0e-3, {{500, 1.0}}},
                   {3, 150, "Ca+2", 0.0, {{150, 1.0}}, 0.0, 0.0, 3.0},
                   {3, 140, "CO3-2", 0.0, {{140, 1.0}}, 0.0, 0.0, 4.0},
                   {5, 5015000, "CALCITE", 0.0, {{150, 1.0}, {140, 1.0}}, 0.0, 0.0, 8.0}});
        attach(f);
        model::Model& m = f.model();
        common::Text<12> status;
        const std::vector<std::string> out = eliminate_and_decide(f, status);
        EXPECT_EQ(m.error_no, 11);
        ASSERT_GE(out.size(), 2u);
        EXPECT_EQ(out[0], "0  NO ASSEMBLAGE: CALCITE      IS A COMBINATION OF");
        EXPECT_EQ(out[1], "     Ca+2          CO3-2       ");
    }
    {  // calcite and aragonite given as finite solids
        Fixture f({{140, 1.0e-3, -4.0}, {150, 1.0e-3, -3.0}, {500, 1.0e-3, -3.0}},
                  {{1, 140, "CO3-2", 1.0e-4, {{140, 1.0}}},
                   {1, 150, "Ca+2", 1.0e-3, {{150, 1.0}}},
                   {1, 500, "Na+", 1.0e-3, {{500, 1.0}}},
                   {4, 5015000, "CALCITE", 1.0, {{150, 1.0}, {140, 1.0}}, 0.0, 0.0, 8.48},
                   {4, 5015002, "ARAGONITE", 1.0, {{150, 1.0}, {140, 1.0}}, 0.0, 0.0, 8.34}});
        attach(f);
        model::SOLID(f.model());
        EXPECT_EQ(f.model().error_no, 11);
        const std::vector<std::string> out = f.take();
        ASSERT_GE(out.size(), 2u);
        EXPECT_EQ(out[0], "0  NO ASSEMBLAGE: CALCITE      IS A COMBINATION OF");
        EXPECT_EQ(out[1], "     ARAGONITE   ");
    }
}

// The amount of a finite solid known less precisely than a relative 1e-4 from its balance
// (a pass converged to a relative 1e-4 of terms of 1e-3 leaves 1e-7 of noise on an amount
// of 1e-7), or negative within that precision, asks for the pass again, converged more
// tightly, before the phase rule decides; after such a pass it decides.
TEST(PhaseRule, AnImpreciseAmountAsksForATighterPass) {
    struct Case { const char* what; double free_ca; double pass_tol; char last_tight; const char* status; };
    const double t_ca = 1.0e-3;
    const Case cases[] = {
        {"small positive amount", t_ca - 1.0e-7, 1.0e-4, 'n', "refined     "},
        {"small negative amount", t_ca + 1.0e-7, 1.0e-4, 'n', "refined     "},
        {"after the tighter pass", t_ca + 1.0e-7, 1.0e-12, 'y', "dissolved   "},
        {"precise enough", t_ca - 1.0e-4, 1.0e-8, 'n', "finished    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f({{140, 1.0e-3, -4.0}, {150, t_ca, -3.0}},
                  {{1, 140, "CO3-2", 1.0e-3, {{140, 1.0}}},
                   {1, 150, "Ca+2", c.free_ca, {{150, 1.0}}},
                   {4, 5015000, "CALCITE", 0.0, {{150, 1.0}, {140, 1.0}}, 0.0, 0.0, 7.0}});
        attach(f);
        model::Model& m = f.model();
        model::SOLID(m);
        ASSERT_EQ(m.error_no, 0);
        m.pass_tol = c.pass_tol;
        m.last_tight = c.last_tight;
        m.tight = 'n';
        common::Text<12> status;
        model::SOLIDX(m, status, 1);
        EXPECT_EQ(status.str(), c.status);
        EXPECT_EQ(m.tight, c.status == std::string("refined     ") ? 'y' : 'n');
    }
}

// Phase changes that come back to an assemblage already reached in the problem go round
// in a circle: the report says so, and the problem ends with error 13. The same solid
// precipitates, dissolves and precipitates again (its saturation index held at 3).
TEST(PhaseRule, PhaseChangesThatGoRoundInACircleEndWithError13) {
    Fixture f({{140, 0.5, -1.0}, {150, 0.5, -1.0}},
              {{1, 140, "CO3-2", 0.5, {{140, 1.0}}},
               {1, 150, "Ca+2", 0.25, {{150, 1.0}}},
               {5, 6015001, "CASOLID", 0.0, {{150, 1.0}}, 0.0, 0.0, 4.0}});
    attach(f);
    model::Model& m = f.model();
    m.problem_no = 1;
    m.sweep_no = 1;
    common::Text<12> status;
    const char* const expected[] = {"precipitated", "dissolved   ", "precipitated"};
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        model::SOLID(m);
        ASSERT_EQ(m.error_no, 0);
        m.spec_conc(2) = pass == 1 ? 1.0 : 0.25;  // Ca+2 above its total once the solid is there
        m.comp_log_activity(2) = -1.0;
        m.pass_tol = 0.0;
        model::SOLIDX(m, status, pass);
        EXPECT_EQ(status.str(), expected[pass]);
        EXPECT_EQ(m.error_no, pass < 2 ? 0 : 13);
    }
    const std::vector<std::string> out = f.take();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "0  THE PHASE CHANGES GO ROUND IN A CIRCLE");
}
