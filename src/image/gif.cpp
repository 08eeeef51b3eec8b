#include "image/gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace image {
namespace {

constexpr int kTransparent = 16;
constexpr int kMaxSide = 4096;
constexpr int kMaxScaleFactor = 8;
// Viewers show a shorter delay as 10 cs.
constexpr std::uint64_t kMinDelay = 2;

std::uint64_t centiseconds(std::uint64_t ms) { return (ms + 5) / 10; }

int on_write(GifFileType* gif, const GifByteType* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  try {
    out->insert(out->end(), data, data + size);
  } catch (const std::bad_alloc&) {
    return 0;  // giflib reports the short write as a failure
  }
  return size;
}

}  // namespace

GifEncoder::GifEncoder(int width, int height, const std::array<pc::Rgb8, 16>& colors, int scale)
    : width_(width), height_(height), scale_(scale) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
    error_ = "a GIF picture must be 1 to 4096 pixels each way";
    return;
  }
  if (scale < 1 || scale > kMaxScaleFactor) {
    error_ = "the scale must be 1 to 8, not " + std::to_string(scale);
    return;
  }
  int code = 0;
  gif_ = EGifOpen(&bytes_, on_write, &code);
  if (!gif_) {
    fail("cannot start the GIF file", code);
    return;
  }
  EGifSetGifVersion(gif_, true);

  GifColorType table[32] = {};
  for (int i = 0; i < 16; ++i) table[i] = {colors[i].r, colors[i].g, colors[i].b};
  ColorMapObject* map = GifMakeMapObject(32, table);
  if (!map) {
    fail("cannot start the GIF file", E_GIF_ERR_NOT_ENOUGH_MEM);
    return;
  }
  const int put = EGifPutScreenDesc(gif_, width * scale, height * scale, 8, 0, map);
  GifFreeMapObject(map);
  if (put == GIF_ERROR) {
    fail("cannot write the GIF header", gif_->Error);
    return;
  }

  // Loop for ever: the NETSCAPE2.0 application extension with a loop count of 0.
  static const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static const GifByteType loop[] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, sizeof app, app) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, sizeof loop, loop) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
    fail("cannot write the GIF loop extension", gif_->Error);
    return;
  }
  shown_.assign(static_cast<std::size_t>(width) * height, 0);
}

GifEncoder::~GifEncoder() {
  if (gif_) EGifCloseFile(gif_, nullptr);
}

void GifEncoder::fail(const std::string& what, int code) {
  error_ = what;
  if (const char* reason = GifErrorString(code)) error_ += std::string(": ") + reason;
}

void GifEncoder::add(std::span<const std::uint8_t> pixels, std::uint64_t ms) {
  if (!ok() || finished_) return;
  if (pixels.size() != shown_.size()) {
    error_ = "a frame of " + std::to_string(pixels.size()) + " pixels, not " +
             std::to_string(shown_.size());
    return;
  }
  const std::uint64_t cs = std::max(centiseconds(ms), has_pending_ ? pending_cs_ : last_cs_);
  // A picture is written once the next one comes at least 2 cs after it, so that its delay is
  // one viewers keep; a picture that comes sooner takes the place of the one before.
  if (has_pending_ && cs >= pending_cs_ + kMinDelay) {
    write_frame(pending_, pending_cs_);
    has_pending_ = false;
  }
  if (!has_pending_) pending_cs_ = cs;
  pending_.assign(pixels.begin(), pixels.end());
  has_pending_ = true;
}

void GifEncoder::comment(const std::string& text) {
  if (!ok() || finished_ || frames_ > 0 || text.empty()) return;
  if (EGifPutComment(gif_, text.c_str()) == GIF_ERROR)
    fail("cannot write the GIF comment", gif_->Error);
}

std::vector<std::uint8_t> GifEncoder::finish(std::uint64_t end_ms) {
  if (!ok() || finished_) return {};
  finished_ = true;
  if (has_pending_) {
    has_pending_ = false;
    write_frame(pending_, pending_cs_);
  }
  if (ok() && frames_ == 0) error_ = "an animation needs a frame";
  if (ok()) patch_delay(std::max(centiseconds(end_ms), last_cs_ + kMinDelay) - last_cs_);
  int code = 0;
  const int closed = EGifCloseFile(gif_, &code);
  gif_ = nullptr;
  if (ok() && closed == GIF_ERROR) fail("cannot end the GIF file", code);
  if (!ok()) return {};
  return std::move(bytes_);
}

void GifEncoder::write_frame(std::span<const std::uint8_t> pixels, std::uint64_t cs) {
  if (!ok()) return;
  const auto at = [&](int x, int y) {
    return pixels[static_cast<std::size_t>(y) * width_ + x] & 15;
  };
  const auto was = [&](int x, int y) { return shown_[static_cast<std::size_t>(y) * width_ + x]; };
  // The rectangle of changed pixels; the first frame is the whole picture.
  int left = width_, top = height_, right = -1, bottom = -1;
  if (frames_ == 0) {
    left = top = 0;
    right = width_ - 1;
    bottom = height_ - 1;
  } else {
    for (int y = 0; y < height_; ++y) {
      // Most rows of a frame are as they were: a whole row is compared at once first (a value
      // above 15 differs there but may keep its low four bits, so the pixels decide).
      const std::size_t row = static_cast<std::size_t>(y) * width_;
      if (std::memcmp(pixels.data() + row, shown_.data() + row, width_) == 0) continue;
      for (int x = 0; x < width_; ++x)
        if (at(x, y) != was(x, y)) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return;  // nothing changed: the frame before stays on
    patch_delay(cs - last_cs_);
    if (!ok()) return;
  }
  const int w = right - left + 1, h = bottom - top + 1;
  std::vector<std::uint8_t> rect(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int c = at(left + x, top + y);
      rect[static_cast<std::size_t>(y) * w + x] =
          static_cast<std::uint8_t>(frames_ > 0 && c == was(left + x, top + y) ? kTransparent : c);
      shown_[static_cast<std::size_t>(top + y) * width_ + left + x] = static_cast<std::uint8_t>(c);
    }

  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSE_DO_NOT;
  gcb.DelayTime = 0;  // set when the next frame or the end comes
  gcb.TransparentColor = frames_ > 0 ? kTransparent : NO_TRANSPARENT_COLOR;
  GifByteType ext[4];
  EGifGCBToExtension(&gcb, ext);
  // The extension goes out as 0x21 0xF9 4 <packed> <delay lo> <delay hi> <index> 0.
  delay_at_ = bytes_.size() + 4;
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof ext, ext) == GIF_ERROR)
    return fail("cannot write a GIF frame", gif_->Error);
  if (bytes_.size() < delay_at_ + 2 || bytes_[delay_at_ - 3] != GRAPHICS_EXT_FUNC_CODE) {
    error_ = "giflib wrote an unexpected frame header";
    return;
  }
  write_image(left, top, w, h, rect.data(), w);
  last_cs_ = cs;
  ++frames_;
}

// The last frame written shows for `cs`; past the file's longest delay, empty frames carry the
// rest, none of them under the shortest delay viewers keep.
void GifEncoder::patch_delay(std::uint64_t cs) {
  if (!ok() || frames_ == 0) return;
  std::uint64_t first = std::min(cs, kGifMaxDelay);
  if (cs > first && cs - first < kMinDelay) first -= kMinDelay;
  bytes_[delay_at_] = static_cast<std::uint8_t>(first & 0xFF);
  bytes_[delay_at_ + 1] = static_cast<std::uint8_t>(first >> 8);
  std::uint64_t left = cs - first;
  while (ok() && left > 0) {
    std::uint64_t piece = std::min(left, kGifMaxDelay);
    if (left > piece && left - piece < kMinDelay) piece -= kMinDelay;
    write_pause(piece);
    left -= piece;
  }
}

// A one-pixel frame, transparent, that only holds the picture for `cs`.
void GifEncoder::write_pause(std::uint64_t cs) {
  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSE_DO_NOT;
  gcb.DelayTime = static_cast<int>(cs);
  gcb.TransparentColor = kTransparent;
  GifByteType ext[4];
  EGifGCBToExtension(&gcb, ext);
  delay_at_ = bytes_.size() + 4;
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof ext, ext) == GIF_ERROR)
    return fail("cannot write a GIF frame", gif_->Error);
  const std::uint8_t clear = kTransparent;
  const int keep = scale_;
  scale_ = 1;  // one pixel of the file, not of the picture
  write_image(0, 0, 1, 1, &clear, 1);
  scale_ = keep;
  ++frames_;
}

void GifEncoder::write_image(int left, int top, int width, int height, const std::uint8_t* rows,
                             int stride) {
  if (!ok()) return;
  const int k = scale_;
  if (EGifPutImageDesc(gif_, left * k, top * k, width * k, height * k, false, nullptr) == GIF_ERROR)
    return fail("cannot write a GIF frame", gif_->Error);
  block_.resize(static_cast<std::size_t>(width) * k);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rows + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < width * k; ++x) block_[x] = row[x / k];
    for (int r = 0; r < k; ++r)
      if (EGifPutLine(gif_, block_.data(), width * k) == GIF_ERROR)
        return fail("cannot write a GIF frame", gif_->Error);
  }
}

}  // namespace image
