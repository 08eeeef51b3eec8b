#include "pc/world.h"

#include <cmath>

namespace pc {

// On x86-64 long double is the x87 80-bit format, whose 64-bit mantissa is the extended
// precision the map is defined in. Where long double is plain double (MSVC, some ARM ABIs) the
// map is rounded to double after the product; where it is binary128 (AArch64 Linux) it is more
// precise than x87: there, rare values that fall within an ulp of a pixel boundary can land one
// pixel over.
bool set_window(World& w, double kx0, double ky0, double kx1, double ky1) {
  if (kx1 == kx0 || ky1 == ky0) return false;
  w.lx = 640 / (kx1 - kx0);
  w.ly = 480 / (ky1 - ky0);
  w.ax = kx0 * w.lx;
  w.ay = ky0 * w.ly;
  return true;
}

Mapped map_axis(double v, double scale, double offset) {
  Mapped m;
  m.value = static_cast<long double>(v) * static_cast<long double>(scale) -
            static_cast<long double>(offset);
  if (!(std::fabs(m.value) < 0x1p63L)) return m;
  m.ok = true;
  m.whole = static_cast<std::int64_t>(m.value);
  m.pixel =
      static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(m.whole)));
  return m;
}

}  // namespace pc
