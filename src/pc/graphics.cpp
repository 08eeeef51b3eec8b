// The graphics library: start-up and result codes, palette, and the raster operations.
#include "pc/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "pc/font.h"
#include "pc/machine.h"

namespace {

using pc::Screen;

pc::Machine& M() { return pc::machine(); }

// The platform's ints are 16 bits: a coordinate keeps its low 16 bits, taken as signed.
int i16(int v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }

// Sets the pixel when it is on the screen; says whether it was.
bool plot(int x, int y, int color) {
  if (!Screen::inside(x, y)) return false;
  M().screen.set(x, y, static_cast<std::uint8_t>(color & 15));
  return true;
}

// The standard 16 colours that initgraph loads, in 6-bit components.
constexpr pc::Rgb6 kDefaultColors[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                         {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                         {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                         {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

// EMPTY_FILL paints colour 0 whatever fill colour setfillstyle stored with it.
int fill_index() {
  const auto& g = M().gfx;
  return g.fill_pattern == EMPTY_FILL ? 0 : g.fill_color;
}

}  // namespace

// Bresenham. The walk is at most 2^16 steps (coordinates are 16-bit), and a line wholly off
// one side of the screen is skipped.
int pc::raster_line(Screen& screen, int x1, int y1, int x2, int y2, int color) {
  // Just lines wholly beyond one edge are dropped. The rest are walked in full and tested pixel by
  // pixel, so clipping never shifts the visible part of a slope.
  if ((x1 < 0 && x2 < 0) || (y1 < 0 && y2 < 0) || (x1 >= Screen::kWidth && x2 >= Screen::kWidth) ||
      (y1 >= Screen::kHeight && y2 >= Screen::kHeight))
    return 0;
  int drawn = 0;
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  // dy is kept negative, so one error term serves both axes. From (0, 0) to (3, 1), err starts at
  // 3 - 1 = 2 and the pixels are (0, 0), (1, 0), (2, 1), (3, 1).
  int err = dx + dy;
  for (;;) {
    if (Screen::inside(x1, y1)) {
      screen.set(x1, y1, static_cast<std::uint8_t>(color & 15));
      ++drawn;
    }
    // Tested after plotting, so the end point is drawn and a line of one point gives one pixel.
    if (x1 == x2 && y1 == y2) break;
    // Taken before either update, so both tests see the same error; when both pass, the step is
    // diagonal.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
  return drawn;
}

namespace {

void fill_rect(int left, int top, int right, int bottom, int color) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // Clamping needs sorted corners. A rectangle wholly off the screen comes out inverted, as
  // columns 700..800 become 700..639, and the loops then paint nothing.
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, Screen::kWidth - 1);
  bottom = std::min(bottom, Screen::kHeight - 1);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) M().screen.set(x, y, static_cast<std::uint8_t>(color));
  // An inverted extent is negative and would turn into a huge count once cast to unsigned.
  const bool painted = right >= left && bottom >= top;
  M().drew(pc::Op::fill,
           painted ? std::uint64_t(right - left + 1) * std::uint64_t(bottom - top + 1) : 0);
}

}  // namespace

void initgraph(int* driver, int* mode, const char* /*path*/) {
  auto& m = M();
  if (m.gfx.open) closegraph();
  // A null driver counts as DETECT, and with DETECT the value in *mode is not read.
  const bool detect = !driver || *driver == DETECT;
  if (!detect && *driver != VGA) {
    m.gfx.result = grNotDetected;
  } else if (!detect && mode && *mode != VGAHI) {
    m.gfx.result = grInvalidMode;
  } else {
    m.gfx.result = m.open_display() ? grOk : grNotDetected;
  }
  if (m.gfx.result != grOk) {
    // A failure leaves the library closed and the pixels and palette untouched.
    if (driver) *driver = m.gfx.result;
    return;
  }
  if (driver) *driver = VGA;
  if (mode) *mode = VGAHI;
  // This replaces the whole state, so open has to be set after it.
  m.gfx = pc::GraphicsState{};
  m.gfx.open = true;
  m.screen.pixels.fill(0);
  for (int i = 0; i < 16; ++i) {
    m.screen.reg[i] = kDefaultColors[i];
    m.screen.slot[i] = static_cast<std::uint8_t>(i);
  }
  m.con = pc::ConsoleState{};
  m.changed();
}

// Successful drawing calls leave an earlier error in place: it stays until it is read here or
// until a later error or initgraph replaces it.
int graphresult() {
  const int r = M().gfx.result;
  M().gfx.result = grOk;
  return r;
}

const char* grapherrormsg(int code) {
  switch (code) {
    case grOk:
      return "No error";
    case grNoInitGraph:
      return "(BGI) graphics not installed (use initgraph)";
    case grNotDetected:
      return "Graphics hardware not detected";
    case grFileNotFound:
      return "Device driver file not found (EGAVGA.BGI)";
    case grInvalidDriver:
      return "Invalid device driver file (EGAVGA.BGI)";
    case grNoLoadMem:
      return "Not enough memory to load driver";
    case grInvalidMode:
      return "Invalid graphics mode for selected driver";
    case grError:
      return "Graphics error";
    default:
      return "Graphics error (unknown error code)";
  }
}

// Does nothing when the library is not open, so a second call has no effect. The pixels stay as
// they were.
void closegraph() {
  auto& m = M();
  if (!m.gfx.open) return;
  m.close_display();
  m.gfx.open = false;
  m.con = pc::ConsoleState{};
}

void clearviewport() {
  // The console's cells are not reset here; publish compares them with the pixels, so characters
  // wiped by this stop being valid.
  M().screen.pixels.fill(0);
  M().drew(pc::Op::clear);
}

void setrgbpalette(int reg, int red, int green, int blue) {
  if (reg < 0 || reg > 15) {
    M().gfx.result = grError;
    return;
  }
  // Components wrap rather than saturate: 64 becomes 0, not 63.
  M().screen.reg[reg] = {static_cast<std::uint8_t>(red & 63), static_cast<std::uint8_t>(green & 63),
                         static_cast<std::uint8_t>(blue & 63)};
  M().changed();
}

void setpalette(int index, int reg) {
  if (index < 0 || index > 15 || reg < 0 || reg > 15) {
    M().gfx.result = grError;
    return;
  }
  M().screen.slot[index] = static_cast<std::uint8_t>(reg);
  M().changed();
}

void putpixel(int x, int y, int color) {
  plot(i16(x), i16(y), color);
  // Reported even when the pixel fell off the screen.
  M().drew(pc::Op::point);
}

void line(int x1, int y1, int x2, int y2) {
  pc::Machine& m = M();
  // raster_line expects reduced coordinates, so an x of 65535 goes in as -1.
  const int drawn = raster_line(m.screen, i16(x1), i16(y1), i16(x2), i16(y2), m.gfx.color);
  m.drew(pc::Op::line, static_cast<std::uint64_t>(drawn));
}

void setcolor(int color) { M().gfx.color = color & 15; }
int getcolor() { return M().gfx.color; }

void setfillstyle(int pattern, int color) {
  if (pattern != EMPTY_FILL && pattern != SOLID_FILL) {
    M().gfx.result = grError;
    return;
  }
  M().gfx.fill_pattern = pattern;
  M().gfx.fill_color = color & 15;
}

void bar(int left, int top, int right, int bottom) {
  fill_rect(i16(left), i16(top), i16(right), i16(bottom), fill_index());
}

// Each side starts where the last one ended, so corners are drawn twice and the machine is told of
// four separate lines.
void rectangle(int left, int top, int right, int bottom) {
  line(left, top, right, top);
  line(right, top, right, bottom);
  line(right, bottom, left, bottom);
  line(left, bottom, left, top);
}

void outtextxy(int x, int y, const char* text) {
  if (!text) return;
  x = i16(x);
  y = i16(y);
  const int color = M().gfx.color;
  for (const char* p = text; *p; ++p, x += 8) {
    // Where char is signed, codes above 127 would index before the table without this cast.
    const auto& glyph = pc::kFont8x8[static_cast<unsigned char>(*p)];
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c)
        if (glyph[r] & (0x80 >> c)) plot(x + c, y + r, color);
    M().drew(pc::Op::glyph);
  }
}

void pieslice(int x, int y, int stangle, int endangle, int radius) {
  x = i16(x);
  y = i16(y);
  radius = std::abs(i16(radius));
  auto& m = M();
  // The outline is a midpoint circle; row by row it gives the extent of the disk.
  std::vector<int> half(radius + 1, 0);   // half width of the disk at |dy|
  std::vector<std::pair<int, int>> ring;  // outline offsets
  // Walks one eighth of the circle and mirrors it. Several cx can share one cy, hence the max:
  // radius 2 visits (0, 2) and (1, 2), which gives half = {2, 2, 1}.
  for (int cx = 0, cy = radius, d = 1 - radius; cx <= cy; ++cx) {
    const int pts[8][2] = {{cx, cy},  {cy, cx},  {-cx, cy},  {-cy, cx},
                           {cx, -cy}, {cy, -cx}, {-cx, -cy}, {-cy, -cx}};
    for (const auto& p : pts) ring.emplace_back(p[0], p[1]);
    half[cy] = std::max(half[cy], cx);
    half[cx] = std::max(half[cx], cy);
    if (d < 0) {
      d += 2 * cx + 3;
    } else {
      d += 2 * (cx - cy) + 5;
      --cy;
    }
  }
  // Angles run counter-clockwise from 3 o'clock with y up on the screen.
  auto norm = [](int a) { return ((a % 360) + 360) % 360; };
  // 0 to 360 is a full disk, while equal angles such as 90 and 90 leave a single ray.
  const bool full = endangle - stangle >= 360 || endangle - stangle <= -360 ||
                    (norm(stangle) == norm(endangle) && stangle != endangle);
  const int a0 = norm(stangle);
  // The sweep runs counter-clockwise from a0 and may cross 0: 300 to 60 gives -240, then 120.
  int span = norm(endangle) - a0;
  if (span < 0) span += 360;
  auto within = [&](int dx, int dy) {
    if (full || (dx == 0 && dy == 0)) return true;
    // dy is negated because screen y grows downward: the pixel straight above the centre gets 90
    // degrees.
    double a = std::atan2(-double(dy), double(dx)) * 180.0 / std::numbers::pi;
    if (a < 0) a += 360;
    double rel = a - a0;
    if (rel < 0) rel += 360;
    return rel <= span;
  };
  const int fill = fill_index();
  std::uint64_t painted = 0;
  // The inside goes first, so that the ring and the two radii lie on top of it. plot returns a
  // bool, so painted counts on-screen pixels alone.
  for (int dy = -radius; dy <= radius; ++dy) {
    const int h = half[std::abs(dy)];
    for (int dx = -h; dx <= h; ++dx)
      if (within(dx, dy)) painted += plot(x + dx, y + dy, fill);
  }
  for (auto [dx, dy] : ring)
    if (within(dx, dy)) plot(x + dx, y + dy, m.gfx.color);
  if (!full) {
    for (int a : {stangle, endangle}) {
      const double rad = a * std::numbers::pi / 180;
      const int ex = x + static_cast<int>(std::lround(radius * std::cos(rad)));
      const int ey = y - static_cast<int>(std::lround(radius * std::sin(rad)));
      // Drawn through raster_line rather than line, so the slice is reported once, as a fill.
      raster_line(m.screen, x, y, ex, ey, m.gfx.color);
    }
  }
  m.drew(pc::Op::fill, painted);
}

void floodfill(int x, int y, int border) {
  x = i16(x);
  y = i16(y);
  border &= 15;
  auto& s = M().screen;
  // Starting off the screen or on the border colour draws nothing and reports nothing.
  if (!Screen::inside(x, y) || s.at(x, y) == border) return;
  // Scanline fill over a visited map, so that a fill colour equal to what is already there
  // (or to nothing that changes) still ends.
  std::vector<bool> seen(Screen::kWidth * Screen::kHeight, false);
  const auto fill = static_cast<std::uint8_t>(fill_index());
  std::uint64_t painted = 0;
  std::vector<std::pair<int, int>> stack{{x, y}};
  auto open = [&](int px, int py) {
    return Screen::inside(px, py) && !seen[py * Screen::kWidth + px] && s.at(px, py) != border;
  };
  while (!stack.empty()) {
    auto [px, py] = stack.back();
    stack.pop_back();
    // Another run may have filled this seed since it was pushed.
    if (!open(px, py)) continue;
    int l = px, r = px;
    while (open(l - 1, py)) --l;
    while (open(r + 1, py)) ++r;
    for (int i = l; i <= r; ++i) {
      // The colour alone cannot mark a pixel as done, since the fill colour usually differs from
      // the border and would still look open.
      seen[py * Screen::kWidth + i] = true;
      s.set(i, py, fill);
      ++painted;
    }
    // Pushes one seed for each open stretch touching the run above and below. For a run 10..20
    // beside open stretches 5..12 and 15..30 the seeds are 10 and 15; popping 10 widens back to 5.
    for (int ny : {py - 1, py + 1})
      for (int i = l; i <= r; ++i)
        if (open(i, ny) && (i == l || !open(i - 1, ny))) stack.emplace_back(i, ny);
  }
  M().drew(pc::Op::fill, painted);
}
