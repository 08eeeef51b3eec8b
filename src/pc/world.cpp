#include "pc/world.h"

#include <optional>

#include "pc/screen.h"

namespace pc {

bool set_window(World& w, double kx0, double ky0, double kx1, double ky1) {
  if (kx1 == kx0 || ky1 == ky0) return false;
  // The screen's 640 and 480, exact in any precision.
  w.lx = Screen::kWidth / (kx1 - kx0);
  w.ly = Screen::kHeight / (ky1 - ky0);
  w.ax = kx0 * w.lx;
  w.ay = ky0 * w.ly;
  return true;
}

Mapped map_axis(double v, double scale, double offset) {
  Mapped m;
  m.value = ext(v) * scale - offset;
  const std::optional<std::int64_t> whole = truncate_to_int64(m.value);  // toward zero
  if (!whole) return m;
  m.ok = true;
  m.whole = *whole;
  m.pixel =
      static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(m.whole)));
  return m;
}

}  // namespace pc
