// Drawings for pen plotters: a figure as strokes only, in millimetres on a sheet of paper, in
// an order that keeps the pen's travel in the air short. No background and no fills: a
// polyline is a pen path; a row of points side by side is one stroke through their centres,
// and a lone point a path of zero length, the shortest mark a pen makes (pen down, pen up).
// Paths that meet end to start are joined into one, so a run of connected segments is drawn
// without lifting the pen.
//
// The order is greedy: from the pen's home at the sheet's top left corner, always the nearest
// path end next (either end: a path may be drawn backwards), found in a grid of path ends, so
// that tens of thousands of paths take milliseconds. It is not the shortest tour, only a short
// one; the pen-up travel before and after it is given, for the user to see what it saves.
// Colours stay apart: each colour is a layer of its own (a pen of its own), drawn in the
// order the colours first appear, and ordered within itself.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "export/paper.h"
#include "export/shapes.h"
#include "pc/screen.h"

namespace exporter {

using PenPath = std::vector<Vertex>;  // page millimetres; one vertex: a dot

struct PenLayer {
  int color = 0;  // the screen's colour index, drawn in its ink
  std::vector<PenPath> paths;
};

// The shapes as pen paths on the page, placed by `at` (screen units to millimetres), in the
// shapes' order, one layer per colour; a path's consecutive equal vertices once. What lies past
// the screen's edges is cut off, as the screen clips it: a polyline that leaves the screen and
// comes back is two paths.
std::vector<PenLayer> pen_layers(std::span<const Shape> shapes, const Placement& at);

// The distance the pen travels up: from the home (0, 0) to the first path's start, and from
// each path's end to the next one's start, through the layers in order.
double pen_up_travel(std::span<const PenLayer> layers);

// The layers' paths in greedy nearest-neighbour order (some reversed), and those that meet end
// to start (to within a thousandth of a millimetre) joined.
std::vector<PenLayer> ordered(std::vector<PenLayer> layers);

// The placement of a figure's extent on the paper for plotting: as large as it goes inside
// the margin, centred, on the paper turned to `orientation` or else the way the figure fills
// best; *page gets the paper as turned.
Placement plotter_placement(const Extent& e, const Paper& paper,
                            std::optional<Orientation> orientation, Paper* page);

struct PlotterOptions {
  Paper paper;                                            // the sheet, already turned
  std::string title;                                      // the <title>
  std::vector<std::pair<std::string, std::string>> text;  // the <desc>, "key: text" lines
  double pen = 0.3;  // the pen's width in mm, the stroke width a viewer shows
};

// The plotter SVG: width and height in mm, a viewBox of one user unit per millimetre, one <g>
// per layer stroked in its ink (ink() of the screen colour), paths with round caps and joins.
std::string encode_plotter_svg(std::span<const PenLayer> layers, const pc::Screen& screen,
                               const PlotterOptions& options);

}  // namespace exporter
