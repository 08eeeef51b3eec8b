/*
 * Draws the figure under a watch and encodes each frame the watch hands over into a GIF, with a
 * first, unobserved drawing only when progress is wanted.
 */
#include "export/animate.h"

#include <optional>

#include "image/gif.h"

namespace exporter {

Animation animate(const figures::Figure& f, const AnimationOptions& options) {
  Animation out;
  Watch watch{options.speed, kGifFrameNs, {}};
  // The time in all, for the progress: the figure drawn once without looking, which costs
  // only the figure's own few milliseconds.
  std::uint64_t total_ms = 0;
  // The frame callback is still unset here, so nothing is encoded; seed, palette and pace match
  // the second drawing, so its times can be measured against this total.
  if (options.progress) total_ms = render(f.draw, options.seed, options.palette, &watch).ms;

  std::optional<image::GifEncoder> gif;
  watch.frame = [&](const pc::Frame& frame, std::uint64_t ms) {
    if (!gif) {
      // The encoder waits for the first frame because it needs that frame's colours.
      gif.emplace(pc::Frame::kWidth, pc::Frame::kHeight, frame.colors, options.scale);
      const Facts facts = describe(f, options.palette, options.seed);
      std::string comment;
      for (const auto& [key, text] : facts) comment += key + ": " + text + "\n";
      comment += std::string("Speed: ") + pc::speed_name(options.speed) + "\n";
      gif->comment(comment);
    }
    gif->add(frame.pixels, ms);
    if (options.progress) options.progress(ms, total_ms);
  };
  const Rendering r = render(f.draw, options.seed, options.palette, &watch);
  out.ms = r.ms;
  out.bytes = gif->finish(r.ms + kGifHoldMs);
  out.frames = gif->frames();
  if (!gif->ok()) out.error = gif->error();
  return out;
}

}  // namespace exporter
