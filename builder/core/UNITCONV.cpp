// The change of the concentration units (EDIT LEVEL I item 4):
//   1. the same units: nothing;
//   2. no components: the label and code change;
//   3. to or from molal, the user confirms the approximation first (N keeps all);
//   4. nothing is converted when a total would not fit the problem file, or when, on the
//      way to molal, the totals weigh more than the litre of solution holds;
//   5. every total is converted, except those of the electron, water, the composite
//      ligands (145 to 149), the adsorption components (811 to 859) and totals of 0.0;
//      the mass of water per litre w, needed on the way to molal, is taken over the
//      converted components before the conversion;
//   6. a swept total goes with its component: start, increment and listed values;
//   7. the label and code become those of the new units.
#include <algorithm>
#include <cmath>
#include <string>

#include "builder/core/fields.h"
#include "builder/core/ops.h"

namespace builder {

namespace {

bool unit_free(int id) { return id == kElectron || id == kWater || (id >= 145 && id <= 149) || (id >= 811 && id <= 859); }

bool converted(const Problem& p, int k) { return !unit_free(p.entry_id(1, k)) && p.entry_value_1(1, k) != 0.0f; }

// Mass of water per litre in units `o` (2 mg/l, 3 ppm, 4 meq/l).
double water_per_litre(const Problem& p, int o) {
    const double rho = p.solution_density;
    double s = 0.0;
    for (int k = 1; k <= p.entry_count(1); ++k) {
        if (!converted(p, k)) continue;
        const double c = p.entry_value_1(1, k);
        const double gfw = p.component_gfw(k);
        const double q = std::floor(std::max(1.0, std::fabs(static_cast<double>(p.component_charge(k)))));
        s += o == 4 ? c * gfw / (q * rho) : c;
    }
    return o == 2 ? (1.0 - s * 1e-6 / rho) * rho : 1.0 - s * 1e-6;
}

// c from units o to n; false when the conversion would divide by zero.
bool convert(double& c, int o, int n, double gfw, double q, double rho, double w, double tiny) {
    const double num[4][4] = {
        // to:   molal           mg/l            ppm             meq/l
        {1.0, 1000.0 * gfw, 1000.0 * gfw, 1000.0 * q},   // from molal
        {1.0, 1.0, 1.0, q},                              // from mg/l
        {1.0, rho, 1.0, q * rho},                        // from ppm
        {1.0, gfw, gfw, 1.0}};                           // from meq/l
    const double den[4][4] = {
        {1.0, 1.0, rho, 1.0},
        {1000.0 * gfw * w, 1.0, rho, gfw},
        {1000.0 * gfw * w, 1.0, 1.0, gfw},
        {1000.0 * q * w * rho, q, q * rho, 1.0}};
    const double d = den[o - 1][n - 1];
    if (std::fabs(d) <= tiny || std::fabs(num[o - 1][n - 1]) <= tiny) return false;
    c = c * num[o - 1][n - 1] / d;
    return true;
}

// Value v of component entry k from units o to n (unchanged where that cannot be done).
float converted_value(const Builder& b, int k, float v, int o, int n, double w) {
    const Problem& p = b.p;
    double c = v;
    const double q = std::floor(std::max(1.0, std::fabs(static_cast<double>(p.component_charge(k)))));
    return convert(c, o, n, p.component_gfw(k), q, p.solution_density, w, b.tiny_r4) ? static_cast<float>(c) : v;
}

// Why the totals (and a swept total) cannot go from units o to n; empty when they can.
std::string unconvertible(const Builder& b, int o, int n, double w) {
    const Problem& p = b.p;
    if (n == 1 && w <= 0.0) return " The units are not changed: the totals weigh more than a litre of solution.";
    const auto fits = [&](int k, float v) {
        const double q = std::floor(std::max(1.0, std::fabs(static_cast<double>(p.component_charge(k)))));
        double c = v;
        return !convert(c, o, n, p.component_gfw(k), q, p.solution_density, w, b.tiny_r4) ||
               std::fabs(c) <= kLargestValue;
    };
    const int swept = p.sweep_variable == "TOTAL CONC" ? find_entry(p, 1, p.sweep_component) : 0;
    for (int k = 1; k <= p.entry_count(1); ++k) {
        bool ok = !converted(p, k) || fits(k, p.entry_value_1(1, k));
        if (k == swept && !unit_free(p.sweep_component)) {
            ok = ok && fits(k, p.sweep_start) && fits(k, p.sweep_increment);
            for (int i = 1; i <= MAXSWEEPVAL; ++i) ok = ok && fits(k, p.sweep_value(i));
        }
        if (!ok)
            return " The units are not changed: the total of " + std::string(p.entry_name(1, k).trimmed()) +
                   "\n would not fit the new units.";
    }
    return {};
}

// A swept total follows its component into the new units: the start, the increment and
// the listed values.
void convert_sweep(Builder& b, int o, int n, double w) {
    Problem& p = b.p;
    const int k = find_entry(p, 1, p.sweep_component);
    if (p.sweep_variable != "TOTAL CONC" || k == 0 || unit_free(p.sweep_component)) return;
    p.sweep_start = converted_value(b, k, p.sweep_start, o, n, w);
    p.sweep_increment = converted_value(b, k, p.sweep_increment, o, n, w);
    for (int i = 1; i <= MAXSWEEPVAL; ++i) p.sweep_value(i) = converted_value(b, k, p.sweep_value(i), o, n, w);
}

bool confirmed(Builder& b, int o, int n) {
    if (o == 1) {
        b.dlg.lines({"  For conversion from molality to any other unit, it is assumed that",
                     "  molarity is a sufficient approximation for molality.",
                     "  This assumption is generally good for the dilute solutions for which", "  CORVANE is valid."});
    } else if (n == 1) {
        b.dlg.lines({"  For conversion of any other units to molality, you must wait until",
                     "  all aqueous components have been specified.  If you have other components",
                     "  specify those in the currently defined concentration units,",
                     "  then proceed with this option."});
    } else {
        return true;
    }
    return b.dlg.choose("  Do you want to proceed with the conversion ? (Y,N,[D]=Y) > ", "YN", 'Y') == 'Y';
}

}  // namespace

void UNITCONV(Builder& b, int n) {
    Problem& p = b.p;
    const int o = p.conc_units_code;
    if (n == o || n < 1 || n > 4) return;
    if (p.entry_count(1) > 0) {
        if (!confirmed(b, o, n)) return;
        const double w = o == 1 ? 1.0 : water_per_litre(p, o);
        const std::string why = unconvertible(b, o, n, w);
        if (!why.empty()) {
            b.dlg.pause(why + "\n Press ENTER to continue");
            return;
        }
        for (int k = 1; k <= p.entry_count(1); ++k) {
            if (!converted(p, k)) continue;
            float& c = p.entry_value_1(1, k);
            c = converted_value(b, k, c, o, n, w);
        }
        convert_sweep(b, o, n, w);
    }
    p.conc_units_code = n;
    p.conc_units = kUnitLabel[n - 1];
}

}  // namespace builder
