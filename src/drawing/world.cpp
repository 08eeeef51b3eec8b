#include "drawing/world.h"

#include <string>

#include "pc/exit.h"
#include "pc/graphics.h"
#include "pc/machine.h"

namespace drawing {
namespace {

// The fault of a point that cannot be mapped, apart from the map itself: building its message
// inline would cost every point the stack frame and register saves it needs.
[[noreturn, gnu::cold, gnu::noinline]] void unmappable(double v, double scale, double offset,
                                                       const char* axis) {
  const pc::Mapped m = pc::map_axis(v, scale, offset);
  throw pc::FloatingPointFault(std::string("floating-point error: the ") + axis + " coordinate " +
                               std::to_string(static_cast<double>(m.value)) +
                               " cannot be mapped to a pixel");
}

inline int map(double v, double scale, double offset, const char* axis) {
  int pixel;
  if (!pc::map_pixel(v, scale, offset, pixel)) [[unlikely]]
    unmappable(v, scale, offset, axis);
  return pixel;
}

inline int col(const pc::World& w, double x) { return map(x, w.lx, w.ax, "x"); }
inline int row(const pc::World& w, double y) { return map(y, w.ly, w.ay, "y"); }

// A line from (x0, y0) to (x1, y1) as the latest call: stores only (the pixels are the
// frame's to work out).
inline void record_line(pc::World& w, pc::LastCall::Kind kind, double x0, double y0, double x1,
                        double y1, int at) {
  pc::LastCall& c = w.last;
  c.kind = kind;
  c.x0 = x0;
  c.y0 = y0;
  c.x1 = x1;
  c.y1 = y1;
  c.line = at;
}

}  // namespace

pc::World& world() { return pc::machine().world; }

int map_x(double x) { return col(world(), x); }
int map_y(double y) { return row(world(), y); }

Recorder* set_recorder(Recorder* r) {
  Recorder* before = world().recorder;
  world().recorder = r;
  return before;
}

}  // namespace drawing

void f_window(double kx0, double ky0, double kx1, double ky1) {
  pc::World& w = drawing::world();
  if (w.recorder) w.recorder->window(kx0, ky0, kx1, ky1);
  // The latest call's pixels are worked out under the window in force (pc/call.h): a call
  // before this window is forgotten rather than mapped by the new one.
  w.last = {};
  // The scale of a window of zero width or height is a division by zero: a floating-point
  // fault, as on the platform whose floating-point unit traps it.
  if (!pc::set_window(w, kx0, ky0, kx1, ky1))
    throw pc::FloatingPointFault(
        "floating-point error: division by zero (a world window of zero "
        "width or height)");
}

void f_putpixel(double kx0, double ky0, int color, int at) {
  pc::World& w = drawing::world();
  pc::LastCall& c = w.last;
  c.kind = pc::LastCall::Kind::putpixel;
  c.x0 = kx0;
  c.y0 = ky0;
  c.color = color;
  c.line = at;
  if (w.recorder) w.recorder->putpixel(kx0, ky0, color);
  putpixel(drawing::col(w, kx0), drawing::row(w, ky0), color);
}

void f_line(double kx0, double ky0, double kx1, double ky1, int at) {
  pc::World& w = drawing::world();
  drawing::record_line(w, pc::LastCall::Kind::line, kx0, ky0, kx1, ky1, at);
  if (w.recorder) w.recorder->line(kx0, ky0, kx1, ky1, getcolor());
  line(drawing::col(w, kx0), drawing::row(w, ky0), drawing::col(w, kx1), drawing::row(w, ky1));
  w.xto = kx1;
  w.yto = ky1;
}

void f_lineto(double kx0, double ky0, int at) {
  pc::World& w = drawing::world();
  drawing::record_line(w, pc::LastCall::Kind::lineto, w.xto, w.yto, kx0, ky0, at);
  if (w.recorder) w.recorder->lineto(w.xto, w.yto, kx0, ky0, getcolor());
  line(drawing::col(w, w.xto), drawing::row(w, w.yto), drawing::col(w, kx0), drawing::row(w, ky0));
  w.xto = kx0;
  w.yto = ky0;
}
