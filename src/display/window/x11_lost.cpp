#include "display/window/x11_lost.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace display::window {
namespace {

// Xlib calls its handler of a lost connection from inside whatever call noticed the loss, and
// ends the program if the handler returns; so does this one, without going back into SDL or
// Xlib.
XIOErrorHandler previous = nullptr;
bool watching = false;
void (*give_back_fn)() = nullptr;
// Standard error as it was when the watch began: while the audio device opens, file
// descriptor 2 goes to /dev/null, and the server may go away just then.
int message_fd = -1;

int on_lost(Display* display) {
  if (give_back_fn) give_back_fn();
  std::fflush(nullptr);
  const int fd = message_fd >= 0 ? message_fd : STDERR_FILENO;
  dprintf(fd, "vortaniq: lost the connection to the X server %s\n", DisplayString(display));
  _exit(kDisplayLostStatus);
}

}  // namespace

void watch_x_connection(SDL_Window* window, void (*give_back)()) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  give_back_fn = give_back;
  if (message_fd < 0) message_fd = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (!watching) previous = XSetIOErrorHandler(on_lost);
  watching = true;
}

void unwatch_x_connection() {
  if (!watching) return;
  XSetIOErrorHandler(previous);
  watching = false;
  give_back_fn = nullptr;
}

}  // namespace display::window
