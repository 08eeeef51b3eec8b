#include "display/terminal/render.h"

#include <chafa.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/terminal/layout.h"
#include "display/terminal/text.h"

extern char** environ;

namespace display::term {
namespace {

// Each terminal cell is pooled to 2 x 4 dots, the finest grid of its symbols (braille), and
// each dot is handed to chafa as a block of 4 x 2 of the 8 x 8 pixels chafa sees in a cell,
// so that a lit dot always covers a whole dot of some symbol.
constexpr int kDotsX = 2, kDotsY = 4, kChafaCell = 8;
constexpr std::uint32_t kBrailleBlank = 0x2800;

// One terminal cell: a character and two colours, in the colour mode's terms (24-bit RGB
// packed as 0xRRGGBB, or a palette index); -1 is the terminal's default colour.
struct Cell {
  std::uint32_t ch = 0;  // 0: unknown, never equal to a real cell
  std::int32_t fg = -1, bg = -1;
  bool operator==(const Cell&) const = default;
};

std::int32_t packed(pc::Rgb8 c) { return c.r << 16 | c.g << 8 | c.b; }

int distance2(int r, int g, int b, pc::Rgb8 c) {
  return (r - c.r) * (r - c.r) + (g - c.g) * (g - c.g) + (b - c.b) * (b - c.b);
}

// The nearest of the xterm palette's colours 16..255: a 6 x 6 x 6 cube of the levels below,
// and 24 greys 8, 18, .. 238.
int nearest240(pc::Rgb8 c) {
  constexpr int levels[6] = {0, 95, 135, 175, 215, 255};
  auto level = [&](int v) {
    int best = 0;
    for (int i = 1; i < 6; ++i)
      if (std::abs(levels[i] - v) < std::abs(levels[best] - v)) best = i;
    return best;
  };
  const int r = level(c.r), g = level(c.g), b = level(c.b);
  const int cube = 16 + 36 * r + 6 * g + b;
  const int cube_d = distance2(levels[r], levels[g], levels[b], c);
  const int grey_i = std::clamp(((c.r + c.g + c.b) / 3 - 3) / 10, 0, 23);
  const int grey_v = 8 + 10 * grey_i;
  return distance2(grey_v, grey_v, grey_v, c) < cube_d ? 232 + grey_i : cube;
}

// The nearest of the 16 standard colours (xterm's defaults), or of the first 8.
int nearest16(pc::Rgb8 c, int count) {
  constexpr int table[16][3] = {{0, 0, 0},       {205, 0, 0},   {0, 205, 0},   {205, 205, 0},
                                {0, 0, 238},     {205, 0, 205}, {0, 205, 205}, {229, 229, 229},
                                {127, 127, 127}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                {92, 92, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
  int best = 0;
  for (int i = 1; i < count; ++i)
    if (distance2(table[i][0], table[i][1], table[i][2], c) <
        distance2(table[best][0], table[best][1], table[best][2], c))
      best = i;
  return best;
}

void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xc0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xe0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3f));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

void move_to(std::string& out, int col, int row) {
  out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(col + 1) + 'H';
}

}  // namespace

struct Renderer::Impl {
  explicit Impl(const Caps& c) : caps(c) {
    if (caps.pixels != PixelMode::symbols) {
      term_info = chafa_term_db_detect(chafa_term_db_get_default(), environ);
      ChafaTermInfo* fallback = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
      chafa_term_info_supplement(term_info, fallback);
      chafa_term_info_unref(fallback);
    }
  }
  ~Impl() {
    if (canvas) chafa_canvas_unref(canvas);
    if (term_info) chafa_term_info_unref(term_info);
  }

  Caps caps;
  int term_cols = 80, term_rows = 24, cell_w = 0, cell_h = 0;
  bool full = true;  // clear the terminal and draw everything
  ChafaCanvas* canvas = nullptr;
  ChafaTermInfo* term_info = nullptr;  // pixel modes: the sequences that start an image
  std::vector<std::uint8_t> rgba;      // what chafa gets

  // Symbol mode.
  SymbolLayout layout;
  TextReader text;
  std::vector<std::uint8_t> masked, dots, last_dots;
  std::array<pc::Rgb8, 16> last_colors{};
  bool have_picture = false;
  std::vector<Cell> picture, wanted, shown;  // chafa's cells; with the text; on the terminal
  std::int32_t pen_fg = -2, pen_bg = -2;     // colours in force; -2: unknown
  bool cursor_on = false;

  // Pixel mode.
  PixelLayout playout;
  std::vector<std::uint8_t> indices, scaled, last_rgba;

  std::int32_t color_of(pc::Rgb8 c, bool background) const {
    switch (caps.colors) {
      case ColorMode::truecolor:
        return packed(c);
      case ColorMode::indexed240:
        return nearest240(c);
      case ColorMode::indexed16:
        return nearest16(c, background ? 8 : 16);
    }
    return -1;
  }

  void append_color(std::string& out, std::int32_t v, bool background) const {
    if (v < 0) {
      out += background ? "49" : "39";
    } else if (caps.colors == ColorMode::truecolor) {
      out += background ? "48;2;" : "38;2;";
      out += std::to_string(v >> 16 & 255) + ';' + std::to_string(v >> 8 & 255) + ';' +
             std::to_string(v & 255);
    } else if (caps.colors == ColorMode::indexed240) {
      out += (background ? "48;5;" : "38;5;") + std::to_string(v);
    } else {
      out += std::to_string((v < 8 ? (background ? 40 : 30) : (background ? 100 : 90)) + v % 8);
    }
  }

  void pen(std::string& out, std::int32_t fg, std::int32_t bg) {
    if (fg == pen_fg && bg == pen_bg) return;
    out += "\x1b[";
    if (fg != pen_fg) append_color(out, fg, false);
    if (fg != pen_fg && bg != pen_bg) out += ';';
    if (bg != pen_bg) append_color(out, bg, true);
    out += 'm';
    pen_fg = fg;
    pen_bg = bg;
  }

  ChafaCanvas* new_symbol_canvas() const {
    ChafaSymbolMap* map = chafa_symbol_map_new();
    int tags = CHAFA_SYMBOL_TAG_SPACE;
    switch (caps.symbols) {
      case SymbolSet::braille:
        tags |= CHAFA_SYMBOL_TAG_BRAILLE;
        break;
      case SymbolSet::half_blocks:
        tags |= CHAFA_SYMBOL_TAG_SOLID | CHAFA_SYMBOL_TAG_HALF;
        break;
      case SymbolSet::ascii:
        tags |= CHAFA_SYMBOL_TAG_ASCII;
        break;
    }
    chafa_symbol_map_add_by_tags(map, static_cast<ChafaSymbolTags>(tags));
    chafa_symbol_map_remove_by_tags(map, CHAFA_SYMBOL_TAG_WIDE);
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, layout.cols, layout.rows);
    chafa_canvas_config_set_symbol_map(config, map);
    chafa_canvas_config_set_canvas_mode(
        config, caps.colors == ColorMode::truecolor    ? CHAFA_CANVAS_MODE_TRUECOLOR
                : caps.colors == ColorMode::indexed240 ? CHAFA_CANVAS_MODE_INDEXED_240
                                                       : CHAFA_CANVAS_MODE_INDEXED_16_8);
    // The picture's colours are exact: no contrast stretching, no dithering.
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    ChafaCanvas* c = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
    chafa_symbol_map_unref(map);
    return c;
  }

  ChafaCanvas* new_pixel_canvas(int cw, int ch) const {
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, playout.cols, playout.rows);
    chafa_canvas_config_set_cell_geometry(config, cw, ch);
    chafa_canvas_config_set_pixel_mode(
        config, caps.pixels == PixelMode::kitty ? CHAFA_PIXEL_MODE_KITTY : CHAFA_PIXEL_MODE_SIXELS);
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    ChafaCanvas* c = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
    return c;
  }

  void start_over(std::string& out) {
    if (canvas) chafa_canvas_unref(canvas);
    canvas = nullptr;
    // The whole terminal in the screen's background colour 0 (black), as on the PC.
    pen_fg = pen_bg = -2;
    out += "\x1b[0m";
    pen(out, -1, color_of(pc::Rgb8{}, true));
    out += "\x1b[2J";
    cursor_on = false;
    out += "\x1b[?25l";
    full = false;
  }

  void symbol_frame(const pc::Frame& s, std::string& out) {
    if (full) {
      start_over(out);
      const double aspect = cell_w > 0 && cell_h > 0 ? static_cast<double>(cell_w) / cell_h : 0.5;
      layout = fit_symbols(term_cols, term_rows, aspect);
      canvas = new_symbol_canvas();
      const std::size_t n = static_cast<std::size_t>(layout.cols) * layout.rows;
      picture.assign(n, Cell{});
      shown.assign(n, Cell{});
      have_picture = false;
    }
    const auto& colors = s.colors;
    text.read(s);
    const std::vector<TextRun> runs = text_runs(text);

    // The picture without the text: text cells become background.
    masked.assign(s.pixels.begin(), s.pixels.end());
    for (int row = 0; row < kTextRows; ++row)
      for (int col = 0; col < kTextCols; ++col)
        if (text.at(col, row).kind == CellKind::text)
          for (int r = 0; r < kGlyphH; ++r)
            std::fill_n(&masked[(row * kGlyphH + r) * kScreenW + col * kGlyphW], kGlyphW, 0);
    const int dw = layout.cols * kDotsX, dh = layout.rows * kDotsY;
    dots.resize(static_cast<std::size_t>(dw) * dh);
    max_pool(masked.data(), kScreenW, kScreenH, dots.data(), dw, dh, lit_ranks(colors));

    if (!have_picture || dots != last_dots || colors != last_colors) {
      const int pw = layout.cols * kChafaCell, ph = layout.rows * kChafaCell;
      rgba.resize(static_cast<std::size_t>(pw) * ph * 4);
      for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
          const pc::Rgb8 c = colors[dots[(y * kDotsY / kChafaCell) * dw + x * kDotsX / kChafaCell]];
          std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * pw + x) * 4];
          p[0] = c.r;
          p[1] = c.g;
          p[2] = c.b;
          p[3] = 255;
        }
      chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), pw, ph,
                                   pw * 4);
      for (int y = 0; y < layout.rows; ++y)
        for (int x = 0; x < layout.cols; ++x) {
          Cell& c = picture[static_cast<std::size_t>(y) * layout.cols + x];
          c.ch = chafa_canvas_get_char_at(canvas, x, y);
          gint fg = -1, bg = -1;
          if (caps.colors == ColorMode::truecolor) {
            chafa_canvas_get_colors_at(canvas, x, y, &fg, &bg);
          } else {
            chafa_canvas_get_raw_colors_at(canvas, x, y, &fg, &bg);
          }
          if (c.ch == kBrailleBlank) c.ch = ' ';
          // Beyond the range of the mode are chafa's marks for transparency and the
          // terminal's own colours: none of them occurs in an opaque picture.
          const gint top = caps.colors == ColorMode::truecolor ? 0xffffff : 255;
          c.fg = c.ch == ' ' || fg < 0 || fg > top ? -1 : fg;
          c.bg = bg < 0 || bg > top ? -1 : bg;
        }
      last_dots = dots;
      last_colors = colors;
      have_picture = true;
    }

    wanted = picture;
    const std::int32_t text_fg = color_of(s.colors[kTextColor], false);
    const std::int32_t text_bg = color_of(s.colors[kPaperColor], true);
    // Below 30 rows, console rows share terminal rows: the lower one shows (the prompt
    // rather than the entry above it), not a mix of both.
    std::vector<int> owner(static_cast<std::size_t>(layout.rows), -1);
    for (const TextRun& run : runs) {
      int& o = owner[layout.row_of(run.row) - layout.top];
      o = std::max(o, run.row);
    }
    for (const TextRun& run : runs) {
      const int y = layout.row_of(run.row) - layout.top;
      if (owner[y] != run.row) continue;
      const int x0 = layout.col_of(run.first) - layout.left;
      for (int col = run.first; col <= run.last && x0 + col - run.first < layout.cols; ++col) {
        std::uint32_t ch = text.at(col, run.row).ch;
        if (ch >= 0x80 && !caps.utf8) ch = '?';
        wanted[static_cast<std::size_t>(y) * layout.cols + x0 + col - run.first] = {
            ch, ch == ' ' ? -1 : text_fg, text_bg};
      }
    }

    bool wrote = false;
    int at_x = -1, at_y = -1;  // where the terminal's cursor is after the last write
    for (int y = 0; y < layout.rows; ++y)
      for (int x = 0; x < layout.cols; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * layout.cols + x;
        const Cell& c = wanted[i];
        if (c == shown[i]) continue;
        if (!wrote && cursor_on) {
          out += "\x1b[?25l";
          cursor_on = false;
        }
        wrote = true;
        if (at_x != x || at_y != y) move_to(out, layout.left + x, layout.top + y);
        // A blank shows no foreground: keep the one in force.
        pen(out, c.ch == ' ' && pen_fg != -2 ? pen_fg : c.fg, c.bg);
        append_utf8(out, c.ch);
        at_x = x + 1;
        at_y = y;
        shown[i] = c;
      }

    if (int col = 0, row = 0; s.cursor_cell(&col, &row)) {
      move_to(out, cursor_column(col, row, runs), layout.row_of(row));
      if (!cursor_on) out += "\x1b[?25h";
      cursor_on = true;
    } else if (cursor_on) {
      out += "\x1b[?25l";
      cursor_on = false;
    }
  }

  // The terminal column of console cell col on row: right behind the text when it continues a
  // run of text (the echo of what is typed), else where the cell maps to.
  int cursor_column(int col, int row, const std::vector<TextRun>& runs) const {
    const TextRun* run = nullptr;
    for (const TextRun& r : runs)
      if (r.row == row && r.first <= col) run = &r;
    int x = layout.col_of(col);
    if (run) {
      bool joined = true;
      for (int c = run->last + 1; c < col && joined; ++c)
        joined = text.at(c, row).kind != CellKind::graphic;
      if (joined) x = layout.col_of(run->first) + (col - run->first);
    }
    return std::min(x, layout.left + layout.cols - 1);
  }

  void pixel_frame(const pc::Frame& s, std::string& out) {
    // A cell of unknown size is taken as small, so that the image rather stays smaller than
    // the terminal than spills over.
    const int cw = cell_w > 0 ? cell_w : 8, ch = cell_h > 0 ? cell_h : 16;
    if (full) {
      start_over(out);
      playout = fit_pixels(term_cols, term_rows, cw, ch, caps.pixels == PixelMode::sixel);
      canvas = new_pixel_canvas(cw, ch);
      last_rgba.clear();
    }
    const auto& colors = s.colors;
    indices.assign(s.pixels.begin(), s.pixels.end());
    // The cursor as the window shows it.
    pc::for_cursor_pixels(s, [&](int x, int y) { indices[y * kScreenW + x] = kTextColor; });
    scaled.resize(static_cast<std::size_t>(playout.pic_w) * playout.pic_h);
    max_pool(indices.data(), kScreenW, kScreenH, scaled.data(), playout.pic_w, playout.pic_h,
             lit_ranks(colors));
    rgba.assign(static_cast<std::size_t>(playout.img_w) * playout.img_h * 4, 0);
    const int ox = (playout.img_w - playout.pic_w) / 2, oy = (playout.img_h - playout.pic_h) / 2;
    for (int y = 0; y < playout.img_h; ++y)
      for (int x = 0; x < playout.img_w; ++x) {
        const int px = x - ox, py = y - oy;
        const bool inside = px >= 0 && py >= 0 && px < playout.pic_w && py < playout.pic_h;
        const pc::Rgb8 c = colors[inside ? scaled[py * playout.pic_w + px] : 0];
        std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * playout.img_w + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = 255;
      }
    if (rgba == last_rgba) return;
    last_rgba = rgba;
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), playout.img_w,
                                 playout.img_h, playout.img_w * 4);
    GString* image = chafa_canvas_print(canvas, term_info);
    // kitty keeps every image it was sent: the previous one goes first.
    if (caps.pixels == PixelMode::kitty) out += "\x1b_Ga=d,d=A\x1b\\";
    move_to(out, playout.left, playout.top);
    out.append(image->str, image->len);
    g_string_free(image, TRUE);
  }
};

Renderer::Renderer(const Caps& caps) : impl_(std::make_unique<Impl>(caps)) {}
Renderer::~Renderer() = default;

void Renderer::resize(int cols, int rows, int cell_w, int cell_h) {
  impl_->term_cols = cols;
  impl_->term_rows = rows;
  impl_->cell_w = cell_w;
  impl_->cell_h = cell_h;
  impl_->full = true;
}

void Renderer::invalidate() { impl_->full = true; }

void Renderer::frame(const pc::Frame& s, std::string& out) {
  // Terminals that know synchronized output show the frame at once, not as it is written.
  out += "\x1b[?2026h";
  if (impl_->caps.pixels == PixelMode::symbols) {
    impl_->symbol_frame(s, out);
  } else {
    impl_->pixel_frame(s, out);
  }
  out += "\x1b[?2026l";
}

}  // namespace display::term
