// The start-up screen and file-name dialogue, and the screen helpers it shares with the
// status display.
#pragma once

#include <string_view>

#include "model/model_state.h"

namespace model {

// Start-up screen and the file-name dialogue: the problem file and the report opened, or
// stop_flag 'Y' when the user chose X (or the keyboard input ended).
void DIALOG(Model& m);
// Writes a colour sequence (ESC and the given text) as an 8-character screen item.
void screen_colour(Model& m, std::string_view sequence);

}  // namespace model
