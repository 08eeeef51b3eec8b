// The animated GIF writer: a drawing as it grew, frame by frame, in the screen's 16 colours.
//
// Frames are pictures of colour indices (0..15, row-major) that the caller hands over with the
// time at which each was on the screen. The first frame is the whole picture; every later one
// is only the rectangle that changed since the frame before, its unchanged pixels transparent,
// laid over what is there (disposal "leave in place"). A frame that changes nothing is not
// written: the frame before just stays longer. The animation loops for ever (the NETSCAPE2.0
// extension) and the last frame shows until the given end time, for the finished picture's
// hold.
//
// Times are kept in the file's unit, centiseconds, rounded from the milliseconds given so that
// no drift builds up over many frames. Viewers show a delay under 2 cs as 10 cs, so a picture
// that comes less than 2 cs after the one before takes its place: what it adds shows up to
// 2 cs early, and no frame is ever shown too slowly. (A drawing at once is then one frame: the
// finished picture replaces the cleared screen of the same moment.)
//
// The palette is one for the whole animation: index i shows colors[i]; the colour table has 32
// entries, the 16 colours, then black, with index 16 as the transparent one.
//
// Encoding and I/O are apart: finish() returns the bytes, which write_file (image/file.h) puts
// beside the path and renames into place.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pc/screen.h"

struct GifFileType;

namespace image {

class GifEncoder {
 public:
  // A width x height picture (both 1..4096), each pixel written as scale x scale (1..8).
  GifEncoder(int width, int height, const std::array<pc::Rgb8, 16>& colors, int scale = 1);
  ~GifEncoder();
  GifEncoder(const GifEncoder&) = delete;
  GifEncoder& operator=(const GifEncoder&) = delete;

  // False when the sizes or the scale are out of range, or giflib failed; error() says why,
  // and every other call does nothing.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // The picture as it is at ms milliseconds from the start (not before the time of the frame
  // before). pixels holds width * height indices; higher values keep their low four bits.
  void add(std::span<const std::uint8_t> pixels, std::uint64_t ms);
  // A comment extension (free text, such as what the picture is); before the first frame.
  void comment(const std::string& text);
  // Ends the animation: the last picture stays until end_ms (at least 2 cs after it showed).
  // The file's bytes, or empty with error() set.
  std::vector<std::uint8_t> finish(std::uint64_t end_ms);

  // Frames written so far (the picture waiting for the next one not counted).
  int frames() const { return frames_; }

 private:
  void write_frame(std::span<const std::uint8_t> pixels, std::uint64_t cs);
  void patch_delay(std::uint64_t cs);
  void write_pause(std::uint64_t cs);
  void write_image(int left, int top, int width, int height, const std::uint8_t* rows, int stride);
  void fail(const std::string& what, int code);

  int width_, height_, scale_;
  GifFileType* gif_ = nullptr;
  std::vector<std::uint8_t> bytes_;
  std::string error_;
  std::vector<std::uint8_t> shown_;    // the picture as the frames written so far leave it
  std::vector<std::uint8_t> pending_;  // the latest picture, written when the next comes
  bool has_pending_ = false;
  std::uint64_t pending_cs_ = 0;
  std::uint64_t last_cs_ = 0;        // when the last frame written shows
  std::size_t delay_at_ = 0;         // where in bytes_ the last frame's delay is
  std::vector<std::uint8_t> block_;  // one frame's rectangle, scaled, for giflib
  int frames_ = 0;
  bool finished_ = false;
};

// The longest a frame may show, in centiseconds: the file's 16-bit delay.
inline constexpr std::uint64_t kGifMaxDelay = 65535;

}  // namespace image
