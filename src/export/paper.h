// Paper for printing and plotting: the sizes the export tool knows by name and any other given
// in millimetres, the two orientations, the margin kept free around what is drawn, the box a
// picture is fitted into, and the print palette that turns the screen's light-on-black colours
// into ink on white paper.
//
// Lengths are in millimetres unless a name says otherwise; a box's y grows downward, as on the
// screen and in the page descriptions written from it.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "export/shapes.h"
#include "pc/screen.h"

namespace exporter {

struct Paper {
  std::string name;  // "a4", "a3", "letter", or the size as given, e.g. "200x150mm"
  double width = 0, height = 0;
};

inline constexpr double kMinPaper = 20, kMaxPaper = 5000;  // a side, mm
inline constexpr double kPointsPerMm = 72 / 25.4;

// "a4" (210 x 297), "a3" (297 x 420), "letter" (215.9 x 279.4) in portrait, or "WxHmm" with W
// and H decimal numbers (a fraction allowed: "100.5x80mm") from kMinPaper to kMaxPaper, as
// given. Names are taken in lower case only. nullopt for anything else; *why (if not null) then
// says what is wrong with it.
std::optional<Paper> parse_paper(std::string_view text, std::string* why = nullptr);

enum class Orientation { portrait, landscape };
const char* orientation_name(Orientation o);  // "portrait", "landscape"
std::optional<Orientation> parse_orientation(std::string_view name);

// The paper turned: portrait has the shorter side across, landscape the longer. A square
// stays as it is.
Paper turned(const Paper& p, Orientation o);

// The margin around a page's content: 15 mm, or a tenth of the shorter side on small paper.
double margin(const Paper& p);

struct Box {
  double x = 0, y = 0, width = 0, height = 0;
};

// How a picture of screen units lands on a page: page = screen * scale + offset.
struct Placement {
  double scale = 0, dx = 0, dy = 0;
  Vertex map(Vertex v) const { return {v.x * scale + dx, v.y * scale + dy}; }
};

// The largest placement of `e` inside `box` that keeps its proportions, centred.
Placement fit(const Extent& e, const Box& box);

// The print palette: a colour with its lightness turned over (HSL), so the screen's black is
// the paper's white, its brightest lines the darkest ink, and every hue stays what it was.
pc::Rgb8 ink(pc::Rgb8 screen_colour);

}  // namespace exporter
