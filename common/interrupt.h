// The interrupt from the keyboard (Ctrl-C): once it is caught, the first one only asks the
// run to stop at the next point where its output files are complete; a second one ends
// the program at once, as if nothing were caught.
#pragma once

namespace common {

// Catches the interrupt signal from now on (the program calls it once at start).
void catch_interrupt();
// True once an interrupt has been asked for.
bool interrupt_requested();
// Asks for the interrupt as the signal does (tests), or takes the request back.
void request_interrupt();
void clear_interrupt();

}  // namespace common
