// The powers of ten of the mass action after a phase change, against extended precision.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "model/solver/power_of_ten.h"

namespace {

// The error of x as an approximation of exact, in units of the last place of exact.
double ulps(double x, long double exact) {
    const double rounded = static_cast<double>(exact);
    const double ulp = std::nextafter(rounded, std::numeric_limits<double>::infinity()) - rounded;
    return static_cast<double>(std::fabs(static_cast<long double>(x) - exact) / ulp);
}

TEST(PowerOfTen, WithinTwoUnitsOfTheLastPlace) {
    // The exact powers of ten that doubles hold, the decades between and random exponents.
    for (int k = -22; k <= 22; ++k) EXPECT_LE(ulps(model::power_of_ten(k), powl(10.0L, k)), 2.0) << k;
    for (int k = -3000; k <= 3000; ++k) {
        const double x = k * 0.1;
        EXPECT_LE(ulps(model::power_of_ten(x), powl(10.0L, static_cast<long double>(x))), 2.0) << x;
    }
    std::mt19937_64 random(20);
    std::uniform_real_distribution<double> exponent(-300.0, 300.0);
    for (int k = 0; k < 100000; ++k) {
        const double x = exponent(random);
        ASSERT_LE(ulps(model::power_of_ten(x), powl(10.0L, static_cast<long double>(x))), 2.0) << x;
    }
}

TEST(PowerOfTen, BeyondItsRangeAsStdPow) {
    const double cases[] = {300.5, 308.0, 400.0, -300.5, -320.0, -400.0,
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (double x : cases) EXPECT_EQ(model::power_of_ten(x), std::pow(10.0, x)) << x;
    EXPECT_TRUE(std::isnan(model::power_of_ten(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
