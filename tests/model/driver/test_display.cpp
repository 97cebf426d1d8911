// The screen status display: texts, places, counters and the list of finite solids.
#include <gtest/gtest.h>

#include <memory>

#include "common/console.h"
#include "model/ops.h"
#include "screen_emulator.h"

namespace {

struct Screen {
    // m refers to the object held by owner, and so has to be declared after it.
    std::unique_ptr<model::Model> owner = std::make_unique<model::Model>();
    model::Model& m = *owner;
    common::ScriptedConsole console;
    common::ScreenSink sink{console};
    common::FixedClock clock{common::DateTime{2026, 1, 1, 0, 0, 0, 0}};
    screen::Emulator view;
    Screen() {
        // The model keeps the addresses of this object's own members, so a Screen has to stay
        // where it was built.
        m.io.console = &console;
        m.io.screen = &sink;
        m.io.clock = &clock;
        m.io.pause_on_error = false;
    }
    // Emptying the output first means that only the new text is fed. The view is not cleared, so a
    // second call draws over the first as on a real terminal; the tests of blanked lines depend on
    // this.
    void show(int mode) {
        console.output.clear();
        model::DISPLAY(m, mode);
        view.feed(console.output);
    }
    // n finite solids named S1, S2, ...
    void solids(int n) {
        // Slots are numbered through the types in order, so type 4 begins at slot 1 as long as
        // types 1 to 3 have no species. A smaller n on a later call lowers the count but leaves
        // the old names in their slots.
        m.n_type(4) = n;
        for (int k = 1; k <= n; ++k) m.spec_name(k).assign("S" + std::to_string(k));
    }
};

TEST(Display, StatusLinesAndCounters) {
    struct Case {
        int mode;
        const char* text;
    };
    const Case cases[] = {
        {3, "         CORVANE READING INPUT DATA          "},
        {4, "       CALCULATING SATURATION INDICES        "},
        {6, "       EQUILIBRATING AQUEOUS SOLUTION        "},
    };
    for (const Case& c : cases) {
        Screen s;
        s.m.iter = 5;
        s.m.sweep_no = 2;
        // The counter field has three places: 5 is set to the right in it, while 1234 comes out as
        // ***.
        s.m.problem_no = 1234;  // too wide for its field
        s.show(c.mode);
        EXPECT_EQ(s.view.text(12, 19, 45), c.text);
        EXPECT_TRUE(screen::shows(s.view, 12, 2, " ITERATION:   5 "));
        EXPECT_TRUE(screen::shows(s.view, 13, 2, " SWEEP:       2 "));
        EXPECT_TRUE(screen::shows(s.view, 14, 2, " PROBLEM:   *** "));
        EXPECT_EQ(s.view.text(12, 65, 15), std::string(15, ' '));  // no solids list
    }
}

TEST(Display, SolidMessagesAndTheListOfFiniteSolids) {
    Screen s;
    s.solids(20);
    // Slot 21 lies just past the 20 finite solids, so the message can name CALCITE without its
    // being in the list.
    s.m.spec_name(21).assign("CALCITE");
    s.m.msg_solid = 21;
    s.show(15);
    EXPECT_TRUE(screen::shows(s.view, 12, 19, "  THE MINERAL CALCITE      HAS PRECIPITATED  "));
    EXPECT_TRUE(screen::shows(s.view, 12, 65, "    SOLIDS:    "));
    // Ten names go down the right-hand column, rows 13 to 22, and seven more down the column at
    // 49, rows 15 to 21. S18 to S20 find no place.
    EXPECT_TRUE(screen::shows(s.view, 13, 65, " S1             "));
    EXPECT_TRUE(screen::shows(s.view, 22, 65, " S10            "));
    EXPECT_TRUE(screen::shows(s.view, 15, 49, " S11            "));
    EXPECT_TRUE(screen::shows(s.view, 21, 49, " S17            "));
    EXPECT_EQ(s.view.text(22, 49, 15), std::string(15, ' '));  // slot 18 blanked

    // Three names, then two: the third slot is blanked.
    Screen t;
    t.solids(3);
    t.show(14);
    EXPECT_TRUE(screen::shows(t.view, 15, 65, " S3 "));
    t.solids(2);
    // Slot 3 is no longer counted but still holds the name S3 from the first call, which the
    // message prints.
    t.m.msg_solid = 3;
    t.show(14);
    EXPECT_TRUE(screen::shows(t.view, 12, 19, "   THE MINERAL S3           HAS DISSOLVED    "));
    EXPECT_EQ(t.view.text(15, 65, 15), std::string(15, ' '));
    EXPECT_TRUE(screen::shows(t.view, 14, 65, " S2 "));
}

TEST(Display, ErrorScreen) {
    for (bool watched : {false, true}) {
        Screen s;
        s.m.io.pause_on_error = watched;
        // Text planted in row 15 shows that the error screen clears the work area before drawing.
        s.view.feed(common::cursor_at(15, 1) + "old text in the work area");
        s.m.err_label.assign("CORVANE");
        s.m.error_no = 13;
        s.m.iter = 41;
        s.m.sweep_no = 1;
        s.m.problem_no = 2;
        s.show(5);
        EXPECT_EQ(s.view.row(15), std::string(80, ' '));
        // The number takes two places after the label: 13 follows it directly, while a 6 would
        // leave a blank between them.
        EXPECT_TRUE(screen::shows(s.view, 18, 10, "               ***  ERROR NUMBER CORVANE13  ***               "));
        EXPECT_TRUE(screen::shows(s.view, 20, 10, " ITERATION:  41 "));
        EXPECT_TRUE(screen::shows(s.view, 21, 10, " SWEEP:       1 "));
        EXPECT_TRUE(screen::shows(s.view, 22, 10, " PROBLEM:     2 "));
        EXPECT_TRUE(screen::shows(s.view, 20, 27, "        ---  COMPUTATION ABORTED  ---        "));
        EXPECT_TRUE(screen::shows(s.view, 21, 27, "SEE OUPUT FILE FOR COMPLETE ERROR DIAGNOSTIC "));
        // The fixed clock records the pause instead of waiting, so the five seconds for a watched
        // screen cost the test no time.
        EXPECT_EQ(s.clock.slept, watched ? 5 : 0);
    }
}

// A character in column 81 wraps an 80-column terminal, and on its last rows scrolls it.
TEST(Display, NoScreenLinePassesColumn80) {
    for (int mode : {3, 4, 5, 6, 14, 15, 18}) {
        Screen s;
        // More solids than the list has room for, along with a message solid and an error, give
        // the modes their fuller screens to draw.
        s.solids(20);
        s.m.msg_solid = 1;
        s.m.error_count = 2;
        s.m.err_label.assign("CORVANE");
        s.m.error_no = 13;
        s.show(mode);
        // The emulator counts a column before it drops the character, so a single one sent to
        // column 81 makes this 81.
        EXPECT_LE(s.view.widest(), 80) << "mode " << mode;
    }
}

TEST(Display, EndOfRunByNumberOfErrors) {
    struct Case {
        int errors;
        const char* line12;
        const char* line13;
    };
    const Case cases[] = {
        {0, "    CORVANE EXECUTION COMPLETED NORMALLY     ", "                                             "},
        {1, " CORVANE EXECUTION COMPLETED WITH  1 ERROR   ", "SEE OUPUT FILE FOR COMPLETE ERROR DIAGNOSTIC "},
        {3, " CORVANE EXECUTION COMPLETED WITH  3 ERRORS  ", "SEE OUPUT FILE FOR COMPLETE ERROR DIAGNOSTICS"},
    };
    for (const Case& c : cases) {
        Screen s;
        // Planted before the call, since a clear screen would otherwise prove nothing about row 2.
        s.view.feed(common::cursor_at(2, 2) + "status from before");
        s.m.error_count = c.errors;
        s.show(18);
        EXPECT_EQ(s.view.text(12, 19, 45), c.line12);
        EXPECT_EQ(s.view.text(13, 19, 45), c.line13);
        EXPECT_EQ(s.view.row(2), std::string(80, ' '));  // cleared
        EXPECT_EQ(s.view.text(12, 2, 16), std::string(16, ' '));  // no counters
    }
}

}  // namespace
