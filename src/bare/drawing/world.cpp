// The bare world's four calls: the gallery's map and raster, into bare::screen.
#include "drawing/world.h"

#include <cstdint>

#include "bare/bare.h"
#include "pc/graphics.h"
#include "pc/world.h"

namespace {

// The pixel of one axis; 0 where the gallery's would be a fault.
int map(double v, double scale, double offset) {
  int pixel = 0;
  pc::map_pixel(v, scale, offset, pixel);
  return pixel;
}

}  // namespace

void bare::f_window(double kx0, double ky0, double kx1, double ky1) {
  pc::set_window(world, kx0, ky0, kx1, ky1);
}

void bare::f_putpixel(double kx0, double ky0, int color) {
  const int x = map(kx0, world.lx, world.ax), y = map(ky0, world.ly, world.ay);
  if (pc::Screen::inside(x, y)) screen.set(x, y, static_cast<std::uint8_t>(color & 15));
}

void bare::f_line(double kx0, double ky0, double kx1, double ky1) {
  pc::raster_line(screen, map(kx0, world.lx, world.ax), map(ky0, world.ly, world.ay),
                  map(kx1, world.lx, world.ax), map(ky1, world.ly, world.ay), 15);
  world.xto = kx1;
  world.yto = ky1;
}

void bare::f_lineto(double kx0, double ky0) { f_line(world.xto, world.yto, kx0, ky0); }
