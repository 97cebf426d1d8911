// The figures of one converged problem (or sweep), or of one that failed, as the report
// operations hand them over: a quantity, the species, mineral or component it belongs to
// (blank for the problem's own quantities) and the value as the model holds it. The
// result tables format them; any other caller of the model may take them as they stand.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/text.h"

namespace model {

enum class Quantity : std::uint8_t {
    temperature,              // C
    sweep_value,              // the swept value of a series, in ProblemValues::sweep_unit
    charge_imbalance,         // 100 (cations - anions)/(cations + anions), percent
    carbonate_alkalinity,     // eq/kg
    noncarbonate_alkalinity,  // eq/kg
    ionic_strength,           // mol/kg
    pH,
    pe,
    molality,                 // mol/kg, per species of types I and II
    activity,
    log_activity,
    dissolved,                // mol/kg, per component
    sorbed,
    precipitated,
    dissolved_percent,        // percent of the component's total
    sorbed_percent,
    precipitated_percent,
    saturation_index,         // per mineral
    error,                    // the error number of a problem that failed
};
constexpr int kQuantities = static_cast<int>(Quantity::error) + 1;

// The quantity's name as the tables write it ("molality", "saturation_index", ...).
std::string_view quantity_name(Quantity q);
// Its unit; empty for a number without one, and for sweep_value (the problem's own).
std::string_view quantity_unit(Quantity q);

struct ResultValue {
    Quantity quantity = Quantity::error;
    common::Text<12> name;  // species, mineral or component; blank for the problem's own
    double value = 0.0;
};

// The values of one problem or sweep: first its own quantities (temperature, the swept
// value, the charge imbalance, alkalinities, ionic strength, pH, pe), then those of its
// species, components and minerals, each in the order the report lists them.
struct ProblemValues {
    int problem = 0;                 // problem number in the run, from 1
    int sweep = 0;                   // sweep of its series, from 1
    common::Text<75> title;          // first title line
    common::Text<16> sweep_unit;     // unit of the swept value: "-log activity" or the problem's units
    std::vector<ResultValue> head;   // the problem's own quantities
    std::vector<ResultValue> body;   // those of species, components and minerals

    void clear() {
        head.clear();
        body.clear();
    }
    template <class F>
    void for_each(F&& f) const {
        for (const ResultValue& v : head) f(v);
        for (const ResultValue& v : body) f(v);
    }
};

// Where the values of each problem go once it is reported (or has failed).
class ResultSink {
public:
    virtual ~ResultSink() = default;
    virtual void put(const ProblemValues& values) = 0;
};

}  // namespace model
