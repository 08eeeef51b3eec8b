// The explanation panel drawn through an SDL renderer: the layout of panel_layout.h in the
// embedded DejaVu fonts (panel_fonts.h) through SDL2_ttf, light text on a dark slate beside
// the picture's black, the source in a darker box, the marked source line on a blue bar.
//
// The panel is composed on a surface of its own and shown as one texture. Each line's text is
// rendered once, in its colour, and kept while its line is in the layout (every row of the
// source among them, for scrolling); an update composes again only the parts that changed -
// the whole panel for new fixed texts, size or scale, the source box when the marked line or
// the scroll moved, the state lines when they changed - and hands only those to the texture.
// A present that changes nothing costs one copy of the texture.
//
// Relies on the renderer outliving the view. Works on any renderer, a software one on a
// plain surface too (no video subsystem needed): the benchmark and the tests draw there.
// When SDL2_ttf or the fonts cannot be opened it draws the panel's background only.
#pragma once
#include <SDL_render.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "display/window/panel_layout.h"
#include "display/window/placement.h"
#include "explain/panel.h"

namespace display::window {

class PanelView {
 public:
  explicit PanelView(SDL_Renderer* renderer);
  ~PanelView();
  PanelView(const PanelView&) = delete;
  PanelView& operator=(const PanelView&) = delete;

  // The fonts are open: text is drawn.
  bool ok() const { return fonts_ != nullptr; }

  // Takes the panel to show in `area` (real pixels of the renderer's output) at whole scale
  // `scale` >= 1: lays out again what changed and renders the lines that have no texture yet.
  // True when what the panel shows changed since the last update.
  bool update(const explain::Panel& panel, Rect area, int scale);

  // Copies the panel as last updated into its area of the renderer's output.
  void draw();

  // The render device was reset and the texture went with it: it is made anew from the
  // composed panel.
  void forget_textures();

  // What the last update laid out, in the panel's rectangle.
  const View& view() const { return view_; }

 private:
  struct Line {
    SDL_Surface* surface = nullptr;
    bool kept = false;
  };
  class Fonts;

  // The fixed texts the sheet was laid out from; the sheet stays while they do.
  struct Texts {
    std::string heading;
    std::vector<std::string> paragraphs;
    std::vector<std::pair<int, std::string>> source;
    std::vector<std::pair<std::string, std::string>> keys;
    std::size_t state_rows = 0;
    int w = -1, h = -1, scale = 0;
    bool same(const explain::Panel& p, Rect area, int scale) const;
    void take(const explain::Panel& p, Rect area, int scale);
  };

  // The surface of a row's text, rendered when it has none; null for text that shows nothing.
  SDL_Surface* line_for(const Row& row);
  // Composes rows [from, to) of the view into `part` of the canvas, on `background`.
  void compose(Rect part, std::size_t from, std::size_t to, bool source);
  // Hands `part` of the canvas to the texture.
  void upload(Rect part);
  // The canvas and the texture for a panel of the area's size; false when they cannot be made.
  bool make_canvas();
  void drop_unkept();

  SDL_Renderer* renderer_;
  std::unique_ptr<Fonts> fonts_;  // empty when they cannot be opened
  bool ttf_ = false;              // TTF_Init succeeded
  int font_scale_ = 0;            // the scale the fonts are open at
  Texts texts_;
  Sheet sheet_;
  View view_;
  int marked_ = -1;
  std::vector<std::string> state_;
  Rect area_;
  SDL_Surface* canvas_ = nullptr;                // the composed panel, area_'s size
  SDL_Texture* texture_ = nullptr;               // what the renderer shows of it
  std::unordered_map<std::string, Line> lines_;  // by colour, face and text
};

}  // namespace display::window
