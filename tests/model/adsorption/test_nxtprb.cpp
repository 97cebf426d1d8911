// The next-sweep step of a series: end of the series, the swept activity or total, the
// unit conversion of swept totals and the sweep header of the report.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/clock.h"
#include "model/ops.h"

namespace {

using model::Model;

// Components H+ (330), Ca (150), electron (1), DOM (145); type-1 species with the same
// IDs, and a fixed-activity species 330 last (type 3).
struct Series {
    // The model is given the addresses of out and clock, so both have to stay in place for as long
    // as steps are run on it.
    std::unique_ptr<Model> m = std::make_unique<Model>();
    fio::StringSink out;
    // The single-digit hour, minute and second show how the banner pads them: 9:05:07 is expected
    // as " 9: 5: 7".
    common::FixedClock clock{common::DateTime{2026, 12, 22, 9, 5, 7, 42}};

    // Starting state is sweep 1 of 3 just finished. The iteration count of 17 is nonzero so that
    // its reset to 0 by a step can be seen.
    Series() {
        m->tiny = 1.0e-30;
        m->io.output = &out;
        m->io.clock = &clock;
        const int ids[] = {330, 150, 1, 145};
        m->n_comp = 4;
        for (int j = 1; j <= 4; ++j) {
            m->comp_id.set(j, ids[j - 1]);
            m->spec_id.set(j, ids[j - 1]);
        }
        m->spec_name(1).assign("H+");
        m->spec_name(2).assign("CA+2");
        m->spec_name(3).assign("E-");
        m->spec_name(4).assign("DOM");
        m->spec_gfw(2) = 40.08f;
        m->spec_charge(2) = 2.0f;
        m->spec_gfw(4) = 1000.0f;
        m->n_type(1) = 4;
        m->n_type(3) = 1;
        // Shares ID 330 with species 1, so a search that stopped at the first match would change
        // the wrong log K. Its log K carries the opposite sign of the log activity: 6.0 here
        // against -6.0 for the component.
        m->spec_id.set(5, 330);
        m->spec_name(5).assign("H+ FIXED");
        m->spec_logk(5) = 6.0;
        m->comp_log_activity(1) = -6.0;
        m->comp_activity(1) = 1.0e-6;
        m->comp_total(2) = 5.0e-4;
        m->iter = 17;
        m->sweep_no = 1;
        m->sweep_count = 3;
    }
    // The kind is a ten-character text, hence the padding blanks in the callers' "ACTIVITY  ".
    void step(int id, const char* kind) { model::NXTPRB(*m, id, common::Text<10>(kind)); }
};

TEST(Nxtprb, LastSweepOrNoSeriesEndsAtOnce) {
    struct Case { int sweep_no, sweep_count; };
    // A count of 0 is treated like a single problem. The last case stops at sweep 24 although 30
    // were asked for, so the series has an upper limit besides its own count.
    const Case cases[] = {{1, 1}, {1, 0}, {3, 3}, {24, 30}};
    for (const Case& c : cases) {
        Series s;
        s.m->sweep_no = c.sweep_no;
        s.m->sweep_count = c.sweep_count;
        s.step(330, "ACTIVITY  ");
        EXPECT_EQ(s.m->stop_flag, 'y') << c.sweep_count;
        EXPECT_EQ(s.m->sweep_no, c.sweep_no);
        EXPECT_EQ(s.m->iter, 17);
        EXPECT_TRUE(s.out.records.empty());
    }
}

TEST(Nxtprb, ActivitySeriesOnHydrogenIonWritesTheSweepHeader) {
    Series s;
    // Value 1 belongs to the sweep already done. The step moves to sweep 2 and reads value 2, so
    // 7.0 becomes log activity -7 and activity 1e-7.
    s.m->sweep_value(1) = 6.0;
    s.m->sweep_value(2) = 7.0;
    s.m->sweep_value(3) = 8.0;
    s.step(330, "ACTIVITY  ");
    EXPECT_EQ(s.m->stop_flag, 'n');
    EXPECT_EQ(s.m->sweep_no, 2);
    EXPECT_EQ(s.m->iter, 0);
    EXPECT_EQ(s.m->comp_log_activity(1), -7.0);
    EXPECT_NEAR(s.m->comp_activity(1), 1.0e-7, 1e-22);
    EXPECT_EQ(s.m->spec_logk(5), 7.0);  // the fixed species, the last with ID 330
    EXPECT_EQ(s.m->spec_logk(1), 0.0);
    // Stamping a separate sink with the same fixed clock yields the expected identifiers without
    // adding records to the report under test.
    fio::StringSink scratch;
    const common::StampIds ids = common::TSTAMP(scratch, s.clock);
    EXPECT_EQ(s.m->date_id, ids.date_id);
    EXPECT_EQ(s.m->time_id, ids.time_id);
    const std::string dash(79, '-'), bang(79, '!');
    const std::vector<std::string> want = {
        "1", "",
        " ________________________________________________________________________________",
        " ______________________________ PART 1 of OUTPUT FILE ___________________________",
        "   PC CORVANE v3.10   DATE OF CALCULATIONS: 22-DEC-26  TIME:  9: 5: 7",
        "",
        "", " " + dash,
        "", " " + bang,
        " *** This is the beginning of SWEEP NUMBER  2 in the series of  3 ***",
        " " + dash,
        " " + dash,
        "",
        " The input for this sweep is identical to the initial sweep except:",
        "   1)  The fixed pH is:    7.00",
        "   2)  The log activity guesses for all components are as computed at",
        "       the point of FIRST convergence in the previous problem.",
        "", " " + bang,
        "", " " + dash,
    };
    EXPECT_EQ(s.out.records, want);
}

TEST(Nxtprb, ActivityLineNamesTheSweptComponent) {
    struct Case { int id; const char* line; };
    const Case cases[] = {
        {1, "   1)  The fixed Eh is:   -3.25"},
        {150, "   1)  The fixed log activity of the component CA+2         is:   -3.25"},
    };
    for (const Case& c : cases) {
        Series s;
        s.m->sweep_value(2) = -3.25;
        s.step(c.id, "ACTIVITY  ");
        // Records 0 to 14 are the banner and the fixed sweep header, so 15 is the first line that
        // depends on the swept quantity. The size is asserted first because indexing past the end
        // would be undefined.
        ASSERT_GE(s.out.records.size(), 16u);
        EXPECT_EQ(s.out.records[15], c.line);
        const int j = model::IADX(*s.m, c.id);
        EXPECT_EQ(s.m->comp_log_activity(j), 3.25);
    }
}

TEST(Nxtprb, TotalSeriesConvertsTheProblemUnits) {
    // Ca2+, GFW 40.08: 2 meq/L = 40.08 mg/L = 1 mmol with the ppm factor of the updated sum
    // 100 - 20.04 + 40.08 = 120.04 ppm (the previous sweep, 1 meq/L, is 20.04 mg/L).
    const double ppm_factor = 1.0 / (1.0 - 120.04e-6);
    struct Case { const char* units; double previous, value, total, total_ppm; };
    const Case cases[] = {
        {"MOL/L", 1.0e-3, 2.0e-3, 2.0e-3, 100.0 + 1.0e-3},
        {"PPM  ", 20.04, 40.08, 1.0e-3 * ppm_factor, 120.04},
        {"MG/L ", 20.04, 40.08, 1.0e-3 * ppm_factor, 120.04},
        {"MEQ/L", 1.0, 2.0, 1.0e-3 * ppm_factor, 120.04},
    };
    for (const Case& c : cases) {
        Series s;
        // The conversion has to follow this copy. Going by the working units would treat all four
        // cases alike.
        s.m->conc_units_copy.assign(c.units);
        s.m->conc_units.assign("MOL  ");  // preparation has rewritten the working units
        s.m->total_ppm = 100.0;
        s.m->sweep_value(1) = c.previous;
        s.m->sweep_value(2) = c.value;
        s.step(150, "TOTAL CONC");
        EXPECT_NEAR(s.m->comp_total(2) / c.total, 1.0, 2e-7) << c.units;  // GFW is single precision
        EXPECT_NEAR(s.m->total_ppm, c.total_ppm, 1e-5) << c.units;
        EXPECT_EQ(s.m->comp_log_activity(1), -6.0);  // activities carry over
    }
}

TEST(Nxtprb, TotalLineAndLaterSweepsStepFromThePreviousValue) {
    Series s;
    s.m->conc_units_copy.assign("MG/L ");
    s.m->total_ppm = 60.12;  // 20.04 of calcium and 40.08 of other totals
    s.m->sweep_value(1) = 20.04;
    s.m->sweep_value(2) = 40.08;
    s.m->sweep_value(3) = 80.16;
    s.step(150, "TOTAL CONC");
    ASSERT_GE(s.out.records.size(), 16u);
    // The line shows the converted molar total, not the 40.08 mg/L given: 1e-3 / (1 - 80.16e-6)
    // rounds to 1.000E-03.
    EXPECT_EQ(s.out.records[15], "   1)  The total concentration of the component CA+2         is:   1.000E-03");
    s.step(150, "TOTAL CONC");
    EXPECT_EQ(s.m->sweep_no, 3);
    // The second step takes out value 2, not value 1: 80.16 - 40.08 + 80.16 = 120.24. Subtracting
    // the initial 20.04 again would give 140.28.
    EXPECT_NEAR(s.m->total_ppm, 120.24, 1e-9);
    EXPECT_NEAR(s.m->comp_total(2) / (2.0e-3 / (1.0 - 120.24e-6)), 1.0, 2e-7);
    s.step(150, "TOTAL CONC");
    EXPECT_EQ(s.m->stop_flag, 'y');
}

TEST(Nxtprb, LigandTotalIsTakenAsPreparationTakesIt) {
    Series s;
    s.m->conc_units_copy.assign("MG/L ");
    s.m->total_ppm = 50.0;
    // For component 145 the value goes into the total as it is, despite the mg/L units and the
    // formula weight of 1000, and the dissolved sum is left alone.
    s.m->sweep_value(2) = 2.0e-4;
    s.step(145, "TOTAL CONC");
    EXPECT_EQ(s.m->comp_total(4), 2.0e-4);
    EXPECT_EQ(s.m->total_ppm, 50.0);
}

TEST(Nxtprb, OtherSweepKindChangesNothingAndWritesNoFirstLine) {
    Series s;
    s.m->sweep_value(2) = 9.0;
    // A blank kind still advances the sweep and writes the header, but the item numbered 1 is left
    // out, so item 2 moves up to record 15.
    s.step(330, "          ");
    EXPECT_EQ(s.m->sweep_no, 2);
    EXPECT_EQ(s.m->comp_log_activity(1), -6.0);
    EXPECT_EQ(s.m->spec_logk(5), 6.0);
    ASSERT_GE(s.out.records.size(), 16u);
    EXPECT_EQ(s.out.records[15], "   2)  The log activity guesses for all components are as computed at");
}

}  // namespace
