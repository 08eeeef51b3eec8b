/*
 * Decodes a GIF held in memory with giflib and replays its frames onto one picture of colour
 * indices, so that tests can check what each frame changed. read_gif opens the bytes through
 * on_read, slurps the whole file, then copies out the size, colours, extensions and frames. One
 * picture carries over from frame to frame, so the frames have to be replayed in file order. A
 * decoding failure comes back in the movie's error text.
 */
#include "gif_read.h"

#include <gif_lib.h>

#include <cstring>

namespace test {
namespace {

struct Source {
  const std::vector<std::uint8_t>* bytes;
  std::size_t pos = 0;
};

// Hands over at most what is left. At the end of the bytes the count falls short of n, which
// giflib takes as a failed read.
int on_read(GifFileType* gif, GifByteType* to, int n) {
  auto* s = static_cast<Source*>(gif->UserData);
  const std::size_t left = s->bytes->size() - s->pos;
  const std::size_t k = std::min<std::size_t>(left, static_cast<std::size_t>(n));
  std::memcpy(to, s->bytes->data() + s->pos, k);
  s->pos += k;
  return static_cast<int>(k);
}

void read_extensions(const ExtensionBlock* blocks, int count, int* loops, std::string* comment) {
  for (int i = 0; i < count; ++i)
    if (blocks[i].Function == COMMENT_EXT_FUNC_CODE)
      comment->append(reinterpret_cast<const char*>(blocks[i].Bytes),
                      static_cast<std::size_t>(blocks[i].ByteCount));
  // The loop count sits in the block after the application name, so blocks are looked at in pairs.
  // It is stored low byte first: 44 then 1 gives 44 + 256 = 300.
  for (int i = 0; i + 1 < count; ++i)
    if (blocks[i].Function == APPLICATION_EXT_FUNC_CODE && blocks[i].ByteCount == 11 &&
        std::memcmp(blocks[i].Bytes, "NETSCAPE2.0", 11) == 0 &&
        blocks[i + 1].Function == CONTINUE_EXT_FUNC_CODE && blocks[i + 1].ByteCount == 3 &&
        blocks[i + 1].Bytes[0] == 1)
      *loops = blocks[i + 1].Bytes[1] | blocks[i + 1].Bytes[2] << 8;
}

}  // namespace

GifMovie read_gif(const std::vector<std::uint8_t>& bytes, bool keep_pictures) {
  GifMovie movie;
  Source src{&bytes};
  int code = 0;
  GifFileType* gif = DGifOpen(&src, on_read, &code);
  if (!gif) {
    movie.error = GifErrorString(code);
    return movie;
  }
  if (DGifSlurp(gif) == GIF_ERROR) {
    // The error code lives in the handle, so it is read before closing.
    movie.error = GifErrorString(gif->Error);
    DGifCloseFile(gif, nullptr);
    return movie;
  }
  movie.width = gif->SWidth;
  movie.height = gif->SHeight;
  if (gif->SColorMap)
    for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
      const GifColorType c = gif->SColorMap->Colors[i];
      movie.colors.push_back({c.Red, c.Green, c.Blue});
    }
  read_extensions(gif->ExtensionBlocks, gif->ExtensionBlockCount, &movie.loops, &movie.comment);
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(movie.width) * movie.height,
                                    static_cast<std::uint8_t>(gif->SBackGroundColor));
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    // giflib attaches extensions to the image that follows them; those of the whole file's own
    // list come after the last image. Only the first image's are read here.
    if (i == 0)
      read_extensions(image.ExtensionBlocks, image.ExtensionBlockCount, &movie.loops,
                      &movie.comment);
    GifFrame f;
    f.left = image.ImageDesc.Left;
    f.top = image.ImageDesc.Top;
    f.width = image.ImageDesc.Width;
    f.height = image.ImageDesc.Height;
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    // Without a graphics control block the frame keeps its defaults: no delay and no transparent
    // index.
    if (DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK) {
      f.delay_cs = gcb.DelayTime;
      f.disposal = gcb.DisposalMode;
      f.transparent = gcb.TransparentColor;
    }
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) {
        const int px = f.left + x, py = f.top + y;
        const std::uint8_t c = image.RasterBits[static_cast<std::size_t>(y) * f.width + x];
        // A transparent index of -1 matches no byte, so such a frame is opaque.
        if (c == f.transparent || px >= movie.width || py >= movie.height) continue;
        std::uint8_t& p = picture[static_cast<std::size_t>(py) * movie.width + px];
        if (p == c) continue;
        ++f.changed;
        // Looks at the old index, so it has to come before the overwrite.
        f.unlit += p != 0;
        p = c;
      }
    if (keep_pictures) f.picture = picture;
    movie.frames.push_back(std::move(f));
  }
  DGifCloseFile(gif, nullptr);
  movie.picture = std::move(picture);
  return movie;
}

std::vector<std::uint8_t> unscale(const std::vector<std::uint8_t>& picture, int width, int height,
                                  int scale) {
  const int w = width / scale, h = height / scale;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint8_t c = picture[static_cast<std::size_t>(y) * width + x];
      std::uint8_t& o = out[static_cast<std::size_t>(y / scale) * w + x / scale];
      // Row by row, a block's top left pixel comes first and sets the value the others must match.
      // At scale 3, pixel (4, 3) is compared with what (3, 3) stored. Width and height are to be
      // multiples of scale.
      if (x % scale == 0 && y % scale == 0)
        o = c;
      else if (o != c)
        return {};
    }
  return out;
}

}  // namespace test
