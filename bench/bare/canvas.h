// The bare reference loops: each figure's own expressions, in the extended precision (ext) where
// the figure takes them so, drawing into a plain array of colour indices with nothing between the
// arithmetic and the pixels: no machine, no recorder, no fault checks, no screen generation.
// A figure's bare loop sets exactly the pixels the gallery's screen shows after the figure (a
// unit test holds every loop to it), so a figure's time over its bare loop's is what the
// gallery's layers add to the arithmetic.
#pragma once
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "pc/extended.h"

namespace bare {

struct Canvas {
  static constexpr int kWidth = 640, kHeight = 480;

  std::array<std::uint8_t, kWidth * kHeight> pixels{};  // row-major colour indices
  int color = 15;                                       // the drawing colour of line
  // The world window and the pen, as the gallery keeps them.
  double lx = 0, ly = 0, ax = 0, ay = 0, xto = 0, yto = 0;

  void clear() { pixels.fill(0); }
  void window(double kx0, double ky0, double kx1, double ky1) {
    lx = 640 / (kx1 - kx0);
    ly = 480 / (ky1 - ky0);
    ax = kx0 * lx;
    ay = ky0 * ly;
  }
  void putpixel(double x, double y, int c) { plot(col(x), row(y), c); }
  void line(double x0, double y0, double x1, double y1) {
    raster(col(x0), row(y0), col(x1), row(y1));
    xto = x1;
    yto = y1;
  }
  void lineto(double x, double y) { line(xto, yto, x, y); }

 private:
  // The low 16 bits of the product truncated toward zero, taken as signed.
  static int map(double v, double scale, double offset) {
    const std::int64_t t = pc::truncate_to_int64(ext(v) * scale - offset).value_or(0);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(t)));
  }
  int col(double x) const { return map(x, lx, ax); }
  int row(double y) const { return map(y, ly, ay); }
  void plot(int x, int y, int c) {
    if (static_cast<unsigned>(x) < kWidth && static_cast<unsigned>(y) < kHeight)
      pixels[y * kWidth + x] = static_cast<std::uint8_t>(c & 15);
  }
  // Bresenham, both ends included; a line wholly off one side of the screen is skipped.
  void raster(int x1, int y1, int x2, int y2) {
    if ((x1 < 0 && x2 < 0) || (y1 < 0 && y2 < 0) || (x1 >= kWidth && x2 >= kWidth) ||
        (y1 >= kHeight && y2 >= kHeight))
      return;
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
      plot(x1, y1, color);
      if (x1 == x2 && y1 == y2) break;
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x1 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y1 += sy;
      }
    }
  }
};

struct Loop {
  const char* routine;  // the figure's routine name
  void (*draw)(Canvas&);
};

// One loop per figure routine, in menu order.
std::span<const Loop> loops();

// Each figure's loop.
void archi(Canvas&);
void logspira(Canvas&);
void spherspi(Canvas&);
void brownl(Canvas&);
void koch(Canvas&);
void mink(Canvas&);
void cloud2(Canvas&);
void mira(Canvas&);
void mandel(Canvas&);
void juliab(Canvas&);
void dust(Canvas&);
void dustb(Canvas&);
void sier(Canvas&);
void pytht1(Canvas&);
void pytht2(Canvas&);
void pythtd(Canvas&);
void tree2(Canvas&);
void tree3(Canvas&);

}  // namespace bare
