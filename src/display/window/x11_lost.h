// Losing the X server while the window is made or open. Xlib's own answer is a line of its
// own and exit(1) from inside whichever call found the connection gone, a status that says the
// graphics never started. This puts ours in its place: what can still be given back is (the
// audio device), a message names what happened, and the program ends with its own status.
//
// The watch starts before SDL opens the display, so that a loss at any moment after the
// connection is made is ours to report. While the window is being made a graphics driver may
// crash rather than report the loss (a GL driver reading replies that never came): a crash
// then, with the connection to the server gone, is the lost server too. A crash while the
// connection is there stays a crash, reported as it would be without the watch. A write to a
// server that is gone would raise SIGPIPE and end the program before Xlib could tell: while
// the watch is on, SIGPIPE is ignored, the write fails, and Xlib reports the loss.
#pragma once
#include <SDL.h>

namespace display::window {

// The exit status after the window's X server went away.
inline constexpr int kDisplayLostStatus = 69;

// Watches the connection to the X server that SDL is about to open (named by DISPLAY): when it
// is lost, calls give_back, writes "vortaniq: lost the connection to the X server NAME" to
// standard error and ends the program with kDisplayLostStatus. Harmless when SDL ends up on
// another video driver.
void watch_x_server(void (*give_back)());
// Once the window is made: keeps the watch on its connection (on other video drivers it does
// nothing).
void watch_x_connection(SDL_Window* window, void (*give_back)());
// Puts back Xlib's handler of a lost connection and SIGPIPE's disposition, once the window is
// closed or not made.
void unwatch_x_connection();

// While one exists (around making the window and its renderer): SIGSEGV, SIGBUS, SIGILL or
// SIGABRT with the connection to the X server gone ends the program as a lost server does
// (without give_back, which is not safe in a crash); with the connection there, the crash
// goes on as it would have.
class CrashWatch {
 public:
  CrashWatch();
  ~CrashWatch();
  CrashWatch(const CrashWatch&) = delete;
  CrashWatch& operator=(const CrashWatch&) = delete;
};

}  // namespace display::window
