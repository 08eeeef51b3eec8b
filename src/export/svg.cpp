#include "export/svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "export/shapes.h"
#include "image/file.h"

namespace exporter {

std::string svg_number(double v) {
  char buf[48];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
  char* end = r.ptr;
  while (end[-1] == '0') --end;
  if (end[-1] == '.') --end;
  std::string s(buf, end);
  return s == "-0" ? "0" : s;
}

std::string svg_colour(pc::Rgb8 c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
  return buf;
}

namespace {

std::string hex(const pc::Screen& screen, int color) { return svg_colour(screen.rgb8(color & 15)); }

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

// Writes the shapes as elements, in order: consecutive polylines of one colour share a
// stroked <g>.
class Writer {
 public:
  Writer(const pc::Screen& screen, std::string* out) : screen_(screen), out_(*out) {}

  void polyline(const Shape& s) {
    // A vertex that rounds to the one before adds nothing to the path.
    std::vector<std::string> vertices;
    for (const Vertex& v : s.vertices) {
      std::string text = svg_number(v.x) + ' ' + svg_number(v.y);
      if (vertices.empty() || text != vertices.back()) vertices.push_back(std::move(text));
    }
    // A polyline that stays on one spot is drawn as a segment of zero length, which the square
    // caps show as a square.
    if (vertices.size() == 1) vertices.push_back(vertices.front());
    if (group_ != s.color) {
      if (group_ >= 0) out_ += "</g>\n";
      out_ += "<g stroke=\"" + hex(screen_, s.color) + "\">\n";
      group_ = s.color;
    }
    out_ += "<path d=\"M";
    out_ += vertices.front();
    out_ += 'L';
    for (std::size_t i = 1; i < vertices.size(); ++i) {
      if (i > 1) out_ += ' ';
      out_ += vertices[i];
    }
    out_ += "\"/>\n";
  }

  void points(const Shape& s) {
    const auto& p = s.pixels;
    // Inside a stroke group the squares are filled only, so the group need not be closed.
    out_ += "<path ";
    if (group_ >= 0) out_ += "stroke=\"none\" ";
    out_ += "fill=\"" + hex(screen_, s.color) + "\" shape-rendering=\"crispEdges\" d=\"";
    for (std::size_t i = 0; i < p.size();) {
      // A run of pixels side by side in one row is one rectangle.
      std::size_t j = i + 1;
      while (j < p.size() && p[j].first == p[i].first && p[j].second == p[j - 1].second + 1) ++j;
      const std::string n = std::to_string(j - i);
      out_ += 'M' + std::to_string(p[i].second) + ' ' + std::to_string(p[i].first) + 'h' + n +
              "v1h-" + n + 'z';
      i = j;
    }
    out_ += "\"/>\n";
  }

  void finish() {
    if (group_ >= 0) out_ += "</g>\n";
    group_ = -1;
  }

 private:
  const pc::Screen& screen_;
  std::string& out_;
  int group_ = -1;  // stroke colour of the open <g>, -1 when none is open
};

}  // namespace

std::string svg_head(const std::string& width, const std::string& height, const std::string& view,
                     const SvgOptions& options) {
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
  return out;
}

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
    // The tile's margin, as the PNG icon of that size leaves it (export/icon.h).
    const int margin = icon_margin(icon->size);
    const double pad = sq->side * static_cast<double>(margin) / (icon->size - 2 * margin);
    const std::string outer = svg_number(sq->side + 2 * pad);
    view = margin
               ? svg_number(sq->x - pad) + ' ' + svg_number(sq->y - pad) + ' ' + outer + ' ' + outer
               : x + ' ' + y + ' ' + side + ' ' + side;
    stroke = svg_number(sq->side / 128.0);
    background = "x=\"" + x + "\" y=\"" + y + "\" width=\"" + side + "\" height=\"" + side +
                 "\" rx=\"" + svg_number(sq->side * 3 / 32.0) + "\"";
  }
  std::string out = svg_head(width, height, view, options);
  out += "<rect " + background + " fill=\"" + hex(screen, 0) + "\"/>\n";
  out += "<g fill=\"none\" stroke-width=\"" + stroke +
         "\" stroke-linecap=\"square\" stroke-linejoin=\"round\">\n";
  Writer w(screen, &out);
  for (const Shape& s : shapes_of(calls)) {
    if (s.kind == Shape::polyline)
      w.polyline(s);
    else
      w.points(s);
  }
  w.finish();
  out += "</g>\n</svg>\n";
  return out;
}

bool write_svg(std::span<const drawing::Call> calls, const pc::Screen& screen,
               const std::string& path, const SvgOptions& options, std::string* error,
               const std::optional<SvgIcon>& icon) {
  return image::write_file(path, encode_svg(calls, screen, options, icon), error);
}

}  // namespace exporter
