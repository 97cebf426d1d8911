// Machine precision.
//
// Outline: measure the precision of float and double by adding ever smaller powers of two
// to 1 until the sum rounds to 1; then choose the smallest and largest magnitudes from a
// table of machine types keyed by the bit pattern of the single-precision 1.0.
#include "common/precision.h"

#include <cmath>
#include <cstring>

namespace common {

namespace {

template <class Real>
void measure(Real& one_eps, int& digits) {
    int bits = 7;
    Real eps = static_cast<Real>(1.0 / 128.0);
    for (;;) {
        volatile Real s = static_cast<Real>(1.0) + eps;  // stored, not kept in a wider register
        if (s == static_cast<Real>(1.0)) break;
        one_eps = s;
        ++bits;
        eps = eps / static_cast<Real>(2.0);
    }
    digits = static_cast<int>(std::log10(std::pow(2.0, bits)));
}

double d_power(double base, int n) {
    double r = 1.0;
    for (int i = 0; i < n; ++i) r *= base;
    return r;
}

}  // namespace

MachineConstants machine_constants_for(std::uint16_t low, std::uint16_t high, int digits,
                                       std::string& message) {
    MachineConstants m;
    message.clear();
    // Defaults: the most restrictive values of the known formats.
    m.tiny_r4 = 1.1754943e-38f;
    m.huge_r4 = 1.7014117e38f;
    m.tiny = 2.938735877055719e-39;
    m.huge = 1.7014118346046923e38;
    if (low == 0x0000 && high == 0x3F80) {  // IEEE
        m.tiny_r4 = 1.1754944e-38f;
        m.huge_r4 = 3.4028235e38f;
        // Formed as products so that no literal leaves the range of the format.
        m.tiny = d_power(1.0e-28, 10) * 2.2250738585072024e-28;
        m.huge = d_power(1.0e28, 11) * 1.7976931348623157;
    } else if (low == 0x4080 && high == 0x0000) {  // VAX
        m.tiny_r4 = 2.938736e-39f;
        m.huge_r4 = 1.7014117e38f;
        if (digits == 16) {
            m.tiny = 5.562684646268007e-309;
            m.huge = 8.988465674311578e307;
        } else if (digits != 17) {
            message = " DOUBLE PRECISION FORMAT NOT RECOGNISED, using default double precision values!";
        }
    } else {
        message = " UNKNOWN MACHINE TYPE, using default precision values!";
    }
    return m;
}

MachineConstants MINVAL(std::string& message) {
    float one_eps_r4 = 1.0f;
    double one_eps = 1.0;
    int digits_r4 = 0, digits = 0;
    measure(one_eps_r4, digits_r4);
    measure(one_eps, digits);
    const float one = 1.0f;
    std::uint32_t bits;
    std::memcpy(&bits, &one, sizeof bits);
    MachineConstants m = machine_constants_for(static_cast<std::uint16_t>(bits & 0xFFFF),
                                               static_cast<std::uint16_t>(bits >> 16), digits,
                                               message);
    m.one_eps_r4 = one_eps_r4;
    m.one_eps = one_eps;
    m.digits_r4 = digits_r4;
    m.digits = digits;
    return m;
}

}  // namespace common
