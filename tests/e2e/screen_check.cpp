// The end-to-end tests' eyes and hands on the X server: compares what the gallery's window
// shows with what the same drawing leaves on the headless display (or with a picture the
// export wrote), closes the window as a desktop does, and measures the beeps that SDL's disk
// audio driver wrote to a file.
//
//   screen_check match WINDOW EXPECTED [--typed TEXT] [--timeout MS] [--dump FILE.ppm]
//                      [--ready FILE] [--find RRGGBB] [--scale K]
//       WINDOW: a window id (decimal or 0x hex) or name:TITLE. EXPECTED: "menu" (the menu
//       with TEXT typed after the prompt; the cell of the input cursor is not compared), a
//       menu number (the screen after that figure, blank for a number without one), or
//       png:FILE, a picture of the screen at a whole scale s (640s x 480s pixels), as
//       vortaniq-export --scale s writes it. Grabs the window until it shows exactly that
//       (each screen pixel a k x k block for the largest whole k that fits, centred on black;
//       a PNG at s matches only where k is a multiple of s, each of its pixels a k/s x k/s
//       block), then prints "match at MS" (real time in milliseconds) and exits 0; after the
//       timeout (default 10000) prints what differs, writes the last grab to FILE.ppm if
//       given, and exits 1. --ready: creates FILE once the expected screen is drawn, before
//       the first grab (for timing what follows).
//       --find RRGGBB: the picture stands anywhere in the window, on a background of that
//       colour (a terminal's): found as the box of all other pixels, the screen centred in it
//       at the largest whole scale that fits, the rest of the box black. --scale K: only
//       scale K matches. --box X,Y,W,H: the picture stands in that part of the window
//       (beside the explanation panel), the rest of the window is not compared; with --find,
//       the picture is looked for in that part.
//   screen_check part WINDOW NUMBER [--timeout MS]
//       Grabs the window until it shows part of figure NUMBER being drawn: some but not all
//       of the figure's lit pixels in their colours, and nothing else (every other pixel
//       black). Prints "part: D of N lit pixels" and exits 0; after the timeout (default
//       10000) prints what it saw last and exits 1.
//   screen_check colours WINDOW X,Y,W,H
//       Prints the colours of that part of the window, the most common first:
//       "N colours, RRGGBB P%" (P the share of its pixels, rounded down). Exits 1 when the
//       window cannot be grabbed or the part is not inside it.
//   screen_check close WINDOW
//       Sends the window WM_DELETE_WINDOW, as a desktop's close button does.
//   screen_check tone FILE RATE HZ MS COUNT
//       FILE: signed 16-bit mono samples at RATE. Exits 0 when it holds exactly COUNT tones
//       (runs of sound between silences), each of HZ within 2%, from MS - 20 to MS + 50 ms
//       long, and faded in and out; prints each tone found. The tone starts and ends within
//       an audio buffer (about 11 ms) of being asked for, its fades add 4 ms, and the
//       gallery's delay ends at its own end time (the figure is shown before the tone).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "display/headless/headless.h"
#include "drawing/grafica.h"
#include "figures/figures.h"
#include "gallery/gallery.h"
#include "pc/console.h"
#include "pc/graphics.h"
#include "pc/machine.h"

#include <png.h>

// Last: Xlib's macros (None, Bool, Status) would clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr int kW = pc::Screen::kWidth, kH = pc::Screen::kHeight;

int usage() {
  std::cerr << "usage: screen_check match WINDOW menu|NUMBER|png:FILE [--typed TEXT]"
               " [--timeout MS] [--dump FILE]\n"
               "                          [--ready FILE] [--find RRGGBB] [--scale K]"
               " [--box X,Y,W,H]\n"
               "       screen_check part WINDOW NUMBER [--timeout MS]\n"
               "       screen_check colours WINDOW X,Y,W,H\n"
               "       screen_check close WINDOW\n"
               "       screen_check tone FILE RATE HZ MS COUNT\n";
  return 2;
}

std::int64_t realtime_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// What the window should show: drawn on the headless display exactly as the gallery draws it,
// or read from a PNG.
struct Expected {
  pc::Screen screen;  // drawn; blank for a PNG
  // The picture as 0xRRGGBB, row-major, each screen pixel a scale x scale block.
  std::vector<std::uint32_t> rgb;
  int scale = 1;
  int skip_col = -1, skip_row = -1;  // the input cursor's cell, not compared
  std::string error;                 // why there is nothing to compare with
};

// The screen's pixels in their colours, at 1x.
std::vector<std::uint32_t> rgb_of(const pc::Screen& s) {
  std::vector<std::uint32_t> rgb(std::size_t{kW} * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const pc::Rgb8 c = s.rgb8(s.at(x, y));
      rgb[std::size_t(y) * kW + x] = std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
    }
  return rgb;
}

Expected read_png(const std::string& path) {
  Expected e;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    e.error = path + ": " + image.message;
    return e;
  }
  image.format = PNG_FORMAT_RGB;
  const int s = static_cast<int>(image.width / kW);
  if (s < 1 || image.width != png_uint_32(s) * kW || image.height != png_uint_32(s) * kH) {
    e.error = path + " is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
              ", no whole scale of 640 x 480";
    png_image_free(&image);
    return e;
  }
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    e.error = path + ": " + image.message;
    return e;
  }
  e.scale = s;
  e.rgb.resize(bytes.size() / 3);
  for (std::size_t i = 0; i < e.rgb.size(); ++i)
    e.rgb[i] =
        std::uint32_t{bytes[3 * i]} << 16 | std::uint32_t{bytes[3 * i + 1]} << 8 | bytes[3 * i + 2];
  return e;
}

Expected expect(const std::string& what, const std::string& typed) {
  if (what.rfind("png:", 0) == 0) return read_png(what.substr(4));
  display::Headless headless;
  pc::Machine m({.displays = {&headless}, .text_input = &headless});
  pc::Current current(m);
  grafica();
  grafica_palette(0, 0);
  Expected e;
  if (what == "menu") {
    init_f();
    console_write(typed);
    e.skip_col = m.con.col;
    e.skip_row = m.con.row;
  } else {
    clearviewport();
    const figures::Figure* f = figures::find(std::atoi(what.c_str()));
    if (f) f->draw();
  }
  e.screen = m.screen;
  e.rgb = rgb_of(e.screen);
  return e;
}

bool x_error = false;
int on_x_error(Display*, XErrorEvent*) {
  x_error = true;
  return 0;
}

std::optional<Window> find_named(Display* d, Window w, const std::string& name) {
  char* title = nullptr;
  if (XFetchName(d, w, &title) && title) {
    const bool same = name == title;
    XFree(title);
    if (same) return w;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return std::nullopt;
  std::optional<Window> found;
  for (unsigned i = 0; i < n && !found; ++i) found = find_named(d, children[i], name);
  if (children) XFree(children);
  return found;
}

std::optional<Window> find_window(Display* d, const std::string& spec) {
  if (spec.rfind("name:", 0) == 0) return find_named(d, DefaultRootWindow(d), spec.substr(5));
  char* end = nullptr;
  const unsigned long id = std::strtoul(spec.c_str(), &end, 0);
  if (!end || *end || id == 0) return std::nullopt;
  return static_cast<Window>(id);
}

struct Grab {
  int w = 0, h = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB
};

int mask_shift(unsigned long mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

std::optional<Grab> grab(Display* d, Window w) {
  x_error = false;
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, w, &a) || x_error || a.map_state != IsViewable) return std::nullopt;
  XImage* img = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!img || x_error) return std::nullopt;
  Grab g;
  g.w = a.width;
  g.h = a.height;
  g.rgb.resize(std::size_t(g.w) * g.h);
  const int rs = mask_shift(img->red_mask), gs = mask_shift(img->green_mask),
            bs = mask_shift(img->blue_mask);
  for (int y = 0; y < g.h; ++y)
    for (int x = 0; x < g.w; ++x) {
      const unsigned long p = XGetPixel(img, x, y);
      g.rgb[std::size_t(y) * g.w + x] = std::uint32_t((p & img->red_mask) >> rs) << 16 |
                                        std::uint32_t((p & img->green_mask) >> gs) << 8 |
                                        std::uint32_t((p & img->blue_mask) >> bs);
    }
  XDestroyImage(img);
  return g;
}

// Where to look for the picture and how closely it must match.
struct Match {
  long background = -1;  // --find: the colour around the picture; -1: the whole window
  int scale = 0;         // 0: any
  // --box: the part of the window where the picture stands; w = 0 for the whole window.
  int box_x = 0, box_y = 0, box_w = 0, box_h = 0;
};

// The pixels that differ: none when the window shows the screen at the largest whole scale
// k that fits, each screen pixel a k x k block, centred on black (in the window, or in the
// box that is not the background).
std::vector<std::string> differences(const Grab& g, const Expected& e, const Match& how) {
  std::vector<std::string> out;
  int bx0 = 0, by0 = 0, bx1 = g.w, by1 = g.h;  // the box searched, x0 <= x < x1
  if (how.box_w > 0) {
    bx0 = std::max(0, how.box_x);
    by0 = std::max(0, how.box_y);
    bx1 = std::min(g.w, how.box_x + how.box_w);
    by1 = std::min(g.h, how.box_y + how.box_h);
    if (bx1 - bx0 != how.box_w || by1 - by0 != how.box_h) {
      out.push_back("the box is not inside the window of " + std::to_string(g.w) + " x " +
                    std::to_string(g.h));
      return out;
    }
  }
  if (how.background >= 0) {
    const int x0 = bx0, y0 = by0, x1 = bx1, y1 = by1;
    bx0 = x1, by0 = y1, bx1 = x0, by1 = y0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (g.rgb[std::size_t(y) * g.w + x] != std::uint32_t(how.background)) {
          bx0 = std::min(bx0, x);
          by0 = std::min(by0, y);
          bx1 = std::max(bx1, x + 1);
          by1 = std::max(by1, y + 1);
        }
    if (bx1 <= bx0) {
      out.push_back("nothing but the background in the window");
      return out;
    }
  }
  const int bw = bx1 - bx0, bh = by1 - by0;
  const int k = std::min(bw / kW, bh / kH);
  if (k < 1 || (how.scale && k != how.scale)) {
    out.push_back(
        "the picture's box is " + std::to_string(bw) + " x " + std::to_string(bh) +
        (k < 1 ? ", smaller than 640 x 480" : ", not at " + std::to_string(how.scale) + "x"));
    return out;
  }
  if (k % e.scale != 0) {
    out.push_back("the window shows the screen at " + std::to_string(k) + "x, the picture is at " +
                  std::to_string(e.scale) + "x");
    return out;
  }
  const int block = k / e.scale;  // window pixels of one pixel of the expected picture
  const int ew = kW * e.scale;
  const int ox = bx0 + (bw - k * kW) / 2, oy = by0 + (bh - k * kH) / 2;
  for (int wy = by0; wy < by1; ++wy)
    for (int wx = bx0; wx < bx1; ++wx) {
      const int x = (wx - ox) / k, y = (wy - oy) / k;
      const bool inside = wx >= ox && wy >= oy && x < kW && y < kH;
      if (inside && x / 8 == e.skip_col && y / 16 == e.skip_row) continue;
      std::uint32_t want = 0;
      if (inside) want = e.rgb[std::size_t((wy - oy) / block) * ew + (wx - ox) / block];
      const std::uint32_t got = g.rgb[std::size_t(wy) * g.w + wx];
      if (got != want && out.size() < 1000) {
        char line[128];
        std::snprintf(line, sizeof line,
                      "window (%d, %d) = screen (%d, %d) at %dx: %06X, expected %06X", wx, wy, x, y,
                      k, got, want);
        if (!inside)
          std::snprintf(line, sizeof line, "window (%d, %d), outside the picture: %06X", wx, wy,
                        got);
        out.emplace_back(line);
      }
    }
  return out;
}

// How much of the expected screen the window shows: its lit pixels drawn in their colours,
// and the pixels that show anything else than the expected colour or black.
struct Part {
  long drawn = 0, lit = 0, stray = 0;
};

Part part_of(const Grab& g, const Expected& e) {
  Part p;
  const int k = std::min(g.w / kW, g.h / kH);
  if (k < 1) return {0, 0, 1};
  const int ox = (g.w - k * kW) / 2, oy = (g.h - k * kH) / 2;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int index = e.screen.at(x, y);
      const pc::Rgb8 c = e.screen.rgb8(index);
      const std::uint32_t want = std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
      const std::uint32_t got = g.rgb[std::size_t(oy + y * k) * g.w + ox + x * k];
      p.lit += index != 0;
      if (index != 0 && got == want) {
        ++p.drawn;
      } else if (got != 0) {
        ++p.stray;
      }
    }
  return p;
}

int part(int argc, char** argv) {
  if (argc != 4 && argc != 6) return usage();
  int timeout_ms = 10000;
  if (argc == 6) {
    if (std::string(argv[4]) != "--timeout") return usage();
    timeout_ms = std::atoi(argv[5]);
  }
  const Expected e = expect(argv[3], "");
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::cerr << "screen_check: cannot open the X display\n";
    return 1;
  }
  XSetErrorHandler(on_x_error);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  std::optional<Part> last;
  for (;;) {
    if (const auto w = find_window(d, argv[2]))
      if (const auto g = grab(d, *w)) {
        last = part_of(*g, e);
        if (last->stray == 0 && last->drawn > 0 && last->drawn < last->lit) {
          std::cout << "part: " << last->drawn << " of " << last->lit << " lit pixels\n";
          XCloseDisplay(d);
          return 0;
        }
      }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::cerr << "screen_check: the window shows no part of figure " << argv[3];
  if (last)
    std::cerr << ": " << last->drawn << " of " << last->lit << " lit pixels, " << last->stray
              << " others";
  std::cerr << '\n';
  XCloseDisplay(d);
  return 1;
}

void dump_ppm(const Grab& g, const std::string& path) {
  std::ofstream f(path, std::ios::binary);
  f << "P6\n" << g.w << ' ' << g.h << "\n255\n";
  for (std::uint32_t p : g.rgb) {
    const char px[3] = {char(p >> 16), char(p >> 8), char(p)};
    f.write(px, 3);
  }
}

int match(int argc, char** argv) {
  if (argc < 4) return usage();
  const std::string window_spec = argv[2], what = argv[3];
  std::string typed, dump, ready;
  int timeout_ms = 10000;
  Match how;
  for (int i = 4; i + 1 < argc; i += 2) {
    const std::string opt = argv[i];
    if (opt == "--typed") {
      typed = argv[i + 1];
    } else if (opt == "--timeout") {
      timeout_ms = std::atoi(argv[i + 1]);
    } else if (opt == "--dump") {
      dump = argv[i + 1];
    } else if (opt == "--ready") {
      ready = argv[i + 1];
    } else if (opt == "--find") {
      how.background = std::strtol(argv[i + 1], nullptr, 16);
    } else if (opt == "--scale") {
      how.scale = std::atoi(argv[i + 1]);
    } else if (opt == "--box") {
      if (std::sscanf(argv[i + 1], "%d,%d,%d,%d", &how.box_x, &how.box_y, &how.box_w, &how.box_h) !=
              4 ||
          how.box_w <= 0 || how.box_h <= 0)
        return usage();

    } else {
      return usage();
    }
  }
  const Expected e = expect(what, typed);
  if (!e.error.empty()) {
    std::cerr << "screen_check: " << e.error << '\n';
    return 1;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::cerr << "screen_check: cannot open the X display\n";
    return 1;
  }
  XSetErrorHandler(on_x_error);
  if (!ready.empty()) std::ofstream(ready) << "ready\n";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  std::optional<Grab> last;
  std::vector<std::string> diff = {"no window " + window_spec};
  for (;;) {
    if (const auto w = find_window(d, window_spec)) {
      if (auto g = grab(d, *w)) {
        diff = differences(*g, e, how);
        if (diff.empty()) {
          std::cout << "match at " << realtime_ms() << '\n';
          XCloseDisplay(d);
          return 0;
        }
        last = std::move(g);
      }
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::cerr << "screen_check: the window does not show " << what
            << (typed.empty() ? "" : " with \"" + typed + "\" typed") << ": " << diff.size()
            << (diff.size() >= 1000 ? "+" : "") << " differences\n";
  for (std::size_t i = 0; i < diff.size() && i < 10; ++i) std::cerr << "  " << diff[i] << '\n';
  if (last && !dump.empty()) dump_ppm(*last, dump);
  XCloseDisplay(d);
  return 1;
}

int colours(int argc, char** argv) {
  int x0 = 0, y0 = 0, w = 0, h = 0;
  if (argc != 4 || std::sscanf(argv[3], "%d,%d,%d,%d", &x0, &y0, &w, &h) != 4 || w <= 0 || h <= 0)
    return usage();
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::cerr << "screen_check: cannot open the X display\n";
    return 1;
  }
  XSetErrorHandler(on_x_error);
  const auto win = find_window(d, argv[2]);
  const auto g = win ? grab(d, *win) : std::nullopt;
  XCloseDisplay(d);
  if (!g || x0 < 0 || y0 < 0 || x0 + w > g->w || y0 + h > g->h) {
    std::cerr << "screen_check: no window " << argv[2] << " that holds " << argv[3] << '\n';
    return 1;
  }
  std::vector<std::uint32_t> px;
  px.reserve(std::size_t(w) * h);
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) px.push_back(g->rgb[std::size_t(y) * g->w + x]);
  std::sort(px.begin(), px.end());
  std::size_t n = 0, best = 0, best_run = 0;
  for (std::size_t i = 0; i < px.size();) {
    std::size_t j = i;
    while (j < px.size() && px[j] == px[i]) ++j;
    ++n;
    if (j - i > best_run) {
      best_run = j - i;
      best = i;
    }
    i = j;
  }
  char line[64];
  std::snprintf(line, sizeof line, "%zu colours, %06X %zu%%", n, px[best],
                best_run * 100 / px.size());
  std::cout << line << '\n';
  return 0;
}

int close_window(int argc, char** argv) {
  if (argc != 3) return usage();
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  XSetErrorHandler(on_x_error);
  const auto w = find_window(d, argv[2]);
  if (!w) {
    std::cerr << "screen_check: no window " << argv[2] << '\n';
    XCloseDisplay(d);
    return 1;
  }
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = *w;
  ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, *w, False, NoEventMask, &ev);
  XSync(d, False);
  const bool ok = !x_error;
  XCloseDisplay(d);
  return ok ? 0 : 1;
}

int tone(int argc, char** argv) {
  if (argc != 7) return usage();
  std::ifstream f(argv[2], std::ios::binary);
  std::vector<std::int16_t> s;
  for (std::int16_t v; f.read(reinterpret_cast<char*>(&v), sizeof v);) s.push_back(v);
  const double rate = std::atof(argv[3]), want_hz = std::atof(argv[4]),
               want_ms = std::atof(argv[5]);
  const int want_count = std::atoi(argv[6]);
  int count = 0;
  bool ok = true;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    int peak = 0, changes = 0;
    while (end < s.size() && s[end] != 0) {
      peak = std::max(peak, std::abs(int{s[end]}));
      if (end > i && (s[end] > 0) != (s[end - 1] > 0)) ++changes;
      ++end;
    }
    const double ms = (end - i) * 1000.0 / rate;
    const double hz = changes / 2.0 / ((end - i) / rate);
    const bool faded = std::abs(int{s[i]}) < peak / 4 && std::abs(int{s[end - 1]}) < peak / 4;
    std::printf("tone at %.1f ms: %.1f Hz, %.1f ms, %s\n", i * 1000.0 / rate, hz, ms,
                faded ? "faded in and out" : "NOT FADED");
    ok = ok && faded && std::fabs(hz - want_hz) <= want_hz * 0.02 && ms >= want_ms - 20 &&
         ms <= want_ms + 50;
    ++count;
    i = end;
  }
  if (count != want_count) {
    std::printf("%d tones, expected %d\n", count, want_count);
    ok = false;
  }
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string cmd = argv[1];
  if (cmd == "match") return match(argc, argv);
  if (cmd == "part") return part(argc, argv);
  if (cmd == "close") return close_window(argc, argv);
  if (cmd == "colours") return colours(argc, argv);
  if (cmd == "tone") return tone(argc, argv);
  return usage();
}
