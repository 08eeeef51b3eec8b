// The two ways a run of the program ends early: the platform's exit() with a status, and a
// floating-point fault. The console throws ProgramExit when the keyboard queue carries an exit
// event; the gallery's entry point catches both, closes graphics and returns the status.
#pragma once
#include <stdexcept>

namespace pc {

// Ends the program with a status, as the platform's exit() would.
struct ProgramExit {
  int status;
};

// A floating-point fault (a value that cannot be mapped to a pixel, a window of zero size):
// ends the program with a message and a non-zero status.
struct FloatingPointFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace pc
