// The shortest text of a double: the forms std::to_chars chooses, digit for digit, over
// the edge cases and a seeded sweep, and the room it writes in.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/shortest.h"

namespace {

using common::WholeNumber;

std::string shortest(double v, WholeNumber whole = WholeNumber::plain) {
    char buf[common::kShortestRoom];
    return std::string(buf, common::shortest_text(buf, v, whole));
}

std::string to_chars_text(double v) {
    char buf[64];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

double from_bits(std::uint64_t b) {
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

// Texts worked out by hand: the fewest digits that read back, and of the two forms the
// shorter one (fixed on a tie), a whole number in fixed form with all its digits.
TEST(ShortestText, EdgeCases) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {5e-324, "5e-324"},                                   // the least subnormal
        {2.225073858507201e-308, "2.225073858507201e-308"},   // the largest subnormal
        {2.2250738585072014e-308, "2.2250738585072014e-308"}, // the least normal
        {1.7976931348623157e308, "1.7976931348623157e+308"},  // the largest
        {-1.7976931348623157e308, "-1.7976931348623157e+308"},
        {9007199254740992.0, "9007199254740992"},             // 2^53
        {9007199254740994.0, "9007199254740994"},
        {1180591620717411303424.0, "1180591620717411303424"}, // 2^70: 22 characters either way
        {1.2345678901234568e20, "123456789012345683968"},     // all the digits of the double
        {1e21, "1e+21"},
        {1e22, "1e+22"},
        {1e23, "1e+23"},
        {4.35e15, "4.35e+15"},
        {1e15, "1e+15"},
        {1e16, "1e+16"},
        {123456789012345.6, "123456789012345.6"},
        {0.1, "0.1"},
        {0.3, "0.3"},
        {0.30000000000000004, "0.30000000000000004"},
        {1.0 / 3.0, "0.3333333333333333"},
        {2.0 / 3.0, "0.6666666666666666"},
        {9.5, "9.5"},
        {0.001, "0.001"},                                     // a tie with 1e-03
        {0.0001, "1e-04"},
        {1.5e-4, "0.00015"},                                  // a tie with 1.5e-04
        {1e-5, "1e-05"},
        {1e-7, "1e-07"},
        {100000.0, "1e+05"},
        {150000.0, "150000"},
        {123456.0, "123456"},
        {1e6, "1e+06"},
        {1.5e6, "1500000"},                                   // a tie with 1.5e+06
        {1234567.0, "1234567"},
        {1e7, "1e+07"},
        {12345678.9, "12345678.9"},
        {1e100, "1e+100"},
        {-1.5e-100, "-1.5e-100"},
        {25.0, "25"},
        {-7.03, "-7.03"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shortest(c.value), c.text) << c.text;
        EXPECT_EQ(to_chars_text(c.value), c.text) << "the library itself: " << c.text;
    }
    EXPECT_EQ(shortest(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(shortest(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(shortest(std::numeric_limits<double>::quiet_NaN()), to_chars_text(std::numeric_limits<double>::quiet_NaN()));
}

TEST(ShortestText, PointedWholeNumbersEndInPointZero) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {25.0, "25.0"},   {0.0, "0.0"},       {-0.0, "-0.0"},    {100.0, "100.0"},   {150000.0, "150000.0"},
        {1e5, "1e+05"},   {1e21, "1e+21"},    {0.5, "0.5"},      {-8.0, "-8.0"},     {1.5e-5, "1.5e-05"},
        {9007199254740992.0, "9007199254740992.0"},              {1180591620717411303424.0, "1180591620717411303424.0"},
        {1234567.0, "1234567.0"},                                {12345678.0, "12345678.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(shortest(c.value, WholeNumber::pointed), c.text) << c.text;
    EXPECT_EQ(shortest(std::numeric_limits<double>::infinity(), WholeNumber::pointed), "inf");
}

// The values of the sweep: any finite bit pattern, the powers of two and ten with their
// neighbours, the subnormals of few digits, whole numbers up to 2^75, and short decimals
// with the halves between them.
std::vector<double> sweep_values() {
    std::mt19937_64 bits(20270102);
    std::vector<double> v;
    for (int k = 0; k < 1000000; ++k) {
        const double x = from_bits(bits());
        if (std::isfinite(x)) v.push_back(x);
    }
    for (int e = -1074; e <= 1023; ++e) {
        const double p = std::ldexp(1.0, e);
        v.insert(v.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, HUGE_VAL), 3.0 * p});
    }
    for (int e = -323; e <= 308; ++e) {
        const double p = std::strtod(("1e" + std::to_string(e)).c_str(), nullptr);
        v.insert(v.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, HUGE_VAL)});
    }
    for (std::uint64_t b = 1; b < 3000; ++b) v.push_back(from_bits(b));
    for (int k = 0; k < 50000; ++k) {
        v.push_back(std::ldexp(static_cast<double>(bits() >> 11), static_cast<int>(bits() % 23)));
        const double d = static_cast<double>(bits() % 2000001) / std::pow(10.0, static_cast<int>(bits() % 12));
        v.insert(v.end(), {d, d + 0.5e-6, -d});
    }
    return v;
}

TEST(ShortestText, SeededSweepAgreesWithTheLibrary) {
    int wrong = 0;
    for (const double x : sweep_values()) {
        const std::string want = to_chars_text(x);
        const std::string got = shortest(x);
        if (got != want && ++wrong <= 10) ADD_FAILURE() << want << " written as " << got;
        const bool marked = want.find_first_of(".ein") != std::string::npos;
        const std::string pointed = shortest(x, WholeNumber::pointed);
        if (pointed != (marked ? want : want + ".0") && ++wrong <= 10) ADD_FAILURE() << want << " pointed as " << pointed;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(ShortestText, WritesWithinItsRoom) {
    for (const double x : {-1.2345678901234567e-300, -0.00012345678901234567, -1180591620717411303424.0,
                           -1.2345678901234567e+20, -5e-324, -123456.78901234567}) {
        for (const WholeNumber whole : {WholeNumber::plain, WholeNumber::pointed}) {
            char buf[common::kShortestRoom + 8];
            std::memset(buf, '#', sizeof buf);
            const char* end = common::shortest_text(buf, x, whole);
            EXPECT_LE(end - buf, 25);
            for (std::size_t k = common::kShortestRoom; k < sizeof buf; ++k) EXPECT_EQ(buf[k], '#') << x;
        }
    }
}

}  // namespace
