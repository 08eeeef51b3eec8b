// Losing the X server while the window is open. Xlib's own answer is a line of its own and
// exit(1) from inside whichever call found the connection gone, a status that says the
// graphics never started. This puts ours in its place: what can still be given back is (the
// audio device), a message names what happened, and the program ends with its own status.
#pragma once
#include <SDL.h>

namespace display::window {

// The exit status after the window's X server went away.
inline constexpr int kDisplayLostStatus = 69;

// Watches the X connection of the window (on other video drivers it does nothing): when the
// connection is lost, calls give_back, writes "vortaniq: lost the connection to the X server
// NAME" to standard error and ends the program with kDisplayLostStatus.
void watch_x_connection(SDL_Window* window, void (*give_back)());
// Puts back Xlib's handler of a lost connection, once the window is closed.
void unwatch_x_connection();

}  // namespace display::window
