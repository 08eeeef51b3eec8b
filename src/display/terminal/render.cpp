#include "display/terminal/render.h"

#include <algorithm>

#include "display/terminal/layout.h"
#include "display/terminal/panel.h"
#include "display/terminal/pixels.h"
#include "display/terminal/status.h"
#include "display/terminal/symbols.h"
#include "display/terminal/text.h"

namespace display::term {
namespace {
constexpr int kMaxCols = 2000, kMaxRows = 1000;

// Whether the grids have the same size and the same cells in the rectangle of w x h cells
// from (x, y), which lies in them.
bool same_cells(const TermGrid& a, const TermGrid& b, int x, int y, int w, int h) {
  if (a.cols != b.cols || a.rows != b.rows || a.cells.size() != b.cells.size()) return false;
  for (int r = y; r < y + h; ++r) {
    const auto row = a.cells.begin() + static_cast<std::ptrdiff_t>(r) * a.cols + x;
    if (!std::equal(row, row + w, b.cells.begin() + (row - a.cells.begin()))) return false;
  }
  return true;
}

// Whether the frame shows no text and no cursor: a figure.
bool shows_no_text(const pc::Frame& f) {
  int col = 0, row = 0;
  return !f.cursor_cell(&col, &row) && text_runs(f).empty();
}

// The grid made `cols` wide, the new columns on the right blank.
void widen(TermGrid& g, int cols, TermCell blank) {
  TermGrid wide = blank_grid(cols, g.rows, blank);
  for (int y = 0; y < g.rows; ++y)
    std::copy_n(g.cells.begin() + static_cast<std::ptrdiff_t>(y) * g.cols, g.cols,
                wide.cells.begin() + static_cast<std::ptrdiff_t>(y) * cols);
  wide.cursor_x = g.cursor_x;
  wide.cursor_y = g.cursor_y;
  g = std::move(wide);
}
}  // namespace

struct Renderer::Impl {
  explicit Impl(const Caps& c) : caps(c) {}

  Caps caps;
  int term_cols = 80, term_rows = 24, cell_w = 0, cell_h = 0;
  int limit_w = 0, limit_h = 0;
  int origin_col = 0, origin_row = 0;  // where the terminal starts on the one outside tmux
  TermGrid shown;                      // the terminal's cells as written; cols = 0: not known
  IndexImage image;                    // the image shown; w = 0: none
  // The next image, made from the image shown by repainting what changed (the same as it
  // between frames, when image.w > 0), and the screen's pixels it was made from.
  IndexImage next;
  std::vector<std::uint8_t> source;
  PixelLayout placed;  // where it is
  unsigned kitty_id = 0;
  bool pixels = false;
  std::string title;  // the status the terminal's title shows; empty: its own title

  // The title's bytes for the status it is to show.
  std::string retitle(std::string_view want) {
    std::string out = title_bytes(want, title, caps.utf8);
    title = want;
    return out;
  }

  void forget() {
    shown = TermGrid{};
    image = IndexImage{};
    next = IndexImage{};
    source.clear();
    placed = PixelLayout{};
  }

  void frame(const pc::Frame& f, std::string_view status, const explain::Panel* panel,
             std::string& out) {
    // A cell of unknown size is taken as small, so that the image rather stays smaller than
    // the terminal than spills over.
    const int cw = cell_w > 0 ? cell_w : 8, ch = cell_h > 0 ? cell_h : 16;
    const bool sixel = caps.pixels == PixelMode::sixel;
    const double aspect = cell_w > 0 && cell_h > 0 ? static_cast<double>(cell_w) / cell_h : 0.5;
    // The picture in the first `cols` columns: an image where one fits at 1x at least, or
    // (shrunk allowed) one shrunk to fit.
    auto image_in = [&](int cols, PixelLayout& pl, bool shrunk = false) {
      if (caps.pixels == PixelMode::symbols) return false;
      pl = fit_pixels(cols, term_rows, cw, ch, sixel, sixel ? limit_w : 0, sixel ? limit_h : 0);
      return shrunk || (pl.pic_w >= pc::Frame::kWidth && pl.pic_h >= pc::Frame::kHeight);
    };
    // The columns of the picture: the whole terminal, those the panel leaves, or none.
    int picture_cols = term_cols;
    PanelLayout place;
    if (panel) {
      PixelLayout whole;
      const bool image = image_in(term_cols, whole);
      const int natural = image ? whole.cols : fit_symbols(term_cols, term_rows, aspect).cols;
      const int least =
          image ? std::min(pc::kTextCols, (pc::Frame::kWidth + cw - 1) / cw) : pc::kTextCols;
      place = fit_panel(term_cols, term_rows, natural, least);
      picture_cols = place.picture_cols;
    }
    PixelLayout pl;
    // A figure without text is shrunk to an image where 1x does not fit, keeping its lit
    // pixels; the menu stays symbols, whose text reads at any size.
    const bool want_pixels =
        picture_cols > 0 && image_in(picture_cols, pl, !panel && shows_no_text(f));
    // An image that moves (the panel shown or hidden beside it) goes out anew where it is.
    if (want_pixels != pixels || (pixels && pl != placed)) {
      forget();
      pixels = want_pixels;
    }
    if (!pixels) {
      if (kitty_id) {
        out += kKittyDeleteAll;
        kitty_id = 0;
      }
      const Ink paper = ink_of(f.colors[pc::kPaperColor], caps.colors);
      const Ink ink = ink_of(f.colors[pc::kTextColor], caps.colors);
      TermGrid grid;
      bool row_free = true;
      int status_x = 0;
      if (picture_cols > 0) {
        grid = compose_symbols(f, picture_cols, term_rows, aspect, caps);
        if (picture_cols < term_cols) widen(grid, term_cols, {' ', paper, paper});
        // The status in the last row, in the text's colours, where the picture leaves it free.
        const SymbolLayout l = fit_symbols(picture_cols, term_rows, aspect);
        row_free = l.top + l.rows < term_rows;
        status_x = l.left;
      } else {
        grid = blank_grid(term_cols, term_rows, {' ', paper, paper});
      }
      if (row_free) put_status(grid, status, status_x, term_rows - 1, ink, paper, caps.utf8);
      if (panel)
        put_panel(grid, *panel, place.left, 0, place.cols, place.rows, ink, paper, caps.utf8);
      out += retitle(row_free ? std::string_view{} : status);
      out += grid_bytes(grid, shown, caps.colors);
      shown = std::move(grid);
      return;
    }
    // The terminal blank in its own colours, the image on top: the picture has its black. The
    // status goes in the bottom row, which the image leaves free, in the terminal's colours,
    // and so does the panel beside it.
    TermGrid grid = blank_grid(term_cols, term_rows, {' ', kDefaultInk, kDefaultInk});
    // tmux draws the cells written to it after an image passed through: the terminal is
    // cleared instead, and no cell under the image is written.
    if (caps.passthrough && shown.cols != term_cols) {
      out += "\x1b[0m\x1b[H\x1b[2J";
      shown = blank_grid(term_cols, term_rows, {' ', kDefaultInk, kDefaultInk});
    }
    put_status(grid, status, pl.left, term_rows - 1, kDefaultInk, kDefaultInk, caps.utf8);
    if (panel)
      put_panel(grid, *panel, place.left, 0, place.cols, place.rows, kDefaultInk, kDefaultInk,
                caps.utf8);
    out += retitle({});
    // Cells written under the image (a first frame) call for the image anew; those of the
    // status row and of the panel beside it do not.
    const bool fresh = !same_cells(grid, shown, pl.left, pl.top, pl.cols, pl.rows);
    if (fresh || grid.cells != shown.cells) {
      out += grid_bytes(grid, shown, caps.colors);
      shown = std::move(grid);
    }
    if (fresh || pl != placed) image = IndexImage{};  // written over, or elsewhere
    Region changed;
    if (image.w == 0) {
      next = pixel_image(f, pl);
      source = source_pixels(f);
      changed = {0, 0, next.w, next.h};
    } else {
      // Only the part of the screen that changed is scaled and compared.
      changed = repaint(next, source, f, pl);
    }
    if (sixel && caps.passthrough) {
      PixelLayout outside = pl;
      outside.left += origin_col;
      outside.top += origin_row;
      const std::string images = sixel_update(next, image, outside, cw, ch, &changed);
      if (!images.empty()) out += tmux_passthrough(images);
    } else if (sixel) {
      out += sixel_update(next, image, pl, cw, ch, &changed);
    } else {
      out += kitty_update(next, image, pl, cw, ch, caps.kitty_frames, kitty_id, &changed);
    }
    // The image shown is the next one: copied where it changed.
    if (image.w != next.w || image.h != next.h || image.colors != next.colors) {
      image = next;
    } else {
      for (int y = changed.y0; y < changed.y1; ++y) {
        const auto row = static_cast<std::ptrdiff_t>(y) * next.w;
        std::copy(next.px.begin() + row + changed.x0, next.px.begin() + row + changed.x1,
                  image.px.begin() + row + changed.x0);
      }
    }
    placed = pl;
  }
};

Renderer::Renderer(const Caps& caps) : impl_(std::make_unique<Impl>(caps)) {}
Renderer::~Renderer() = default;

void Renderer::resize(int cols, int rows, int cell_w, int cell_h) {
  // A size beyond any real terminal is drawn into its top left corner rather than held in
  // memory whole.
  impl_->term_cols = std::clamp(cols, 1, kMaxCols);
  impl_->term_rows = std::clamp(rows, 1, kMaxRows);
  impl_->cell_w = cell_w;
  impl_->cell_h = cell_h;
  impl_->forget();
}

void Renderer::set_caps(const Caps& caps) {
  impl_->caps = caps;
  impl_->forget();
}

void Renderer::set_origin(int col, int row) {
  impl_->origin_col = col;
  impl_->origin_row = row;
  impl_->forget();
}

void Renderer::limit_graphics(int w, int h) {
  impl_->limit_w = w;
  impl_->limit_h = h;
  impl_->forget();
}

void Renderer::invalidate() { impl_->forget(); }

bool Renderer::showing_pixels() const { return impl_->pixels; }

bool Renderer::holds_title() const { return !impl_->title.empty(); }

void Renderer::title_restored() { impl_->title.clear(); }

void Renderer::frame(const pc::Frame& f, std::string& out, std::string_view status,
                     const explain::Panel* panel) {
  std::string body;
  impl_->frame(f, status, panel, body);
  if (body.empty()) return;
  // kitty draws an image (or an edit of one) only once it has all of it, so a frame of kitty
  // images needs no synchronized output; and kitty 0.26 loses a long image command when the
  // buffer it holds a synchronized frame in runs out in the middle of one ("Unrecognized APC
  // code"), as it does when the frame comes slowly: the picture then never changed.
  if (impl_->pixels && impl_->caps.pixels == PixelMode::kitty) {
    out += body;
    return;
  }
  // Terminals that know synchronized output show the frame at once, not as it is written.
  out += "\x1b[?2026h";
  out += body;
  out += "\x1b[?2026l";
}

}  // namespace display::term
