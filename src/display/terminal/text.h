// Reading the console's text back from the screen, so that the terminal can print it as real
// characters. The display sees only the screen: the console draws each character as an 8 x 16
// glyph of the font in colour 15 on colour 0, on a grid of 80 x 30 cells, so a cell whose
// pixels are exactly such a glyph is text. Header-only and pure, for the unit tests.
//
// A cell is blank (all colour 0), text (a glyph other than the blank one) or graphic
// (anything else). Only cells whose pixels are all 0 or 15 are looked up, and each cell keeps
// its last bit pattern, so an unchanged cell costs one comparison.
#pragma once
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "pc/font.h"
#include "pc/screen.h"

namespace display::term {

inline constexpr int kTextCols = 80, kTextRows = 30;  // the console's grid
inline constexpr int kGlyphW = 8, kGlyphH = 16;       // pixels of one cell
inline constexpr std::uint8_t kTextColor = 15, kPaperColor = 0;

enum class CellKind : std::uint8_t { blank, text, graphic };

struct TextCell {
  CellKind kind = CellKind::blank;
  std::uint8_t ch = ' ';  // the Latin-1 code of a text cell, ' ' otherwise
  bool operator==(const TextCell&) const = default;
};

// A cell's pixels as bits, one byte a row with the leftmost pixel in the high bit, as the font
// stores its glyphs; two words so that it can key a hash map.
struct GlyphBits {
  std::uint64_t top = 0, bottom = 0;  // rows 0..7 and 8..15
  bool operator==(const GlyphBits&) const = default;
};

struct GlyphBitsHash {
  std::size_t operator()(const GlyphBits& g) const {
    return static_cast<std::size_t>(g.top * 0x9e3779b97f4a7c15ull ^ g.bottom);
  }
};

inline GlyphBits glyph_bits(const std::uint8_t (&rows)[kGlyphH]) {
  GlyphBits g;
  for (int r = 0; r < 8; ++r) g.top = g.top << 8 | rows[r];
  for (int r = 8; r < 16; ++r) g.bottom = g.bottom << 8 | rows[r];
  return g;
}

// The characters of the font by their glyph: printable ASCII first, then Latin-1 from U+00A0,
// so that of two characters drawn alike the ASCII one is read (the no-break space as a blank).
class GlyphTable {
 public:
  GlyphTable() {
    for (int ch = 32; ch < 256; ++ch) {
      if (ch >= 127 && ch < 160) continue;  // control codes: the console never draws them
      by_bits_.emplace(glyph_bits(pc::kFont8x16[ch]), static_cast<std::uint8_t>(ch));
    }
  }
  // The character drawn as these bits, or 0 when none is.
  std::uint8_t find(const GlyphBits& g) const {
    const auto it = by_bits_.find(g);
    return it == by_bits_.end() ? 0 : it->second;
  }

 private:
  std::unordered_map<GlyphBits, std::uint8_t, GlyphBitsHash> by_bits_;
};

// The console grid read from the screen.
class TextReader {
 public:
  // Classifies all 80 x 30 cells of the screen; true when any cell differs from the last read.
  bool read(const pc::Screen& s) {
    bool changed = false;
    for (int row = 0; row < kTextRows; ++row)
      for (int col = 0; col < kTextCols; ++col) {
        const int i = row * kTextCols + col;
        bool plain = true;  // only colours 0 and 15
        std::uint8_t rows[kGlyphH] = {};
        for (int r = 0; r < kGlyphH && plain; ++r) {
          const std::uint8_t* p =
              &s.pixels[(row * kGlyphH + r) * pc::Screen::kWidth + col * kGlyphW];
          for (int c = 0; c < kGlyphW; ++c) {
            plain = plain && (p[c] == kTextColor || p[c] == kPaperColor);
            rows[r] = static_cast<std::uint8_t>(rows[r] << 1 | (p[c] == kTextColor));
          }
        }
        const GlyphBits g = glyph_bits(rows);
        TextCell cell;
        if (!plain) {
          cell.kind = CellKind::graphic;
          known_[i] = false;
        } else if (known_[i] && bits_[i] == g) {
          cell = cells_[i];
        } else {
          bits_[i] = g;
          known_[i] = true;
          if (g == GlyphBits{}) {
            cell.kind = CellKind::blank;
          } else if (const std::uint8_t ch = glyphs_.find(g); ch > ' ') {
            cell = {CellKind::text, ch};
          } else {
            cell.kind = CellKind::graphic;
          }
        }
        changed = changed || !(cell == cells_[i]);
        cells_[i] = cell;
      }
    return changed;
  }
  const TextCell& at(int col, int row) const { return cells_[row * kTextCols + col]; }

 private:
  GlyphTable glyphs_;
  std::array<TextCell, kTextCols * kTextRows> cells_{};
  std::array<GlyphBits, kTextCols * kTextRows> bits_{};
  std::array<bool, kTextCols * kTextRows> known_{};
};

// A run of text on one console row: from its first to its last text cell, with only text and
// blank cells between. The terminal prints a run as consecutive characters, blanks included,
// so a line of the menu reads as written whatever the scale.
struct TextRun {
  int row = 0, first = 0, last = 0;  // console cells first..last of row
  bool operator==(const TextRun&) const = default;
};

inline std::vector<TextRun> text_runs(const TextReader& t) {
  std::vector<TextRun> runs;
  for (int row = 0; row < kTextRows; ++row) {
    int first = -1, last = -1;
    for (int col = 0; col <= kTextCols; ++col) {
      const CellKind k = col < kTextCols ? t.at(col, row).kind : CellKind::graphic;
      if (k == CellKind::text) {
        if (first < 0) first = col;
        last = col;
      } else if (k == CellKind::graphic && first >= 0) {
        runs.push_back({row, first, last});
        first = -1;
      }
    }
  }
  return runs;
}

}  // namespace display::term
