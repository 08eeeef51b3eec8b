// Reading an animated GIF back with giflib, for the tests of the GIF writer and the animated
// export: every frame's rectangle and timing, and the whole picture after it, composited as a
// viewer does (a frame's transparent pixels let the picture below show through).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pc/screen.h"

namespace test {

struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  int delay_cs = 0;
  int disposal = 0;
  int transparent = -1;               // the transparent index, -1 for none
  int changed = 0;                    // pixels of the picture this frame changes
  int unlit = 0;                      // of those, pixels that were lit (not 0) before
  std::vector<std::uint8_t> picture;  // the whole picture after this frame (when kept)
};

struct GifMovie {
  std::string error;  // empty when giflib read the file
  int width = 0, height = 0;
  std::vector<pc::Rgb8> colors;  // the global colour table
  int loops = -1;                // NETSCAPE2.0 loop count (0: for ever), -1 without it
  std::string comment;           // the comment extensions' text
  std::vector<GifFrame> frames;
  std::vector<std::uint8_t> picture;  // the whole picture after the last frame, row-major

  int total_cs() const {
    int n = 0;
    for (const GifFrame& f : frames) n += f.delay_cs;
    return n;
  }
};

// keep_pictures: each frame keeps its whole picture too (for small fixtures).
GifMovie read_gif(const std::vector<std::uint8_t>& bytes, bool keep_pictures = false);

// A picture of the file's size shrunk by `scale` when every scale x scale block is one index;
// empty when one is not.
std::vector<std::uint8_t> unscale(const std::vector<std::uint8_t>& picture, int width, int height,
                                  int scale);

}  // namespace test
