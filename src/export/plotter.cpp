#include "export/plotter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "export/svg.h"

namespace exporter {
namespace {

double distance(Vertex a, Vertex b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Path ends in a grid of square cells, for the nearest end to a point without looking at all.
// End e is path e / 2's start (e even) or its end (e odd).
class EndGrid {
 public:
  explicit EndGrid(const std::vector<PenPath>& paths) : paths_(paths) {
    double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const PenPath& p : paths)
      for (const Vertex& v : {p.front(), p.back()}) {
        x0 = std::min(x0, v.x), y0 = std::min(y0, v.y);
        x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
      }
    x0_ = x0, y0_ = y0;
    // About two ends a cell, and at most 4096 cells across or down (ends along a line).
    const double w = std::max(x1 - x0, 1e-3), h = std::max(y1 - y0, 1e-3);
    cell_ = std::max({std::sqrt(w * h / static_cast<double>(paths.size())), w / 4096, h / 4096});
    columns_ = static_cast<int>((x1 - x0) / cell_) + 1;
    rows_ = static_cast<int>((y1 - y0) / cell_) + 1;
    cells_.resize(static_cast<std::size_t>(columns_) * rows_);
    for (std::size_t e = 0; e < 2 * paths.size(); ++e) cells_[cell_of(end(e))].push_back(e);
  }

  // Takes the nearest end to `from` and its path's other end out of the grid; returns it.
  std::size_t take_nearest(Vertex from) {
    const int cx = std::clamp(static_cast<int>((from.x - x0_) / cell_), 0, columns_ - 1);
    const int cy = std::clamp(static_cast<int>((from.y - y0_) / cell_), 0, rows_ - 1);
    std::size_t best = 0;
    double best_d = std::numeric_limits<double>::infinity();
    for (int r = 0;; ++r) {
      // The cells of ring r around (cx, cy); past the grid on every side, nothing is left.
      if (cx - r < 0 && cy - r < 0 && cx + r >= columns_ && cy + r >= rows_) break;
      for (int y = cy - r; y <= cy + r; ++y) {
        if (y < 0 || y >= rows_) continue;
        const bool edge = y == cy - r || y == cy + r;
        for (int x = cx - r; x <= cx + r; x += edge ? 1 : 2 * r) {
          if (x >= 0 && x < columns_)
            for (std::size_t e : cells_[static_cast<std::size_t>(y) * columns_ + x])
              if (const double d = distance(from, end(e)); d < best_d) best_d = d, best = e;
          if (r == 0) break;
        }
      }
      // What ring r + 1 holds is at least r cells away.
      if (best_d <= r * cell_) break;
    }
    remove(best);
    remove(best ^ 1);
    return best;
  }

 private:
  Vertex end(std::size_t e) const {
    const PenPath& p = paths_[e / 2];
    return e % 2 ? p.back() : p.front();
  }
  std::size_t cell_of(Vertex v) const {
    const int x = std::clamp(static_cast<int>((v.x - x0_) / cell_), 0, columns_ - 1);
    const int y = std::clamp(static_cast<int>((v.y - y0_) / cell_), 0, rows_ - 1);
    return static_cast<std::size_t>(y) * columns_ + x;
  }
  void remove(std::size_t e) {
    auto& cell = cells_[cell_of(end(e))];
    const auto it = std::find(cell.begin(), cell.end(), e);
    *it = cell.back();
    cell.pop_back();
  }

  const std::vector<PenPath>& paths_;
  double x0_ = 0, y0_ = 0, cell_ = 1;
  int columns_ = 1, rows_ = 1;
  std::vector<std::vector<std::size_t>> cells_;
};

// Within a thousandth of a millimetre: the same place for the pen.
bool meets(Vertex a, Vertex b) { return std::abs(a.x - b.x) < 1e-3 && std::abs(a.y - b.y) < 1e-3; }

void add_vertex(PenPath& p, Vertex v) {
  if (p.empty() || !(p.back() == v)) p.push_back(v);
}

// The part of segment a-b inside the screen [0, 640] x [0, 480] (Liang and Barsky: the
// segment a + t (b - a) for t in [t0, t1], cut down by each edge); false when none is.
bool clip_to_screen(Vertex& a, Vertex& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x, pc::Screen::kWidth - a.x, a.y, pc::Screen::kHeight - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  if (t0 > t1) return false;
  const Vertex from = a;
  if (t0 > 0) a = {from.x + t0 * dx, from.y + t0 * dy};
  if (t1 < 1) b = {from.x + t1 * dx, from.y + t1 * dy};
  return true;
}

// A polyline's pen paths: its parts on the screen, as the screen clips it.
void add_polyline(std::vector<PenPath>& out, const std::vector<Vertex>& v, const Placement& at) {
  PenPath path;
  const auto end_path = [&] {
    if (!path.empty()) out.push_back(std::move(path));
    path.clear();
  };
  if (v.size() == 1) {
    Vertex a = v[0], b = v[0];
    if (clip_to_screen(a, b)) out.push_back({at.map(a)});
    return;
  }
  for (std::size_t i = 0; i + 1 < v.size(); ++i) {
    Vertex a = v[i], b = v[i + 1];
    if (!clip_to_screen(a, b)) {
      end_path();
      continue;
    }
    // A segment that enters the screen starts a path of its own.
    if (!(a == v[i])) end_path();
    add_vertex(path, at.map(a));
    add_vertex(path, at.map(b));
    if (!(b == v[i + 1])) end_path();
  }
  end_path();
}

}  // namespace

std::vector<PenLayer> pen_layers(std::span<const Shape> shapes, const Placement& at) {
  std::vector<PenLayer> layers;
  const auto layer = [&](int color) -> PenLayer& {
    for (PenLayer& l : layers)
      if (l.color == color) return l;
    return layers.emplace_back(PenLayer{color, {}});
  };
  for (const Shape& s : shapes) {
    PenLayer& l = layer(s.color);
    if (s.kind == Shape::polyline) {
      add_polyline(l.paths, s.vertices, at);
      continue;
    }
    const auto& px = s.pixels;
    for (std::size_t i = 0; i < px.size();) {
      // A run side by side in a row: one stroke from the first pixel's centre to the last's.
      std::size_t j = i + 1;
      while (j < px.size() && px[j].first == px[i].first && px[j].second == px[j - 1].second + 1)
        ++j;
      const double y = px[i].first + 0.5;
      PenPath p;
      add_vertex(p, at.map({px[i].second + 0.5, y}));
      add_vertex(p, at.map({px[j - 1].second + 0.5, y}));
      l.paths.push_back(std::move(p));
      i = j;
    }
  }
  return layers;
}

Placement plotter_placement(const Extent& e, const Paper& paper,
                            std::optional<Orientation> orientation, Paper* page) {
  Placement best;
  for (Orientation o : {Orientation::portrait, Orientation::landscape}) {
    if (orientation && o != *orientation) continue;
    const Paper p = turned(paper, o);
    const double m = margin(p);
    const Placement at = fit(e, {m, m, p.width - 2 * m, p.height - 2 * m});
    if (at.scale > best.scale) {
      best = at;
      *page = p;
    }
  }
  return best;
}

double pen_up_travel(std::span<const PenLayer> layers) {
  double travel = 0;
  Vertex pen{0, 0};
  for (const PenLayer& l : layers)
    for (const PenPath& p : l.paths) {
      travel += distance(pen, p.front());
      pen = p.back();
    }
  return travel;
}

std::vector<PenLayer> ordered(std::vector<PenLayer> layers) {
  Vertex pen{0, 0};
  for (PenLayer& l : layers) {
    if (l.paths.empty()) continue;
    EndGrid grid(l.paths);
    std::vector<PenPath> out;
    for (std::size_t n = 0; n < l.paths.size(); ++n) {
      const std::size_t e = grid.take_nearest(pen);
      PenPath p = std::move(l.paths[e / 2]);
      if (e % 2) std::reverse(p.begin(), p.end());
      pen = p.back();
      if (!out.empty() && meets(out.back().back(), p.front())) {
        for (std::size_t i = 1; i < p.size(); ++i) add_vertex(out.back(), p[i]);
      } else {
        out.push_back(std::move(p));
      }
    }
    l.paths = std::move(out);
  }
  return layers;
}

std::string encode_plotter_svg(std::span<const PenLayer> layers, const pc::Screen& screen,
                               const PlotterOptions& options) {
  const std::string w = svg_number(options.paper.width), h = svg_number(options.paper.height);
  std::string out =
      svg_head(w + "mm", h + "mm", "0 0 " + w + ' ' + h, SvgOptions{options.title, options.text});
  out += "<g fill=\"none\" stroke-width=\"" + svg_number(options.pen) +
         "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
  for (const PenLayer& l : layers) {
    out += "<g stroke=\"" + svg_colour(ink(screen.rgb8(l.color))) + "\">\n";
    for (const PenPath& p : l.paths) {
      out += "<path d=\"M";
      for (std::size_t i = 0; i < p.size(); ++i) {
        if (i == 1) out += 'L';
        if (i > 1) out += ' ';
        out += svg_number(p[i].x) + ' ' + svg_number(p[i].y);
      }
      // One vertex: a segment of zero length, the pen down and up on the spot.
      if (p.size() == 1) out += "L" + svg_number(p[0].x) + ' ' + svg_number(p[0].y);
      out += "\"/>\n";
    }
    out += "</g>\n";
  }
  out += "</g>\n</svg>\n";
  return out;
}

}  // namespace exporter
