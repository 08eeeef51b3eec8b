/*
 * Renders the whole figure table with one seed and palette, then lays the resulting screens out as
 * a labelled grid in one pixel buffer, using the same tile and lettering routines as the stage
 * pictures.
 */
#include "export/sheet.h"

#include "export/stages.h"

namespace exporter {

std::vector<SheetFigure> draw_sheet(unsigned seed, Palette palette) {
  std::vector<SheetFigure> out;
  for (const figures::Figure& f : figures::all())
    out.push_back({&f, render(f.draw, seed, palette)});
  return out;
}

std::string sheet_label(const figures::Figure& f) {
  return std::to_string(f.number) + ' ' + f.title;
}

Picture sheet_picture(const std::vector<SheetFigure>& figures) {
  constexpr int kW = pc::Screen::kWidth, kH = pc::Screen::kHeight;
  const int n = static_cast<int>(figures.size());
  // Rows round up: 4 figures give 3 columns and 2 rows, a picture of 1952 x 1040 pixels.
  const int columns = std::min(n, kSheetColumns), rows = (n + kSheetColumns - 1) / kSheetColumns;
  Picture p;
  p.width = columns * kW + (columns - 1) * kStageGap;
  p.height = rows * (kH + kStageLabel) + (rows - 1) * kStageGap;
  p.argb.assign(static_cast<std::size_t>(p.width) * p.height, kStageGapGrey);
  for (int i = 0; i < n; ++i) {
    const int x0 = (i % kSheetColumns) * (kW + kStageGap);
    const int y0 = (i / kSheetColumns) * (kH + kStageLabel + kStageGap);
    put_tile(p.argb, p.width, x0, y0, figures[i].rendering.screen, kStageLabel);
    const std::string text = sheet_label(*figures[i].figure);
    // Centres the text at 8 pixels a character: 13 characters take 104, which leaves 268 on the
    // left.
    write_label(p.argb, p.width, x0 + (kW - 8 * static_cast<int>(text.size())) / 2,
                y0 + kH + (kStageLabel - 16) / 2, text);
  }
  return p;
}

}  // namespace exporter
