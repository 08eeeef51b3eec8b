/*
 * Composes the panel on a canvas surface in memory, copies the changed rectangles into a streaming
 * texture, and copies that texture to the renderer. update drives this: it compares the panel with
 * what it saw last, calls lay_out and place with Fonts as the Measure, and gives ranges of the
 * View's rows to compose. lines_ owns the rendered text: update clears the kept marks, line_for
 * sets them, and drop_unkept then frees the rest. draw shows what the last update left, so update
 * has to come first.
 */
#include "display/window/panel_view.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <utility>

#include "display/window/panel_fonts.h"

namespace display::window {
namespace {

// The panel's colours: light text on a dark slate, which sets the panel apart from the
// picture's black.
constexpr SDL_Color kBackground{0x1b, 0x1f, 0x2a, 255};
constexpr SDL_Color kSourceBox{0x14, 0x17, 0x20, 255};
constexpr SDL_Color kMarkedBar{0x2e, 0x4a, 0x78, 255};

SDL_Color color_of(Tone tone) {
  switch (tone) {
    case Tone::heading:
      return {0xff, 0xff, 0xff, 255};
    case Tone::text:
      return {0xd6, 0xd9, 0xdf, 255};
    case Tone::key:
    case Tone::state:
      return {0xff, 0xd8, 0x66, 255};
    case Tone::number:
      return {0x70, 0x7b, 0x8e, 255};
    case Tone::source:
      return {0xc0, 0xcc, 0xdc, 255};
  }
  return {0xff, 0xff, 0xff, 255};
}

// The enumerator's value is both the index into fonts_ and part of a line's key, so a new Face
// needs a larger array and a load in open.
int face_index(Face f) { return static_cast<int>(f); }

// A rendered line's key: its face, its colour and its text.
std::string line_key(Face face, Tone tone, const std::string& text) {
  // One character each for face and tone, so the text starts at index 2: the mono source text "x =
  // 1;" has the key "34x = 1;".
  std::string key{static_cast<char>('0' + face_index(face)),
                  static_cast<char>('0' + static_cast<int>(tone))};
  return key += text;
}

void fill(SDL_Surface* s, Rect r, SDL_Color c) {
  const SDL_Rect rect{r.x, r.y, r.w, r.h};
  SDL_FillRect(s, &rect, SDL_MapRGB(s->format, c.r, c.g, c.b));
}

Rect intersect(Rect a, Rect b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  // Rectangles that merely touch give the empty Rect, which compose and upload skip.
  return x1 > x0 && y1 > y0 ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
}

}  // namespace

// The four faces at one scale, and their measures.
class PanelView::Fonts final : public Measure {
 public:
  // Null when a font cannot be opened.
  static std::unique_ptr<Fonts> open(int scale) {
    auto f = std::unique_ptr<Fonts>(new Fonts);
    const auto load = [scale](std::span<const unsigned char> ttf, int px, int style) {
      // The stream reads the font bytes in place, so they have to outlive the font. The 1 passed
      // below hands rw to SDL_ttf, which closes it even when opening fails.
      SDL_RWops* rw = SDL_RWFromConstMem(ttf.data(), static_cast<int>(ttf.size()));
      TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, px * scale) : nullptr;
      if (font) TTF_SetFontStyle(font, style);
      return font;
    };
    f->fonts_[face_index(Face::heading)] = load(sans_font(), kHeadingPx, TTF_STYLE_BOLD);
    f->fonts_[face_index(Face::body)] = load(sans_font(), kBodyPx, TTF_STYLE_NORMAL);
    // Same data and size as the body face, but the style belongs to the TTF_Font, so bold needs
    // its own.
    f->fonts_[face_index(Face::key)] = load(sans_font(), kBodyPx, TTF_STYLE_BOLD);
    f->fonts_[face_index(Face::mono)] = load(mono_font(), kMonoPx, TTF_STYLE_NORMAL);
    // One missing face fails the whole set, and f's destructor closes those that did open.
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
    // The copy supplies the terminating zero that a string_view may lack.
    const std::string text(utf8);
    int w = 0, h = 0;
    if (text.empty() || TTF_SizeUTF8(font(face), text.c_str(), &w, &h) != 0) return 0;
    return w;
  }
  // At least 1, because lay_out divides by the row height.
  int line_height(Face face) const override { return std::max(1, TTF_FontLineSkip(font(face))); }
  TTF_Font* font(Face face) const { return fonts_[face_index(face)]; }

 private:
  Fonts() = default;
  std::array<TTF_Font*, 4> fonts_{};
};

PanelView::PanelView(SDL_Renderer* renderer) : renderer_(renderer) {
  ttf_ = TTF_Init() == 0;
  if (ttf_) fonts_ = Fonts::open(1);
  // Set even if opening failed, so update tries again only when the scale changes.
  font_scale_ = 1;
}

PanelView::~PanelView() {
  for (auto& [key, l] : lines_) SDL_FreeSurface(l.surface);
  if (texture_) SDL_DestroyTexture(texture_);
  if (canvas_) SDL_FreeSurface(canvas_);
  // Left to the member's own destruction, the fonts would close after TTF_Quit.
  fonts_.reset();
  if (ttf_) TTF_Quit();
}

bool PanelView::Texts::same(const explain::Panel& p, Rect area, int s) const {
  // The number of state lines counts because it sets the room above them; their text does not, as
  // the sheet does not hold it. The area's position is left out too, since rows are relative to
  // the panel.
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

bool PanelView::make_canvas() {
  // Reads area_, so update sets that first. A missing texture makes both anew.
  if (canvas_ && canvas_->w == area_.w && canvas_->h == area_.h && texture_) return true;
  if (texture_) SDL_DestroyTexture(texture_);
  if (canvas_) SDL_FreeSurface(canvas_);
  texture_ = nullptr;
  canvas_ = nullptr;
  if (area_.w <= 0 || area_.h <= 0) return false;
  canvas_ = SDL_CreateRGBSurfaceWithFormat(0, area_.w, area_.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!canvas_) return false;
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               area_.w, area_.h);
  return texture_ != nullptr;
}

bool PanelView::update(const explain::Panel& panel, Rect area, int scale) {
  scale = std::max(1, scale);
  const bool moved = area.x != area_.x || area.y != area_.y;
  area_ = area;
  if (ttf_ && scale != font_scale_) {
    // New sizes: every line is rendered anew.
    for (auto& [key, l] : lines_) SDL_FreeSurface(l.surface);
    lines_.clear();
    fonts_ = Fonts::open(scale);
    font_scale_ = scale;
    // A fresh Texts has width -1 and scale 0, so the comparison below fails and the sheet is laid
    // out with the new measures.
    texts_ = {};
  }
  // Asked before make_canvas, after which the sizes would agree. A new canvas has no content yet,
  // so the whole panel has to be composed.
  const bool new_canvas = !canvas_ || canvas_->w != area.w || canvas_->h != area.h || !texture_;
  if (!make_canvas()) return moved;
  const Rect whole{0, 0, area.w, area.h};
  if (!fonts_) {
    // The background alone.
    if (!new_canvas) return moved;
    fill(canvas_, whole, kBackground);
    upload(whole);
    return true;
  }
  const bool new_sheet = new_canvas || !texts_.same(panel, area, scale);
  if (new_sheet) {
    texts_.take(panel, area, scale);
    sheet_ = lay_out(panel, *fonts_, area.w, area.h, scale);
  }
  const bool new_state = new_sheet || panel.state != state_;
  // Saved before place replaces view_. If a change of state lines leaves both as they were, the
  // source box is not composed again.
  const int top_before = view_.top;
  const Rect marked_before = view_.marked;
  if (new_sheet || new_state || panel.marked != marked_) {
    // A new figure's source starts at its top.
    view_ = place(sheet_, *fonts_, panel.marked, panel.state, new_sheet ? 0 : view_.top);
    marked_ = panel.marked;
    state_ = panel.state;
  }
  const bool new_source = new_sheet || view_.top != top_before || view_.marked != marked_before;
  if (!new_sheet && !new_state && !new_source) return moved;

  for (auto& [key, l] : lines_) l.kept = false;
  const int out = sheet_.scale * 4;  // the source box's margin around its text
  const Rect& box = sheet_.source_box;
  // The margin is half the gap that lay_out leaves above and below the box, 4 of 8 pixels at scale
  // 1, so it covers neither paragraph rows nor state lines.
  const Rect source_part =
      box.w > 0 && box.h > 0
          ? intersect(whole, {box.x - out, box.y - out, box.w + 2 * out, box.h + 2 * out})
          : Rect{};
  const Rect state_part = intersect(whole, {0, sheet_.state_y, area.w, area.h - sheet_.state_y});
  // Goes first, because its background fill would erase the other parts. A new sheet is uploaded
  // once, after all of them.
  if (new_sheet) compose(whole, 0, view_.source_from, false);
  if (new_sheet || new_source) {
    compose(source_part, view_.source_from, view_.state_from, true);
    if (!new_sheet) upload(source_part);
  }
  if (new_sheet || new_state) {
    compose(state_part, view_.state_from, view_.rows.size(), false);
    if (!new_sheet) upload(state_part);
  }
  if (new_sheet) upload(whole);
  // Kept: the lines of the rows composed now, and those of every source row, ready for a
  // scroll.
  for (const Row& r : view_.rows) line_for(r);
  // Looks up with find rather than line_for: a source row not shown yet stays unrendered until a
  // scroll brings it into view.
  for (const SourceRow& r : sheet_.source) {
    for (const auto& [tone, text] : {std::pair{Tone::number, &r.number}, {Tone::source, &r.text}})
      if (const auto it = lines_.find(line_key(Face::mono, tone, *text)); it != lines_.end())
        it->second.kept = true;
  }
  drop_unkept();
  return true;
}

void PanelView::compose(Rect part, std::size_t from, std::size_t to, bool source) {
  if (part.w <= 0 || part.h <= 0) return;
  const SDL_Rect clip{part.x, part.y, part.w, part.h};
  // Keeps text wider than its part from spilling, such as code rows of the least 8 columns in a
  // narrow panel.
  SDL_SetClipRect(canvas_, &clip);
  // Cleared first, because blended text drawn over its old pixels would grow heavier.
  fill(canvas_, part, source ? kSourceBox : kBackground);
  if (source && view_.marked.w > 0) fill(canvas_, view_.marked, kMarkedBar);
  for (std::size_t i = from; i < to && i < view_.rows.size(); ++i) {
    const Row& r = view_.rows[i];
    SDL_Surface* s = line_for(r);
    if (!s) continue;
    SDL_Rect dst{r.x, r.y, s->w, s->h};
    SDL_BlitSurface(s, nullptr, canvas_, &dst);
  }
  SDL_SetClipRect(canvas_, nullptr);
}

void PanelView::upload(Rect part) {
  if (!texture_ || part.w <= 0 || part.h <= 0) return;
  const SDL_Rect rect{part.x, part.y, part.w, part.h};
  // The part's first pixel, at 4 bytes each: x 10, y 2 and a pitch of 1200 give byte 2440. The
  // canvas's own pitch is passed on, since the part's rows lie that far apart.
  const auto* pixels = static_cast<const Uint8*>(canvas_->pixels) +
                       std::size_t(part.y) * canvas_->pitch + std::size_t(part.x) * 4;
  SDL_UpdateTexture(texture_, &rect, pixels, canvas_->pitch);
}

SDL_Surface* PanelView::line_for(const Row& row) {
  auto [it, added] = lines_.try_emplace(line_key(row.face, row.tone, row.text));
  Line& l = it->second;
  l.kept = true;
  // Rendering is tried once per entry: a null result stays in the map and compose skips it. The
  // map keeps ownership of the surface returned.
  if (added && fonts_)
    l.surface =
        TTF_RenderUTF8_Blended(fonts_->font(row.face), row.text.c_str(), color_of(row.tone));
  return l.surface;
}

void PanelView::drop_unkept() {
  for (auto it = lines_.begin(); it != lines_.end();) {
    if (it->second.kept) {
      ++it;
    } else {
      SDL_FreeSurface(it->second.surface);
      // erase gives the next entry, as the erased iterator is no longer valid.
      it = lines_.erase(it);
    }
  }
}

void PanelView::forget_textures() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  if (!canvas_) return;
  // The canvas is in ordinary memory, so no text is rendered again. If creation fails, texture_
  // stays null and the next update starts with a new canvas.
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               canvas_->w, canvas_->h);
  upload({0, 0, canvas_->w, canvas_->h});
}

void PanelView::draw() {
  // There is no texture before the first update or after make_canvas failed.
  if (!texture_ || area_.w <= 0 || area_.h <= 0) return;
  const SDL_Rect dst{area_.x, area_.y, area_.w, area_.h};
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
}

}  // namespace display::window
