// What the fixed fields of the problem file (and the model reading them) accept: the
// ranges of the values the edit levels ask for, each with the line that refuses a value
// outside it.
#pragma once

#include "builder/core/dialogue.h"

namespace builder {

// A total (E10.3): any value whose exponent fits the field.
constexpr Range kTotalRange{-9.99e98, 9.99e98, false, false,
                            " The value must lie between -9.99E+98 and 9.99E+98."};
// A total that cannot be negative.
constexpr Range kPositiveTotalRange{0.0, 9.99e98, false, false,
                                    " The value must lie from 0 to 9.99E+98."};
// The temperature (F5.2; 100 is written as 100.0).
constexpr Range kTemperatureRange{0.0, 100.0, true, false,
                                  " The temperature must be above 0 and at most 100 degrees C."};
// A fixed ionic strength (F6.3 in the file, F5.3 on the screen).
constexpr Range kIonicStrengthRange{0.0, 9.999, false, false,
                                    " The ionic strength must lie from 0 to 9.999 molal."};
// A fixed pH (F9.4, guess F7.2).
constexpr Range kPhRange{0.0, 14.0, false, false, " The pH must lie from 0 to 14."};
// Eh in millivolts.
constexpr Range kEhRange{-1000.0, 2000.0, false, false, " Eh must lie from -1000 to 2000 millivolts."};
// The soil mass of the activity Kd model (1PE12.5).
constexpr Range kSoilMassRange{0.0, 9.99e98, false, false,
                               " The mass must lie from 0 to 9.99E+98 kg."};

}  // namespace builder
