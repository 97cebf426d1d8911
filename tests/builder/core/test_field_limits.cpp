// What the builder takes must come back from the problem file as the model reads it: a
// value its fixed field cannot hold, or that the model refuses, is refused where it is
// asked, and nothing is changed by a conversion that cannot be made.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "builder/core/fields.h"
#include "harness.h"

namespace {

// One answer each for the name, log K and enthalpy prompts.
void name_prompt(builder::Builder& b, common::Text<20>& name, std::string_view) {
    name.assign(b.dlg.text(" Name > ", 20));
}
void constant_prompt(builder::Builder& b, float& value, int, int) {
    value = static_cast<float>(b.dlg.number(" Value > "));
}

class FieldLimits : public harness::BuilderTest {
protected:
    void SetUp() override {
        harness::BuilderTest::SetUp();
        if (b == nullptr) return;
        bench->load_databases();  // the IDs of species entries are looked up there
        b->entry.NAMESP = name_prompt;
        b->entry.THCONST = constant_prompt;
        b->run.problem_no = 1;
    }
    void species(int type, int id) {
        int full = 0;
        builder::SPEADD(*b, type, id, std::to_string(id), 0.0f, 0.0f, 0.0f, 0.0f, 1, 1, full, 0);
    }
    void edit_level_3(std::initializer_list<std::string> answers) {
        dialogue([this] { builder::EDITLVL3(*b); }, answers);
    }
    // corvane on the problem as written: no input error.
    void expect_model_reads_it() {
        harness::write_text(folder->path() / "LIMITS.DAT", harness::problem_text(*b));
        const harness::ModelRun m = harness::run_corvane(*folder, "LIMITS.DAT");
        EXPECT_EQ(m.report.find("ERROR CODE:  E-INPUT"), std::string::npos) << m.report;
    }
};

// The ends of every range of the edit levels, as single-precision values, in the fields
// that carry them: no asterisks, and where the model needs a value above zero (a surface's
// area and capacitances) not written as zero.
TEST(FieldRanges, TheirEndsFitTheFieldsTheyAreWrittenIn) {
    struct Case {
        const char* what;
        builder::Range range;
        const char* field;
        bool nonzero;
    };
    const Case cases[] = {
        {"log K, delta H, fixed value", builder::kLogKRange, "(F9.4)", false},
        {"gram formula weight", builder::kGfwRange, "(F9.4)", false},
        {"charge", builder::kChargeRange, "(F5.2)", false},
        {"Debye-Huckel parameter", builder::kDebyeHuckelRange, "(F5.2)", false},
        {"alkalinity factor", builder::kAlkRange, "(F5.2)", false},
        {"stoichiometry", builder::kStoichRange, "(F7.3)", false},
        {"log activity guess", builder::kGuessRange, "(F7.2)", false},
        {"ionic strength", builder::kIonicStrengthRange, "(F6.3)", false},
        {"pH", builder::kPhRange, "(F9.4)", false},
        {"specific surface area", builder::kSurfaceAreaRange, "(F7.2)", true},
        {"capacitance", builder::kCapacitanceRange, "(F5.3)", true},
    };
    for (const Case& c : cases) {
        const double inf = std::numeric_limits<double>::infinity();
        const double low = c.range.above_low ? std::nextafter(c.range.low, inf) : c.range.low;
        const double high = c.range.below_high ? std::nextafter(c.range.high, -inf) : c.range.high;
        for (double v : {low, high}) {
            ASSERT_TRUE(c.range.holds(v)) << c.what;
            const std::string written = fio::format(fio::layout(c.field), static_cast<float>(v));
            EXPECT_EQ(written.find('*'), std::string::npos) << c.what << " " << v << " written " << written;
            if (c.nonzero) {
                EXPECT_NE(std::stod(written), 0.0) << c.what << " " << v << " written " << written;
            }
        }
    }
}

TEST_F(FieldLimits, AGuessOfEditLevelThreeFitsItsFieldAndGivesTheModelAnActivity) {
    component(150, 1e-3f);
    // Entry 2's guess: 1E38 would be asterisks, 812 an activity beyond any number, -1000
    // too wide for the field; -3.5 is taken.
    edit_level_3({"2", "4", "1E38", "812", "-1000", "-3.5", "", ""});
    EXPECT_FLOAT_EQ(b->p.entry_value_2(1, 2), -3.5f);
    EXPECT_EQ(harness::occurrences(bench->screen(), std::string(builder::kGuessRange.refusal)), 3);
    expect_model_reads_it();
}

TEST_F(FieldLimits, AnIdChangeListsNoEntryTwiceNorWaterNorASiteWithoutItsSurface) {
    component(150, 1e-3f);
    component(180, 2e-3f);
    component(732, 1e-3f);
    species(2, 1507320);
    species(2, 1507321);
    // Component 3 to Ca's ID, water, then a site component of no surface, refused; 500
    // taken. Species 2 to the ID of species 1 refused; 1503300 taken.
    edit_level_3({"3", "1", "150", "2", "812", "500", "", "", "2", "1", "1507320", "1503300", "", ""});
    const std::string s = bench->screen();
    EXPECT_NE(s.find(" Entry #   2 of this type already has id #     150; give another."), std::string::npos) << s;
    EXPECT_NE(s.find(" Entry #   1 of this type already has id # 1507320; give another."), std::string::npos) << s;
    EXPECT_NE(s.find(std::string(builder::kWaterRefusal)), std::string::npos) << s;
    EXPECT_NE(s.find(" The adsorption components (811 to 859) come and go with their surfaces and\n"),
              std::string::npos)
        << s;
    EXPECT_EQ(b->p.entry_id(1, 3), 500);
    EXPECT_EQ(b->p.entry_id(2, 2), 1503300);
    expect_model_reads_it();
}

TEST_F(FieldLimits, AComponentGivenAnotherIdTakesWhatDependedOnItsOldOne) {
    component(1, 0.0f, -4.0f);  // E-, which the level excludes while pe is computed
    component(180, 1e-3f);
    edit_level_3({"2", "1", "500", "", "", ""});
    EXPECT_EQ(b->p.entry_id(1, 2), 500);
    EXPECT_EQ(builder::find_entry(b->p, 6, 1), 0);
    EXPECT_TRUE(shown(" Also removed: TYPE 6: 1."));
    expect_model_reads_it();
}

TEST_F(FieldLimits, ASiteKeepsItsId) {
    component(811, 1e-5f);
    edit_level_3({"2", "1", "", "", ""});
    EXPECT_EQ(b->p.entry_id(1, 2), 811);
    EXPECT_TRUE(shown(" sites (EDIT LEVEL II, option 3)."));
}

TEST_F(FieldLimits, WaterIsNoComponentOfEditLevelTwo) {
    install_operations();
    // Components with a total: water refused, Na taken.
    dialogue([this] { builder::EDITLVL2(*b); }, {"1", "1", "2", "500", "1e-3", "0", "R"});
    EXPECT_TRUE(shown(std::string(builder::kWaterRefusal)));
    EXPECT_EQ(builder::find_entry(b->p, 1, 2), 0);
    EXPECT_NE(builder::find_entry(b->p, 1, 500), 0);
}

TEST_F(FieldLimits, UnitsAreNotChangedWhenATotalCannotBeConverted) {
    struct Case {
        const char* what;
        int from;
        float total;
        int to;
    };
    const Case cases[] = {
        {"molal to mg/l beyond the largest single-precision value", 1, 1e37f, 2},
        {"molal to meq/l beyond it", 1, 3e37f, 4},
        {"mg/l holding more than a litre of solution weighs, to molal", 2, 2e6f, 1},
        {"ppm holding more than a kilogram, to molal", 3, 2e6f, 1},
    };
    for (const Case& c : cases) {
        builder::INIT(*b);
        b->p.conc_units_code = c.from;
        b->p.conc_units = builder::kUnitLabel[c.from - 1];
        component(150, c.total);
        item(4, {std::to_string(c.to), "Y", ""});
        EXPECT_EQ(b->p.conc_units_code, c.from) << c.what;
        EXPECT_EQ(b->p.conc_units, builder::kUnitLabel[c.from - 1]) << c.what;
        EXPECT_FLOAT_EQ(b->p.entry_value_1(1, 2), c.total) << c.what;
        EXPECT_TRUE(shown(" The units are not changed:")) << c.what;
    }
}

}  // namespace
