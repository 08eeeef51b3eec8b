// Turning the screen into what a terminal prints, with libchafa.
//
// Symbol mode: console text is taken from the frame's text grid (text.h) and printed as
// characters;
// the rest of the screen, with the text cells blanked, is shrunk to 2 x 4 dots a terminal cell
// keeping every lit pixel (layout.h), and chafa picks a symbol and two colours for each cell.
// Only cells that differ from what the terminal shows are written, and chafa runs only when
// the picture outside the text changed (typing at the prompt costs none).
//
// Pixel mode: the screen is scaled to the terminal's pixels and sent as one sixel or kitty
// image whenever it changed; the text cursor is drawn into the image as an underline.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "display/terminal/caps.h"
#include "pc/frame.h"

namespace display::term {

class Renderer {
 public:
  explicit Renderer(const Caps& caps);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The terminal's size in cells, and a cell's size in pixels (0 when unknown). Clears the
  // terminal on the next frame and draws it whole.
  void resize(int cols, int rows, int cell_w, int cell_h);
  // Appends to out what turns the terminal's contents into this screen, cursor included.
  void frame(const pc::Frame& s, std::string& out);
  // The terminal's contents are lost (after a suspension): the next frame draws it whole.
  void invalidate();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace display::term
