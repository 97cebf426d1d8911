// What the fixed fields of the problem file (and the model reading them) accept: the
// ranges of the values the edit levels ask for, each with the line that refuses a value
// outside it.
#pragma once

#include <string_view>

#include "builder/core/dialogue.h"

namespace builder {

// The builder keeps its reals in single precision: no value it stores may pass this
// magnitude, or it would become infinity and be written as asterisks.
constexpr double kLargestValue = 1.0e38;

// Water is no component entry: the problem file never lists it (the model adds it), so a
// total, a fixed activity or a sweep given to it would be lost.
constexpr std::string_view kWaterRefusal = " Water (id 2) is never a component of a problem file.";

// A total (E10.3).
constexpr Range kTotalRange{-kLargestValue, kLargestValue, false, false,
                            " The value must lie between -1.0E+38 and 1.0E+38."};
// A total that cannot be negative.
constexpr Range kPositiveTotalRange{0.0, kLargestValue, false, false, " The value must lie from 0 to 1.0E+38."};
// A concentration, activity or amount that must be above 0 (E10.3).
constexpr Range kAboveZeroRange{0.0, kLargestValue, true, false,
                                " The value must be above 0 and at most 1.0E+38."};
// The temperature (F5.2; 100 is written as 100.0).
constexpr Range kTemperatureRange{0.0, 100.0, true, false,
                                  " The temperature must be above 0 and at most 100 degrees C."};
// A fixed ionic strength (F6.3 in the file, F5.3 on the screen).
constexpr Range kIonicStrengthRange{0.0, 9.999, false, false,
                                    " The ionic strength must lie from 0 to 9.999 molal."};
// A fixed pH (F9.4, guess F7.2).
constexpr Range kPhRange{0.0, 14.0, false, false, " The pH must lie from 0 to 14."};
// A log activity guess (F7.2); above 3 is no activity of a dilute solution.
constexpr Range kGuessRange{-999.99, 3.0, false, false, " The guess must lie from -999.99 to 3."};
// Eh in millivolts.
constexpr Range kEhRange{-1000.0, 2000.0, false, false, " Eh must lie from -1000 to 2000 millivolts."};
// The soil mass of the activity Kd model (1PE12.5).
constexpr Range kSoilMassRange{0.0, kLargestValue, false, false, " The mass must lie from 0 to 1.0E+38 kg."};

// A species' log K or delta H, or a fixed negated log activity (F9.4; 9999.9999 would
// become 10000 in single precision).
constexpr Range kLogKRange{-999.9999, 9999.999, false, false,
                           " The value must lie between -999.9999 and 9999.999."};
// An added species' charge and Debye-Huckel parameters (F5.2), gram formula weight (F9.4),
// alkalinity factor (F5.2) and stoichiometric coefficient (F7.3).
constexpr Range kChargeRange{-9.99, 99.99, false, false, " The charge must lie from -9.99 to 99.99."};
constexpr Range kDebyeHuckelRange{-9.99, 99.99, false, false, " The value must lie between -9.99 and 99.99."};
constexpr Range kGfwRange{0.0, 9999.999, false, false,
                          " The gram formula weight must lie from 0 to 9999.999."};
constexpr Range kAlkRange{0.0, 99.99, false, false, " The alkalinity factor must lie from 0 to 99.99."};
constexpr Range kStoichRange{-99.999, 999.999, false, false,
                             " The stoichiometry must lie from -99.999 to 999.999."};

// The parameters of an adsorbing surface: a site density (a total, mol/l), the solid
// concentration (F7.3 on the parameter screen), the specific surface area (F7.2) and a
// capacitance (F5.3), each of which the model needs above zero: the area and a
// capacitance at least the last decimal of their field, or they would be written as 0.
constexpr Range kSiteDensityRange{0.0, kLargestValue, true, false,
                                  " The site density must be above 0 and at most 1.0E+38 mol/l."};
constexpr Range kSolidConcRange{0.0, 999.999, true, false,
                                " The concentration must be above 0 and at most 999.999 g/l."};
constexpr Range kSurfaceAreaRange{0.01, 9999.99, false, false,
                                  " The area must lie from 0.01 to 9999.99 sq. meters/g."};
constexpr Range kCapacitanceRange{0.001, 9.999, false, false,
                                  " The capacitance must lie from 0.001 to 9.999 farads/sq. meter."};

}  // namespace builder
