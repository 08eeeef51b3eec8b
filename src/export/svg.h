// The SVG writer: a figure as vectors, from its recorded world-level calls, so that it stays
// sharp at any size. The picture is framed as the screen is: viewBox 0 0 640 480, one user
// unit per pixel, the background in colour 0 (black under the standard palette).
//
// World points are mapped by the figure's window exactly as the screen maps them, but
// without the truncation to whole pixels: pixel column X covers [X, X + 1) in user units,
// which is the set of mapped values that truncate to X, so a stroke along the mapped values
// lies over the pixels the screen lights and needs no half-pixel shift. The reduction of a
// pixel coordinate to 16 bits is kept (what wraps on the screen wraps here), with its
// fraction.
//
// - Each polyline, an f_line and the f_lineto calls that follow it (or f_lineto calls on
//   their own), is one <path>, stroked 1 unit wide in its colour with square caps, so that
//   its end pixels are covered as the screen includes them.
// - A point, an f_putpixel or a zero-length f_line that no f_lineto continues, is the
//   one-pixel square of the screen pixel it lands on; a run of points in one colour is one
//   filled <path> of such squares, with the squares side by side in a row joined. Points off
//   the screen are left out.
// - Paint order is call order, so what the screen overdraws the SVG overdraws too.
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
// icon is shown small.
struct SvgIcon {
  Square square;
  int size = 0;
};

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
