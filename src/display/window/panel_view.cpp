#include "display/window/panel_view.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <utility>

#include "display/window/panel_fonts.h"

namespace display::window {
namespace {

struct Color {
  Uint8 r, g, b;
};

// The panel's colours: light text on a dark slate, which sets the panel apart from the
// picture's black.
constexpr Color kBackground{0x1b, 0x1f, 0x2a};
constexpr Color kSourceBox{0x14, 0x17, 0x20};
constexpr Color kMarkedBar{0x2e, 0x4a, 0x78};

Color color_of(Tone tone) {
  switch (tone) {
    case Tone::heading:
      return {0xff, 0xff, 0xff};
    case Tone::text:
      return {0xd6, 0xd9, 0xdf};
    case Tone::key:
      return {0xff, 0xd8, 0x66};
    case Tone::number:
      return {0x70, 0x7b, 0x8e};
    case Tone::source:
      return {0xc0, 0xcc, 0xdc};
    case Tone::state:
      return {0xff, 0xd8, 0x66};
  }
  return {0xff, 0xff, 0xff};
}

int face_index(Face f) { return static_cast<int>(f); }

}  // namespace

// The four faces at one scale, and their measures.
class PanelView::Fonts final : public Measure {
 public:
  // Null when a font cannot be opened.
  static std::unique_ptr<Fonts> open(int scale) {
    auto f = std::unique_ptr<Fonts>(new Fonts);
    const auto load = [scale](std::span<const unsigned char> ttf, int px, int style) {
      SDL_RWops* rw = SDL_RWFromConstMem(ttf.data(), static_cast<int>(ttf.size()));
      TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, px * scale) : nullptr;
      if (font) TTF_SetFontStyle(font, style);
      return font;
    };
    f->fonts_[face_index(Face::heading)] = load(sans_font(), kHeadingPx, TTF_STYLE_BOLD);
    f->fonts_[face_index(Face::body)] = load(sans_font(), kBodyPx, TTF_STYLE_NORMAL);
    f->fonts_[face_index(Face::key)] = load(sans_font(), kBodyPx, TTF_STYLE_BOLD);
    f->fonts_[face_index(Face::mono)] = load(mono_font(), kMonoPx, TTF_STYLE_NORMAL);
    for (TTF_Font* font : f->fonts_)
      if (!font) return nullptr;
    return f;
  }
  ~Fonts() override {
    for (TTF_Font* font : fonts_)
      if (font) TTF_CloseFont(font);
  }
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  int width(Face face, std::string_view utf8) const override {
    const std::string text(utf8);
    int w = 0, h = 0;
    if (text.empty() || TTF_SizeUTF8(font(face), text.c_str(), &w, &h) != 0) return 0;
    return w;
  }
  int line_height(Face face) const override { return std::max(1, TTF_FontLineSkip(font(face))); }
  TTF_Font* font(Face face) const { return fonts_[face_index(face)]; }

 private:
  Fonts() = default;
  std::array<TTF_Font*, 4> fonts_{};
};

PanelView::PanelView(SDL_Renderer* renderer) : renderer_(renderer) {
  ttf_ = TTF_Init() == 0;
  if (ttf_) fonts_ = Fonts::open(1);
  font_scale_ = 1;
}

PanelView::~PanelView() {
  for (auto& [key, t] : textures_) SDL_DestroyTexture(t.texture);
  fonts_.reset();
  if (ttf_) TTF_Quit();
}

bool PanelView::Texts::same(const explain::Panel& p, Rect area, int s) const {
  if (area.w != w || area.h != h || s != scale || p.state.size() != state_rows ||
      p.heading != heading || p.paragraphs.size() != paragraphs.size() ||
      p.source.size() != source.size() || p.keys.size() != keys.size())
    return false;
  for (std::size_t i = 0; i < paragraphs.size(); ++i)
    if (p.paragraphs[i] != paragraphs[i]) return false;
  for (std::size_t i = 0; i < source.size(); ++i)
    if (p.source[i].number != source[i].first || p.source[i].text != source[i].second) return false;
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (p.keys[i].key != keys[i].first || p.keys[i].does != keys[i].second) return false;
  return true;
}

void PanelView::Texts::take(const explain::Panel& p, Rect area, int s) {
  heading = p.heading;
  paragraphs.assign(p.paragraphs.begin(), p.paragraphs.end());
  source.clear();
  for (const explain::SourceLine& l : p.source) source.emplace_back(l.number, l.text);
  keys.clear();
  for (const explain::Key& k : p.keys) keys.emplace_back(k.key, k.does);
  state_rows = p.state.size();
  w = area.w;
  h = area.h;
  scale = s;
}

bool PanelView::update(const explain::Panel& panel, Rect area, int scale) {
  scale = std::max(1, scale);
  const bool moved = area.x != area_.x || area.y != area_.y;
  area_ = area;
  if (ttf_ && scale != font_scale_) {
    // New sizes: every line is rendered anew.
    forget_textures();
    fonts_ = Fonts::open(scale);
    font_scale_ = scale;
    texts_ = {};
  }
  if (!fonts_) return moved;
  bool changed = moved;
  const bool new_sheet = !texts_.same(panel, area, scale);
  if (new_sheet) {
    texts_.take(panel, area, scale);
    sheet_ = lay_out(panel, *fonts_, area.w, area.h, scale);
    changed = true;
  }
  if (new_sheet || panel.marked != marked_ || panel.state != state_) {
    // A new figure's source starts at its top.
    const int prev_top = new_sheet ? 0 : view_.top;
    view_ = place(sheet_, *fonts_, panel.marked, panel.state, prev_top);
    marked_ = panel.marked;
    state_ = panel.state;
    changed = true;
  }
  if (!changed) return false;
  // Kept: the textures of the rows shown, and those of every source row, ready for a scroll.
  for (auto& [key, t] : textures_) t.kept = false;
  for (const Row& r : view_.rows) texture_for(r);
  for (const SourceRow& r : sheet_.source) {
    const auto keep = [this](Face face, const std::string& text) {
      if (text.empty()) return;
      const auto it = textures_.find(static_cast<char>('0' + face_index(face)) + text);
      if (it != textures_.end()) it->second.kept = true;
    };
    keep(Face::mono, r.number);
    keep(Face::mono, r.text);
  }
  drop_unkept();
  return true;
}

PanelView::Texture* PanelView::texture_for(const Row& row) {
  const std::string key = static_cast<char>('0' + face_index(row.face)) + row.text;
  auto [it, added] = textures_.try_emplace(key);
  Texture& t = it->second;
  t.kept = true;
  if (added && fonts_) {
    // White, tinted when drawn: one texture serves every colour.
    SDL_Surface* s =
        TTF_RenderUTF8_Blended(fonts_->font(row.face), row.text.c_str(), {255, 255, 255, 255});
    if (s) {
      t.texture = SDL_CreateTextureFromSurface(renderer_, s);
      t.w = s->w;
      t.h = s->h;
      SDL_FreeSurface(s);
      if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    }
  }
  return t.texture ? &t : nullptr;
}

void PanelView::drop_unkept() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.kept) {
      ++it;
    } else {
      SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    }
  }
}

void PanelView::forget_textures() {
  for (auto& [key, t] : textures_) SDL_DestroyTexture(t.texture);
  textures_.clear();
}

void PanelView::draw() {
  if (area_.w <= 0 || area_.h <= 0) return;
  const SDL_Rect clip{area_.x, area_.y, area_.w, area_.h};
  SDL_RenderSetClipRect(renderer_, &clip);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, kBackground.r, kBackground.g, kBackground.b, 255);
  SDL_RenderFillRect(renderer_, &clip);
  const Rect& box = sheet_.source_box;
  if (fonts_ && box.w > 0 && box.h > 0) {
    // The source's box a shade darker, a few pixels wider than its text.
    const int out = sheet_.scale * 4;
    const SDL_Rect r{area_.x + box.x - out, area_.y + box.y - out, box.w + 2 * out,
                     box.h + 2 * out};
    SDL_SetRenderDrawColor(renderer_, kSourceBox.r, kSourceBox.g, kSourceBox.b, 255);
    SDL_RenderFillRect(renderer_, &r);
  }
  if (view_.marked.w > 0) {
    const SDL_Rect bar{area_.x + view_.marked.x, area_.y + view_.marked.y, view_.marked.w,
                       view_.marked.h};
    SDL_SetRenderDrawColor(renderer_, kMarkedBar.r, kMarkedBar.g, kMarkedBar.b, 255);
    SDL_RenderFillRect(renderer_, &bar);
  }
  if (fonts_) {
    for (const Row& r : view_.rows) {
      const Texture* t = texture_for(r);
      if (!t) continue;
      const Color c = color_of(r.tone);
      SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
      const SDL_Rect dst{area_.x + r.x, area_.y + r.y, t->w, t->h};
      SDL_RenderCopy(renderer_, t->texture, nullptr, &dst);
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace display::window
