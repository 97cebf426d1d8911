// The run sequence's two ways through a problem file: one problem after another, or
// several problems solved side by side by worker threads and written in file order.
#pragma once

#include "model/model_state.h"

namespace model {

// One problem of the run with the sweeps of its series, from its reset to its last report
// (or the error that abandons it): the next problem number, problem input from the
// problem file, the solver passes and the report. True when the run goes on with the next
// problem; false after an error that ends the run or at the end of the problem file.
bool run_problem(Model& m);

// The rest of the run with m.threads worker threads: the same report, import file, result
// table and screen as run_problem gives one problem after another, with every error
// counted and acted on as there.
void run_side_by_side(Model& m);

// Problems solved side by side when a run names no number: one per core of the machine,
// but for the cores of the run's own reading and writing threads (at least one).
int default_threads();

}  // namespace model
