// One sheet of the whole gallery: every figure drawn as the gallery draws it, with one seed and
// palette, and the PNG of them in a grid of 640 x 480 screens, kSheetColumns across, read row by
// row, each labelled under it with its number and title ("17 Koch Curve") in the console's
// 8 x 16 font, white on black and centred, the tiles kStageGap pixels apart on dark grey as the
// stages are (export/stages.h). The PDF of the sheet is export/pdf.h's.
#pragma once
#include <cstdint>
#include <vector>

#include "export/render.h"
#include "figures/figures.h"

namespace exporter {

inline constexpr int kSheetColumns = 3;

struct SheetFigure {
  const figures::Figure* figure = nullptr;
  Rendering rendering;  // with its calls
};

// Every figure of the table, in menu order, drawn with `seed` and `palette` and its calls
// recorded. What a routine throws passes through.
std::vector<SheetFigure> draw_sheet(unsigned seed, Palette palette);

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;  // width x height, row-major, 0xAARRGGBB
};

// The grid of the figures' screens with their labels.
Picture sheet_picture(const std::vector<SheetFigure>& figures);

// The label of figure f on the sheet's picture: its number and title.
std::string sheet_label(const figures::Figure& f);

}  // namespace exporter
