// The start-up screen and file-name dialogue, and the screen helpers it shares with the
// status display.
#pragma once

#include <string_view>

#include "model/model_state.h"

namespace model {

// Start-up screen and the file-name dialogue: the problem file and the report opened, or
// stop_flag 'Y' when the user chose X, with run_refused when the run could not start (a
// file that cannot be used, keyboard input that ended).
void DIALOG(Model& m);
// Writes a colour sequence (ESC and the given text) as an 8-character screen item.
void screen_colour(Model& m, std::string_view sequence);

// The end of the run: the report, the import file and the result table closed (the first
// call closes them); true when everything written reached them, otherwise lost_outputs
// names each file that is incomplete and why.
bool ENDRUN(Model& m);
// The messages of lost_outputs on the screen, one per row from `row` on, column 2.
void show_lost_outputs(Model& m, int row);
// True at the end of a problem file that held no problem (the end came where the first
// problem should begin).
inline bool no_problem_read(const Model& m) { return m.problem_no == 1; }

}  // namespace model
