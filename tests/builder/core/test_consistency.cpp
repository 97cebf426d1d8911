// Values that must follow the rest of the problem: a sweep that no longer matches it is
// not written, a swept total changes units with the totals, and the log K of the Kd
// reactions follows the soil mass.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "harness.h"

namespace {

class Consistency : public harness::BuilderTest {
protected:
    void sweep(const char* variable, int id, int kind) {
        builder::Problem& p = b->p;
        p.sweep_variable = variable;
        p.sweep_component = id;
        p.sweep_kind() = kind;
        p.sweep_count = 3;
        p.sweep_increment = 0.5f;
        p.sweep_value(2) = 6.0f;
        p.sweep_value(3) = 7.0f;
    }
};

TEST_F(Consistency, ASweepIsWrittenOnlyWhileItMatchesTheProblem) {
    struct Case {
        const char* variable;
        int id;
        bool fixed, present;
        const char* why;  // empty: written
    };
    const Case cases[] = {
        {"ACTIVITY  ", 330, true, true, ""},
        {"ACTIVITY  ", 330, false, true, " The sweep is not written: component 330 is not fixed (TYPE 3) in this problem."},
        {"TOTAL CONC", 150, false, true, ""},
        {"TOTAL CONC", 150, false, false, " The sweep is not written: component 150 is no longer in this problem."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + " " + std::to_string(c.present) + std::to_string(c.fixed));
        builder::INIT(*b);
        int full = 0;
        if (c.present) component(c.id, 1e-3f);
        if (c.fixed) builder::SPEADD(*b, 3, c.id, "H+1", 5.0f, 0.0f, 0.0f, 0.0f, 1, 0, full, 0);
        sweep(c.variable, c.id, 2);
        EXPECT_EQ(builder::sweep_mismatch(*b), c.why);
        const std::string text = harness::problem_text(*b);
        EXPECT_EQ(harness::lines_of(text)[3], std::string("0 0 1 0 0 0 0 0 1 1 ") + (*c.why ? "0" : "2") + " 0 0");
        EXPECT_EQ(text.find(c.variable) != std::string::npos, *c.why == 0);
        EXPECT_LE(std::string(c.why).size(), 80u);
    }
}

TEST_F(Consistency, TheEndOfAProblemSaysWhyItsSweepIsDropped) {
    component(150, 1e-3f);
    sweep("TOTAL CONC", 950, 1);
    bench->answer({""});
    int error = 0;
    builder::FINI(*b, error);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(shown(" The sweep is not written: component 950 is no longer in this problem.\n"));
}

TEST_F(Consistency, ASweptTotalChangesUnitsWithTheTotals) {
    component(150, 1e-3f);  // Ca, 40.08 g/mol
    builder::Problem& p = b->p;
    sweep("TOTAL CONC", 150, 2);
    p.sweep_start = 1e-3f;
    p.sweep_value(1) = 1e-3f;
    p.sweep_value(2) = 2e-3f;
    p.sweep_increment = 5e-4f;
    bench->answer({"Y"});
    builder::UNITCONV(*b, 2);  // molal to mg/l: c x 1000 x gfw
    EXPECT_NEAR(p.entry_value_1(1, 2), 40.08, 1e-4);
    EXPECT_NEAR(p.sweep_start, 40.08, 1e-4);
    EXPECT_NEAR(p.sweep_value(1), 40.08, 1e-4);
    EXPECT_NEAR(p.sweep_value(2), 80.16, 1e-4);
    EXPECT_NEAR(p.sweep_increment, 20.04, 1e-4);
    // A swept pH is not a total and stays.
    sweep("ACTIVITY  ", 330, 2);
    builder::UNITCONV(*b, 3);
    EXPECT_FLOAT_EQ(p.sweep_value(2), 6.0f);
}

TEST_F(Consistency, KdReactionsFollowTheSoilMass) {
    builder::Problem& p = b->p;
    p.ads_model = 1;
    p.ads_class = 1;
    p.soil_mass = 0.1f;
    // A Kd of 10 l/kg on 0.1 kg/l: log K = log10(10 x 0.1) = 0; a dissolved species stays.
    p.entry_count(7) = 2;
    p.entry_id(7, 1) = 8119500;
    p.entry_value_1(7, 1) = 0.0f;
    p.entry_id(7, 2) = 9501400;
    p.entry_value_1(7, 2) = 4.0f;
    item(14, {"1.0", ""});
    EXPECT_NEAR(p.entry_value_1(7, 1), 1.0, 1e-6);  // log10(10 x 1.0)
    EXPECT_FLOAT_EQ(p.entry_value_1(7, 2), 4.0f);
    EXPECT_TRUE(shown(" The log K of  1 Kd reaction(s) has been recomputed for the new soil mass."));
    item(14, {"0", ""});
    EXPECT_NEAR(p.entry_value_1(7, 1), 1.0, 1e-6);
    EXPECT_TRUE(shown(" With a soil mass of zero the Kd reactions already entered keep their old log K."));
}

}  // namespace
