#include "pc/machine.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pc/exit.h"
#include "pc/font.h"

namespace pc {

Machine* detail::current = nullptr;

namespace {

// A drawing more than this behind its pace goes on from now rather than hurrying to catch up.
constexpr std::uint64_t kBehindMs = 250;

// Every glyph row as the console draws it, eight colour indices in one word, so that a cell
// is checked against its character with 16 comparisons.
using GlyphRows = std::array<std::array<std::uint64_t, kCellH>, 256>;

const GlyphRows& glyph_rows() {
  static const GlyphRows rows = [] {
    GlyphRows t{};
    for (int ch = 0; ch < 256; ++ch)
      for (int r = 0; r < kCellH; ++r) {
        std::uint8_t px[kCellW];
        for (int c = 0; c < kCellW; ++c)
          px[c] = (kFont8x16[ch][r] & (0x80 >> c)) ? kTextColor : kPaperColor;
        std::memcpy(&t[ch][r], px, sizeof px);
      }
    return t;
  }();
  return rows;
}

// Whether the pixels of cell (col, row) are exactly the glyph of ch in the text colour on the
// paper colour, as the console draws it.
bool cell_shows(const Screen& s, int col, int row, std::uint8_t ch) {
  const auto& want = glyph_rows()[ch];
  for (int r = 0; r < kCellH; ++r) {
    std::uint64_t got;
    std::memcpy(&got, &s.pixels[(row * kCellH + r) * Screen::kWidth + col * kCellW], sizeof got);
    if (got != want[r]) return false;
  }
  return true;
}

// The call with the pixels its points map to under w's window.
LastCall mapped(const World& w, LastCall c) {
  const auto map = [](double v, double scale, double offset) {
    int pixel = 0;
    return map_pixel(v, scale, offset, pixel) ? pixel : 0;
  };
  c.px0 = map(c.x0, w.lx, w.ax);
  c.py0 = map(c.y0, w.ly, w.ay);
  if (c.kind != LastCall::Kind::putpixel) {
    c.px1 = map(c.x1, w.lx, w.ax);
    c.py1 = map(c.y1, w.ly, w.ay);
  }
  return c;
}

}  // namespace

Machine::Machine(MachineDesc desc)
    : rng(desc.seed), pace(desc.speed, desc.frame_ns), desc_(std::move(desc)) {}

bool Machine::open_display() {
  display_ = nullptr;
  for (Display* d : desc_.displays) {
    if (d && d->start()) {
      display_ = d;
      break;
    }
  }
  presented_ = ~std::uint64_t{0};
  return display_ != nullptr;
}

void Machine::close_display() {
  if (!display_) return;
  display_->tone(0);
  display_->stop();
  display_ = nullptr;
}

const Frame& Machine::publish() {
  // A figure does not write text: the console's cells are the same at every step of it.
  const Screen* view = steps.view_screen();
  const Screen& shown = view ? *view : screen;
  frame_.pixels = shown.pixels;
  frame_.colors = shown.colors();
  for (int row = 0; row < kTextRows; ++row)
    for (int col = 0; col < kTextCols; ++col) {
      const DrawnCell& d = con.cells[row * kTextCols + col];
      TextCell& t = frame_.cells[row * kTextCols + col];
      t.ch = d.ch;
      t.color = kTextColor;
      t.valid = d.drawn && cell_shows(shown, col, row, d.ch);
    }
  frame_.cursor = {con.col, con.row, con.reading};
  frame_.speed = pace.speed();
  frame_.stepping = steps.state();
  const World* view_world = steps.view_world();
  const World& w = view_world ? *view_world : world;
  frame_.figure = steps.figure();
  frame_.figure_seed = steps.start_rng();
  frame_.call = frame_.figure ? mapped(w, w.last) : LastCall{};
  // A line's step is shown as soon as it is on the screen, before its call has moved the pen
  // (a figure held there, or unwound on the scratch): the pen it moves to is its end.
  const bool moved =
      frame_.call.kind == LastCall::Kind::line || frame_.call.kind == LastCall::Kind::lineto;
  frame_.xto = moved ? frame_.call.x1 : w.xto;
  frame_.yto = moved ? frame_.call.y1 : w.yto;
  frame_.tour = tour_;
  frame_.generation = screen.generation;
  return frame_;
}

void Machine::sync() {
  pace.restart();
  if (display_ && presented_ != screen.generation) {
    presented_ = screen.generation;
    display_->present(publish());
  }
}

void Machine::check_exit() const {
  if (const auto status = kb.exit_status()) throw ProgramExit{*status};
}

bool Machine::wait(int timeout_ms) {
  check_exit();
  Input* in = input();
  if (!in) return false;
  const std::uint64_t start = timeout_ms > 0 ? in->now_ms() : 0;
  sync();
  if (timeout_ms > 0) {
    const std::uint64_t spent = in->now_ms() - start;
    timeout_ms =
        spent >= static_cast<std::uint64_t>(timeout_ms) ? 0 : timeout_ms - static_cast<int>(spent);
  }
  in->wait(kb, timeout_ms);
  take_speed_steps();
  check_exit();
  take_step_keys();
  return true;
}

void Machine::take_speed_steps() {
  for (int steps = kb.take_speed_steps(); steps > 0; --steps) set_speed(next_speed(pace.speed()));
}

void Machine::set_speed(Speed s) {
  if (pace.speed() == s) return;
  pace.set_speed(s);
  changed();  // the frame names the speed
}

void Machine::set_tour(bool on) {
  if (tour_ == on) return;
  tour_ = on;
  changed();  // the frame says so
}

void Machine::rush_on_key() {
  if (tour_ && (!kb.empty() || kb.ended())) steps.rush();
}

void Machine::charge_paced(Op op, std::uint64_t pixels) {
  if (steps.hurrying()) return;  // on to a step ahead, at once
  if (!pace.running()) pace.start(display_->now_ms());
  if (!pace.charge(op, pixels)) return;
  presented_ = screen.generation;
  display_->present(publish());
  std::uint64_t now = display_->now_ms();
  if (now > pace.due_ms() + kBehindMs) pace.catch_up(now);
  const std::uint64_t due = pace.due_ms();
  // The input is read at every frame, also at one that came too late to sleep before the
  // next (a busy host, a present that takes longer than a frame): else a drawing that lags
  // would never see F9, the keys typed meanwhile or the window being closed. F9 to instant
  // ends the wait, and the rest of the drawing goes at once.
  for (;;) {
    display_->wait(kb, now < due ? static_cast<int>(due - now) : 0);
    take_speed_steps();
    check_exit();
    rush_on_key();
    if (take_step_keys() || steps.hurrying()) return;  // held, or hurrying: the pace starts anew
    now = display_->now_ms();
    if (now >= due || pace.speed() == Speed::instant) return;
  }
}

void Machine::stepped() {
  if (steps.reached()) hold();
}

bool Machine::apply_step_keys() {
  const std::vector<StepKey> keys = kb.take_steps();
  if (keys.empty()) return false;
  for (StepKey k : keys) steps.press(k);
  steps.render();
  changed();  // the frame shows the step, or at least the state, anew
  return true;
}

bool Machine::take_step_keys() {
  if (!apply_step_keys()) return false;
  if (steps.must_hold()) hold();
  return true;
}

void Machine::hold() {
  while (steps.must_hold()) {
    check_exit();
    if (!display_ || kb.ended()) {
      steps.release();
      break;
    }
    sync();
    display_->wait(kb, -1);
    take_speed_steps();
    check_exit();
    apply_step_keys();
    rush_on_key();
  }
  pace.restart();  // a paced drawing goes on from now
}

void Machine::draw_figure(void (*routine)(), int number) {
  world.last = {};
  steps.begin(*this, routine, number);
  if (pace.speed() != Speed::instant && display_) steps.learn_total();
  changed();  // the frame names the figure
  try {
    if (steps.must_hold()) hold();
    routine();
  } catch (...) {
    steps.end();
    throw;
  }
  steps.finish();
}

void detail::no_machine() {
  std::fputs("vortaniq: internal error: the PC stand-in was used with no machine current\n",
             stderr);
  std::abort();
}

Current::Current(Machine& m) : previous_(detail::current) { detail::current = &m; }
Current::~Current() { detail::current = previous_; }

}  // namespace pc
