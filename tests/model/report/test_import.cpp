// The spreadsheet import row: every option with every combination of H+ and the
// electron among the components, against rows written by hand from the layouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/ops.h"
#include "tests/model/report/model_builder.h"

namespace {

using testing_model::Comp;
using testing_model::Fixture;
using testing_model::SpeciesRow;

// Ca: 6e-4 dissolved, 2e-4 sorbed, 2e-4 in a finite solid; Cl: 1e-3 dissolved. H+ at
// pH 7.25 and the electron at pe 4.5 when asked for.
Fixture import_problem(int option, bool with_h, bool with_e) {
    std::vector<Comp> comps = {{150, 1.0e-3, -3.3}, {180, 1.0e-3, -3.0}};
    std::vector<SpeciesRow> specs = {{1, 150, "Ca+2", 6.0e-4, {{150, 1.0}}},
                               {1, 180, "Cl-", 1.0e-3, {{180, 1.0}}},
                               {2, 8111500, "SOCa+", 2.0e-4, {{150, 1.0}}},
                               {4, 5015001, "CASOLID", 2.0e-4, {{150, 1.0}}}};
    if (with_h) {
        comps.push_back({330, 0.0, -7.25});
        specs.push_back({1, 330, "H+", 5.6e-8, {{330, 1.0}}});
    }
    if (with_e) {
        comps.push_back({1, 0.0, -4.5});
        specs.push_back({1, 1, "e-", 0.0, {{1, 1.0}}});
    }
    Fixture f(comps, specs);
    model::Model& m = f.model();
    m.select_kind = option;
    m.select_count = 2;
    m.select_id(1) = option == 3 ? 8111500 : 150;
    m.select_id(2) = 180;
    return f;
}

TEST(ImportRow, EveryOptionWithEveryPhPeCombination) {
    struct Case {
        int option;
        bool h, e;
        const char* row;
    };
    const Case cases[] = {
        {1, true, true, "950307 14050912 330   7.25   1   4.50 150   60.0   20.0   20.0 180  100.0    0.0    0.0"},
        {1, true, false, "950307 14050912 330   7.25 150   60.0   20.0   20.0 180  100.0    0.0    0.0"},
        {1, false, true, "950307 14050912   1   4.50 150   60.0   20.0   20.0 180  100.0    0.0    0.0"},
        {1, false, false, "950307 14050912  150   60.0   20.0   20.0 180  100.0    0.0    0.0"},
        {2, true, true, "950307 14050912 330   7.25   1   4.50 150 6.00E-04 2.00E-04 2.00E-04 180 1.00E-03 0.00E+00 0.00E+00"},
        {2, true, false, "950307 14050912 330   7.25 150 6.00E-04 2.00E-04 2.00E-04 180 1.00E-03 0.00E+00 0.00E+00"},
        {2, false, true, "950307 14050912   1   4.50 150 6.00E-04 2.00E-04 2.00E-04 180 1.00E-03 0.00E+00 0.00E+00"},
        {2, false, false, "950307 14050912  150 6.00E-04 2.00E-04 2.00E-04 180 1.00E-03 0.00E+00 0.00E+00"},
        {3, true, true, "950307 14050912 330   7.25   1   4.50 8111500 2.00E-04     180 1.00E-03"},
        {3, true, false, "950307 14050912 330   7.25 8111500 2.00E-04     180 1.00E-03"},
        {3, false, true, "950307 14050912   1   4.50 8111500 2.00E-04     180 1.00E-03"},
        {3, false, false, "950307 14050912  8111500 2.00E-04     180 1.00E-03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        Fixture f = import_problem(c.option, c.h, c.e);
        model::OUTDIST(f.model(), 'y');
        ASSERT_EQ(f.rows().size(), 1u);
        EXPECT_EQ(f.rows()[0], c.row);
    }
}

TEST(ImportRow, NoRowForAProvisionalListing) {
    for (int option = 1; option <= 3; ++option) {
        Fixture f = import_problem(option, true, true);
        model::OUTDIST(f.model(), 'n');
        EXPECT_TRUE(f.rows().empty()) << option;
    }
}

// A flag other than "y" or "n" still writes the row; the percentages are captured only
// in the final listing, the molalities of option 3 whatever the flag.
TEST(ImportRow, AnyFlagButNWritesTheRow) {
    struct Case {
        int option;
        const char* row;
    };
    const Case cases[] = {
        {1, "950307 14050912 330   7.25 150    0.0    0.0    0.0 180    0.0    0.0    0.0"},
        {3, "950307 14050912 330   7.25 8111500 2.00E-04     180 1.00E-03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        Fixture f = import_problem(c.option, true, false);
        model::OUTDIST(f.model(), 'x');
        ASSERT_EQ(f.rows().size(), 1u);
        EXPECT_EQ(f.rows()[0], c.row);
    }
}

// An item that matches no component keeps what its slot held; of two equal items only
// the first receives values.
TEST(ImportRow, UnmatchedItemKeepsItsSlotAndADuplicateGetsNothing) {
    Fixture f = import_problem(1, true, false);
    model::Model& m = f.model();
    m.select_count = 3;
    m.select_id(1) = 150;
    m.select_id(2) = 999;
    m.select_id(3) = 150;
    model::OUTDIST(m, 'y');
    m.select_id(1) = 998;
    model::OUTDIST(m, 'y');
    const std::vector<std::string> expected = {
        "950307 14050912 330   7.25 150   60.0   20.0   20.0 999    0.0    0.0    0.0 150    0.0    0.0    0.0",
        // Now the third item is the first to match 150.
        "950307 14050912 330   7.25 998   60.0   20.0   20.0 999    0.0    0.0    0.0 150   60.0   20.0   20.0"};
    EXPECT_EQ(f.rows(), expected);
}

TEST(ImportRow, OneSelectedItemGivesOneGroupAndRowsAccumulate) {
    Fixture f = import_problem(1, true, false);
    f.model().select_count = 1;
    model::OUTDIST(f.model(), 'y');
    f.model().comp_log_activity(3) = -8.0;  // the pH is taken afresh for each row
    model::OUTDIST(f.model(), 'y');
    const std::vector<std::string> expected = {"950307 14050912 330   7.25 150   60.0   20.0   20.0",
                                               "950307 14050912 330   8.00 150   60.0   20.0   20.0"};
    EXPECT_EQ(f.rows(), expected);
}

}  // namespace
