#include "drawing/world.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "pc/graphics.h"
#include "pc/machine.h"

double lx = 0, ly = 0, xto = 0, yto = 0, ax = 0, ay = 0;

namespace drawing {
namespace {

Recorder* recorder = nullptr;

// T(v * scale - offset). On x86-64 long double is the x87 80-bit format, whose 64-bit mantissa
// is the extended precision the map is defined in. Where long double is plain double (MSVC,
// some ARM ABIs) the map is rounded to double after the product; where it is binary128
// (AArch64 Linux) it is more precise than x87: there, rare values that fall within an ulp of
// a pixel boundary can land one pixel over.
int map(double v, double scale, double offset, const char* axis) {
  const long double p = static_cast<long double>(v) * static_cast<long double>(scale) -
                        static_cast<long double>(offset);
  if (!(std::fabs(p) < 0x1p63L)) {
    throw pc::FloatingPointFault(std::string("floating-point error: the ") + axis + " coordinate " +
                                 std::to_string(static_cast<double>(p)) +
                                 " cannot be mapped to a pixel");
  }
  const auto t = static_cast<std::int64_t>(p);  // truncation toward zero
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(t)));
}

}  // namespace

int map_x(double x) { return map(x, lx, ax, "x"); }
int map_y(double y) { return map(y, ly, ay, "y"); }

Recorder* set_recorder(Recorder* r) {
  Recorder* before = recorder;
  recorder = r;
  return before;
}

void reset_world() { lx = ly = xto = yto = ax = ay = 0; }

}  // namespace drawing

void f_window(double kx0, double ky0, double kx1, double ky1) {
  if (drawing::recorder) drawing::recorder->window(kx0, ky0, kx1, ky1);
  // The scale of a window of zero width or height is a division by zero: a floating-point
  // fault, as on the platform whose floating-point unit traps it.
  if (kx1 == kx0 || ky1 == ky0)
    throw pc::FloatingPointFault(
        "floating-point error: division by zero (a world window of zero "
        "width or height)");
  lx = 640 / (kx1 - kx0);
  ly = 480 / (ky1 - ky0);
  ax = kx0 * lx;
  ay = ky0 * ly;
}

void f_putpixel(double kx0, double ky0, int color) {
  if (drawing::recorder) drawing::recorder->putpixel(kx0, ky0, color);
  putpixel(drawing::map_x(kx0), drawing::map_y(ky0), color);
}

void f_line(double kx0, double ky0, double kx1, double ky1) {
  if (drawing::recorder) drawing::recorder->line(kx0, ky0, kx1, ky1, getcolor());
  line(drawing::map_x(kx0), drawing::map_y(ky0), drawing::map_x(kx1), drawing::map_y(ky1));
  xto = kx1;
  yto = ky1;
}

void f_lineto(double kx0, double ky0) {
  if (drawing::recorder) drawing::recorder->lineto(xto, yto, kx0, ky0, getcolor());
  line(drawing::map_x(xto), drawing::map_y(yto), drawing::map_x(kx0), drawing::map_y(ky0));
  xto = kx0;
  yto = ky0;
}
