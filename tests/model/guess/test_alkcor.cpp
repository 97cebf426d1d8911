// Alkalinity correction: the carbonate total from the given alkalinity, the carbonate
// excess and the non-carbonate species of ALK.DBS, checked against hand calculations.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/ops.h"

namespace {

// Components H+ and CO3-2; dissolved species H+, CO3-2, HCO3-, H2CO3, OH-, NaCO3-.
struct AlkCase : ::testing::Test {
    std::unique_ptr<model::Model> m = std::make_unique<model::Model>();
    fio::StringSink report;

    void SetUp() override {
        m->io.output = &report;
        m->tiny = 1e-300;
        m->carb_flag = 1;
        m->n_comp = 2;
        m->comp_id.set(1, 330);
        m->comp_id.set(2, 140);
        m->comp_activity(1) = 1.6e-8;
        m->comp_activity(2) = 8.0e-6;
        m->n_type(1) = 2;
        m->n_type(2) = 4;
        //        i  ID       ALK  a(i,CO3)  c
        species(1, 330, 0.0f, 0.0f, 1.6e-8);
        species(2, 140, 0.0f, 1.0f, 1.0e-5);  // ALK set to 2 by the correction itself
        species(3, 3301400, 1.0f, 1.0f, 1.9e-3);
        species(4, 3301401, 0.0f, 1.0f, 6.0e-5);
        species(5, 3300020, 0.0f, 0.0f, 7.0e-7);
        species(6, 5001400, 2.0f, 1.0f, 2.0e-6);
        m->spec_log_gamma(5) = -0.032;
        m->comp_total(2) = 1.0e-3;  // alkalinity 2.0e-3 eq/kg given as CO3-2
        m->iter = 0;
    }
    void species(int i, int id, float alk, float a_co3, double c) {
        m->spec_id.set(i, id);
        m->spec_alk(i) = alk;
        m->stoich_r4(i, 2) = a_co3;
        m->stoich(i, 2) = a_co3;
        m->spec_conc(i) = c;
    }
};

// ALK.DBS: OH- (+1), H+ (-1), and a species the problem lacks.
const char* kAlk = "3300020  1.00\n    330 -1.00\n7770001  1.00\n      0\n";

TEST_F(AlkCase, CarbonateTotalFromAlkalinityWithNonCarbonateSpecies) {
    m->io.alk.assign(kAlk);
    model::ALKCOR(*m);
    // S = (2-1) 1.0e-5 (CO3-2) + (1-1) 1.9e-3 (HCO3-) + (2-1) 2.0e-6 (NaCO3-) = 1.2e-5
    // non-carbonate = 1.0 x 7.0e-7 - 1.0 x 1.6e-8 = 6.84e-7
    // total = 2.0e-3 - 1.2e-5 - 6.84e-7 + 6.0e-5 (H2CO3) = 2.047316e-3
    EXPECT_DOUBLE_EQ(m->alk_total, 2.0e-3);
    EXPECT_FLOAT_EQ(m->spec_alk(2), 2.0f);
    EXPECT_EQ(m->n_alk, 2);  // the absent species is skipped
    EXPECT_NEAR(m->noncarb_alk, 6.84e-7, 1e-18);
    EXPECT_NEAR(m->comp_total(2), 2.047316e-3, 1e-15);
    EXPECT_TRUE(report.records.empty());  // no debug print unless asked

    // A later iteration keeps the captured alkalinity and the list.
    m->iter = 1;
    m->spec_conc(4) = 8.0e-5;
    model::ALKCOR(*m);
    EXPECT_DOUBLE_EQ(m->alk_total, 2.0e-3);
    EXPECT_NEAR(m->comp_total(2), 2.0e-3 - 1.2e-5 - 6.84e-7 + 8.0e-5, 1e-15);
}

TEST_F(AlkCase, DebugPrintListsTheEntriesAndTheSums) {
    m->io.alk.assign(kAlk);
    m->debug_select = 2;
    model::ALKCOR(*m);
    ASSERT_EQ(report.records.size(), 4u);
    EXPECT_EQ(report.records[0], std::string("0") + "     " + "ALK ID " + " FACTOR" + "  " + "  IDX  " + "  " +
                                     "  IDY  " + "  " + "     C    " + "  " + "     X    " + "  " + "  GAMMA   " +
                                     "  " + "IALK ");
    // OH- is species 5; the component table has only 2 positions, so IDX and X show nothing.
    EXPECT_EQ(report.records[1], std::string("     3300020") + "   1.00" + "        0" + "  3300020" +
                                     "   7.000E-07" + "   0.000E+00" + "    -0.03200" + "    5");
    // H+ is species 1, and position 1 of the component table is H+ itself.
    EXPECT_EQ(report.records[2], std::string("         330") + "  -1.00" + "      330" + "      330" +
                                     "   1.600E-08" + "   1.600E-08" + "     0.00000" + "    1");
    EXPECT_EQ(report.records[3], "     NONCRB=  6.8400E-07 CO3ALK =  1.2000E-05");
}

TEST_F(AlkCase, WithoutListedSpeciesTheCarbonateTotalIsKept) {
    m->io.alk.assign("7770001  1.00\n      0\n");
    const double given = m->comp_total(2);
    model::ALKCOR(*m);
    EXPECT_EQ(m->n_alk, 0);
    EXPECT_EQ(m->noncarb_alk, 0.0);
    EXPECT_EQ(m->comp_total(2), given);
    EXPECT_DOUBLE_EQ(m->alk_total, 2.0 * given);
}

TEST_F(AlkCase, ListHoldsMoreThanThirtySpecies) {
    // Forty non-carbonate species of 1.0e-6 mol/kg with factor 1: all forty count.
    std::string alk;
    for (int k = 1; k <= 40; ++k) {
        const int i = 6 + k;
        species(i, 4000000 + k, 0.0f, 0.0f, 1.0e-6);
        alk += std::to_string(4000000 + k) + "  1.00\n";
    }
    m->n_type(2) = 44;
    m->io.alk.assign(alk + "      0\n");
    model::ALKCOR(*m);
    EXPECT_EQ(m->n_alk, 40);
    EXPECT_NEAR(m->noncarb_alk, 4.0e-5, 1e-17);
    EXPECT_NEAR(m->comp_total(2), 2.0e-3 - 1.2e-5 - 4.0e-5 + 6.0e-5, 1e-15);
}

TEST_F(AlkCase, FallbacksToTheAlkalinityItselfBeyondTheLargestConcentration) {
    m->io.alk.assign(kAlk);
    m->spec_conc(4) = 2.0e37;  // H2CO3
    model::ALKCOR(*m);
    EXPECT_DOUBLE_EQ(m->comp_total(2), 2.0e-3);
}

// Where the species other than carbonate carry more than the given alkalinity, the total
// says so: it is kept as it comes out, not replaced by the alkalinity (which made a state
// with far too much carbonate look closed).
TEST_F(AlkCase, ATotalBelowZeroIsKept) {
    m->io.alk.assign(kAlk);
    m->spec_conc(5) = 5.0e-3;  // OH-
    model::ALKCOR(*m);
    // 2.0e-3 - 1.2e-5 (S) - (5.0e-3 - 1.6e-8) (OH- less H+) + 6.0e-5 (H2CO3)
    EXPECT_NEAR(m->comp_total(2), -2.951984e-3, 1e-15);
}

// In a series, a later sweep keeps the alkalinity of the first (the total of CO3-2 it
// finds is the carbon the sweep before left), unless it sweeps that total itself.
TEST_F(AlkCase, LaterSweepsKeepTheAlkalinityUnlessTheySweepIt) {
    m->io.alk.assign(kAlk);
    model::ALKCOR(*m);
    struct Row {
        const char* what;
        int swept_id;
        const char* kind;
        double alkalinity;
    };
    const Row rows[] = {
        {"pH sweep", 330, "ACTIVITY  ", 2.0e-3},
        {"sweep of another total", 150, "TOTAL CONC", 2.0e-3},
        {"sweep of the CO3-2 total", 140, "TOTAL CONC", 2.0 * 1.5e-3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        m->sweep_no = 2;
        m->iter = 0;
        m->swept_id = r.swept_id;
        m->swept_kind.assign(r.kind);
        m->comp_total(2) = 1.5e-3;  // left by the sweep before, or the swept value
        model::ALKCOR(*m);
        EXPECT_DOUBLE_EQ(m->alk_total, r.alkalinity);
        m->alk_total = 2.0e-3;
    }
}

// With the pH from the charge balance the alkalinity fixes no pH: the problem is refused
// at its first iteration, before anything is captured.
TEST_F(AlkCase, WithThePhFromTheChargeBalanceTheProblemIsRefused) {
    m->io.alk.assign(kAlk);
    m->flag6 = 1;
    model::ALKCOR(*m);
    EXPECT_EQ(m->error_no, 14);
    EXPECT_DOUBLE_EQ(m->comp_total(2), 1.0e-3);
}

// Where a mole of the carbonate species carries about one equivalent, the total from the
// species settles by itself from iteration to iteration, and the Newton matrix is left as
// the mass balances make it; in acid water (mostly H2CO3) or with a total that is not
// positive the carbonate row takes the derivatives of the total.
TEST_F(AlkCase, TheCarbonateRowTakesTheDerivativesWhereTheTotalDoesNotSettle) {
    m->io.alk.assign(kAlk);
    struct Row {
        const char* what;
        double c_hco3, c_h2co3, c_oh;
        char coupled;
    };
    const Row rows[] = {
        // carried 2e-5 + 1.9e-3 + 4e-6 of 1.972e-3 carbon: 2.4 % left for the next iteration
        {"pH 8: HCO3- carries the alkalinity", 1.9e-3, 6.0e-5, 7.0e-7, 'n'},
        // carried 8.4e-5 of 1.972e-3: 96 % left
        {"acid: mostly H2CO3", 6.0e-5, 1.9e-3, 7.0e-7, 'y'},
        {"total not positive", 1.9e-3, 6.0e-5, 5.0e-3, 'y'},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        m->iter = 0;
        m->comp_total(2) = 1.0e-3;
        m->spec_conc(3) = r.c_hco3;
        m->spec_conc(4) = r.c_h2co3;
        m->spec_conc(5) = r.c_oh;
        model::ALKCOR(*m);
        EXPECT_EQ(m->alk_coupled, r.coupled);
    }
}

// The derivatives of the total by hand, with H+ (1) and CO3-2 (2) the unknowns: what each
// species adds to the carbonate balance through the total is its alkalinity less its
// carbonate, -1 for H+ (ALK.DBS), +1 for CO3-2 (2 - 1), 0 for HCO3-, -1 for H2CO3, +1 for
// OH- (ALK.DBS) and NaCO3- (2 - 1); each adds w a(i,k) c / X(k) to the row.
TEST_F(AlkCase, TheCarbonateRowHoldsTheDerivativesOfTheAlkalinity) {
    m->io.alk.assign(kAlk);
    const float a_h[] = {1.0f, 0.0f, 1.0f, 2.0f, -1.0f, 0.0f};  // H+ in species 1 .. 6
    for (int i = 1; i <= 6; ++i) {
        m->stoich_r4(i, 1) = a_h[i - 1];
        m->stoich(i, 1) = a_h[i - 1];
        m->spec_ncomp(i) = 0;
        for (int k = 1; k <= 2; ++k)
            if (m->stoich(i, k) != 0.0) m->spec_comp_list(i, ++m->spec_ncomp(i)) = static_cast<short>(k);
    }
    m->entry_count = 1;
    model::ALKCOR(*m);
    m->alk_coupled = 'y';
    model::alkalinity_row(*m, 2);
    // H+: (-1 x 1 x 1.6e-8 - 1 x 2 x 6.0e-5 + 1 x -1 x 7.0e-7) / 1.6e-8
    EXPECT_NEAR(m->jacobian(2, 1), -1.207160e-4 / 1.6e-8, 1e-9 * 7544.75);
    // CO3-2: (1 x 1.0e-5 - 1 x 6.0e-5 + 1 x 2.0e-6) / 8.0e-6
    EXPECT_NEAR(m->jacobian(2, 2), -6.0, 1e-12);
    EXPECT_EQ(m->jacobian(1, 1), 0.0);  // the other rows are left alone
    EXPECT_EQ(m->jacobian(1, 2), 0.0);
}

TEST_F(AlkCase, WithoutCarbonateComponentNothingChanges) {
    m->comp_id.set(2, 150);
    m->io.alk.assign(kAlk);
    model::ALKCOR(*m);
    EXPECT_DOUBLE_EQ(m->comp_total(2), 1.0e-3);
    EXPECT_EQ(m->n_alk, 0);
}

}  // namespace
