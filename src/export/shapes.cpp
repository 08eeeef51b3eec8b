#include "export/shapes.h"

#include <algorithm>
#include <cmath>

#include "pc/extended.h"
#include "pc/screen.h"
#include "pc/world.h"

namespace exporter {
namespace {

using drawing::Call;

// One axis of a mapped point: the screen position in user units, and the pixel it lands in.
struct Axis {
  bool ok;     // false: not finite or too large to truncate; the screen would have faulted
  double pos;  // v * scale - offset, less the multiple of 2^16 the pixel loses by wrapping
  int pixel;   // what the screen draws at: the truncation, reduced to a signed 16-bit value
};

// The world window's map of one axis, as f_putpixel and f_line take it.
Axis map_axis(double v, double scale, double offset) {
  const pc::Mapped m = pc::map_axis(v, scale, offset);
  if (!m.ok) return {false, 0, 0};
  return {true, static_cast<double>(m.value - ext(m.whole - m.pixel)), m.pixel};
}

// The map in force, as f_window sets it; all zero before the first window, as at start.
struct Map {
  pc::World world;

  // f_window faults on a window of zero size before it changes the map.
  void window(const Call& c) { pc::set_window(world, c.x0, c.y0, c.x1, c.y1); }
  Axis x(double v) const { return map_axis(v, world.lx, world.ax); }
  Axis y(double v) const { return map_axis(v, world.ly, world.ay); }
};

// Turns the calls into shapes, in call order. A polyline or a run of points is held until
// something else comes, then given out.
class Builder {
 public:
  explicit Builder(std::vector<Shape>* out) : out_(*out) {}

  void window(const Call& c) {
    end_polyline();
    map_.window(c);
  }
  void point(double x, double y, int color) {
    color &= 15;
    end_polyline();
    if (!points_.pixels.empty() && color != points_.color) end_points();
    const Axis px = map_.x(x), py = map_.y(y);
    if (!px.ok || !py.ok || !pc::Screen::inside(px.pixel, py.pixel)) return;
    points_.color = color;
    points_.pixels.emplace_back(py.pixel, px.pixel);
  }
  // Starts a polyline at (x, y).
  void start(double x, double y, int color) {
    end_polyline();
    end_points();
    line_.color = color & 15;
    open_ = true;
    vertex(x, y);
  }
  // The next vertex of the open polyline; a lineto that does not continue one starts one at
  // its pen.
  void lineto(const Call& c) {
    if (!open_ || (c.color & 15) != line_.color) start(c.x0, c.y0, c.color);
    vertex(c.x1, c.y1);
  }
  void finish() {
    end_polyline();
    end_points();
  }

 private:
  void vertex(double x, double y) {
    if (!open_) return;
    const Axis px = map_.x(x), py = map_.y(y);
    if (!px.ok || !py.ok) {
      end_polyline();
      return;
    }
    line_.vertices.push_back({px.pos, py.pos});
  }

  void end_polyline() {
    if (!open_) return;
    open_ = false;
    if (line_.vertices.empty()) return;
    line_.kind = Shape::polyline;
    out_.push_back(std::move(line_));
    line_ = {};
  }

  void end_points() {
    if (points_.pixels.empty()) return;
    auto& p = points_.pixels;
    std::sort(p.begin(), p.end());
    p.erase(std::unique(p.begin(), p.end()), p.end());
    points_.kind = Shape::points;
    out_.push_back(std::move(points_));
    points_ = {};
  }

  std::vector<Shape>& out_;
  Map map_;
  bool open_ = false;
  Shape line_, points_;
};

}  // namespace

std::vector<Shape> shapes_of(std::span<const drawing::Call> calls) {
  std::vector<Shape> out;
  Builder b(&out);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const Call& c = calls[i];
    switch (c.kind) {
      case Call::window:
        b.window(c);
        break;
      case Call::putpixel:
        b.point(c.x0, c.y0, c.color);
        break;
      case Call::line: {
        const bool continued = i + 1 < calls.size() && calls[i + 1].kind == Call::lineto;
        const bool zero = c.x0 == c.x1 && c.y0 == c.y1;
        if (zero && !continued) {
          b.point(c.x0, c.y0, c.color);
        } else {
          b.start(c.x0, c.y0, c.color);
          if (!zero) b.lineto(c);
        }
        break;
      }
      case Call::lineto:
        b.lineto(c);
        break;
    }
  }
  b.finish();
  return out;
}

Extent extent_of(std::span<const Shape> shapes) {
  constexpr double kW = pc::Screen::kWidth, kH = pc::Screen::kHeight;
  Extent e{kW, kH, 0, 0};
  const auto add = [&](double x0, double y0, double x1, double y1) {
    e.x0 = std::min(e.x0, std::max(x0, 0.0));
    e.y0 = std::min(e.y0, std::max(y0, 0.0));
    e.x1 = std::max(e.x1, std::min(x1, kW));
    e.y1 = std::max(e.y1, std::min(y1, kH));
  };
  for (const Shape& s : shapes) {
    for (const Vertex& v : s.vertices) {
      // A vertex past the screen widens the box to the screen's edge, whether or not its
      // segments cross the screen there: a box a little too large, never one too small.
      add(v.x - 0.5, v.y - 0.5, v.x + 0.5, v.y + 0.5);
    }
    for (const auto& [row, column] : s.pixels) add(column, row, column + 1, row + 1);
  }
  if (e.x0 >= e.x1 || e.y0 >= e.y1) return {0, 0, kW, kH};
  return e;
}

}  // namespace exporter
