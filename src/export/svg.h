// The SVG writer: a figure as vectors, from its recorded world-level calls, so that it stays
// sharp at any size. The picture is framed as the screen is: viewBox 0 0 640 480, one user
// unit per pixel, the background in colour 0 (black under the standard palette).
//
// The figure's shapes (export/shapes.h) are written in their order, so what the screen overdraws
// the SVG overdraws too:
// - a polyline is one <path>, stroked 1 unit wide in its colour with square caps, so that its
//   end pixels are covered as the screen includes them; a polyline that stays on one spot is a
//   segment of zero length, which the caps show as the square of its pixel;
// - a run of points is one filled <path> of the one-pixel squares of its pixels, with the
//   squares side by side in a row joined.
// Colours are the screen's: index i shows Screen::rgb8(i).
#pragma once
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "drawing/call_log.h"
#include "export/icon.h"
#include "pc/screen.h"

namespace exporter {

struct SvgOptions {
  std::string title;  // the <title>
  // The <desc>, one "key: text" line each.
  std::vector<std::pair<std::string, std::string>> text;
};

// An icon instead of the screen: the viewBox is this square of the screen (in pixels), the
// document `size` pixels wide and high, the background a tile with rounded corners of a radius
// of 3/32 of the side, and lines a 128th of the side wide, so that they stay visible when the
// icon is shown small. From 128 pixels up the viewBox is wider, so that the tile leaves the
// PNG icon's margin (icon_margin) around it.
struct SvgIcon {
  Square square;
  int size = 0;
};

// The opening of an SVG document: the XML declaration, the <svg> element with these width,
// height and viewBox attributes, and options' <title> and <desc>, the text escaped.
std::string svg_head(const std::string& width, const std::string& height, const std::string& view,
                     const SvgOptions& options);
// A length in user units to a thousandth, without trailing zeros ("12.5", "0").
std::string svg_number(double v);
// "#rrggbb".
std::string svg_colour(pc::Rgb8 c);

// The SVG document. The map before the first window call is the one of program start, all
// zero, under which every point lands on pixel (0, 0). A point whose mapped value is not
// finite is left out.
std::string encode_svg(std::span<const drawing::Call> calls, const pc::Screen& screen,
                       const SvgOptions& options,
                       const std::optional<SvgIcon>& icon = std::nullopt);

// Writes encode_svg's document as write_file does: complete or not at all; on failure returns
// false with the reason in *error and leaves no file.
bool write_svg(std::span<const drawing::Call> calls, const pc::Screen& screen,
               const std::string& path, const SvgOptions& options, std::string* error,
               const std::optional<SvgIcon>& icon = std::nullopt);

}  // namespace exporter
