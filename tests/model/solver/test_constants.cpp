// Problem preparation: temperature correction, water properties, unit conversion, fixed
// activities, activity of water and the charge balance of the input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "model/ops.h"
#include "fixture.h"

namespace {

using solver_test::blank_model;
using solver_test::set_species;

// One component with its species entry; the problem is allowed any imbalance.
std::unique_ptr<model::Model> one_component(int id, float z, float gfw, double total, const char* units) {
    auto m = blank_model();
    m->n_comp = 1;
    m->comp_id.set(1, id);
    m->comp_total(1) = total;
    m->n_type(1) = 1;
    set_species(*m, 1, id, "COMP", 0.0, z);
    m->spec_gfw(1) = static_cast<float>(gfw);
    m->conc_units.assign(units);
    m->temp_c = 25.0;
    m->imbal_flag = 1;
    return m;
}

// The dielectric constant and density follow from the stored coefficients:
// dl_coef = sqrt(8 eps 8.876e-9 R T), B = 50.29 sqrt(rho) / sqrt(eps T).
double eps_of(const model::Model& m) {
    return m.dl_coef * m.dl_coef / (8.0 * 8.876e-9 * 8.314 * m.temp_k);
}
double rho_of(const model::Model& m) {
    const double r = m.dh_b * std::sqrt(eps_of(m) * m.temp_k) / 50.29;
    return r * r;
}

TEST(Prep, WaterPropertiesAt25C) {
    auto m = one_component(150, 0.0f, 40.0f, 0.0, "MOL  ");
    model::PREP(*m);
    EXPECT_NEAR(m->temp_k, 298.16, 1e-12);
    EXPECT_NEAR(rho_of(*m), 0.99684, 5e-6);
    EXPECT_NEAR(eps_of(*m), 78.285, 5e-4);
    EXPECT_NEAR(m->dh_a, 0.51084, 5e-6);
    EXPECT_NEAR(m->dh_b, 0.32865, 5e-6);
    EXPECT_NEAR(m->dl_coef, 0.117388, 5e-7);
}

TEST(Prep, DielectricConstantSwitchesFormulaAt100C) {
    struct Case { double t; double eps; double tol; };
    const Case cases[] = {
        {25.0, 78.28534375, 1e-8},  // first formula, exactly
        {99.99, 55.65, 0.01},       // first formula just below the switch
        {100.0, 55.33, 0.01},       // second formula at T = 373.16
    };
    for (const Case& c : cases) {
        auto m = one_component(150, 0.0f, 40.0f, 0.0, "MOL  ");
        m->temp_c = c.t;
        model::PREP(*m);
        EXPECT_NEAR(eps_of(*m), c.eps, c.tol) << "t = " << c.t;
    }
}

TEST(Prep, VanTHoffCorrectsEverySpeciesBeyondTheComponents) {
    auto m = one_component(150, 0.0f, 40.0f, 0.0, "MOL  ");
    m->temp_c = 35.0;
    m->spec_logk(1) = 1.0;
    m->spec_dh(1) = -5.0;  // a component as species is never corrected
    m->n_type(2) = 1;
    m->n_type(5) = 1;
    set_species(*m, 2, 1501400, "COMPLEX", 2.0, 0.0f);
    m->spec_dh(2) = -5.0;
    set_species(*m, 3, 5015000, "SOLID", 2.0, 0.0f);
    m->spec_dh(3) = 0.0;  // no enthalpy: reference value kept
    model::PREP(*m);
    // 2.0 + (-5.0) x 10 / (2.302585 x 0.00198719 x 308.16 x 298.16)
    EXPECT_NEAR(m->spec_logk(2), 1.8811, 5e-5);
    EXPECT_EQ(m->spec_logk(1), 1.0);
    EXPECT_EQ(m->spec_logk(3), 2.0);
}

TEST(Prep, VanTHoffLeavesConstantsAt25C) {
    auto m = one_component(150, 0.0f, 40.0f, 0.0, "MOL  ");
    m->n_type(2) = 1;
    set_species(*m, 2, 1501400, "COMPLEX", 2.0, 0.0f);
    m->spec_dh(2) = -12.0;
    model::PREP(*m);
    EXPECT_NEAR(m->spec_logk(2), 2.0, 1e-12);
}

// "(I7,1X,7(E10.3,1X))"
std::string analyt_line(int id, double a1, double a2) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "%7d %10.3E %10.3E %10.3E %10.3E %10.3E %10.3E %10.3E", id, a1, a2,
                  0.0, 0.0, 0.0, 0.0, 0.0);
    return buf;
}

// Database log K values are the expressions' values at 25 C, as the installation database
// writes them; the expressions then replace van 't Hoff at every temperature.
TEST(Prep, AnalyticExpressionsWinUpToTheSecondBlankId) {
    auto m = one_component(150, 0.0f, 40.0f, 0.0, "MOL  ");
    m->temp_c = 40.0;
    m->n_type(2) = 2;
    m->n_type(4) = 1;
    set_species(*m, 2, 1501400, "A", -1.0, 0.0f);
    m->spec_dh(2) = -5.0;
    set_species(*m, 3, 1501401, "B", 3.0, 0.0f);
    set_species(*m, 4, 5015000, "S", 1.0 + 0.01 * 298.16, 0.0f);
    m->io.analyt.assign(analyt_line(5015000, 1.0, 0.01) + "\n" + analyt_line(0, 0, 0) + "\n" +
                        analyt_line(9999999, 5.0, 0.0) + "\n" + analyt_line(1501400, -1.0, 0.0) + "\n" +
                        analyt_line(0, 0, 0) + "\n" + analyt_line(1501401, 7.0, 0.0) + "\n");
    model::PREP(*m);
    EXPECT_NEAR(m->spec_logk(4), 1.0 + 0.01 * 313.16, 1e-9);  // first section, a solid
    EXPECT_NEAR(m->spec_logk(2), -1.0, 1e-12);                // second section replaces van 't Hoff
    EXPECT_NEAR(m->spec_logk(3), 3.0, 1e-12);                 // after the second blank ID: not read
    common::AnalyticRecord first;
    ASSERT_EQ(m->io.analyt.next(first), common::RecordStatus::ok);  // rewound for the next problem
    EXPECT_EQ(first.id, 5015000);
}

// A problem's own log K of a species with an expression (a gas at a partial pressure, a
// user's constant) is kept as a shift of the expression at every temperature; a value
// within the rounding of the database's four decimals is no change.
TEST(Prep, AnalyticExpressionsKeepTheChangeAProblemMadeToTheConstant) {
    struct Case { double given; double t; double expected; };
    // Expression 1.0 + 0.01 T: 3.9816 at 25 C (T = 298.16), 4.6316 at 90 C.
    const Case cases[] = {
        {3.9816, 90.0, 4.6316},            // the database value: the expression alone
        {3.98164, 90.0, 4.6316},           // within the field's rounding: still no change
        {3.98155, 90.0, 4.6316},
        {3.9816 + 3.5, 90.0, 4.6316 + 3.5},  // a gas at 10^-3.5 atm keeps its pressure
        {3.9816 + 3.5, 25.0, 3.9816 + 3.5},
        {3.9816 - 0.5, 0.0, 1.0 + 0.01 * 273.16 - 0.5},  // a user's constant, lowered
        {3.9817, 90.0, 4.6317},            // beyond the rounding: a change
    };
    for (const Case& c : cases) {
        auto m = one_component(150, 0.0f, 40.0f, 0.0, "MOL  ");
        m->temp_c = c.t;
        m->n_type(3) = 1;
        set_species(*m, 2, 3301403, "GAS", c.given, 0.0f);
        m->spec_dh(2) = 4.0;
        m->io.analyt.assign(analyt_line(0, 0, 0) + "\n" + analyt_line(3301403, 1.0, 0.01) + "\n" +
                            analyt_line(0, 0, 0) + "\n");
        model::PREP(*m);
        EXPECT_NEAR(m->spec_logk(2), c.expected, 1e-9) << "given " << c.given << " at " << c.t;
    }
}

TEST(Prep, UnitCascade) {
    struct Case {
        const char* units; float z; float gfw; double total;
        double expected_total; double expected_ppm; const char* expected_units;
    };
    const Case cases[] = {
        // 2 meq/L of a divalent cation: 40.08 mg/L = 40.08 ppm = 1.0e-3 / (1 - 40.08e-6) mol/kg
        {"MEQ/L", 2.0f, 40.08f, 2.0, 1.0e-3 / (1.0 - 40.08e-6), 40.08, "MOL  "},
        // a neutral component is divided by 1: 60.08 mg/L
        {"MEQ/L", 0.0f, 60.08f, 1.0, 1.0e-3 / (1.0 - 60.08e-6), 60.08, "MOL  "},
        {"MG/L ", -1.0f, 35.453f, 35.453, 1.0e-3 / (1.0 - 35.453e-6), 35.453, "MOL  "},
        {"PPM  ", 1.0f, 22.99f, 22.99, 1.0e-3 / (1.0 - 22.99e-6), 22.99, "MOL  "},
        // without a formula weight the total stays as given
        {"PPM  ", 1.0f, 0.0f, 5.0, 5.0, 5.0, "MOL  "},
        // mol/kg: not converted, but the sum is still stored
        {"MOL  ", 1.0f, 22.99f, 1.5e-3, 1.5e-3, 1.5e-3, "MOL  "},
        {"MOLAL", 1.0f, 22.99f, 1.5e-3, 1.5e-3, 1.5e-3, "MOLAL"},
    };
    for (const Case& c : cases) {
        auto m = one_component(150, c.z, c.gfw, c.total, c.units);
        model::PREP(*m);
        EXPECT_NEAR(m->comp_total(1), c.expected_total, 1e-7 * c.expected_total) << c.units << c.z;
        EXPECT_NEAR(m->total_ppm, c.expected_ppm, 1e-5 * c.expected_ppm) << c.units << c.z;
        EXPECT_EQ(m->conc_units.view(), std::string_view(c.expected_units)) << c.units;
    }
}

TEST(Prep, ExcludedComponentsAreNotConvertedNorSummed) {
    auto m = one_component(150, 2.0f, 40.08f, 40.08, "MG/L ");
    m->n_comp = 2;
    m->comp_id.set(2, 811);  // a surface site
    m->comp_total(2) = 1.0e-4;
    m->n_type(1) = 2;
    set_species(*m, 2, 811, "ADS1TYP1", 0.0, 0.0f);
    m->spec_gfw(2) = 1.0f;
    model::PREP(*m);
    EXPECT_NEAR(m->total_ppm, 40.08, 1e-5);
    EXPECT_EQ(m->comp_total(2), 1.0e-4);
}

// H+ fixed at log K 7.5 (type 3), water fixed (type 3).
std::unique_ptr<model::Model> fixed_ph_problem(double h_guess, double na_total) {
    auto m = blank_model();
    m->temp_c = 25.0;
    m->imbal_flag = 1;
    m->conc_units.assign("MOL  ");
    m->n_comp = 3;
    m->comp_id.set(1, 500);
    m->comp_total(1) = na_total;
    m->comp_id.set(2, 330);
    m->comp_log_activity(2) = h_guess;
    m->comp_activity(2) = h_guess == 0.0 ? 0.0 : std::pow(10.0, h_guess);
    m->comp_id.set(3, 2);
    m->n_type(1) = 1;
    m->n_type(3) = 2;
    set_species(*m, 1, 500, "NA+", 0.0, 1.0f);
    set_species(*m, 2, 330, "H+", 7.5, 1.0f);
    set_species(*m, 3, 2, "H2O", 0.0, 0.0f);
    return m;
}

TEST(Prep, FixedComponentStartsAtItsFixedActivity) {
    auto m = fixed_ph_problem(0.0, 0.1);
    model::PREP(*m);
    EXPECT_NEAR(m->comp_log_activity(2), -7.5, 1e-12);
    EXPECT_NEAR(m->comp_activity(2), 3.16227766e-8, 1e-15);

    auto g = fixed_ph_problem(-6.0, 0.1);
    model::PREP(*g);
    EXPECT_EQ(g->comp_log_activity(2), -6.0);  // a given guess is kept
}

TEST(Prep, WaterActivityFromTheDissolvedAmount) {
    auto m = fixed_ph_problem(0.0, 0.1);
    model::PREP(*m);
    // M = 0.1 + 10^-7.5; activity 1 - 0.017 M
    EXPECT_NEAR(std::pow(10.0, -m->spec_logk(3)), 0.9983, 1e-8);

    auto c = fixed_ph_problem(0.0, 100.0);
    model::PREP(*c);
    // capped at 58.823: activity 1 - 0.999991 = 9.0e-6
    EXPECT_NEAR(c->spec_logk(3), 5.045757, 1e-5);
}

// Na+ 1.0e-3 against Cl- 0.5e-3: 33 percent.
std::unique_ptr<model::Model> imbalanced(int imbal_flag, fio::StringSink& out) {
    auto m = blank_model();
    m->temp_c = 25.0;
    m->conc_units.assign("MOL  ");
    m->imbal_flag = imbal_flag;
    m->n_comp = 2;
    m->comp_id.set(1, 500);
    m->comp_total(1) = 1.0e-3;
    m->comp_id.set(2, 180);
    m->comp_total(2) = 0.5e-3;
    m->n_type(1) = 2;
    set_species(*m, 1, 500, "NA+", 0.0, 1.0f);
    set_species(*m, 2, 180, "CL-", 0.0, -1.0f);
    m->io.output = &out;
    return m;
}

TEST(Prep, ChargeBalanceIsPrintedAndStopsTheProblemAbove30Percent) {
    fio::StringSink out;
    auto m = imbalanced(0, out);
    model::PREP(*m);
    ASSERT_EQ(out.records.size(), 4u);
    EXPECT_EQ(out.records[0], "");
    EXPECT_EQ(out.records[1], "0     Charge Balance: UNSPECIATED");
    EXPECT_EQ(out.records[2], "0       Sum of CATIONS=  1.000E-03 Sum of ANIONS =  5.000E-04");
    EXPECT_EQ(out.records[3],
              "0       PERCENT DIFFERENCE =  3.333E+01  (ANIONS - CATIONS)/(ANIONS + CATIONS)");
    EXPECT_NEAR(m->is_estimate, 7.5e-4, 1e-18);
    EXPECT_EQ(m->error_no, 8);

    fio::StringSink out1;
    auto allowed = imbalanced(1, out1);
    model::PREP(*allowed);
    EXPECT_EQ(allowed->error_no, 0);
    EXPECT_EQ(out1.records.size(), 4u);
}

// A water of ions in mol/kg, as the input check sees it.
struct Ion {
    int id;
    const char* name;
    float z;
    double total;
};

std::unique_ptr<model::Model> water_of(const std::vector<Ion>& ions, int imbal_flag, fio::StringSink& out) {
    auto m = blank_model();
    m->temp_c = 25.0;
    m->conc_units.assign("MOL  ");
    m->imbal_flag = imbal_flag;
    m->n_comp = static_cast<int>(ions.size());
    m->n_type(1) = m->n_comp;
    for (int j = 1; j <= m->n_comp; ++j) {
        const Ion& ion = ions[static_cast<std::size_t>(j - 1)];
        m->comp_id.set(j, ion.id);
        m->comp_total(j) = ion.total;
        set_species(*m, j, ion.id, ion.name, 0.0, ion.z);
    }
    m->io.output = &out;
    return m;
}

// Doubly charged ions count twice in the sums and four times in the ionic strength:
// cations = sum z t, anions = sum |z| t, I = 1/2 sum z^2 t, all worked by hand.
TEST(Prep, ChargeBalanceCountsTheChargeOfEachIon) {
    const auto ca = [](double t) { return Ion{150, "CA+2", 2.0f, t}; };
    const auto na = [](double t) { return Ion{500, "NA+", 1.0f, t}; };
    const auto cl = [](double t) { return Ion{180, "CL-", -1.0f, t}; };
    const auto so4 = [](double t) { return Ion{732, "SO4-2", -2.0f, t}; };
    struct Case {
        const char* what;
        std::vector<Ion> ions;
        int imbal_flag;
        const char* sums;
        const char* percent;
        double is_estimate;
        int error_no;
    };
    const Case cases[] = {
        // CaCl2 1 mmol/kg: 2 x 1e-3 against 2e-3, balanced; I = (4e-3 + 2e-3) / 2
        {"CaCl2", {ca(1.0e-3), cl(2.0e-3)}, 0,
         "0       Sum of CATIONS=  2.000E-03 Sum of ANIONS =  2.000E-03",
         "0       PERCENT DIFFERENCE =  0.000E+00  (ANIONS - CATIONS)/(ANIONS + CATIONS)", 3.0e-3, 0},
        // 2 x 1e-3 + 1e-3 = 3e-3 against 2 x 0.5e-3 + 1e-3 = 2e-3: 1/5, below the limit;
        // I = (4e-3 + 1e-3 + 2e-3 + 1e-3) / 2
        {"CaSO4 and NaCl, cations 20 % over",
         {ca(1.0e-3), na(1.0e-3), so4(0.5e-3), cl(1.0e-3)}, 0,
         "0       Sum of CATIONS=  3.000E-03 Sum of ANIONS =  2.000E-03",
         "0       PERCENT DIFFERENCE =  2.000E+01  (ANIONS - CATIONS)/(ANIONS + CATIONS)", 4.0e-3, 0},
        // 2 x 0.5e-3 + 0.5e-3 = 1.5e-3 against 2 x 1.5e-3 + 0.5e-3 = 3.5e-3: 2/5, above it;
        // I = (2e-3 + 0.5e-3 + 6e-3 + 0.5e-3) / 2
        {"CaSO4 and NaCl, anions 40 % over",
         {ca(0.5e-3), na(0.5e-3), so4(1.5e-3), cl(0.5e-3)}, 0,
         "0       Sum of CATIONS=  1.500E-03 Sum of ANIONS =  3.500E-03",
         "0       PERCENT DIFFERENCE =  4.000E+01  (ANIONS - CATIONS)/(ANIONS + CATIONS)", 4.5e-3, 8},
        {"the same, imbalance allowed",
         {ca(0.5e-3), na(0.5e-3), so4(1.5e-3), cl(0.5e-3)}, 1,
         "0       Sum of CATIONS=  1.500E-03 Sum of ANIONS =  3.500E-03",
         "0       PERCENT DIFFERENCE =  4.000E+01  (ANIONS - CATIONS)/(ANIONS + CATIONS)", 4.5e-3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fio::StringSink out;
        auto m = water_of(c.ions, c.imbal_flag, out);
        model::PREP(*m);
        ASSERT_EQ(out.records.size(), 4u);
        EXPECT_EQ(out.records[2], c.sums);
        EXPECT_EQ(out.records[3], c.percent);
        EXPECT_NEAR(m->is_estimate, c.is_estimate, 1e-15);
        EXPECT_EQ(m->error_no, c.error_no);
    }
}

}  // namespace
