#include "display/window/x11_lost.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace display::window {
namespace {

// Xlib calls its handler of a lost connection from inside whatever call noticed the loss, and
// ends the program if the handler returns; so does this one, without going back into SDL or
// Xlib.
XIOErrorHandler previous = nullptr;
struct sigaction pipe_before = {};  // SIGPIPE's disposition before the watch
bool watching = false;
void (*give_back_fn)() = nullptr;
// Standard error as it was when the watch began: while the audio device opens, file
// descriptor 2 goes to /dev/null, and the server may go away just then.
int message_fd = -1;
// The message, made before anything can go wrong, for a crash handler that may only write().
char crash_message[512];
std::size_t crash_message_size = 0;

int on_lost(Display* display) {
  if (give_back_fn) give_back_fn();
  std::fflush(nullptr);
  const int fd = message_fd >= 0 ? message_fd : STDERR_FILENO;
  dprintf(fd, "vortaniq: lost the connection to the X server %s\n", DisplayString(display));
  _exit(kDisplayLostStatus);
}

void start_watch(void (*give_back)()) {
  give_back_fn = give_back;
  if (message_fd < 0) message_fd = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  const XIOErrorHandler was = XSetIOErrorHandler(on_lost);
  if (!watching) {
    previous = was;
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &pipe_before);
  }
  watching = true;
}

// Whether fd is a socket connected to an X server: a local one's name holds
// "/.X11-unix/X" (as a path or an abstract name), a TCP one's port is 6000 + display.
// Only async-signal-safe calls.
bool is_x_connection(int fd) {
  sockaddr_storage peer{};
  socklen_t size = sizeof peer;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0) return false;
  if (peer.ss_family == AF_UNIX) {
    const auto* un = reinterpret_cast<const sockaddr_un*>(&peer);
    const std::size_t offset = offsetof(sockaddr_un, sun_path);
    if (size <= offset) return false;
    const std::string_view name(un->sun_path, size - offset);  // abstract: starts with NUL
    return name.find("/.X11-unix/X") != std::string_view::npos;
  }
  int port = -1;
  if (peer.ss_family == AF_INET)
    port = ntohs(reinterpret_cast<const sockaddr_in*>(&peer)->sin_port);
  if (peer.ss_family == AF_INET6)
    port = ntohs(reinterpret_cast<const sockaddr_in6*>(&peer)->sin6_port);
  return port >= 6000 && port < 6064;
}

// Whether the process holds a connection to an X server that the server has closed. Only
// async-signal-safe calls: the crash handler asks.
bool x_connection_lost() {
  rlimit files{};
  const int limit =
      getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < 4096 ? int(files.rlim_cur) : 4096;
  for (int fd = 3; fd < limit; ++fd) {
    if (!is_x_connection(fd)) continue;
    pollfd p{fd, POLLRDHUP, 0};
    if (poll(&p, 1, 0) == 1 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR))) return true;
  }
  return false;
}

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGABRT};
struct sigaction crash_old[NSIG] = {};

void on_crash(int sig) {
  if (x_connection_lost()) {
    const int fd = message_fd >= 0 ? message_fd : STDERR_FILENO;
    if (write(fd, crash_message, crash_message_size) < 0) {
      // nothing more can be said
    }
    _exit(kDisplayLostStatus);
  }
  // The crash as it would have been: the fault comes again once the handler returns (abort()
  // raises it again itself).
  sigaction(sig, &crash_old[sig], nullptr);
}

}  // namespace

void watch_x_server(void (*give_back)()) {
  const char* name = std::getenv("DISPLAY");
  crash_message_size = static_cast<std::size_t>(
      std::snprintf(crash_message, sizeof crash_message,
                    "vortaniq: lost the connection to the X server %s\n", name ? name : ""));
  if (crash_message_size >= sizeof crash_message) crash_message_size = sizeof crash_message - 1;
  start_watch(give_back);
}

void watch_x_connection(SDL_Window* window, void (*give_back)()) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    unwatch_x_connection();
    return;
  }
  start_watch(give_back);  // again: in case SDL set a handler of its own meanwhile
}

void unwatch_x_connection() {
  if (!watching) return;
  XSetIOErrorHandler(previous);
  sigaction(SIGPIPE, &pipe_before, nullptr);
  watching = false;
  give_back_fn = nullptr;
}

CrashWatch::CrashWatch() {
  struct sigaction sa = {};
  sa.sa_handler = on_crash;
  sigemptyset(&sa.sa_mask);
  for (int s : kCrashSignals) sigaction(s, &sa, &crash_old[s]);
}

CrashWatch::~CrashWatch() {
  for (int s : kCrashSignals) sigaction(s, &crash_old[s], nullptr);
}

}  // namespace display::window
