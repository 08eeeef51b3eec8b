// The terminal display: raw keys, the alternate screen, signals, and the way back.
//
// start() takes the terminal only when standard input and output are both one: raw input
// (no echo, no line editing, no signals from Ctrl+C or Ctrl+Z: those keys are read as keys),
// the alternate screen, no autowrap, the cursor hidden. Everything it changes is undone by
// stop(), and also when the program ends another way: exit() (atexit), a signal that ends it,
// a crash.
//
// Raw mode keeps Ctrl+C, Ctrl+\ and Ctrl+Z (or the keys stty set for them) from the terminal's
// own line discipline, so the display does what that would have done, once the terminal is
// given back: Ctrl+C sends SIGINT and Ctrl+\ SIGQUIT to the whole foreground process group (so
// that a shell loop around the gallery stops too) and Ctrl+Z sends it SIGTSTP (so that a
// wrapper such as `sh -c` or `time` stops with it and the shell gets the terminal back). SIGTERM,
// SIGHUP, SIGINT and SIGQUIT from outside end the program by that same signal, after the terminal
// is given back: inside wait() by waking it through a self-pipe, so that the gallery closes
// graphics as usual and stop() raises the signal again; while a figure is drawing by restoring the
// terminal and raising it at once. SIGWINCH refits the picture; SIGTSTP suspends with the terminal
// given back meanwhile, and SIGCONT redraws. A terminal that hangs up (input at its end or failing,
// poll() reporting the hang-up, output failing) ends the program as SIGHUP does, also where SIGHUP
// itself was ignored or went to another process.
//
// The function keys that are the gallery's controls (F9 the drawing speed, F2 to F8 and
// Shift+F2 and Shift+F8 the steps through a figure: keys.h) go to the keyboard apart from its
// queue; the status that says where the stepping is (status.h) goes below the picture or in the
// title, which is given back on every way out as well. F1 is the display's own: it shows and
// hides the explanation panel (explain/panel.h), made from each frame presented while it is
// shown and from nothing while it is hidden; a tour that begins shows it.
#include "display/terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/clock.h"
#include "display/terminal/caps.h"
#include "display/terminal/keys.h"
#include "display/terminal/render.h"
#include "display/terminal/status.h"
#include "explain/panel.h"

extern char** environ;

namespace display {
namespace {

using namespace term;

// How long a query's answer may take, and how long a lone ESC waits for the rest of a
// sequence before it counts as the Escape key.
constexpr int kAnswerMs = 200;
constexpr int kEscapeMs = 40;
// tmux drops what passes through to a pane it is about to draw anew (after a resize, another
// window shown): images and queries go again once it has.
constexpr int kTmuxRedrawMs = 150;

// The keys the terminal itself handles, for the panel at the menu.
const std::vector<explain::Key>& display_keys() {
  static const std::vector<explain::Key> keys = {
      {"F1", "show or hide this panel"},
      {"F9", "drawing speed: instant, vintage, slow"},
      {"Ctrl+Z", "suspend (fg brings the gallery back)"},
      {"Ctrl+C", "quit"},
  };
  return keys;
}

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int kNoticeSignals[] = {SIGWINCH, SIGCONT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// What the signal handlers share with the display. A handler may run at any moment, so it
// touches only this, through async-signal-safe calls (write, tcsetattr, fcntl, sigaction,
// pthread_sigmask, kill, raise, _exit). One terminal display can be started at a time.
struct SignalShared {
  std::atomic<bool> modes{false};    // the terminal is in our modes: restore_now() undoes them
  std::atomic<bool> waiting{false};  // inside wait(): an ending signal is handled there
  std::atomic<bool> titled{false};   // the title shows a status: restore_now() gives it back
  int pipe_r = -1, pipe_w = -1;      // the self-pipe that wakes wait()
  termios saved{};                   // the terminal's modes before start()
  int out_flags = -1;                // the standard output's file status flags before start()
  char restore[128] = {};            // what gives the screen back
  std::size_t restore_len = 0;
  struct sigaction old[NSIG] = {};  // the dispositions before start()
};
SignalShared g;

static_assert(std::atomic<bool>::is_always_lock_free);

// Gives the terminal back; safe in a signal handler. A CAN first ends any escape sequence
// that a write cut short.
void restore_now() {
  if (!g.modes.exchange(false)) return;
  // Blocking again, should a write without waiting have been cut short.
  if (g.out_flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, g.out_flags);
  [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, g.restore, g.restore_len);
  if (g.titled.exchange(false)) n = write(STDOUT_FILENO, kTitleRestore, sizeof kTitleRestore - 1);
  tcsetattr(STDIN_FILENO, TCSANOW, &g.saved);
}

void notify(int sig) {
  const unsigned char b = static_cast<unsigned char>(sig);
  [[maybe_unused]] const ssize_t n = write(g.pipe_w, &b, 1);
}

// Ends the program by sig with its default action, as if no handler had been there: sent to
// the whole process group (what the terminal does for a typed Ctrl+C or Ctrl+Z) or to this
// process alone. Returns only when the signal did not end (or stop) the program.
void die_of(int sig, bool whole_group) {
  struct sigaction dfl = {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  if (whole_group) {
    kill(0, sig);
  } else {
    raise(sig);
  }
}

void on_end_signal(int sig) {
  const int saved_errno = errno;
  if (g.waiting.load()) {
    notify(sig);
  } else {
    restore_now();
    die_of(sig, false);
    _exit(128 + sig);
  }
  errno = saved_errno;
}

void on_notice(int sig) {
  const int saved_errno = errno;
  notify(sig);
  errno = saved_errno;
}

// Suspends with the terminal given back: the stop itself is the default action of SIGTSTP.
// When it continues the handler is put back and the display redraws.
void on_stop(int) {
  const int saved_errno = errno;
  restore_now();
  struct sigaction mine = {};
  sigaction(SIGTSTP, nullptr, &mine);
  die_of(SIGTSTP, false);
  sigaction(SIGTSTP, &mine, nullptr);
  notify(SIGCONT);
  errno = saved_errno;
}

// Restores the terminal, then lets the fault take its course with the disposition that was
// there before (the default, or a sanitizer's report).
void on_crash(int sig) {
  restore_now();
  sigaction(sig, &g.old[sig], nullptr);
  raise(sig);
}

void install(int sig, void (*handler)(int)) {
  struct sigaction sa = {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(sig, &sa, &g.old[sig]);
}

void install_handlers() {
  // A signal that was ignored stays ignored (nohup, a shell without job control).
  auto unless_ignored = [](int s, void (*handler)(int)) {
    sigaction(s, nullptr, &g.old[s]);
    if (g.old[s].sa_handler != SIG_IGN) install(s, handler);
  };
  for (int s : kEndSignals) unless_ignored(s, on_end_signal);
  for (int s : kNoticeSignals) install(s, on_notice);
  for (int s : kCrashSignals) install(s, on_crash);
  unless_ignored(SIGTSTP, on_stop);
}

void uninstall_handlers() {
  for (int s : kEndSignals) sigaction(s, &g.old[s], nullptr);
  for (int s : kNoticeSignals) sigaction(s, &g.old[s], nullptr);
  for (int s : kCrashSignals) sigaction(s, &g.old[s], nullptr);
  sigaction(SIGTSTP, &g.old[SIGTSTP], nullptr);
}

Env environment() {
  Env env;
  for (char** e = environ; e && *e; ++e) {
    const std::string_view kv = *e;
    const auto eq = kv.find('=');
    if (eq != std::string_view::npos) env.emplace(kv.substr(0, eq), kv.substr(eq + 1));
  }
  return env;
}

class Terminal final : public pc::Display {
 public:
  explicit Terminal(const TerminalOptions& options) : options_(options) {}
  ~Terminal() override { stop(); }

  bool start() override;
  void stop() override;
  void present(const pc::Frame& f) override;
  void wait(pc::Keyboard& kb, int timeout_ms) override;
  void tone(int hz) override;
  std::uint64_t now_ms() override { return steady_ms(); }

 private:
  void enter_modes();
  // The two halves of enter_modes(): the input raw, and the screen's modes. Queries go out
  // between them: tmux lets nothing through to a pane while it switches it to the alternate
  // screen.
  void raw_input();
  void screen_modes();
  // Sends the queries (the largest sixel graphic, a cell's pixels where the kernel does not
  // know them, kitty graphics where that mode was named, and ESC [ c, whose answer comes last)
  // and takes the answers as they come: ask() waits a moment for them at start, a resize sends
  // them without waiting.
  void ask();
  void send_queries();
  // Takes what the terminal sent while answers are due; true when an answer came that changes
  // what the terminal shows (the picture is then to be drawn anew).
  bool take_answers(std::string_view bytes);
  // The line that says what the terminal shows and why (empty when there is nothing to say).
  std::string report() const;
  void measure();
  // Inside tmux, with images passed through: where this pane is on the terminal outside.
  void place_pane();
  void draw();
  // Writes s after what is still to go out of a frame, waiting until the terminal took it all.
  void write_all(std::string_view s);
  // Writes what the terminal takes now of the frame still to go out, without waiting.
  void write_ready();
  bool writing() const { return out_at_ < out_.size(); }
  bool deliver(pc::Keyboard& kb);
  void handle_signals();
  // Inside tmux: the images (and the queries) again once tmux has drawn the pane anew.
  void repaint_if_due();
  void suspend();
  // The program has to end by this signal (Ctrl+C typed, or one from outside): the next wait
  // pushes the exit event of status 128 + sig into the keyboard queue, and stop() raises it
  // once the terminal is given back.
  void end_by(int sig, bool whole_group);

  const TerminalOptions options_;
  Env env_;
  bool started_ = false;
  std::string answers_;    // what the terminal sent since the queries went out
  int queries_ = 0;        // the queries whose answers are due
  bool answered_ = false;  // the terminal answered ESC [ c at all
  bool answered_sixel_ = false, answered_kitty_ = false;
  std::string report_;  // said on standard error once the terminal is given back
  // The terminal hung up (its emulator closed, the line dropped): it neither takes output nor
  // gives input any more, and the program ends as a hang-up ends it.
  void hung_up();

  bool broken_ = false;  // the terminal hung up
  Caps caps_;
  int answered_w_ = 0, answered_h_ = 0;  // a cell's pixels as the terminal answered
  int graphic_w_ = 0, graphic_h_ = 0;    // the largest sixel graphic, as the terminal answered
  std::unique_ptr<Renderer> renderer_;
  KeyDecoder decoder_;
  std::vector<KeyEvent> events_;  // decoded, not yet in the keyboard queue
  int entry_ = 0;                 // characters typed since the last Enter, for Ctrl+D
  bool speed_named_ = false;      // the speed key was pressed: the status names the speed
  bool panel_ = false;            // the explanation panel is shown
  bool tour_ = false;             // the last frame presented was of a tour
  int tone_ = 0;
  // The frame last presented, the one copy of it the terminal keeps: a resize or a resumption
  // redraws it.
  std::unique_ptr<pc::Frame> last_;
  // The bytes of the frames drawn that the terminal has not taken yet, from out_at_ on. They
  // go out without waiting while the figure draws on; a frame presented meanwhile is held back
  // (held_) and goes out once they are all out, merged with whatever came after it (the
  // renderer writes the difference to what was shown), so a slow link sees the drawing at its
  // own pace and the last picture at once.
  std::string out_;
  std::size_t out_at_ = 0;
  bool held_ = false;
  std::uint64_t repaint_at_ = 0;  // when repaint_if_due() sends again; 0: not due
  std::optional<int> exit_;       // the status the program has to end with
  int end_signal_ = 0;            // the signal it ends by, once the terminal is back
  bool to_group_ = false;         // ... sent to the whole process group
};

bool Terminal::start() {
  if (started_) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) || g.modes.load()) return false;
  env_ = environment();
  caps_ = choose(env_, options_.choices);
  termios saved{};
  if (!caps_.usable || tcgetattr(STDIN_FILENO, &saved) != 0) return false;
  // The control keys are the terminal's own, as stty set them.
  const auto term = env_.find("TERM");
  decoder_ =
      KeyDecoder{term != env_.end() && term->second == "linux",
                 {saved.c_cc[VINTR], saved.c_cc[VQUIT], saved.c_cc[VSUSP], saved.c_cc[VEOF]}};
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;

  g.saved = saved;
  g.out_flags = fcntl(STDOUT_FILENO, F_GETFL);
  g.pipe_r = fds[0];
  g.pipe_w = fds[1];
  // What we drew is cleared before the alternate screen is left: a terminal without one (GNU
  // screen as it comes) is then left blank rather than showing the last picture.
  // A synchronized frame cut short is ended, except in kitty, which writes a complaint to its
  // log for an end outside one (and sends its images unsynchronized: render.h).
  std::string restore = "\x18\x1b[0m\x1b[?2026l\x1b[H\x1b[2J\x1b[?25h\x1b[?7h\x1b[?1049l";
  if (caps_.passthrough) restore = "\x1b[?1004l" + restore;
  if (caps_.pixels == PixelMode::kitty)
    restore = "\x1b_Ga=d,d=A\x1b\\\x18\x1b[0m\x1b[H\x1b[2J\x1b[?25h\x1b[?7h\x1b[?1049l";
  std::memcpy(g.restore, restore.data(), restore.size());
  g.restore_len = restore.size();
  install_handlers();
  static const bool at_exit = std::atexit(restore_now) == 0;
  (void)at_exit;

  raw_input();
  renderer_ = std::make_unique<Renderer>(caps_);
  answers_.clear();
  queries_ = 0;
  answered_ = answered_sixel_ = answered_kitty_ = false;
  graphic_w_ = graphic_h_ = answered_w_ = answered_h_ = 0;
  repaint_at_ = 0;
  if (caps_.ask || caps_.pixels == PixelMode::sixel || options_.choices.mode == ModeChoice::kitty)
    ask();
  screen_modes();
  measure();
  place_pane();
  report_ = report();
  // Said at once where standard error is not a terminal (a log); else once the terminal is
  // given back, so that it neither spoils the picture nor is wiped with it.
  if (!report_.empty() && !isatty(STDERR_FILENO)) {
    [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, report_.data(), report_.size());
    report_.clear();
  }
  started_ = true;
  broken_ = false;
  exit_.reset();
  end_signal_ = 0;
  to_group_ = false;
  entry_ = 0;
  speed_named_ = false;
  panel_ = false;
  tour_ = false;
  tone_ = 0;
  last_.reset();
  out_.clear();
  out_at_ = 0;
  held_ = false;
  return true;
}

void Terminal::stop() {
  if (!started_) return;
  started_ = false;
  restore_now();
  uninstall_handlers();
  close(g.pipe_r);
  close(g.pipe_w);
  g.pipe_r = g.pipe_w = -1;
  renderer_.reset();
  events_.clear();
  decoder_ = KeyDecoder{};
  if (!report_.empty()) {
    [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, report_.data(), report_.size());
    report_.clear();
  }
  // The program ends by the signal that ended it; were it to survive that, the exit status
  // (128 + the signal) still says what happened.
  if (end_signal_) die_of(std::exchange(end_signal_, 0), to_group_);
}

// Raw input that read() returns at once (VMIN = VTIME = 0: poll() does the waiting), and the
// alternate screen without autowrap and cursor.
void Terminal::enter_modes() {
  raw_input();
  screen_modes();
}

void Terminal::raw_input() {
  termios raw = g.saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  g.modes = true;
}

void Terminal::screen_modes() {
  write_all("\x1b[?1049h\x1b[?7l\x1b[?25l");
  // Inside tmux the focus coming back says that tmux drew the pane anew (where its
  // focus-events option is on).
  if (caps_.passthrough) write_all("\x1b[?1004h");
}

// Asks for the device attributes and the largest sixel graphic (and a cell's pixel size when the
// kernel does not know it), waiting a moment for the answer. Whatever else arrives meanwhile is
// typed keys and goes through the key decoder, which drops the answers. An answer that comes
// after the wait is taken when it comes.
void Terminal::ask() {
  send_queries();
  const std::uint64_t deadline = now_ms() + kAnswerMs;
  while (queries_ > 0) {
    const std::uint64_t now = now_ms();
    if (now >= deadline) break;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(deadline - now)) <= 0) continue;
    char buf[256];
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) break;
    take_answers(std::string_view(buf, static_cast<std::size_t>(n)));
    decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)), events_);
  }
}

void Terminal::send_queries() {
  winsize ws{};
  const bool pixels_known =
      ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_xpixel > 0 && ws.ws_ypixel > 0;
  // Terminals answer in order, and every one answers ESC [ c: its answer ends the wait.
  // XTSMGRAPHICS: the largest sixel graphic; terminals that do not know it ignore it, and so
  // do they a kitty graphics query.
  std::string q = pixels_known ? "" : "\x1b[16t";
  q += "\x1b[?2;1;0S";
  if (options_.choices.mode == ModeChoice::kitty) q += "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
  q += "\x1b[c";
  // Inside tmux the terminal outside answers, where tmux lets the queries through.
  write_all(caps_.passthrough ? tmux_passthrough(q) : q);
  ++queries_;
}

bool Terminal::take_answers(std::string_view bytes) {
  if (queries_ == 0) return false;
  answers_.append(bytes);
  bool changed = false;
  // Each answer to ESC [ c closes the answers to one round of queries, taken in order, so
  // that the last round sent (after the last resize) has the last word.
  for (std::size_t end;
       queries_ > 0 && (end = device_attributes_end(answers_)) != std::string::npos;) {
    const std::string_view round = std::string_view(answers_).substr(0, end);
    --queries_;
    answered_ = true;
    if (parse_device_attributes(round).sixel) {
      answered_sixel_ = true;
      if (caps_.ask && caps_.pixels == PixelMode::symbols) {
        caps_.pixels = PixelMode::sixel;
        renderer_->set_caps(caps_);
        place_pane();
        changed = true;
      }
    }
    if (kitty_answered(round)) answered_kitty_ = true;
    const GraphicLimit limit = parse_graphic_limit(round);
    if (limit.w != graphic_w_ || limit.h != graphic_h_) {
      graphic_w_ = limit.w;
      graphic_h_ = limit.h;
      renderer_->limit_graphics(graphic_w_, graphic_h_);
      changed = true;
    }
    const CellPixels px = parse_cell_pixels(round);
    if (px.w > 0 && (px.w != answered_w_ || px.h != answered_h_)) {
      answered_w_ = px.w;
      answered_h_ = px.h;
      changed = true;
    }
    answers_.erase(0, end);
  }
  // A terminal that never answers: what it sent is keys, not an answer to keep.
  if (answers_.size() > 4096) {
    answers_.clear();
    queries_ = 0;
  }
  if (queries_ == 0) answers_.clear();
  return changed;
}

std::string Terminal::report() const {
  const ModeChoice named = options_.choices.mode;
  const bool unanswered = (named == ModeChoice::sixel && !answered_sixel_) ||
                          (named == ModeChoice::kitty && !answered_kitty_);
  if (!options_.verbose && !unanswered) return {};
  std::string line = "vortaniq: the terminal shows " + mode_name(caps_) + " in " +
                     colors_name(caps_) + " (" +
                     choice_reason(env_, options_.choices, answered_sixel_) + ")";
  if (unanswered)
    line += std::string(", though it did not answer that it draws ") +
            (named == ModeChoice::sixel ? "sixels" : "kitty graphics");
  return line + "\n";
}

void Terminal::place_pane() {
  if (!caps_.passthrough || caps_.pixels != PixelMode::sixel) return;
  int col = 0, row = 0;
  if (FILE* p = popen("tmux display-message -p '#{pane_left} #{pane_top}' 2>/dev/null", "r")) {
    if (std::fscanf(p, "%d %d", &col, &row) != 2) col = row = 0;
    pclose(p);
  }
  renderer_->set_origin(std::max(col, 0), std::max(row, 0));
}

void Terminal::measure() {
  winsize ws{};
  int cols = 80, rows = 24, cw = answered_w_, ch = answered_h_;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    cols = ws.ws_col;
    rows = ws.ws_row;
    if (ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
      cw = ws.ws_xpixel / cols;
      ch = ws.ws_ypixel / rows;
    }
  }
  renderer_->resize(cols, rows, cw, ch);
}

void Terminal::present(const pc::Frame& f) {
  if (!started_) return;
  if (!last_) last_ = std::make_unique<pc::Frame>();
  *last_ = f;
  if (f.tour && !tour_) panel_ = true;
  tour_ = f.tour;
  write_ready();
  if (writing()) {
    held_ = true;
    return;
  }
  draw();
}

void Terminal::draw() {
  held_ = false;
  if (!last_ || broken_) return;
  std::string out;
  explain::Panel panel;
  if (panel_) panel = explain::panel_of(*last_, display_keys());
  renderer_->frame(*last_, out, status_text(*last_, speed_named_), panel_ ? &panel : nullptr);
  // Known before the bytes go out, so that an end meanwhile gives back a title pushed (and
  // never pops one it did not push).
  g.titled = renderer_->holds_title();
  if (!writing()) {
    out_.clear();
    out_at_ = 0;
  }
  out_ += out;
  write_ready();
}

void Terminal::write_ready() {
  while (writing() && !broken_ && g.out_flags >= 0) {
    // Without waiting only for this write: the file description is shared with the shell
    // (and with standard input and error), which expect it blocking.
    fcntl(STDOUT_FILENO, F_SETFL, g.out_flags | O_NONBLOCK);
    const ssize_t n = write(STDOUT_FILENO, out_.data() + out_at_, out_.size() - out_at_);
    const int e = errno;
    fcntl(STDOUT_FILENO, F_SETFL, g.out_flags);
    if (n > 0) {
      out_at_ += static_cast<std::size_t>(n);
    } else if (n < 0 && e == EAGAIN) {
      return;
    } else if (n == 0 || e != EINTR) {
      hung_up();
    }
  }
  if (g.out_flags < 0) write_all({});  // flags unknown: written waiting, as any other
}

void Terminal::write_all(std::string_view s) {
  if (writing()) {
    const std::string rest = out_.substr(out_at_);
    out_.clear();
    out_at_ = 0;
    write_all(rest);
  }
  while (!s.empty() && !broken_) {
    const ssize_t n = write(STDOUT_FILENO, s.data(), s.size());
    if (n > 0) {
      s.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{STDOUT_FILENO, POLLOUT, 0};
      if (poll(&p, 1, 100) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) hung_up();
    } else if (n == 0 || errno != EINTR) {
      hung_up();
    }
  }
}

void Terminal::hung_up() {
  broken_ = true;
  end_by(SIGHUP, false);
}

void Terminal::wait(pc::Keyboard& kb, int timeout_ms) {
  if (!started_) return;
  if (deliver(kb) || exit_) {
    if (exit_) kb.push_exit(*exit_);
    return;
  }
  const std::uint64_t deadline = now_ms() + static_cast<std::uint64_t>(std::max(timeout_ms, 0));
  g.waiting = true;
  try {
    for (;;) {
      handle_signals();
      if (exit_) break;
      int ms = -1;
      if (timeout_ms >= 0) {
        const std::uint64_t now = now_ms();
        ms = now >= deadline ? 0 : static_cast<int>(deadline - now);
      }
      if (decoder_.pending()) ms = ms < 0 ? kEscapeMs : std::min(ms, kEscapeMs);
      write_ready();
      repaint_if_due();
      if (held_ && !writing()) draw();
      if (repaint_at_) {
        const std::uint64_t now = now_ms();
        const int until = now >= repaint_at_ ? 0 : static_cast<int>(repaint_at_ - now);
        ms = ms < 0 ? until : std::min(ms, until);
      }
      // While a frame goes out, the wait also wakes when the terminal takes more.
      pollfd p[3] = {{STDIN_FILENO, POLLIN, 0}, {g.pipe_r, POLLIN, 0}, {STDOUT_FILENO, POLLOUT, 0}};
      const int n = poll(p, writing() ? 3 : 2, ms);
      if (n < 0 && errno != EINTR) {
        kb.end();
        break;
      }
      if (n > 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) {
        char buf[512];
        const ssize_t got = read(STDIN_FILENO, buf, sizeof buf);
        if (got > 0) {
          const std::string_view bytes(buf, static_cast<std::size_t>(got));
          if (take_answers(bytes)) {
            measure();
            draw();
          }
          decoder_.feed(bytes, events_);
        } else if (got == 0 || (p[0].revents & ~POLLIN) || (errno != EINTR && errno != EAGAIN)) {
          // End of file, EIO, or nothing to read from a line that reports a hang-up: the
          // terminal is gone, whatever became of its SIGHUP (ignored, or sent to another
          // process group).
          hung_up();
          break;
        }
      } else if (n == 0 && decoder_.pending()) {
        decoder_.flush(events_);  // nothing followed the ESC
      }
      if (deliver(kb) || exit_) break;
      if (timeout_ms >= 0 && now_ms() >= deadline && !decoder_.pending()) break;
      if (timeout_ms >= 0 && now_ms() >= deadline + kEscapeMs) break;
    }
  } catch (...) {
    g.waiting = false;
    throw;
  }
  g.waiting = false;
  handle_signals();  // one that came as the wait ended
  if (exit_) kb.push_exit(*exit_);
}

// Hands decoded keys to the keyboard queue; true when any arrived (or input ended).
bool Terminal::deliver(pc::Keyboard& kb) {
  bool any = false;
  std::vector<KeyEvent> events;
  events.swap(events_);
  for (const KeyEvent& e : events) {
    switch (e.kind) {
      case KeyKind::character:
        kb.push(e.ch);
        entry_ = e.ch == '\n' ? 0 : e.ch == '\b' ? std::max(entry_ - 1, 0) : entry_ + 1;
        any = true;
        break;
      case KeyKind::nochar:
        kb.push(pc::kNoChar);
        any = true;
        break;
      case KeyKind::function: {
        const FunctionUse use = function_use(e.ch, e.shift);
        if (use.kind == FunctionUse::Kind::panel) {
          // The display's own: nothing for the machine, and the wait goes on.
          panel_ = !panel_;
          draw();
          break;
        }
        if (use.kind == FunctionUse::Kind::speed) {
          kb.step_speed();
          speed_named_ = true;
        } else if (use.kind == FunctionUse::Kind::step) {
          kb.push_step(use.step);
        } else {
          kb.push(pc::kNoChar);
        }
        any = true;  // the wait ends, and the machine takes the control at once
        break;
      }
      case KeyKind::interrupt:
        end_by(SIGINT, true);
        any = true;
        break;
      case KeyKind::quit:
        end_by(SIGQUIT, true);
        any = true;
        break;
      case KeyKind::focus:
        // tmux draws the pane anew (another window was shown meanwhile): the images with it.
        if (caps_.passthrough) repaint_at_ = now_ms() + kTmuxRedrawMs;
        break;
      case KeyKind::end_of_input:
        // As on a terminal's own line editing: Ctrl+D ends the input only on an empty entry.
        if (entry_ == 0) {
          kb.end();
          any = true;
        }
        break;
      case KeyKind::suspend:
        suspend();
        break;
    }
  }
  return any;
}

void Terminal::handle_signals() {
  bool resized = false, resumed = false;
  int ending = 0;
  unsigned char b[32];
  for (ssize_t n; g.pipe_r >= 0 && (n = read(g.pipe_r, b, sizeof b)) > 0;)
    for (ssize_t i = 0; i < n; ++i) {
      if (b[i] == SIGWINCH) {
        resized = true;
      } else if (b[i] == SIGCONT) {
        resumed = true;
      } else {
        ending = b[i];
      }
    }
  if (ending) end_by(ending, false);
  if (resumed) {
    // The suspension gave the title back (restore_now): a status starts it afresh.
    if (!g.titled) renderer_->title_restored();
    enter_modes();
    broken_ = false;
  }
  if (resized || resumed) {
    place_pane();
    // The largest sixel graphic follows the window in xterm: asked anew, the picture drawn
    // meanwhile within the last answer, and again once the new answer comes.
    if (resized && caps_.pixels == PixelMode::sixel && !caps_.passthrough) send_queries();
    if (caps_.passthrough) repaint_at_ = now_ms() + kTmuxRedrawMs;
    measure();
    draw();
  }
}

void Terminal::repaint_if_due() {
  if (!repaint_at_ || now_ms() < repaint_at_) return;
  repaint_at_ = 0;
  if (caps_.pixels == PixelMode::sixel) send_queries();
  renderer_->invalidate();
  draw();
}

void Terminal::end_by(int sig, bool whole_group) {
  if (exit_) return;
  exit_ = 128 + sig;
  end_signal_ = sig;
  to_group_ = whole_group;
}

// Ctrl+Z: the terminal given back first (the shell takes it over as soon as the job stops),
// then SIGTSTP to the whole foreground process group. Where the suspend signal was ignored when
// the gallery started (a shell without job control), the key does nothing.
void Terminal::suspend() {
  if (g.old[SIGTSTP].sa_handler == SIG_IGN) return;
  restore_now();
  kill(0, SIGTSTP);
}

void Terminal::tone(int hz) {
  // The bell goes after the picture it ends, held back or not.
  if (started_ && hz > 0 && tone_ == 0) {
    if (held_) draw();
    write_all("\a");
  }
  tone_ = hz;
}

}  // namespace

std::unique_ptr<pc::Display> make_terminal(const TerminalOptions& options) {
  return std::make_unique<Terminal>(options);
}

}  // namespace display
