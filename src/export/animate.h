// A figure's drawing as an animated GIF: the figure drawn as the export draws it (render.h),
// watched at a pace, 25 frames a second, each frame only what changed, the finished picture
// held for two seconds at the end, looping. The last frame is the picture the PNG export
// writes, pixel for pixel.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "export/render.h"
#include "figures/figures.h"
#include "pc/pace.h"

namespace exporter {

inline constexpr std::uint64_t kGifFrameNs = 40'000'000;  // 25 frames a second
inline constexpr std::uint64_t kGifHoldMs = 2000;         // the finished picture, at the end

struct AnimationOptions {
  pc::Speed speed = pc::Speed::vintage;
  int scale = 1;  // 1..8
  Palette palette = Palette::standard;
  unsigned seed = 0;
  // Called now and then while the frames are encoded, with the drawing's time done so far and
  // in all, in milliseconds. May be empty.
  std::function<void(std::uint64_t done_ms, std::uint64_t total_ms)> progress;
};

struct Animation {
  std::vector<std::uint8_t> bytes;  // the GIF file; empty on failure
  std::string error;                // why it failed
  int frames = 0;                   // frames in the file
  std::uint64_t ms = 0;             // the drawing's time, the hold not counted
};

// Draws f and encodes its drawing; a floating-point fault of the routine passes through, as
// render's does.
Animation animate(const figures::Figure& f, const AnimationOptions& options);

}  // namespace exporter
