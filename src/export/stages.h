// A figure as it grows, in one picture for worksheets and slides: n frames side by side, frame
// k (1..n) the screen after round(k * total / n) of the figure's steps (pc/step.h), each
// labelled under it with its step count ("step 1,234") in the console's 8 x 16 font, white on
// black and centred.
//
// Each frame is a tile of 640 x 480 screen pixels over a black label band kStageLabel pixels
// high; tiles stand kStageGap pixels apart on a dark grey, so that frames whose background is
// black stay apart. The picture is in true colour (the labels are white whatever the palette),
// for the RGBA PNG writer (image/png.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "export/render.h"

namespace exporter {

inline constexpr int kMinStages = 2, kMaxStages = 12;
inline constexpr int kStageGap = 16;    // pixels between two tiles
inline constexpr int kStageLabel = 32;  // height of the label band under a frame
inline constexpr std::uint32_t kStageGapGrey = 0xFF404040u;  // between the tiles

// Writes `text` in the 8 x 16 console font, white, onto a picture `width` pixels wide
// (0xAARRGGBB, row-major), its cells' top left corner at (x, y); the text must fit.
void write_label(std::vector<std::uint32_t>& argb, int width, int x, int y,
                 const std::string& text);

// Puts the screen's pixels, in the colours it shows, onto that picture with its top left
// corner at (x0, y0), and a black band `label` pixels high under it; the screen must fit.
void put_tile(std::vector<std::uint32_t>& argb, int width, int x0, int y0, const pc::Screen& screen,
              int label);

// The steps frame k of n shows (0 < k <= n): k * total / n, rounded to the nearest, halves up.
std::uint64_t stage_steps(std::uint64_t total, int k, int n);

struct Stages {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;   // width x height, row-major, 0xAARRGGBB
  std::uint64_t total = 0;           // the figure's steps
  std::vector<std::uint64_t> steps;  // the steps of each frame, in order
};

// Draws `draw` (not null) as render() does, with this seed and palette, once to learn its
// steps and then once per frame, and lays out the n frames (kMinStages..kMaxStages). What the
// routine throws passes through.
Stages draw_stages(void (*draw)(), int n, unsigned seed, Palette palette = Palette::standard);

}  // namespace exporter
