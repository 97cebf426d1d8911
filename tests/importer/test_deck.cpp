// The peer's input decks: the general rules of the format, the elements of several valence
// states, SOLUTION_SPREAD, EQUILIBRIUM_PHASES, and what the model cannot express, named
// per block.
#include <cmath>

#include "importer_check.h"

namespace {

using importtest::DatabaseTest;

// Comments, ';' between lines, a line continued with '\', keywords and options in any
// letter case and with or without '-', tabs, a numbered range, units per block, and the
// format's defaults: 25 C, pH 7, mmol/kgw.
TEST_F(DatabaseTest, GeneralRulesOfTheFormat) {
    const corvane::Imported in = importtest::deck(
        "TITLE  rules # a comment\n"
        "solution 1-3 Three alike   # comment after the description\n"
        "\t-temp\t12.5\n"
        "    PH 7.6; Units mg/l\n"
        "    Ca   40.08 \\\n"
        "         mg/l\n"
        "# a line of comment only\n"
        "    Na\t22.9898  # sodium\n"
        "SOLUTION 4\n"
        "    Cl 1\n"
        "END\n");
    ASSERT_TRUE(in.ok()) << importtest::reasons(in);
    ASSERT_EQ(in.waters.size(), 2u);
    const corvane::Problem& a = in.waters[0].problem;
    EXPECT_EQ(a.title, "Solution 1-3: Three alike");
    EXPECT_DOUBLE_EQ(a.temperature, 12.5);
    EXPECT_DOUBLE_EQ(a.fixed.at(0).log_activity, -7.6);
    const double s = 1.0 - (40.08 + 22.9898) * 1e-6;
    EXPECT_NEAR(importtest::total(a, 150), 1.0e-3 / s, 1e-9);
    EXPECT_NEAR(importtest::total(a, 500), 1.0e-3 / s, 1e-9);
    const corvane::Problem& b = in.waters[1].problem;
    EXPECT_DOUBLE_EQ(b.temperature, 25.0);
    EXPECT_DOUBLE_EQ(b.fixed.at(0).log_activity, -7.0);
    EXPECT_EQ(b.title2, "pH 7 (none given)");
    EXPECT_DOUBLE_EQ(importtest::total(b, 180), 1.0e-3);  // mmol/kgw
    EXPECT_EQ(in.waters[1].source, "SOLUTION 4 at line 9");
}

// An element entered as a total: with a pe its principal state, the couples to its other
// states and the pe fixed (a deck without one has the peer's pe 4); a table without a pe
// gives its principal state alone; each said in the title.
TEST_F(DatabaseTest, ElementsOfSeveralStatesSplitByPe) {
    const corvane::Imported with_pe = importtest::deck("SOLUTION\n pH 7\n pe 4\n Fe 0.1\n N 1\n S 2\n");
    ASSERT_TRUE(with_pe.ok()) << importtest::reasons(with_pe);
    const corvane::Problem& p = with_pe.waters[0].problem;
    for (int couple : {2802810, 4914920, 4904910, 7307320}) EXPECT_TRUE(importtest::has_fixed(p, couple)) << couple;
    EXPECT_TRUE(importtest::has_fixed(p, 1));
    EXPECT_DOUBLE_EQ(importtest::total(p, 280), 1.0e-4);
    EXPECT_DOUBLE_EQ(importtest::total(p, 492), 1.0e-3);
    EXPECT_EQ(p.title2, "Fe, N, S split by pe 4.00");
    const corvane::Result r = corvane::solve(apitest::db(), p);
    ASSERT_TRUE(r.ok()) << r.error_message;
    // Mass is kept over the states: Fe(2) and Fe(3) hold the iron, the nitrogen is
    // nitrate, nitrite, ammonium and N2 (two N each).
    EXPECT_NEAR(r->find_component("Fe+2")->dissolved + r->find_component("Fe+3")->dissolved, 1.0e-4, 1e-8);
    const double n = r->find_component("NO3-1")->dissolved + r->find_component("NO2-1")->dissolved +
                     r->find_component("NH4+1")->dissolved;
    EXPECT_NEAR(n, 1.0e-3, 1e-7);

    // A block without a pe: the peer's own pe 4, said so.
    const corvane::Imported no_pe = importtest::deck("SOLUTION\n pH 7\n Fe 0.1\n");
    ASSERT_TRUE(no_pe.ok());
    EXPECT_TRUE(importtest::has_fixed(no_pe.waters[0].problem, 2802810));
    EXPECT_EQ(no_pe.waters[0].problem.title2, "pe 4 (none given); Fe split by pe 4.00");
    // A table without pe: the principal state alone; with --pe, split by it.
    const corvane::Imported table = importtest::table("pH,Fe (mg/L)\n7,1\n");
    ASSERT_TRUE(table.ok());
    EXPECT_EQ(table.waters[0].problem.fixed.size(), 1u);  // the pH only
    EXPECT_EQ(table.waters[0].problem.title2, "Fe as Fe(2) (no pe)");
    corvane::ImportOptions o;
    o.pe = 8.0;
    const corvane::Imported given = importtest::table("pH,Fe (mg/L)\n7,1\n", o);
    EXPECT_TRUE(importtest::has_fixed(given.waters[0].problem, 2802810));
    EXPECT_EQ(given.waters[0].problem.title2, "pe 8 (--pe); Fe split by pe 8.00");
}

// A valence state entered alone keeps its own species only, as the peer has none of a
// state not entered: with pe 4, nitrate stays nitrate (N2 from it is left out), while the
// total N at the same pe is mostly N2.
TEST_F(DatabaseTest, StatesEnteredAloneKeepTheirSpecies) {
    const corvane::Imported alone = importtest::deck("SOLUTION\n pH 7\n pe 4\n N(5) 1\n Na 1\n");
    ASSERT_TRUE(alone.ok()) << importtest::reasons(alone);
    EXPECT_TRUE(importtest::has_excluded(alone.waters[0].problem, 3304920));  // N2
    const corvane::Result r = corvane::solve(apitest::db(), alone.waters[0].problem);
    ASSERT_TRUE(r.ok()) << r.error_message;
    EXPECT_NEAR(r->find_species("NO3-1")->molality, 1.0e-3, 1e-6);
    const corvane::Imported total = importtest::deck("SOLUTION\n pH 7\n pe 4\n N 1\n Na 1\n");
    const corvane::Result t = corvane::solve(apitest::db(), total.waters[0].problem);
    ASSERT_TRUE(t.ok()) << t.error_message;
    EXPECT_LT(t->find_species("NO3-1")->molality, 1.0e-6);
}

// SOLUTION_SPREAD reads like a table: options first, the headings, a line of units and
// "as" forms, one solution per row; an empty cell leaves the element out, and so does a
// value below detection or without a number, said in the title line. Its solutions are
// the same problems as the SOLUTION blocks that say the same.
TEST_F(DatabaseTest, SolutionSpreadReadsLikeSolutionBlocks) {
    const corvane::Imported spread = importtest::deck(
        "SOLUTION_SPREAD\n"
        "  -units mg/l\n"
        "  -temp 15\n"
        "Number\tDescription\tpH\tCa\tCl\tAlkalinity\tN(5)\tC(4)\tFe\n"
        "\t\t\t\t\tas HCO3\tas NO3\t\t\n"
        "5\tWell A\t7.2\t40.08\t35\t122\t6.2\t\t<0.01\n"
        "6\tWell B\t7.0 charge\t20\t30\t\tn.a.\t61\t0.5\n");
    const corvane::Imported blocks = importtest::deck(
        "SOLUTION 5 Well A\n units mg/l\n temp 15\n pH 7.2\n Ca 40.08\n Cl 35\n Alkalinity 122 as HCO3\n N(5) 6.2 as NO3\n"
        "SOLUTION 6 Well B\n units mg/l\n temp 15\n pH 7.0 charge\n Ca 20\n Cl 30\n C(4) 61\n Fe 0.5\n");
    ASSERT_TRUE(spread.ok()) << importtest::reasons(spread);
    ASSERT_TRUE(blocks.ok()) << importtest::reasons(blocks);
    ASSERT_EQ(spread.waters.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        const corvane::Problem& s = spread.waters[k].problem;
        const corvane::Problem& b = blocks.waters[k].problem;
        EXPECT_EQ(s.title, b.title);
        // The same problem file but for the second title line, which names the source and
        // what was left out.
        const std::vector<std::string> from_spread = apitest::lines_of(corvane::problem_file_text(apitest::db(), s));
        const std::vector<std::string> from_blocks = apitest::lines_of(corvane::problem_file_text(apitest::db(), b));
        EXPECT_EQ(std::vector<std::string>(from_spread.begin() + 2, from_spread.end()),
                  std::vector<std::string>(from_blocks.begin() + 2, from_blocks.end()));
    }
    EXPECT_EQ(spread.waters[0].problem.title, "Solution 5: Well A");
    EXPECT_EQ(spread.waters[0].problem.title2, "below detection: Fe");
    EXPECT_EQ(spread.waters[1].problem.title2, "no value: N(5); pH from the charge balance; pe 4 (none given); Fe split ...");
    EXPECT_TRUE(spread.waters[1].problem.ph_from_charge_balance);
    EXPECT_TRUE(std::isnan(importtest::total(spread.waters[1].problem, 492)));
}

// EQUILIBRIUM_PHASES: a mineral with an amount is present, one with amount 0 may form, a
// gas is held at its pressure; the water reacts with its protons and carbon kept, so the
// pH follows (pure water with calcite and CO2(g) at 10^-3.5 atm: pH 8.28 at 25 C by the
// peer); a phase of a later simulation reacts the solution USE names as a water of its own.
// A phase may be named as the source compilation names it, which the database shortens.
TEST_F(DatabaseTest, EquilibriumPhasesJoinTheirSolution) {
    const corvane::Imported in = importtest::deck(
        "SOLUTION 1 pure water\nEQUILIBRIUM_PHASES 1\n Calcite 0 10\n Gypsum 0 0\n CO2(g) -3.5 10\n Rhodochrosite 0 0\nEND\n"
        "USE solution 1\nEQUILIBRIUM_PHASES 2\n Calcite 0.0 1.0\nEND\n");
    ASSERT_TRUE(in.ok()) << importtest::reasons(in);
    ASSERT_EQ(in.waters.size(), 2u);
    const corvane::Problem& p = in.waters[0].problem;
    ASSERT_EQ(p.finite_solids.size(), 1u);
    EXPECT_DOUBLE_EQ(p.finite_solids[0].amount, 10.0);
    ASSERT_EQ(p.possible_solids.size(), 2u);
    EXPECT_EQ(p.possible_solids[1].name, "Rhodochrosit");  // the database's name of the source's Rhodochrosite
    ASSERT_EQ(p.gases.size(), 1u);
    EXPECT_NEAR(p.gases[0].pressure, std::pow(10.0, -3.5), 1e-12);
    EXPECT_TRUE(p.fixed.empty());  // the pH is no longer fixed
    const corvane::Result r = corvane::solve(apitest::db(), p);
    ASSERT_TRUE(r.ok()) << r.error_message;
    EXPECT_NEAR(r->pH, 8.279, 0.01);
    EXPECT_EQ(in.waters[1].problem.title, "Solution 1: pure water, reacted");
    EXPECT_DOUBLE_EQ(in.waters[1].problem.finite_solids.at(0).amount, 1.0);
    EXPECT_TRUE(in.waters[1].problem.gases.empty());
}

// O2(g) among the phases sets the pe (pe + pH = (log P + 83.1843) / 4 from the formation
// constant of O2(g), 10^-83.1843, with water at activity 1), and the iron given as a total
// is split and oxidized; a phase whose reaction holds electrons otherwise is refused, as
// the peer keeps the water's electrons.
TEST_F(DatabaseTest, OxygenSetsThePeOtherRedoxPhasesAreRefused) {
    const corvane::Imported in = importtest::deck(
        "SOLUTION 1\n pH 7\n Na 1\n Cl 1\n Fe 0.01\nEQUILIBRIUM_PHASES 1\n O2(g) -0.7\n Calcite 0 0\nEND\n"
        "SOLUTION 2\n pH 7\n pe 4\n Na 1\n Cl 1\n S(6) 1\nEQUILIBRIUM_PHASES 2\n Pyrite 0 1\n N2(g) -0.1\nEND\n");
    ASSERT_EQ(in.waters.size(), 2u) << importtest::reasons(in);
    const corvane::Problem& p = in.waters[0].problem;
    EXPECT_TRUE(importtest::has_fixed(p, 2802810));
    EXPECT_FALSE(importtest::has_fixed(p, 1));
    const corvane::Result r = corvane::solve(apitest::db(), p);
    ASSERT_TRUE(r.ok()) << r.error_message;
    EXPECT_NEAR(r->pe + r->pH, (-0.7 + 83.1843) / 4.0, 0.002);
    EXPECT_GT(r->find_component("Fe+3")->dissolved, 0.99e-5);
    const std::string all = importtest::reasons(in);
    EXPECT_NE(all.find("line 17: the mineral Pyrite changes oxidation states"), std::string::npos) << all;
    EXPECT_NE(all.find("line 18: the gas N2(g) changes oxidation states"), std::string::npos) << all;
    EXPECT_TRUE(in.waters[1].problem.finite_solids.empty());  // imported without its phases
    // The same on the pe line of the solution itself.
    const corvane::Imported own = importtest::deck("SOLUTION 1\n pH 7\n pe 12 O2(g) -0.7\n Na 1\n Cl 1\n Fe 0.01\n");
    ASSERT_TRUE(own.ok()) << importtest::reasons(own);
    const corvane::Result o = corvane::solve(apitest::db(), own.waters[0].problem);
    ASSERT_TRUE(o.ok()) << o.error_message;
    EXPECT_NEAR(o->pe, (-0.7 + 83.1843) / 4.0 - 7.0, 0.002);
    EXPECT_NE(importtest::reasons(importtest::deck("SOLUTION 1\n pe 4 Pyrite\n Na 1\n"))
                  .find("the pe adjusted to Pyrite cannot be expressed (only to O2(g) or H2(g))"),
              std::string::npos);
}

// The peer's classic sea water: units ppm, density, "pe" after an element (distributed by
// the pe, as without it), "gfw", and the data blocks of its own simulation that change the
// thermodynamics refuse it, though they follow it.
TEST_F(DatabaseTest, DataBlocksOfTheSameSimulationCountForItsSolutions) {
    const std::string sea =
        "SOLUTION 1 SEAWATER\n units ppm\n pH 8.22\n pe 8.451\n density 1.023\n temp 25.0\n"
        " Ca 412.3\n Mg 1291.8\n Na 10768.0\n K 399.1\n Mn 0.0002 pe\n Si 4.28\n Cl 19353.0\n"
        " Alkalinity 141.682 as HCO3\n S(6) 2712.0\n N(5) 0.29 gfw 62.0\n N(-3) 0.03 as NH4\n";
    const corvane::Imported alone = importtest::deck(sea + "END\n");
    ASSERT_TRUE(alone.ok()) << importtest::reasons(alone);
    EXPECT_EQ(alone.waters[0].problem.title2, "Mn split by pe 8.45");
    // ppm is per kilogram of solution (the density does not enter): Ca 412.3 mg over 40.08
    // g/mol, in the water that the dissolved mass leaves, each analyte weighed as its
    // component: Si as SiO2 to H4SiO4, alkalinity as HCO3 to half its equivalents of CO3-2,
    // S(6) as SO4, N(5) with its gfw to NO3-, N(-3) as NH4.
    const double dissolved = 412.3 + 1291.8 + 10768.0 + 399.1 + 0.0002 + 4.28 / 60.0843 * 96.1163 + 19353.0 +
                             141.682 / 61.0191 / 2.0 * 60.0111 + 2712.0 / 96.0616 * 96.064 + 0.29 / 62.0 * 62.0067 + 0.03;
    EXPECT_NEAR(importtest::total(alone.waters[0].problem, 150) / (412.3 / 40.08e3 / (1.0 - dissolved * 1e-6)), 1.0, 2e-7);
    const corvane::Imported changed = importtest::deck(sea + "SOLUTION_MASTER_SPECIES\n U U+4 0.0 238.029 238.029\nEND\n");
    EXPECT_TRUE(changed.waters.empty());
    EXPECT_NE(importtest::reasons(changed).find("the thermodynamic data were changed by SOLUTION_MASTER_SPECIES at line 18"),
              std::string::npos) << importtest::reasons(changed);
}

// A water whose pH the charge balance sets comes to a balanced charge in corvane, also one
// on which corvane's own charge balance does not converge (written then at the pH that
// balances it, found with the pH fixed, and said so).
TEST_F(DatabaseTest, ChargeBalancedWatersComeBalanced) {
    const corvane::Imported in = importtest::deck(
        "SOLUTION 157 hard\n temp 8.0\n pH 6.79 charge\n pe 0.82\n Cl 7.053\n Br 0.001161\n Si 0.4977\n"
        " Li 0.00569\n Na 10.67\n As 0.0009626\n U 1.609e-05\n Al 0.03326\n B 0.04661\n P 0.03921\n Sr 0.03435\n"
        " Mn 0.03508\n K 0.1695\n C(4) 3.681\nEND\n");
    ASSERT_TRUE(in.ok()) << importtest::reasons(in);
    const apitest::Run run = apitest::run_corvane(importtest::problem_file(in));
    ASSERT_EQ(run.status, 0) << run.report;
    const apitest::Table t = apitest::parse_table(run.table);
    ASSERT_EQ(t.figures.count({1, 1}), 1u) << run.table;
    EXPECT_NEAR(t.figures.at({1, 1}).at("charge_imbalance"), 0.0, 1e-3);
}

// A gas an element is adjusted to holds the element's total: C(4) at log P(CO2) -3.5 and
// pH 7 gives log a(CO2) = log K - 3.5 = -1.468 - 3.5 = -4.968 at 25 C (the peer's log K).
TEST_F(DatabaseTest, ElementAdjustedToAGas) {
    const corvane::Imported in = importtest::deck("SOLUTION\n pH 7\n Na 1\n Cl 1\n C(4) 1 CO2(g) -3.5\n");
    ASSERT_TRUE(in.ok()) << importtest::reasons(in);
    const corvane::Result r = corvane::solve(apitest::db(), in.waters[0].problem);
    ASSERT_TRUE(r.ok()) << r.error_message;
    EXPECT_NEAR(r->find_species("H2CO3")->log_activity, -4.968, 0.005);
}

// What the model cannot express is named with its block or line; the solutions that hold
// nothing of it are imported all the same.
TEST_F(DatabaseTest, WhatCannotBeExpressedIsNamedPerBlock) {
    const corvane::Imported in = importtest::deck(
        "SOLUTION 1\n pH 7\n Ca 1\n Cl 2\n"
        "SOLUTION 2\n pH 7\n Na 1\n Cl 1 charge\n"
        "SOLUTION 3\n pH 7 Calcite\n Ca 1\n"
        "SOLUTION 4\n pH 7\n pe 4\n redox O(0)/O(-2)\n Fe 1\n"
        "SOLUTION 5\n pH 7\n Ca 1 Calcite 0\n"
        "SOLUTION 6\n pH 7\n Xy 1\n Mn(7) 1\n -frobnicate 2\n"
        "REACTION 1\n NaCl 1\n 1 mmol\n"
        "MIX 1\n 1 0.5\n 2 0.5\n"
        "KINETICS 1\n"
        "SURFACE 1\n Hfo_wOH 2e-4 600 88\n"
        "EXCHANGE 1\n X 0.01\n"
        "GAS_PHASE 1\n"
        "EQUILIBRIUM_PHASES 1\n Calcite 0 10\n"
        "END\n"
        "TRANSPORT\n -cells 5\n"
        "END\n"
        "SOLUTION 7\n pH 7\n Na 1\n"
        "EQUILIBRIUM_PHASES 7\n Calcite 0.5 10\n Dolomite 0 10 dissolve_only\n Halite 0 NaCl 10\n Unobtainium 0 1\n"
        "END\n");
    ASSERT_EQ(in.waters.size(), 2u) << importtest::reasons(in);
    EXPECT_EQ(in.waters[0].problem.title, "Solution 1");
    EXPECT_EQ(in.waters[1].problem.title, "Solution 7");
    const std::string all = importtest::reasons(in);
    for (const char* message : {
             "SOLUTION 2 at line 5: line 8: the charge balance on Cl cannot be expressed",
             "SOLUTION 3 at line 9: line 10: the pH adjusted to the phase Calcite cannot be expressed",
             "SOLUTION 4 at line 12: line 16: Fe distributed by the redox couple O(0)/O(-2) cannot be expressed",
             "SOLUTION 5 at line 17: line 19: Ca adjusted to the saturation of the mineral Calcite cannot be expressed",
             "line 22: Xy names no element or ion corvane knows",
             "line 23: Mn(7) has no component of its own",
             "line 24: the option -frobnicate is not known",
             "REACTION 1 at line 25: REACTION adds reactants step by step (a reaction path), which corvane cannot express",
             "MIX 1 at line 28: MIX mixes solutions",
             "KINETICS 1 at line 31: KINETICS reacts by rates",
             "SURFACE 1 at line 32: SURFACE defines a surface for complexation",
             "EXCHANGE 1 at line 34: EXCHANGE defines an ion exchanger",
             "GAS_PHASE 1 at line 36: GAS_PHASE defines a gas phase",
             "EQUILIBRIUM_PHASES 1 at line 37: EQUILIBRIUM_PHASES reacts together with REACTION at line 25",
             "TRANSPORT at line 40: TRANSPORT moves the solutions through a column of cells",
             "line 47: the mineral Calcite at a saturation index of 0.5 cannot be expressed",
             "line 48: the phase Dolomite that may only dissolve cannot be expressed",
             "line 49: the phase Halite reacting as NaCl (an alternative reaction) cannot be expressed",
             "line 50: Unobtainium is no mineral or gas of corvane's database",
         })
        EXPECT_NE(all.find(message), std::string::npos) << message << "\n" << all;
    // Solution 7 is imported without its phases, which are refused with their block.
    EXPECT_TRUE(in.waters[1].problem.finite_solids.empty());
}

// Blocks that change the thermodynamic data refuse the solutions after them; phases the
// deck defines itself are refused where they are used; INCLUDE$ refuses the deck.
TEST_F(DatabaseTest, ChangedThermodynamicsAndIncludedFiles) {
    const corvane::Imported in = importtest::deck(
        "SOLUTION 1\n Na 1\nEND\nPHASES\nMyPhase\n Na+ = Na+\n log_k 0\nSOLUTION_SPECIES\n Na+ + Cl- = NaCl\n log_k 0.5\n"
        "SOLUTION 2\n Na 1\nEQUILIBRIUM_PHASES 2\n MyPhase 0 1\nEND\n");
    ASSERT_EQ(in.waters.size(), 1u);
    const std::string all = importtest::reasons(in);
    EXPECT_NE(all.find("SOLUTION_SPECIES changes the thermodynamic data"), std::string::npos) << all;
    EXPECT_NE(all.find("SOLUTION 2 at line 11: the thermodynamic data were changed by SOLUTION_SPECIES at line 8"),
              std::string::npos) << all;
    EXPECT_NE(all.find("the phase MyPhase is defined by the deck's PHASES at line 4"), std::string::npos) << all;
    const corvane::Imported included = importtest::deck("INCLUDE$ other.pqi\nSOLUTION 1\n Na 1\n");
    EXPECT_TRUE(included.waters.empty());
    EXPECT_NE(importtest::reasons(included).find("line 1: INCLUDE$ other.pqi: included files are not read"),
              std::string::npos);
}

}  // namespace
