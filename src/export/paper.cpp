/*
 * Reads a sheet size and orientation from text and works out how a drawing sits on the sheet and
 * in which colours. A parsed Paper can be turned, its margin derived from its sides, and an extent
 * fitted into a box as one scale and two offsets. Nothing is shared between the functions, and the
 * colour conversion stands apart from the geometry.
 */
#include "export/paper.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace exporter {
namespace {

// A decimal number of digits with at most one point among them; nullopt for anything else.
std::optional<double> millimetres(std::string_view s) {
  // The check on characters comes first because from_chars alone would also take "-5" or "1e3".
  if (s.empty() || s.front() == '.' || s.back() == '.' || std::count(s.begin(), s.end(), '.') > 1 ||
      !std::all_of(s.begin(), s.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); }))
    return std::nullopt;
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc{} || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

std::optional<Paper> parse_paper(std::string_view text, std::string* why) {
  const auto fail = [&](std::string reason) -> std::optional<Paper> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  if (text == "a4") return Paper{"a4", 210, 297};
  if (text == "a3") return Paper{"a3", 297, 420};
  if (text == "letter") return Paper{"letter", 215.9, 279.4};
  const auto x = text.find('x');
  if (!text.ends_with("mm") || x == std::string_view::npos)
    return fail("it is a4, a3, letter or WIDTHxHEIGHTmm, such as 200x150mm");
  const auto w = millimetres(text.substr(0, x));
  // The count drops the x and the closing "mm": in "200x150mm" the x is at 3 and the size is 9,
  // which leaves 3 characters, "150".
  const auto h = millimetres(text.substr(x + 1, text.size() - x - 3));
  if (!w || !h) return fail("WIDTHxHEIGHTmm takes two numbers of millimetres, such as 200x150mm");
  if (*w < kMinPaper || *w > kMaxPaper || *h < kMinPaper || *h > kMaxPaper) {
    char range[80];
    std::snprintf(range, sizeof range, "a side is %g to %g mm", kMinPaper, kMaxPaper);
    return fail(range);
  }
  return Paper{std::string(text), *w, *h};
}

const char* orientation_name(Orientation o) {
  return o == Orientation::landscape ? "landscape" : "portrait";
}

std::optional<Orientation> parse_orientation(std::string_view name) {
  for (Orientation o : {Orientation::portrait, Orientation::landscape})
    if (name == orientation_name(o)) return o;
  return std::nullopt;
}

// Swaps the sides only if the sheet lies the other way: a3 as landscape becomes 420 x 297 and
// keeps its name. A square sheet is returned unchanged.
Paper turned(const Paper& p, Orientation o) {
  Paper out = p;
  const bool wide = p.width > p.height;
  if (wide != (o == Orientation::landscape) && p.width != p.height)
    std::swap(out.width, out.height);
  return out;
}

// A tenth of the shorter side, at most 15 mm: a4 gets 15, a sheet of 100 x 80 gets 8.
double margin(const Paper& p) { return std::min(15.0, std::min(p.width, p.height) / 10); }

// The smaller ratio lets both sides fit without distortion, and the room left over is halved to
// centre the drawing. Subtracting the extent's scaled origin means that a point maps as v * scale
// + offset.
Placement fit(const Extent& e, const Box& box) {
  const double scale = std::min(box.width / e.width(), box.height / e.height());
  return {scale, box.x + (box.width - e.width() * scale) / 2 - e.x0 * scale,
          box.y + (box.height - e.height() * scale) / 2 - e.y0 * scale};
}

pc::Rgb8 ink(pc::Rgb8 c) {
  const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
  const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
  const double l = (hi + lo) / 2;
  // Lightness l becomes 1 - l with the hue and the saturation kept: every channel is moved
  // by the same amount and the spread about the middle is scaled by the new chroma.
  const double chroma = hi - lo;
  // Black, white and greys have no chroma; testing for it also avoids 0 / 0 at black and white,
  // where the divisor is 0.
  const double s = chroma == 0 ? 0 : chroma / (1 - std::abs(2 * l - 1));
  const double l2 = 1 - l;
  const double chroma2 = s * (1 - std::abs(2 * l2 - 1));
  const auto channel = [&](double v) {
    const double t = chroma == 0 ? 0.5 : (v - lo) / chroma;  // 0 at the lowest, 1 the highest
    // For (0, 0, 170) l is 1/3 and l2 is 2/3 with a chroma of 2/3, so the channels run from 1/3 to
    // 1 and the result is (85, 85, 255).
    const double out = l2 - chroma2 / 2 + t * chroma2;
    return static_cast<std::uint8_t>(std::lround(std::clamp(out, 0.0, 1.0) * 255));
  };
  return {channel(r), channel(g), channel(b)};
}

}  // namespace exporter
