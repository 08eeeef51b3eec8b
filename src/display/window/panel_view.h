// The explanation panel drawn through an SDL renderer: the layout of panel_layout.h in the
// embedded DejaVu fonts (panel_fonts.h) through SDL2_ttf, light text on a dark slate beside
// the picture's black, the marked source line on a blue bar.
//
// Each line's text is rendered once, white, into a texture of its own and tinted when it is
// drawn; a texture is kept while its line is in the layout (every row of the source among
// them, for scrolling), so a present renders only the lines that are new (the state lines,
// as the drawing goes on) and lays out again only what changed: the fixed texts, the size or
// the scale (the sheet), the marked line or the state (the view).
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

  // Draws the panel as last updated: its background, the marked line's bar, the rows.
  void draw();

  // The render device was reset and the textures are gone: the lines are rendered anew.
  void forget_textures();

  // What the last update laid out, in the panel's rectangle.
  const View& view() const { return view_; }

 private:
  struct Texture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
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

  Texture* texture_for(const Row& row);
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
  std::unordered_map<std::string, Texture> textures_;  // by face and text
};

}  // namespace display::window
