// The example problem files, read back record by record with the problem-file layouts:
// every column where the model reads it, and the totals of the reference water samples
// (mmol/kgw x 1.0e-3, molal).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/fio.h"

namespace {

// What one example file must contain. The file is compared with these values both ways, so a
// missing entry fails as well as an extra one.
struct Expected {
    const char* file;
    double temp_c;
    int carb_flag;
    std::map<int, double> totals;  // component ID -> mol/kg
    std::map<int, double> fixed;   // type-3 ID -> pH or pe
};

// H+ is listed with a total of 0.0 because its record is in the file and the number of components
// is compared.
const std::map<int, double> kRiver = {{330, 0.0},    {150, 1.0e-3}, {460, 0.4e-3}, {500, 0.5e-3},
                                      {410, 0.05e-3}, {180, 0.6e-3}, {732, 0.3e-3}, {140, 2.0e-3}};

std::map<int, double> river_with_alkalinity() {
    std::map<int, double> t = kRiver;
    // CO3-2 counts two equivalents per mole, so 1.952515784654e-3 eq/kg becomes 9.76258e-4 mol/kg.
    // The other totals stay those of the river.
    t[140] = 1.952515784654e-3 / 2.0;  // the reference alkalinity, as moles of CO3-2
    return t;
}

// Must stay below kRiver: objects at namespace scope are initialised in their order in the file,
// and the rows copy that map.
const Expected kCases[] = {
    {"RIVER.DAT", 25.0, 0, kRiver, {{330, 7.8}}},
    {"CORIN.DAT", 25.0, 0, kRiver, {{330, 7.8}}},
    {"GROUNDW.DAT", 10.0, 0,
     {{330, 0.0}, {150, 3.0e-3}, {460, 1.5e-3}, {500, 1.0e-3}, {410, 0.1e-3}, {180, 1.2e-3}, {732, 1.5e-3},
      {770, 0.3e-3}, {270, 0.05e-3}, {140, 6.0e-3}},
     {{330, 7.2}}},
    {"MINEWATR.DAT", 20.0, 0,
     {{330, 0.0}, {1, 0.0}, {280, 2.0e-3}, {281, 0.5e-3}, {30, 1.0e-3}, {732, 10.0e-3}, {150, 2.0e-3},
      {460, 1.0e-3}, {231, 0.05e-3}, {950, 0.1e-3}, {180, 0.5e-3}},
     {{330, 3.0}, {1, 12.0}}},
    {"RIVERALK.DAT", 25.0, 1, river_with_alkalinity(), {{330, 7.8}}},
};

class ExampleFile : public ::testing::TestWithParam<Expected> {};

// The reads follow the record order of the file, each taking up where the last one stopped. They
// use ASSERT because after a failed read the later layouts would be applied to the wrong records.
TEST_P(ExampleFile, ReadsBackWithTheProblemLayouts) {
    const Expected& e = GetParam();
    std::string text;
    ASSERT_TRUE(common::load_file(std::string(EXAMPLES_DIR) + "/" + e.file, text)) << e.file;
    fio::LineBuffer src(text);

    std::string t1, t2;
    ASSERT_EQ(fio::read(src, fio::layout("(A75)"), t1), fio::ReadStatus::ok);
    ASSERT_EQ(fio::read(src, fio::layout("(A75)"), t2), fio::ReadStatus::ok);
    EXPECT_FALSE(t1.find_first_not_of(' ') == std::string::npos);

    double temp = 0, is = 0, soil = 0;
    common::Text<5> units;
    ASSERT_EQ(fio::read(src, fio::layout("(F5.2,1X,A5,1X,F6.3,1X,F7.4)"), temp, units, is, soil),
              fio::ReadStatus::ok);
    EXPECT_DOUBLE_EQ(temp, e.temp_c);
    EXPECT_EQ(units.str(), "MOLAL");
    EXPECT_EQ(is, 0.0);

    std::vector<int> opt(13);
    {
        // Thirteen one-digit options, each followed by a blank column. They are read one by one
        // through a Reader, and end() gives the status of the whole record.
        fio::Reader r(src, fio::layout("(13(I1,1X))"));
        for (int& o : opt) r >> o;
        ASSERT_EQ(r.end(), fio::ReadStatus::ok);
    }
    // carbon, debug, imbalance, solids, iterations, -, ionic strength, -, extended
    // Debye-Hueckel, full output, no series, no spreadsheet file
    EXPECT_EQ(opt, (std::vector<int>{e.carb_flag, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    int cls = -1, nsurf = -1, model_no = -1;
    ASSERT_EQ(fio::read(src, fio::layout("(I1,3X,I1,3X,I1)"), cls, nsurf, model_no), fio::ReadStatus::ok);
    EXPECT_EQ(cls, 0);
    EXPECT_EQ(nsurf, 0);

    std::map<int, double> totals;
    // Component records run until one with ID 0, which is not stored.
    for (;;) {
        int id = 0;
        double total = 0, guess = 0;
        char refine = ' ';
        ASSERT_EQ(fio::read(src, fio::layout("(I7,1X,E10.3,1X,F7.2,1X,A1)"), id, total, guess, refine),
                  fio::ReadStatus::ok);
        if (id == 0) break;
        // Checked before the assignment, since a repeated ID would otherwise silently replace the
        // first total.
        EXPECT_EQ(totals.count(id), 0u) << id;
        totals[id] = total;
        EXPECT_EQ(refine, 'y') << id;
        // The guess is a log activity, so this range allows activities from 1e-16 to 1.
        EXPECT_LE(guess, 0.0) << id;
        EXPECT_GE(guess, -16.0) << id;
    }
    ASSERT_EQ(totals.size(), e.totals.size());
    for (const auto& [id, want] : e.totals) {
        // Tested first because operator[] would insert a zero for a missing ID.
        ASSERT_EQ(totals.count(id), 1u) << id;
        // Four significant figures, as the E10.3 field holds them.
        EXPECT_NEAR(totals[id], want, std::abs(want) * 5e-4 + 1e-30) << id;
    }

    std::map<int, double> fixed;
    // Each block is a header with a type and a count n, followed by n species records. A header of
    // type 0 ends the list.
    for (;;) {
        int type = 0, n = 0;
        ASSERT_EQ(fio::read(src, fio::layout("(I3,1X,I3)"), type, n), fio::ReadStatus::ok);
        if (type == 0) break;
        EXPECT_EQ(type, 3);
        for (int k = 0; k < n; ++k) {
            int id = 0;
            double logk = 0, dh = 0;
            ASSERT_EQ(fio::read(src, fio::layout("(I7,2(2X,F9.4))"), id, logk, dh), fio::ReadStatus::ok);
            // For these type-3 entries the log K column carries the fixed pH or pe itself, such as
            // 7.8 for ID 330.
            fixed[id] = logk;
            EXPECT_EQ(dh, 0.0);
        }
    }
    // Exact comparison of IDs and values, without the tolerance used for the totals.
    EXPECT_EQ(fixed, e.fixed);

    int type = -1, n = -1;
    ASSERT_EQ(fio::read(src, fio::layout("(I3,1X,I3)"), type, n), fio::ReadStatus::ok);
    EXPECT_EQ(type, 0);  // no added species: the problem ends here
    std::string_view rest;
    EXPECT_FALSE(src.next_line(rest)) << "one problem per file";
}

INSTANTIATE_TEST_SUITE_P(Samples, ExampleFile, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Expected>& i) {
                             std::string n = i.param.file;
                             // Test names may not contain a dot, so RIVER.DAT becomes RIVER.
                             return n.substr(0, n.find('.'));
                         });

// Both files must match byte for byte, so an edit to one has to be repeated in the other.
TEST(ExampleFiles, DefaultProblemFileIsTheRiver) {
    std::string a, b;
    ASSERT_TRUE(common::load_file(std::string(EXAMPLES_DIR) + "/RIVER.DAT", a));
    ASSERT_TRUE(common::load_file(std::string(EXAMPLES_DIR) + "/CORIN.DAT", b));
    EXPECT_EQ(a, b);
}

}  // namespace
