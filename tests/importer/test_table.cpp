// Laboratory tables: cells below detection or without a number, separators and decimal
// commas, a line of units under the headings, the sample's name, and the errors, each
// naming its column (and row).
#include <cmath>

#include "importer_check.h"

namespace {

using importtest::DatabaseTest;

// "<5", "ND" and "bdl" are below detection; an empty cell, "n.a." and "-" have no value;
// 0 is nothing of it. Each leaves the analyte out of that sample only (a component
// without a total has no equilibrium), and its second title line says so.
TEST_F(DatabaseTest, CellsBelowDetectionOrWithoutValueLeaveTheAnalyteOut) {
    const corvane::Imported in = importtest::table(
        "Sample,pH,Ca (mg/L),Zn (ug/L),Cu (ug/L),Pb (ug/L),Ni (ug/L)\n"
        "A,7.0,40,<5,ND,n.a.,bdl\n"
        "B,7.5,20,,-,3,0.00\n");
    ASSERT_TRUE(in.ok()) << importtest::reasons(in);
    ASSERT_EQ(in.waters.size(), 2u);
    const corvane::Problem& a = in.waters[0].problem;
    const corvane::Problem& b = in.waters[1].problem;
    EXPECT_EQ(a.title, "A");
    for (int id : {950, 231, 600, 540}) EXPECT_TRUE(std::isnan(importtest::total(a, id))) << id;
    EXPECT_EQ(a.title2, "below detection: Zn, Cu, Ni; no value: Pb");
    EXPECT_TRUE(std::isnan(importtest::total(b, 950)));
    EXPECT_TRUE(std::isnan(importtest::total(b, 231)));
    EXPECT_GT(importtest::total(b, 600), 0.0);
    EXPECT_TRUE(std::isnan(importtest::total(b, 540)));
    EXPECT_EQ(b.title2, "no value: Zn, Cu; zero: Ni");
    for (const corvane::ImportedWater& w : in.waters) EXPECT_TRUE(corvane::solve(apitest::db(), w.problem).ok());
}

// Semicolons (or tabs) separate the fields, and then a comma may be the decimal sign; a
// quoted field keeps its separators; the first text column names the sample.
TEST_F(DatabaseTest, SeparatorsDecimalCommaQuotesAndNames) {
    const struct {
        const char* csv;
        const char* title;
    } cases[] = {
        {"Lab code;pH;Ca (mg/L)\nW 1;7,5;40,08\n", "W 1"},
        {"Lab code\tpH\tCa (mg/L)\nW 1\t7,5\t40,08\n", "W 1"},
        {"\xEF\xBB\xBFLab code,pH,Ca (mg/L)\r\n\"W 1, spring\",7.5,40.08\r\n", "W 1, spring"},
        {"pH,Ca (mg/L)\n7.5,40.08\n", "Sample of row 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.csv);
        const corvane::Imported in = importtest::table(c.csv);
        ASSERT_TRUE(in.ok()) << importtest::reasons(in);
        ASSERT_EQ(in.waters.size(), 1u);
        const corvane::Problem& p = in.waters[0].problem;
        EXPECT_EQ(p.title, c.title);
        EXPECT_NEAR(importtest::total(p, 150), 1.0e-3 / (1.0 - 40.08e-6), 1e-9);
        ASSERT_EQ(p.fixed.size(), 1u);
        EXPECT_DOUBLE_EQ(p.fixed[0].log_activity, -7.5);
    }
}

// Units and "as" forms on a line of their own under the headings, and one --units for
// the columns that name none; temperature, pe and Eh (mV, or V when the heading says so).
TEST_F(DatabaseTest, UnitLineOptionUnitsAndConditions) {
    corvane::ImportOptions o;
    o.units = "mmol/L";
    const corvane::Imported in = importtest::table(
        "Sample,Temp,pH,Eh,Ca,NO3,Mg\n"
        ",C,,mV,mg/L,mg/L as N,\n"
        "A,10,7,500,40.08,14.0067,1\n", o);
    ASSERT_TRUE(in.ok()) << importtest::reasons(in);
    const corvane::Problem& p = in.waters[0].problem;
    EXPECT_DOUBLE_EQ(p.temperature, 10.0);
    const double s = 1.0 - (40.08 + 62.0067 + 24.312) * 1e-6;  // the sample's dissolved mass, mg/kg
    EXPECT_NEAR(importtest::total(p, 150), 1.0e-3 / s, 1e-9);
    EXPECT_NEAR(importtest::total(p, 492), 1.0e-3 / s, 1e-9);
    EXPECT_NEAR(importtest::total(p, 460), 1.0e-3 / s, 1e-9);
    // Eh 500 mV at 10 C: pe = 0.5 x 5040.24 / 283.16 = 8.8999.
    bool pe_fixed = false;
    for (const corvane::FixedSpecies& f : p.fixed)
        if (f.ref.id == 1) {
            EXPECT_NEAR(f.log_activity, -0.5 * 5040.24 / 283.16, 1e-9);
            pe_fixed = true;
        }
    EXPECT_TRUE(pe_fixed);
    const corvane::Imported volts = importtest::table("pH,Eh (V),Ca (mg/L)\n7,0.5,40\n");
    ASSERT_TRUE(volts.ok()) << importtest::reasons(volts);
    EXPECT_NEAR(volts.waters[0].problem.fixed.back().log_activity, -0.5 * 5040.24 / 298.16, 1e-9);
}

// The pH from the charge balance with --charge-balance (the given pH as the guess, or
// none); without a pH and without that, the sample is refused. With alkalinity the pH
// cannot balance the charge (the alkalinity counts the charge the pH shifts), which is
// said; with the inorganic carbon as a total it can.
TEST_F(DatabaseTest, PhFixedOrFromTheChargeBalance) {
    const std::string csv = "Sample,pH,Na (mmol/L),Cl (mmol/L),DIC (mmol/L)\nA,7.9,2,1,1.2\nB,,2,1,1.2\n";
    const corvane::Imported fixed = importtest::table(csv);
    ASSERT_EQ(fixed.waters.size(), 1u);
    ASSERT_EQ(fixed.refused.size(), 1u);
    EXPECT_NE(importtest::reasons(fixed).find("row 3 (B): no pH"), std::string::npos) << importtest::reasons(fixed);
    corvane::ImportOptions o;
    o.charge_balance = true;
    const corvane::Imported balanced = importtest::table(csv, o);
    ASSERT_TRUE(balanced.ok()) << importtest::reasons(balanced);
    for (const corvane::ImportedWater& w : balanced.waters) {
        EXPECT_TRUE(w.problem.ph_from_charge_balance);
        const corvane::Result r = corvane::solve(apitest::db(), w.problem);
        ASSERT_TRUE(r.ok()) << r.error_message;
        EXPECT_NEAR(r->charge_imbalance, 0.0, 1e-3);
    }
    const corvane::Imported alkalinity = importtest::table("pH,Na (mmol/L),Cl (mmol/L),Alkalinity (meq/L)\n7,2,1,1\n", o);
    EXPECT_NE(importtest::reasons(alkalinity).find("the pH cannot balance the charge when alkalinity is given"),
              std::string::npos) << importtest::reasons(alkalinity);
}

// What makes the table unusable is an error of the whole table, naming the column; what
// is wrong with one value refuses its sample, naming the row and the column.
TEST_F(DatabaseTest, ErrorsNameTheColumnAndRow) {
    const struct {
        const char* csv;
        const char* message;
        bool whole_table;
    } cases[] = {
        {"Sample,pH,Calcim (mg/L)\nA,7,40\n",
         "column 3 \"Calcim (mg/L)\": Calcim names nothing corvane knows (closest: Calcium", true},
        {"Sample,pH,Calcim (mg/L)\nA,7,40\n", "The names known: Ag Al As", true},
        {"Sample,pH,Ca\nA,7,40\n", "column 3 \"Ca\": no unit", true},
        {"Sample,pH,SO4 (mg/L),S(6) (mg/L)\nA,7,40,10\n",
         "column 4 \"S(6) (mg/L)\" gives S(6) again (column 3 \"SO4 (mg/L)\")", true},
        {"Sample,pH,Fe (mg/L),Fe(2) (mg/L)\nA,7,1,1\n", "gives Fe(2) again", true},
        {"Sample,pH,NO3 (mg/L as P)\nA,7,1\n", "column 3 \"NO3 (mg/L as P)\": P holds no N", true},
        {"Sample,pH,Alkalinity (mg/L as NaCl)\nA,7,1\n", "alkalinity is weighed as a carbonate or bicarbonate", true},
        {"Sample,pH (mg/L),Ca (mg/L)\nA,7,1\n", "pH takes no unit of concentration", true},
        {"Sample,pH,Ca (mg/L)\nA,7,40\nB,7,-3\n",
         "row 3 (B): row 3, column \"Ca (mg/L)\": negative concentration -3 of Ca", false},
        {"Sample,pH,Ca (mg/L)\nA,x,40\n", "row 2, column \"pH\": \"x\" is not a number", false},
        {"Sample,pH,Ca (mg/L)\nA,15,40\n", "the pH 15 is outside 0 to 14", false},
        {"Sample,pH,Temp,Ca (mg/L)\nA,7,-20,40\n", "the temperature -20 C is outside 0 to 300 C", false},
        {"Sample,pH,Mn(7) (mg/L)\nA,7,1\n", "Mn(7) has no component of its own", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.csv);
        const corvane::Imported in = importtest::table(c.csv);
        EXPECT_FALSE(in.ok());
        EXPECT_EQ(!in.errors.empty(), c.whole_table);
        if (c.whole_table) {
            EXPECT_TRUE(in.waters.empty());
        }
        EXPECT_NE(importtest::reasons(in).find(c.message), std::string::npos) << importtest::reasons(in);
    }
}

// Columns left out on request, a second text column among them.
TEST_F(DatabaseTest, IgnoredColumns) {
    corvane::ImportOptions o;
    o.ignore = {"Date", "EC (uS/cm)"};
    const corvane::Imported in = importtest::table("Sample,Date,EC (uS/cm),pH,Ca (mg/L)\nA,2024-05-01,350,7,40\n", o);
    ASSERT_TRUE(in.ok()) << importtest::reasons(in);
    EXPECT_EQ(in.waters[0].problem.title, "A");
    EXPECT_FALSE(importtest::table("Sample,Date,pH,Ca (mg/L)\nA,2024-05-01,7,40\n").ok());
}

// The solids and the report level of the options go into every problem.
TEST_F(DatabaseTest, SolidsAndReportLevel) {
    corvane::ImportOptions o;
    o.solids = {"Calcite", "Gypsum"};
    o.report = corvane::ReportLevel::abbreviated;
    const corvane::Imported in = importtest::table("pH,Ca (mg/L),Alkalinity (mg/L as CaCO3)\n8.3,100,250\n", o);
    ASSERT_TRUE(in.ok()) << importtest::reasons(in);
    const corvane::Problem& p = in.waters[0].problem;
    ASSERT_EQ(p.possible_solids.size(), 2u);
    EXPECT_EQ(p.report, corvane::ReportLevel::abbreviated);
    const corvane::Result r = corvane::solve(apitest::db(), p);
    ASSERT_TRUE(r.ok()) << r.error_message;
    EXPECT_NEAR(r->find_mineral("Calcite")->saturation_index, 0.0, 1e-3);  // supersaturated: it precipitates
    o.solids = {"Calcitte"};
    EXPECT_NE(importtest::reasons(importtest::table("pH,Ca (mg/L)\n7,40\n", o)).find("Calcitte is no mineral"),
              std::string::npos);
}

}  // namespace
