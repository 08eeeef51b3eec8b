// Turning the screen into what a terminal prints: the state between frames, around the pure
// encoders of symbols.h and pixels.h.
//
// The published frame is what is wanted, read where it is; the renderer keeps what it showed
// last, the terminal's cells (symbols.h) or the image (pixels.h), and writes the difference:
// symbol mode the cells that differ, pixel mode the image regions that differ. Pixel
// mode shows the menu (any frame with text or the cursor) only with room for the screen at 1x
// at least (in the terminal, and within the largest graphic the terminal draws); with less the
// menu is symbols, with real text that stays readable. A figure with less room is an image
// shrunk to fit at 4:3 (layout.h), every destination pixel taking the lit pixel of highest
// rank among those it covers, so that no line or point is lost.
//
// A status (status.h) goes in the terminal's last row when the picture leaves it free, else
// in the terminal's title; an empty one changes nothing of what is written.
//
// The explanation panel (panel.h), when one is given, goes beside the picture or in its place
// as fit_panel (layout.h) decides; beside it, the picture is fitted into the columns the panel
// leaves, an image at 1x or more where they hold one, else symbols. The panel is cells of the
// grid like any other, so a change of it writes only the cells that change, also beside an
// image, which goes out again only when it moves. In its place, the status takes the last
// row. Without a panel the bytes are those of a renderer that never had one.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "display/terminal/caps.h"
#include "explain/panel.h"
#include "pc/frame.h"

namespace display::term {

class Renderer {
 public:
  explicit Renderer(const Caps& caps);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The terminal's size in cells, and a cell's size in pixels (0 when unknown). The next
  // frame draws the whole terminal.
  void resize(int cols, int rows, int cell_w, int cell_h);
  // What the terminal shows, learnt anew (a late answer): the next frame draws it whole.
  void set_caps(const Caps& caps);
  // Where the terminal's cell (0, 0) is on the terminal outside tmux (Caps::passthrough):
  // images passed through are placed there. The next frame draws the whole terminal.
  void set_origin(int col, int row);
  // The largest sixel graphic the terminal draws, in pixels (0: no limit known).
  void limit_graphics(int w, int h);
  // Appends to out what turns the terminal's contents into this screen, cursor included, with
  // the status (UTF-8, status_text) below it or in the title, and the panel when there is one
  // (nullptr: hidden); nothing when the terminal shows it already.
  void frame(const pc::Frame& f, std::string& out, std::string_view status = {},
             const explain::Panel* panel = nullptr);
  // The terminal's contents are lost (after a suspension): the next frame draws it whole.
  void invalidate();
  // Whether the last frame went out as an image (sixel or kitty) rather than symbols.
  bool showing_pixels() const;
  // Whether the terminal's title shows a status: kTitleRestore (status.h) gives it back.
  bool holds_title() const;
  // The terminal's title was given back (kTitleRestore written): a later status in the title
  // starts afresh.
  void title_restored();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace display::term
