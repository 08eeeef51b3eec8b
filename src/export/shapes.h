// A figure's recorded world-level calls as the shapes they paint on the screen, in screen units:
// what the SVG, PDF and plotter writers draw from, each in its own way. The calls are mapped by
// the figure's window exactly as the screen maps them, but without the truncation to whole
// pixels: pixel column X covers [X, X + 1), the set of mapped values that truncate to X, so a
// line one unit wide along the mapped values lies over the pixels the screen lights. The
// reduction of a pixel coordinate to 16 bits is kept (what wraps on the screen wraps here),
// with its fraction.
//
// - Each polyline, an f_line and the f_lineto calls that follow it (or f_lineto calls on their
//   own) in one colour, is one shape of its vertices.
// - A point, an f_putpixel or a zero-length f_line that no f_lineto continues, is the screen
//   pixel it lands on; the points of a run in one colour are one shape, their pixels sorted
//   and each once. Points off the screen are left out.
// - Shapes come in call order, so what the screen overdraws a writer can overdraw too.
// Cannot say what the screen clips: a polyline's vertices may lie past the screen's edges.
#pragma once
#include <span>
#include <utility>
#include <vector>

#include "drawing/call_log.h"

namespace exporter {

struct Vertex {
  double x = 0, y = 0;  // screen units: pixel (X, Y) covers [X, X + 1) x [Y, Y + 1)
  bool operator==(const Vertex&) const = default;
};

struct Shape {
  enum Kind { polyline, points } kind = polyline;
  int color = 0;                            // 0..15
  std::vector<Vertex> vertices;             // polyline: at least one, all finite
  std::vector<std::pair<int, int>> pixels;  // points: (row, column) on the screen, sorted
};

// The shapes of the calls. The map before the first window call is the one of program start,
// all zero, under which every point lands on pixel (0, 0). A vertex whose mapped value is not
// finite ends its polyline (the next f_lineto starts another at its pen); a point that is not
// finite is left out.
std::vector<Shape> shapes_of(std::span<const drawing::Call> calls);

// The smallest box around what the shapes paint, clipped to the screen (as the screen clips),
// as [x0, x1) x [y0, y1) in screen units: a polyline's vertices widened by half a unit (the
// line's half width), a point's whole pixel. Nothing painted on the screen gives the whole
// screen.
struct Extent {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double width() const { return x1 - x0; }
  double height() const { return y1 - y0; }
};
Extent extent_of(std::span<const Shape> shapes);

}  // namespace exporter
