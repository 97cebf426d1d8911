// Working state of the report operations, kept in the model state between their calls.
#pragma once

#include "model/capacities.h"
#include "model/tables.h"
#include "common/text.h"
#include "model/report/result_tables.h"

namespace model {

// Number of ID slots of the spreadsheet import row: H+, the electron, the selected items.
constexpr int IMPORT_SLOTS = 2 + MAXSELECT;

// The result table's values of the problem being reported, kept until it ends.
struct ResultRows {
    bool on = false;        // a result table is written in this run
    ProblemValues values;   // the values gathered so far
};

struct ReportWork {
    // ID of each import slot: 1 = 330 when H+ is a component (else 0), 2 = 1 when the
    // electron is a component (else 0), 3 .. 8 = the selected IDs.
    Array1<int, IMPORT_SLOTS> import_slot_id{};
    // Values captured for each slot: dissolved, sorbed, precipitated (percent for option 1,
    // mol/kg for option 2); option 3 keeps the molality of the species in the first entry.
    // Kept from problem to problem until a slot is captured again.
    Matrix1<double, IMPORT_SLOTS, 3> import_value{};
    // Values of import_value that this model state does not know: none in a run solved in
    // one piece; all of them when a problem is solved apart from the problems before it,
    // until it captures them itself. A row that takes one of them marks the flag below.
    Matrix1<bool, IMPORT_SLOTS, 3> import_unknown{};
    bool import_unknown_used = false;  // an import row took a value this state does not know
    ResultRows table_rows;  // result table of the run
    // Activity 10^(log molality + log gamma) of each species of types I and II, found once
    // for the table and the listing of a final report when the run writes a table.
    Array1<double, MAXSPEC> species_activity{};
};

}  // namespace model
