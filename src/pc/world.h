// The world window's state as a run of the program keeps it: the map from world coordinates to
// pixels, the pen, the latest drawing call (pc/call.h), and who observes the world-level calls. It
// is plain data here, so that the machine can own it without knowing the drawing layer;
// drawing/world.h gives it its meaning and its calls (f_window, f_line, ...).
#pragma once
#include <cmath>
#include <cstdint>
#include <optional>

#include "pc/call.h"
#include "pc/extended.h"

namespace pc {

// Observes the world-level calls without changing what is drawn. Each call is reported before
// it draws.
class Recorder {
 public:
  virtual ~Recorder() = default;
  virtual void window(double kx0, double ky0, double kx1, double ky1) = 0;
  virtual void putpixel(double x, double y, int color) = 0;
  // f_line; color is the drawing colour it is drawn in.
  virtual void line(double x0, double y0, double x1, double y1, int color) = 0;
  // f_lineto from the pen (x0, y0) to (x1, y1).
  virtual void lineto(double x0, double y0, double x1, double y1, int color) = 0;
};

// The shared names of the drawing layer, all 0 at program start. The pen keeps its value from
// one figure to the next.
struct World {
  double lx = 0;   // pixels per world unit in x
  double ly = 0;   // pixels per world unit in y (negative when world y grows upward)
  double xto = 0;  // pen: world point at the end of the last segment drawn
  double yto = 0;
  double ax = 0;                 // kx0 * lx
  double ay = 0;                 // ky0 * ly
  LastCall last;                 // the latest f_line, f_lineto or f_putpixel
  Recorder* recorder = nullptr;  // none: the calls cost nothing extra
};

// Sets the map so that (kx0, ky0) lands on the top left corner of the screen and (kx1, ky1) on
// pixel (640, 480): lx = 640 / (kx1 - kx0), ax = kx0 * lx, likewise for y. A window of zero
// width or height has no map: false, and w is left alone.
bool set_window(World& w, double kx0, double ky0, double kx1, double ky1);

namespace detail {

// The truncation of v * scale - offset as the extended type computes it, exactly in pairs of
// doubles (pc/extended_exact.h): for values near a whole number, where an estimate cannot
// tell. False where a pair cannot hold a value (far ones, a sum of three terms), and the
// extended type must.
bool map_near_whole(double v, double scale, double offset, std::int64_t& whole);

// The same for any value: an estimate in doubles settles it but near a whole number.
[[gnu::always_inline]] inline bool map_in_double(double v, double scale, double offset,
                                                 std::int64_t& whole) {
  // An estimate within `bound` of the extended result: each of its two roundings, and the
  // extended type's two, are off by at most 2^-53 of the magnitudes involved, and the bound
  // is four times that (with room for a product under double's normal range).
  const double rough = v * scale;
  const double estimate = rough - offset;
  if (!(std::fabs(estimate) < 0x1p30)) return false;
  const double bound = (std::fabs(rough) + std::fabs(estimate)) * 0x1p-51 + 0x1p-1000;
  const auto t = static_cast<std::int64_t>(estimate);  // toward zero
  const double fraction = std::fabs(estimate - static_cast<double>(t));
  if (fraction > bound && fraction < 1 - bound) [[likely]] {
    // No integer within the bound: the extended result truncates as the estimate does.
    whole = t;
    return true;
  }
  return map_near_whole(v, scale, offset, whole);
}

}  // namespace detail

// The pixel of one axis: map_axis(v, scale, offset).pixel, false where that is not ok. For
// the drawing calls, which need nothing more.
inline bool map_pixel(double v, double scale, double offset, int& pixel) {
  std::int64_t whole;
  // The x87 computes it as fast as double arithmetic could.
  if (ext_is_long_double || !detail::map_in_double(v, scale, offset, whole)) {
    const std::optional<std::int64_t> t = truncate_to_int64(ext(v) * scale - offset);
    if (!t) return false;
    whole = *t;
  }
  pixel = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(whole)));
  return true;
}

// The one world-to-pixel map, for one axis: T(v * scale - offset), the product and difference
// taken in extended precision and T truncating toward zero. `ok` is false when the value
// cannot be truncated to a 64-bit integer (infinite, NaN, magnitude 2^63 or more).
// The pixel is the truncation with only its low 16 bits kept, taken as signed.
struct Mapped {
  bool ok = false;
  ext value = 0;           // v * scale - offset, before truncation
  std::int64_t whole = 0;  // its truncation toward zero
  int pixel = 0;           // the truncation reduced to a signed 16-bit value
};
Mapped map_axis(double v, double scale, double offset);

}  // namespace pc
