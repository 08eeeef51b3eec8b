/*
 * Waits for one byte of standard input and hands it to the keyboard queue. A terminal is switched
 * to unbuffered, silent input for the length of the call only, so its settings are restored before
 * wait() returns.
 */
#include "display/stdin/stdin_console.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "display/clock.h"

namespace display {

void StdinConsole::wait(pc::Keyboard& kb, int timeout_ms) {
  termios saved{};
  const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
  if (tty) {
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  pollfd p{STDIN_FILENO, POLLIN, 0};
  // A timeout pushes nothing, while a read that yields no byte marks the end of input.
  if (poll(&p, 1, timeout_ms) > 0) {
    unsigned char c = 0;
    const ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n == 1) {
      kb.push(c == '\r' ? '\n' : c);
    } else {
      kb.end();
    }
  }
  if (tty) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

std::uint64_t StdinConsole::now_ms() { return steady_ms(); }

}  // namespace display
