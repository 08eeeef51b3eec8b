#include "drawing/world.h"

#include <string>

#include "pc/exit.h"
#include "pc/graphics.h"
#include "pc/machine.h"

namespace drawing {
namespace {

int map(double v, double scale, double offset, const char* axis) {
  const pc::Mapped m = pc::map_axis(v, scale, offset);
  if (!m.ok) {
    throw pc::FloatingPointFault(std::string("floating-point error: the ") + axis + " coordinate " +
                                 std::to_string(static_cast<double>(m.value)) +
                                 " cannot be mapped to a pixel");
  }
  return m.pixel;
}

}  // namespace

pc::World& world() { return pc::machine().world; }

int map_x(double x) {
  const pc::World& w = world();
  return map(x, w.lx, w.ax, "x");
}
int map_y(double y) {
  const pc::World& w = world();
  return map(y, w.ly, w.ay, "y");
}

Recorder* set_recorder(Recorder* r) {
  Recorder* before = world().recorder;
  world().recorder = r;
  return before;
}

}  // namespace drawing

void f_window(double kx0, double ky0, double kx1, double ky1) {
  pc::World& w = drawing::world();
  if (w.recorder) w.recorder->window(kx0, ky0, kx1, ky1);
  // The scale of a window of zero width or height is a division by zero: a floating-point
  // fault, as on the platform whose floating-point unit traps it.
  if (!pc::set_window(w, kx0, ky0, kx1, ky1))
    throw pc::FloatingPointFault(
        "floating-point error: division by zero (a world window of zero "
        "width or height)");
}

void f_putpixel(double kx0, double ky0, int color) {
  if (pc::Recorder* r = drawing::world().recorder) r->putpixel(kx0, ky0, color);
  putpixel(drawing::map_x(kx0), drawing::map_y(ky0), color);
}

void f_line(double kx0, double ky0, double kx1, double ky1) {
  pc::World& w = drawing::world();
  if (w.recorder) w.recorder->line(kx0, ky0, kx1, ky1, getcolor());
  line(drawing::map_x(kx0), drawing::map_y(ky0), drawing::map_x(kx1), drawing::map_y(ky1));
  w.xto = kx1;
  w.yto = ky1;
}

void f_lineto(double kx0, double ky0) {
  pc::World& w = drawing::world();
  if (w.recorder) w.recorder->lineto(w.xto, w.yto, kx0, ky0, getcolor());
  line(drawing::map_x(w.xto), drawing::map_y(w.yto), drawing::map_x(kx0), drawing::map_y(ky0));
  w.xto = kx0;
  w.yto = ky0;
}
