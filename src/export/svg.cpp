#include "export/svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "image/file.h"
#include "pc/extended.h"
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

// A coordinate in user units to a thousandth of a pixel, without trailing zeros.
std::string number(double v) {
  char buf[48];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
  char* end = r.ptr;
  while (end[-1] == '0') --end;
  if (end[-1] == '.') --end;
  std::string s(buf, end);
  return s == "-0" ? "0" : s;
}

std::string hex(const pc::Screen& screen, int color) {
  const pc::Rgb8 c = screen.rgb8(color & 15);
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
  return buf;
}

// Text for element content: the markup characters escaped, and the control characters that
// XML 1.0 does not allow left out.
std::string escape(std::string_view s) {
  std::string out;
  for (char ch : s) {
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        if (static_cast<unsigned char>(ch) >= 0x20 || ch == '\n' || ch == '\t') out += ch;
    }
  }
  return out;
}

// Turns the calls into elements, in call order. A polyline or a run of points is held until
// something else comes, then written.
class Builder {
 public:
  explicit Builder(const pc::Screen& screen, std::string* out) : screen_(screen), out_(*out) {}

  void window(const Call& c) {
    end_polyline();
    map_.window(c);
  }
  void point(double x, double y, int color) {
    color &= 15;
    end_polyline();
    if (!points_.empty() && color != points_color_) end_points();
    const Axis px = map_.x(x), py = map_.y(y);
    if (!px.ok || !py.ok || !pc::Screen::inside(px.pixel, py.pixel)) return;
    points_color_ = color;
    points_.emplace_back(py.pixel, px.pixel);
  }
  // Starts a polyline at (x, y).
  void start(double x, double y, int color) {
    end_polyline();
    end_points();
    color_ = color & 15;
    open_ = true;
    vertex(x, y);
  }
  // The next vertex of the open polyline; a lineto that does not continue one starts one at
  // its pen.
  void lineto(const Call& c) {
    if (!open_ || (c.color & 15) != color_) start(c.x0, c.y0, c.color);
    vertex(c.x1, c.y1);
  }
  void finish() {
    end_polyline();
    end_points();
    if (group_ >= 0) out_ += "</g>\n";
    group_ = -1;
  }

 private:
  void vertex(double x, double y) {
    if (!open_) return;
    const Axis px = map_.x(x), py = map_.y(y);
    if (!px.ok || !py.ok) {
      end_polyline();
      return;
    }
    std::string v = number(px.pos) + ' ' + number(py.pos);
    // A vertex that rounds to the one before adds nothing to the path.
    if (v != last_) vertices_.push_back(v);
    last_ = std::move(v);
  }

  void end_polyline() {
    if (!open_) return;
    open_ = false;
    last_.clear();
    if (vertices_.empty()) return;
    // A polyline that stays on one spot is drawn as a segment of zero length, which the square
    // caps show as a square.
    if (vertices_.size() == 1) vertices_.push_back(vertices_.front());
    if (group_ != color_) {
      if (group_ >= 0) out_ += "</g>\n";
      out_ += "<g stroke=\"" + hex(screen_, color_) + "\">\n";
      group_ = color_;
    }
    out_ += "<path d=\"M";
    out_ += vertices_.front();
    out_ += 'L';
    for (std::size_t i = 1; i < vertices_.size(); ++i) {
      if (i > 1) out_ += ' ';
      out_ += vertices_[i];
    }
    out_ += "\"/>\n";
    vertices_.clear();
  }

  void end_points() {
    if (points_.empty()) return;
    std::sort(points_.begin(), points_.end());
    points_.erase(std::unique(points_.begin(), points_.end()), points_.end());
    // Inside a stroke group the squares are filled only, so the group need not be closed.
    out_ += "<path ";
    if (group_ >= 0) out_ += "stroke=\"none\" ";
    out_ += "fill=\"" + hex(screen_, points_color_) + "\" shape-rendering=\"crispEdges\" d=\"";
    for (std::size_t i = 0; i < points_.size();) {
      // A run of pixels side by side in one row is one rectangle.
      std::size_t j = i + 1;
      while (j < points_.size() && points_[j].first == points_[i].first &&
             points_[j].second == points_[j - 1].second + 1)
        ++j;
      const std::string n = std::to_string(j - i);
      out_ += 'M' + std::to_string(points_[i].second) + ' ' + std::to_string(points_[i].first) +
              'h' + n + "v1h-" + n + 'z';
      i = j;
    }
    out_ += "\"/>\n";
    points_.clear();
  }

  const pc::Screen& screen_;
  std::string& out_;
  Map map_;
  int group_ = -1;  // stroke colour of the open <g>, -1 when none is open
  bool open_ = false;
  int color_ = 0;
  std::vector<std::string> vertices_;
  std::string last_;
  std::vector<std::pair<int, int>> points_;  // (row, column)
  int points_color_ = 0;
};

}  // namespace

std::string encode_svg(std::span<const drawing::Call> calls, const pc::Screen& screen,
                       const SvgOptions& options, const std::optional<SvgIcon>& icon) {
  const std::string screen_w = std::to_string(pc::Screen::kWidth);
  const std::string screen_h = std::to_string(pc::Screen::kHeight);
  std::string width = screen_w, height = screen_h, stroke = "1";
  std::string view = "0 0 " + screen_w + ' ' + screen_h;
  std::string background = "width=\"" + screen_w + "\" height=\"" + screen_h + "\"";
  if (icon) {
    const Square* sq = &icon->square;
    width = height = std::to_string(icon->size);
    const std::string x = std::to_string(sq->x), y = std::to_string(sq->y);
    const std::string side = std::to_string(sq->side);
    view = x + ' ' + y + ' ' + side + ' ' + side;
    stroke = number(sq->side / 128.0);
    background = "x=\"" + x + "\" y=\"" + y + "\" width=\"" + side + "\" height=\"" + side +
                 "\" rx=\"" + number(sq->side * 3 / 32.0) + "\"";
  }
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
      width + "\" height=\"" + height + "\" viewBox=\"" + view + "\">\n";
  out += "<title>" + escape(options.title) + "</title>\n";
  out += "<desc>";
  for (std::size_t i = 0; i < options.text.size(); ++i) {
    if (i > 0) out += '\n';
    out += escape(options.text[i].first) + ": " + escape(options.text[i].second);
  }
  out += "</desc>\n";
  out += "<rect " + background + " fill=\"" + hex(screen, 0) + "\"/>\n";
  out += "<g fill=\"none\" stroke-width=\"" + stroke +
         "\" stroke-linecap=\"square\" stroke-linejoin=\"round\">\n";
  Builder b(screen, &out);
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
  out += "</g>\n</svg>\n";
  return out;
}

bool write_svg(std::span<const drawing::Call> calls, const pc::Screen& screen,
               const std::string& path, const SvgOptions& options, std::string* error,
               const std::optional<SvgIcon>& icon) {
  return image::write_file(path, encode_svg(calls, screen, options, icon), error);
}

}  // namespace exporter
