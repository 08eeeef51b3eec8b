// The drawing pace: how fast the PC stand-in draws, so that a figure can be watched as it
// grows. Every graphics operation charges what it would have cost to a pace clock; each time
// the clock passes the next frame, the machine presents the screen and waits until that
// frame's time has come. Pacing never changes what is drawn, only when it is shown, and the
// figures know nothing of it.
//
// `instant` charges nothing: the screen is presented only when the program waits, as it
// always has been. `vintage` is about the pace of a PC of the time, `slow` a pace for
// watching each step: a line, or a handful of points, a frame.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace pc {

enum class Speed { instant, vintage, slow };

inline constexpr Speed kSpeeds[] = {Speed::instant, Speed::vintage, Speed::slow};

const char* speed_name(Speed s);  // "instant", "vintage", "slow"
std::optional<Speed> parse_speed(std::string_view name);
Speed next_speed(Speed s);  // instant, vintage, slow, then instant again

// The graphics operations, as the pace clock counts them.
enum class Op {
  point,  // putpixel
  line,   // a line; `pixels` is how many of its pixels land on the screen
  fill,   // bar, pieslice, floodfill: `pixels` is the area painted
  clear,  // clearviewport, and the console's scroll, which moves the whole screen
  glyph,  // one character of text, the console's or outtextxy's
};

// What the operations cost at one speed, in nanoseconds of the emulated PC.
struct Costs {
  std::uint64_t point = 0;
  std::uint64_t line = 0;        // whatever its length ...
  std::uint64_t line_pixel = 0;  // ... and this for each of its pixels
  std::uint64_t fill_pixel = 0;
  std::uint64_t clear = 0;
  std::uint64_t glyph = 0;
};

const Costs& costs(Speed s);  // all zero for instant

// The cost of one operation at speed s.
std::uint64_t cost(Speed s, Op op, std::uint64_t pixels = 0);

// The pace clock of one drawing: the cost charged so far, and the frame shown last.
class Pace {
 public:
  // Sixty frames a second, the rate of the displays.
  static constexpr std::uint64_t kDisplayFrameNs = 16'666'667;

  explicit Pace(Speed s = Speed::instant, std::uint64_t frame_ns = kDisplayFrameNs);

  Speed speed() const { return speed_; }
  // From the next operation on. Switching to instant leaves the rest of the drawing unpaced.
  void set_speed(Speed s) { speed_ = s; }

  // Charges an operation. True when the drawing has passed the end of the frame shown last:
  // the caller presents the screen and waits until due_ms().
  bool charge(Op op, std::uint64_t pixels = 0);

  // The drawing's time so far, from its first charge.
  std::uint64_t elapsed_ns() const { return elapsed_ns_; }
  // When, on the display's clock, the frame presented now is due: the drawing's start plus
  // its time so far, in whole milliseconds rounded up.
  std::uint64_t due_ms() const { return start_ms_ + (elapsed_ns_ + 999'999) / 1'000'000; }
  // Frames this drawing has passed so far (as charge() reported them).
  std::uint64_t frames() const { return frames_; }

  // Whether a drawing is under way: it began at start(), and ends at restart().
  bool running() const { return running_; }
  // A drawing begins at now_ms on the display's clock.
  void start(std::uint64_t now_ms);
  // The drawing fell behind (a slow host, a window being dragged): it goes on from now
  // instead of hurrying to catch up.
  void catch_up(std::uint64_t now_ms);
  // The program waits for the user: the next operation begins a new drawing.
  void restart();

 private:
  Speed speed_;
  std::uint64_t frame_ns_;
  bool running_ = false;
  std::uint64_t start_ms_ = 0;
  std::uint64_t elapsed_ns_ = 0;
  std::uint64_t next_frame_ns_ = 0;
  std::uint64_t frames_ = 0;
};

}  // namespace pc
