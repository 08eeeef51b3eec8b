#include "pc/world.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "pc/extended_exact.h"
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

bool detail::map_near_whole(double v, double scale, double offset, std::int64_t& whole) {
  // Near an integer, often exactly on one (a grid of whole pixels): the product exactly,
  // rounded to 64 bits as the extended type holds it, less the offset exactly.
  if (!(std::fabs(v) < 0x1p995 && std::fabs(scale) < 0x1p995)) return false;
  const double rough = v * scale;
  if (rough == 0 ? v != 0 && scale != 0 : !(std::fabs(rough) >= 0x1p-900)) return false;
  const exact::Pair product = exact::two_product(v, scale);
  exact::Pair r;
  if (product.lo == 0) {  // the product held exactly
    r = exact::two_sum(product.hi, -offset);
    if (r.lo != 0) r = exact::held(r);
  } else {
    const exact::Pair p = exact::held(product);
    const exact::Pair d = exact::two_sum(p.hi, -offset);
    const exact::Pair rest = exact::two_sum(d.lo, p.lo);
    if (rest.lo != 0) return false;  // three terms: beyond a pair
    r = exact::held(exact::two_sum(d.hi, rest.hi));
  }
  // Cancellation may leave the exact value far from the estimate.
  if (!(std::fabs(r.hi) < 0x1p62)) return false;
  // r.lo is at most half of r.hi's last bit: it moves the truncation only when r.hi is whole.
  const auto rt = static_cast<std::int64_t>(r.hi);
  whole = rt;
  if (static_cast<double>(rt) == r.hi) {
    if (r.hi > 0 && r.lo < 0) --whole;
    if (r.hi < 0 && r.lo > 0) ++whole;
  }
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
