// The PDF writer: figures on paper, drawn with cairo as vectors from their shapes
// (export/shapes.h), in the print palette (export/paper.h: dark ink on white paper, no
// background), with a caption under each and, for one figure, its explanation below.
//
// - A polyline is stroked one screen pixel wide (but never thinner than 0.1 mm) with square
//   caps and round joins, a run of points side by side as the squares of its pixels (a stroke
//   one pixel wide along their middle, with butt ends), in the shapes' order; what a figure
//   draws past the screen's edges is clipped, as the screen clips it. A figure is one form of
//   the PDF in screen units, placed on the page by one transformation.
// - Text is DejaVu Sans (names in `backticks` in DejaVu Sans Mono), found through fontconfig
//   and embedded by cairo: Debian's default font, whose glyphs cover every symbol an
//   explanation may use (figures/texts.h). Paragraphs are wrapped to the page's width; what
//   does not fit under the figure goes on to further pages.
// - A figure is scaled to fill the page inside its margin, keeping its proportions: the box
//   around what it paints (extent_of), not the whole screen, so a narrow tree fills its page too.
//   The figure, its caption and its text stand together, centred on the page.
// - The sheet is the figures in a grid of equal cells, read row by row, each figure fitted to
//   its cell with its caption under it.
//
// The PDF carries no date: the same figures on the same paper give the same bytes.
//
// Relies on cairo's PDF surface (cairo >= 1.16 for the document's title and subject). Encoding and
// I/O are apart: encode_* builds the bytes in memory, write_file (image/file.h) names the file.
#pragma once
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/paper.h"
#include "export/shapes.h"
#include "pc/screen.h"

namespace exporter {

struct PdfFigure {
  std::vector<Shape> shapes;
  std::array<pc::Rgb8, 16> colours{};  // the screen's colours; printed in their ink()
  std::string caption;                 // e.g. "17 · Koch Curve (`koch`)"
  std::string explanation;             // plain paragraphs, may be empty
};

struct PdfOptions {
  Paper paper;                             // as named: turned to the orientation
  std::optional<Orientation> orientation;  // none: the one the figure (or sheet) fills best
  std::string title;                       // the document's title
  std::string subject;                     // its subject: what it is, as the SVG's <desc>
};

// Where a figure stands on its first page, in millimetres from the top left corner.
struct FigureLayout {
  Paper page;        // the paper turned to the orientation used
  Placement at;      // screen units to page millimetres
  Extent extent;     // what is drawn of the screen
  double caption_y;  // the caption's baseline
};

// The layout encode_figure_pdf uses for f.
FigureLayout figure_layout(const PdfFigure& f, const PdfOptions& options);

// The sheet's cells: the page, and for each of `count` figures the box its picture is fitted
// into (its caption goes under the box), row by row.
struct SheetLayout {
  Paper page;
  std::vector<Box> cells;
  double caption_size = 0;  // mm
};
SheetLayout sheet_layout(int count, const PdfOptions& options);

// The PDF of one figure; false with the reason in *error (and *out empty) if cairo fails.
bool encode_figure_pdf(const PdfFigure& f, const PdfOptions& options, std::string* out,
                       std::string* error);

// The PDF of the sheet: one page of all the figures; as encode_figure_pdf.
bool encode_sheet_pdf(std::span<const PdfFigure> figures, const PdfOptions& options,
                      std::string* out, std::string* error);

}  // namespace exporter
