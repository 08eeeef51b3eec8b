#include "pc/pace.h"

namespace pc {
namespace {

constexpr std::uint64_t kUs = 1000;  // nanoseconds
constexpr std::uint64_t kMs = 1000 * kUs;

constexpr Costs kInstant{};

// vintage: a PC of about 1990, a 386 at 25 MHz with its 387 and a VGA card on the ISA bus.
// Such a PC spent a figure's time mostly in the figure's own arithmetic, not in the graphics
// driver, so the cost of an operation carries the arithmetic that leads to it:
// - a point, or a line's end point: a few dozen floating-point operations — sin, cos, exp or a
//   square root at 30 to 100 us each through the runtime library, an iteration loop, and the
//   world window's two multiplications and truncations — about 2 ms;
// - a pixel of a line: the driver's step on planar VGA memory, a read and a write through the
//   graphics controller's bit mask, about 10 us;
// - a filled pixel: 8 pixels a byte with all four planes written at once, about 0.15 us;
// - clearing the screen: 38,400 bytes at about 0.4 us a byte over the ISA bus, 15 ms;
// - a character of text: the BIOS draws the glyph row by row, about 0.5 ms.
// Most figures then take one to eight seconds, and those of ten thousand points or more
// (the orbits, the Monte Carlo dust, the Mandelbrot and Julia sets) 15 to 25 seconds.
constexpr Costs kVintage{
    .point = 2 * kMs,
    .line = 2 * kMs,
    .line_pixel = 10 * kUs,
    .fill_pixel = 150,
    .clear = 15 * kMs,
    .glyph = 500 * kUs,
};

// slow: for watching each step. At sixty frames a second a frame (16.7 ms) shows four points,
// or one line of the 8 to 12 pixels usual in the curves and trees; text stays at the vintage
// pace, so the menu does not keep one waiting.
constexpr Costs kSlow{
    .point = 4 * kMs,
    .line = 4 * kMs,
    .line_pixel = 1200 * kUs,
    .fill_pixel = 1 * kUs,
    .clear = 16 * kMs,
    .glyph = 500 * kUs,
};

}  // namespace

const char* speed_name(Speed s) {
  switch (s) {
    case Speed::vintage:
      return "vintage";
    case Speed::slow:
      return "slow";
    case Speed::instant:
      break;
  }
  return "instant";
}

std::optional<Speed> parse_speed(std::string_view name) {
  for (Speed s : kSpeeds)
    if (name == speed_name(s)) return s;
  return std::nullopt;
}

Speed next_speed(Speed s) {
  switch (s) {
    case Speed::instant:
      return Speed::vintage;
    case Speed::vintage:
      return Speed::slow;
    case Speed::slow:
      break;
  }
  return Speed::instant;
}

const Costs& costs(Speed s) {
  switch (s) {
    case Speed::vintage:
      return kVintage;
    case Speed::slow:
      return kSlow;
    case Speed::instant:
      break;
  }
  return kInstant;
}

std::uint64_t cost(Speed s, Op op, std::uint64_t pixels) {
  const Costs& c = costs(s);
  switch (op) {
    case Op::point:
      return c.point;
    case Op::line:
      return c.line + c.line_pixel * pixels;
    case Op::fill:
      return c.fill_pixel * pixels;
    case Op::clear:
      return c.clear;
    case Op::glyph:
      return c.glyph;
  }
  return 0;
}

Pace::Pace(Speed s, std::uint64_t frame_ns)
    : speed_(s), frame_ns_(frame_ns ? frame_ns : 1), next_frame_ns_(frame_ns_) {}

bool Pace::charge(Op op, std::uint64_t pixels) {
  const std::uint64_t c = cost(speed_, op, pixels);
  if (c == 0) return false;
  elapsed_ns_ += c;
  if (elapsed_ns_ < next_frame_ns_) return false;
  // A long operation may pass several frames; it is shown once, at its end.
  next_frame_ns_ = (elapsed_ns_ / frame_ns_ + 1) * frame_ns_;
  ++frames_;
  return true;
}

void Pace::start(std::uint64_t now_ms) {
  running_ = true;
  start_ms_ = now_ms;
  elapsed_ns_ = 0;
  next_frame_ns_ = frame_ns_;
  frames_ = 0;
}

void Pace::catch_up(std::uint64_t now_ms) {
  const std::uint64_t done_ms = elapsed_ns_ / 1'000'000;
  if (now_ms > start_ms_ + done_ms) start_ms_ = now_ms - done_ms;
}

void Pace::restart() { running_ = false; }

}  // namespace pc
