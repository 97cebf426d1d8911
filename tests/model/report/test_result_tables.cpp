// The result tables' forms: the values as they are written (shortest form that reads back
// as the same double, never without a decimal point or an exponent), the long rows, and
// the wide table's columns, empty cells and header, against texts written by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>

#include <unistd.h>

#include "common/files.h"
#include "model/report/result_tables.h"

namespace {

namespace fs = std::filesystem;
using model::ProblemValues;
using model::Quantity;

std::string number(double v) {
    char buf[model::kNumberRoom];
    return std::string(buf, model::put_table_number(buf, v));
}

TEST(TableNumbers, ShortestFormWithAPointOrAnExponent) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {25.0, "25.0"},          {0.0, "0.0"},         {-0.0, "-0.0"},       {100.0, "100.0"},
        {8.0, "8.0"},            {7.8, "7.8"},         {-7.03, "-7.03"},     {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},             {2.0 / 3.0, "0.6666666666666666"},
        {1e-05, "1e-05"},        {1.5e-05, "1.5e-05"}, {0.0001, "1e-04"},    {4.725e-3, "0.004725"},
        {1e21, "1e+21"},         {123456789012.0, "123456789012.0"},         {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},                 {-1e-300, "-1e-300"},
        {0.30000000000000004, "0.30000000000000004"},  {9.315367652385738e-08, "9.315367652385738e-08"},
    };
    for (const Case& c : cases) EXPECT_EQ(number(c.value), c.text) << c.value;
    EXPECT_EQ(number(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(number(-std::numeric_limits<double>::infinity()), "-inf");
}

TEST(TableNumbers, EveryValueReadsBackAsTheSameDouble) {
    std::mt19937_64 bits(20261222);
    std::uniform_real_distribution<double> exponent(-320.0, 308.0);
    for (int k = 0; k < 200000; ++k) {
        double v;
        if (k % 2 == 0) {  // any bit pattern that is a finite number
            const std::uint64_t b = bits();
            std::memcpy(&v, &b, sizeof v);
            if (!std::isfinite(v)) continue;
        } else {  // a number of the size the model writes, or a whole number
            v = k % 4 == 1 ? std::pow(10.0, exponent(bits)) : static_cast<double>(static_cast<std::int32_t>(bits()));
        }
        const std::string text = number(v);
        ASSERT_LE(text.size() + 1, model::kNumberRoom);
        ASSERT_NE(text.find_first_of(".e"), std::string::npos) << text;
        const double back = std::strtod(text.c_str(), nullptr);
        ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << text;
    }
}

ProblemValues values(int problem, int sweep, const char* title, std::initializer_list<model::ResultValue> head,
                     std::initializer_list<model::ResultValue> body) {
    ProblemValues v;
    v.problem = problem;
    v.sweep = sweep;
    v.title = title;
    v.head = head;
    v.body = body;
    return v;
}

TEST(LongRows, OneRowPerValueWithItsUnit) {
    ProblemValues v = values(3, 2, "  Zinc\tedge  ", {{Quantity::temperature, "", 25.0}, {Quantity::sweep_value, "H+1", 6.5}},
                             {{Quantity::molality, " Zn+2 ", 1.25e-06}, {Quantity::saturation_index, "Calcite", -0.5}});
    v.sweep_unit = "-log activity";
    common::RecordBuffer out("");
    model::LongRows rows(&out);
    rows.put(v);
    EXPECT_EQ(out.text(),
              "3\t2\tZinc edge\ttemperature\t\t25.0\tC\n"
              "3\t2\tZinc edge\tsweep_value\tH+1\t6.5\t-log activity\n"
              "3\t2\tZinc edge\tmolality\tZn+2\t1.25e-06\tmol/kg\n"
              "3\t2\tZinc edge\tsaturation_index\tCalcite\t-0.5\t\n");
}

class WideTableFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("corvane_wide_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string read(const fs::path& p) {
        std::string s;
        common::load_file(p, s);
        return s;
    }
    fs::path dir_;
};

// Columns in the order they first occur; a row without a column gets an empty cell, also
// a row written before the column was found; a pair listed twice in one problem has a
// second column; a problem that failed has its error number alone.
TEST_F(WideTableFile, ColumnsInFirstOrderAndEmptyCells) {
    const fs::path path = dir_ / "wide.tsv";
    {
        common::OutputFile old;  // a table of an earlier run, longer than the new one
        old.open(path, common::OutputFile::Mode::replace, "");
        old.put_record(std::string(100000, 'x'));
        old.close();
    }
    model::TableFiles t;
    ASSERT_TRUE(t.open_wide(path));
    const model::ResultValue ph{Quantity::pH, "", 7.5}, ca{Quantity::molality, "Ca+2", 0.001},
        calcite{Quantity::saturation_index, "Calcite", 0.25};
    t.put(values(1, 1, "River", {ph}, {ca, calcite}));
    t.put(values(1, 2, "River", {ph}, {ca, calcite}));
    t.put(values(2, 1, "Mine water", {{Quantity::pH, "", 3.0}}, {{Quantity::molality, "Fe+2", 0.002}, ca}));
    t.put(values(3, 1, "Failed", {{Quantity::error, "", 8.0}}, {}));
    t.put(values(4, 1, "Twice", {ph}, {calcite, {Quantity::saturation_index, "Calcite", -1.0}}));
    ASSERT_TRUE(t.close_wide());
    EXPECT_EQ(read(path),
              "problem\tsweep\ttitle\tpH\tmolality:Ca+2\tsaturation_index:Calcite\tmolality:Fe+2\terror\t"
              "saturation_index:Calcite#2\n"
              "1\t1\tRiver\t7.5\t0.001\t0.25\t\t\t\n"
              "1\t2\tRiver\t7.5\t0.001\t0.25\t\t\t\n"
              "2\t1\tMine water\t3.0\t0.001\t\t0.002\t\t\n"
              "3\t1\tFailed\t\t\t\t\t8.0\t\n"
              "4\t1\tTwice\t7.5\t\t0.25\t\t\t-1.0\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);  // no spool left
}

// Rows enough to pass through the spool file, with a column found only at the end: the
// rows before it are given their empty cell, in order.
TEST_F(WideTableFile, ManyRowsThroughTheSpool) {
    const fs::path path = dir_ / "wide.tsv";
    model::TableFiles t;
    ASSERT_TRUE(t.open_wide(path));
    constexpr int kRows = 30000;
    std::string want = "problem\tsweep\ttitle\tionic_strength\tmolality:Na+1\tpe\n";
    for (int k = 1; k <= kRows; ++k) {
        const double is = k * 1e-6;
        if (k < kRows) {
            t.put(values(k, 1, "Sample with a long title that fills the spool quickly", {{Quantity::ionic_strength, "", is}},
                         {{Quantity::molality, "Na+1", 0.5}}));
        } else {
            t.put(values(k, 1, "Sample with a long title that fills the spool quickly",
                         {{Quantity::ionic_strength, "", is}, {Quantity::pe, "", 4.0}}, {{Quantity::molality, "Na+1", 0.5}}));
        }
        char cell[model::kNumberRoom];
        want += std::to_string(k) + "\t1\tSample with a long title that fills the spool quickly\t" +
                std::string(cell, model::put_table_number(cell, is)) + (k < kRows ? "\t0.5\t\n" : "\t0.5\t4.0\n");
    }
    ASSERT_TRUE(t.close_wide());
    const std::string got = read(path);
    ASSERT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want);
}

}  // namespace
