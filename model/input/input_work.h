// Working state of the input operations, kept in the model state between their calls.
#pragma once

#include "model/capacities.h"
#include "model/tables.h"
#include "common/text.h"

namespace model {

class ProblemSource;

// A type change of the problem file whose species is not yet in the species list; it is
// looked for in TYPE6.UNF once the whole type-change section has been read.
struct PendingChange {
    int id = 0;           // species ID
    double logk = 0.0;    // log K to use (below tiny: keep the database value)
    double dh = 0.0;      // enthalpy to use, kcal/mol (below tiny: keep the database value)
    double amount = 0.0;  // amount of a finite solid, mol (below tiny: none)
    int type = 0;         // type the species gets, 1 .. 6
    bool done = false;    // found in TYPE6.UNF (loaded or ignored)
};

struct InputWork {
    Array1<int, MAXCOMP> comp_line{};             // problem-file line of each component line
    int comp_lines = 0;                           // component lines read (more than MAXCOMP possible)
    int comp_end_line = 0;                        // problem-file line of the component terminator
    int option_line = 0;                          // problem-file line of the option digits
    bool water_given = false;                     // a component line names H2O
    FixedList<PendingChange, MAXPEND> pending{};  // deferred type changes, in request order
    double sweep_start = 0.0;                     // value of the swept quantity in the problem itself
    bool sweep_start_found = false;               // the problem gives the swept quantity a value
    int sweep_line = 0;                           // problem-file line of the sweep header
    double sweep_step = 0.0;                      // increment of an equal-step series
    ProblemSource* reading = nullptr;             // where the problem being read comes from (INPUT)
};

}  // namespace model
