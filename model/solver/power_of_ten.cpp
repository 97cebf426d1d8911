// The table of power_of_ten: 2^(j / 128) for j = 0 .. 127, each rounded once from extended
// precision.
#include "model/solver/power_of_ten.h"

namespace model::detail {

namespace {

std::array<double, kPowerTableSize> make_table() {
    std::array<double, kPowerTableSize> t{};
    for (int j = 0; j < kPowerTableSize; ++j)
        t[static_cast<std::size_t>(j)] =
            static_cast<double>(std::exp2(static_cast<long double>(j) / kPowerTableSize));
    return t;
}

}  // namespace

const std::array<double, kPowerTableSize> kTwoToTheFraction = make_table();

}  // namespace model::detail
