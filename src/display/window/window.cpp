// The window display through SDL2. What it decides is apart, without SDL's video: where the
// picture stands (placement.h), what a key does (keys.h), the tone's samples (tone.h), where a
// screenshot goes and its name (pictures.h). This file carries it out: one window, one renderer,
// one streaming texture of the screen, text input, and an audio device playing the speaker's tone
// when one can be opened.
//
// The title says what the frames carry beyond their pixels: the drawing speed and where the
// stepping through a figure stands (title.h), set anew only when that changes.
//
// F1 shows the explanation panel beside the picture (placement.h shares the window, the panel
// is drawn by panel_view.h): the window grows by the panel's width at the picture's whole
// scale, so the picture stays where it was, and shrinks back when the panel is hidden; a
// fullscreen or maximized window keeps its size and makes room for both. While the panel is
// shown every present builds it from the frame (explain::panel_of); hidden, it costs
// nothing. A tour that begins opens it.
//
// Start-up shows the menu as soon as a window and renderer exist: the audio device is opened
// on a thread of its own, which can take a tenth of a second (and as long again to give up
// where there is no sound card), and the first frame presented is the gallery's own.
#include "display/window/window.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "display/clock.h"
#include "display/window/icon.h"
#include "display/window/keys.h"
#include "display/window/panel_layout.h"
#include "display/window/panel_view.h"
#include "display/window/placement.h"
#include "display/window/title.h"
#include "display/window/tone.h"
#ifdef VORTANIQ_WINDOW_X11
#include "display/window/x11_lost.h"
#endif
#include "display/window/pictures.h"
#include "explain/panel.h"
#include "image/file.h"
#include "image/png.h"
#include "pc/true_color.h"

namespace display {
namespace {

using window::KeyAction;

constexpr int kW = pc::Screen::kWidth, kH = pc::Screen::kHeight;
using window::kName;
constexpr int kTitleNoticeMs = 4000;  // how long the title tells where a screenshot went

bool env_set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// Standard error sent to /dev/null for its lifetime. Opening audio without a sound card makes
// ALSA print its configuration errors there, and a missing sound card is no error of ours.
// It holds for the whole process, for the moments the audio device takes to open.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

class Window final : public pc::Display {
 public:
  Window() : argb_(std::size_t{kW} * kH, 0xFF000000u) {}
  ~Window() override {
    if (window_) stop();
  }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool start() override;
  void stop() override;
  void present(const pc::Frame& frame) override;
  void wait(pc::Keyboard& kb, int timeout_ms) override;
  void tone(int hz) override;
  std::uint64_t now_ms() override;

 private:
  bool open_video();
  // On audio_thread_: opens the device and hands it to tone(), or gives up quietly.
  void open_audio();
  // Waits, a few milliseconds at most, until the tone has faded out: a device closed mid-tone
  // clicks.
  void let_tone_fade();
  bool make_texture();
  // Handles one event; true when it queued a key or, when the window is closed, an exit
  // event.
  bool handle(const SDL_Event& e, pc::Keyboard& kb);
  void act(KeyAction action);
  // The renderer's output in real pixels (more than the window's size on a HiDPI display).
  void output_size(int* w, int* h);
  void render();
  // Shows or hides the explanation panel, widening or narrowing the window for it.
  void show_panel(bool show);
  // Writes the panel's text to the test hook's file when it changed (VORTANIQ_TEST_PANEL).
  void write_panel_text();
  void screenshot();
  // Shows a notice in the title until `until_ms`: where a screenshot went.
  void notice(const std::string& text, std::uint64_t until_ms);
  // Sets the title from the speed, the stepping and the notice, when it is not set so already.
  void update_title();
  static void audio_callback(void* self, Uint8* stream, int len);
  // What can be given back when the display is lost: the audio device of the open window.
  static void give_back();
  static Window* open_;  // the window that is open, if one is

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  // An SDL thread, not a std::thread: SDL frees what it keeps for a thread (its error
  // message) only for threads of its own.
  SDL_Thread* audio_thread_ = nullptr;
  std::mutex audio_mutex_;       // guards audio_ and pending_hz_ across the two threads
  SDL_AudioDeviceID audio_ = 0;  // 0 until the audio thread has opened the device
  int pending_hz_ = 0;           // the tone asked for before the device was open
  window::ToneGenerator tone_{48000};
  std::vector<std::uint32_t> argb_;  // what the texture holds
  pc::Frame shown_;                  // the frame last presented, for screenshots
  bool have_shown_ = false;
  bool fill_ = false;   // F10: fill the window rather than whole multiples
  bool dirty_ = false;  // the window needs drawing again (resized, exposed)
  // What the title shows (title.h), and the title last set.
  pc::Speed speed_ = pc::Speed::instant;
  pc::Stepping stepping_;
  std::string notice_;
  // A digit-row key typed its digit (window::digit_row_key): the text input of its press,
  // which SDL sends right after it, is dropped. Any other key press ends the wait for it.
  bool drop_text_ = false;
  std::uint64_t title_until_ms_ = 0;  // when the notice ends; 0: there is none
  std::string title_ = kName;
  // The explanation panel: shown or not, what it shows (from the frame last presented), and
  // its view, made when it is first shown.
  bool panel_shown_ = false;
  explain::Panel panel_;
  std::unique_ptr<window::PanelView> panel_view_;
  const std::vector<explain::Key> keys_ = window::window_keys();
  bool tour_ = false;  // the last frame's tour
  // The window's size before it was widened for the panel, and the size it was widened to.
  int narrow_w_ = 0, narrow_h_ = 0, wide_w_ = 0, wide_h_ = 0;
  // The test hook: VORTANIQ_TEST_PANEL names a file that holds the shown panel's text
  // (panel_text), written whenever it changes and removed when the panel is hidden.
  std::string panel_file_;
  std::string panel_written_;
};

Window* Window::open_ = nullptr;

bool Window::start() {
  if (window_) return true;
  // Without any of these SDL could only fall back to a driver that shows nothing on a desktop.
  if (!env_set("SDL_VIDEODRIVER") && !env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY"))
    return false;
  bool opened = false;
  {
#ifdef VORTANIQ_WINDOW_X11
    // From before SDL connects: the server may go away at any moment of the start-up.
    if (env_set("DISPLAY")) window::watch_x_server(&Window::give_back);
    const window::CrashWatch crashes;
#endif
    opened = open_video();
  }
  if (!opened) {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
#ifdef VORTANIQ_WINDOW_X11
    window::unwatch_x_connection();  // only once SDL has let go of the connection
#endif
    return false;
  }
  open_ = this;
#ifdef VORTANIQ_WINDOW_X11
  window::watch_x_connection(window_, &Window::give_back);
#endif
  SDL_StartTextInput();
  fill_ = false;
  have_shown_ = false;
  speed_ = pc::Speed::instant;
  stepping_ = {};
  notice_.clear();
  title_until_ms_ = 0;
  title_ = kName;  // as the window was made
  panel_shown_ = false;
  tour_ = false;
  const char* hook = std::getenv("VORTANIQ_TEST_PANEL");
  panel_file_ = hook ? hook : "";
  panel_written_.clear();
  std::fill(argb_.begin(), argb_.end(), 0xFF000000u);
  SDL_UpdateTexture(texture_, nullptr, argb_.data(), kW * 4);
  // Nothing is presented until the gallery presents its first screen.
  pending_hz_ = 0;
  audio_thread_ = SDL_CreateThread(
      [](void* self) {
        static_cast<Window*>(self)->open_audio();
        return 0;
      },
      "vortaniq audio", this);
  return true;
}

bool Window::open_video() {
  // Only the desktops that the environment names are tried (libwayland complains on standard
  // error when it finds none). The user's SDL_VIDEODRIVER wins over this: hints given in the
  // environment override those set with default priority.
  std::string drivers;
  if (env_set("DISPLAY")) drivers = "x11";
  if (env_set("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
  if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_APP_NAME, kName);
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, kName);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "wayland") != 0))
    return false;

  // The desktop in the window's own units (screen coordinates, not pixels on a HiDPI one).
  SDL_Rect desktop{};
  int scale = 1;
  if (SDL_GetDisplayBounds(0, &desktop) == 0) scale = window::initial_scale(desktop.w, desktop.h);
  window_ = SDL_CreateWindow(kName, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW * scale,
                             kH * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) return false;
  window::set_icon(window_);
  SDL_SetWindowMinimumSize(window_, kW / 4, kH / 4);
  // Presents wait for the display's refresh, so a picture never tears; a software renderer
  // serves where there is no accelerated one.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  return renderer_ && make_texture();
}

bool Window::make_texture() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kW, kH);
  if (!texture_) return false;
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  return true;
}

void Window::open_audio() {
  const QuietStderr quiet;
  // Only this thread starts or ends the audio subsystem while the window is open; stop()
  // waits for it before SDL_Quit.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;  // about 11 ms: a tone starts and stops within that of being asked for
  want.callback = &Window::audio_callback;
  want.userdata = this;
  // Any rate will do (the wave is made for it); SDL converts format and channels.
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // The device is paused until here, so its callback does not yet read tone_.
  const std::lock_guard lock(audio_mutex_);
  tone_ = window::ToneGenerator(have.freq);
  tone_.set(pending_hz_);
  audio_ = device;
  SDL_PauseAudioDevice(audio_, 0);
}

void Window::audio_callback(void* self, Uint8* stream, int len) {
  static_cast<Window*>(self)->tone_.fill(reinterpret_cast<std::int16_t*>(stream),
                                         len / static_cast<int>(sizeof(std::int16_t)));
}

void Window::let_tone_fade() {
  // The callback fills a buffer of about 11 ms at a time, the fade included, and the device
  // plays a buffer once filled; one that plays nothing gives up after a few buffers.
  SDL_LockAudioDevice(audio_);
  tone_.set(0);
  SDL_UnlockAudioDevice(audio_);
  for (int ms = 0; ms < 60; ++ms) {
    SDL_LockAudioDevice(audio_);
    const bool silent = tone_.silent();
    SDL_UnlockAudioDevice(audio_);
    if (silent) return;
    SDL_Delay(1);
  }
}

void Window::give_back() {
  if (!open_) return;
  const std::lock_guard lock(open_->audio_mutex_);
  if (open_->audio_) SDL_CloseAudioDevice(open_->audio_);
  open_->audio_ = 0;
}

void Window::stop() {
  if (!window_) return;
  if (audio_thread_) SDL_WaitThread(audio_thread_, nullptr);
  audio_thread_ = nullptr;
  if (audio_) {
    let_tone_fade();
    SDL_CloseAudioDevice(audio_);
  }
  audio_ = 0;
  SDL_StopTextInput();
  panel_view_.reset();
  if (!panel_file_.empty()) std::remove(panel_file_.c_str());
  SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  SDL_Quit();
#ifdef VORTANIQ_WINDOW_X11
  window::unwatch_x_connection();
#endif
  open_ = nullptr;
}

void Window::present(const pc::Frame& frame) {
  if (!window_) return;
  // A close request that came while the gallery was drawing: nothing more is shown, and the
  // wait that follows hands the exit on.
  SDL_PumpEvents();
  if (SDL_HasEvent(SDL_QUIT)) return;
  shown_ = frame;
  have_shown_ = true;
  if (frame.tour && !tour_) show_panel(true);
  tour_ = frame.tour;
  if (panel_shown_) panel_ = explain::panel_of(frame, keys_);
  if (frame.speed != speed_ || frame.stepping != stepping_) {
    speed_ = frame.speed;
    stepping_ = frame.stepping;
    update_title();
  }
  // The texture is ARGB8888: 32-bit values 0xAARRGGBB, which the vector holds.
  pc::to_true_color(frame, pc::ByteOrder::argb, reinterpret_cast<std::uint8_t*>(argb_.data()));
  SDL_UpdateTexture(texture_, nullptr, argb_.data(), kW * 4);
  render();
}

void Window::output_size(int* w, int* h) {
  if (SDL_GetRendererOutputSize(renderer_, w, h) != 0) SDL_GetWindowSize(window_, w, h);
}

void Window::render() {
  dirty_ = false;
  int out_w = 0, out_h = 0;
  output_size(&out_w, &out_h);
  const window::Split split = window::split(out_w, out_h, fill_, panel_shown_);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const window::Rect& r = split.picture;
  if (r.w > 0) {
    const SDL_Rect dst{r.x, r.y, r.w, r.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  }
  if (panel_shown_ && panel_view_) {
    panel_view_->update(panel_, split.panel, split.scale);
    panel_view_->draw();
  }
  SDL_RenderPresent(renderer_);
  if (panel_shown_) write_panel_text();
}

void Window::show_panel(bool show) {
  if (show == panel_shown_) return;
  int out_w = 0, out_h = 0, win_w = 0, win_h = 0;
  output_size(&out_w, &out_h);
  SDL_GetWindowSize(window_, &win_w, &win_h);
  // A fullscreen or maximized window keeps its size: the picture makes room for the panel.
  const Uint32 fixed = SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED;
  const bool resize = (SDL_GetWindowFlags(window_) & fixed) == 0 && out_w > 0 && win_w > 0;
  // Real pixels to the window's units.
  const auto units = [&](int pixels) {
    return static_cast<int>((std::int64_t{pixels} * win_w + out_w - 1) / out_w);
  };
  if (show) {
    if (!panel_view_) panel_view_ = std::make_unique<window::PanelView>(renderer_);
    if (have_shown_) panel_ = explain::panel_of(shown_, keys_);
    if (resize) {
      const int k = window::split(out_w, out_h, fill_, false).scale;
      narrow_w_ = win_w;
      narrow_h_ = win_h;
      wide_w_ = win_w + units(window::panel_width(k));
      wide_h_ = win_h;
      SDL_SetWindowSize(window_, wide_w_, wide_h_);
    }
  } else {
    if (resize) {
      // Resized while the panel was shown: narrower by the panel it had.
      int w = narrow_w_, h = narrow_h_;
      if (win_w != wide_w_ || win_h != wide_h_ || w <= 0) {
        w = std::max(kW / 4, win_w - units(window::split(out_w, out_h, fill_, true).panel.w));
        h = win_h;
      }
      SDL_SetWindowSize(window_, w, h);
    }
    if (!panel_file_.empty()) std::remove(panel_file_.c_str());
    panel_written_.clear();
  }
  panel_shown_ = show;
  dirty_ = true;
}

void Window::write_panel_text() {
  if (panel_file_.empty()) return;
  std::string text = window::panel_text(panel_);
  if (text == panel_written_) return;
  // Whole or not at all: a test never reads half of it.
  const std::string tmp = panel_file_ + ".tmp";
  if (std::FILE* f = std::fopen(tmp.c_str(), "w")) {
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) == 0 && ok && std::rename(tmp.c_str(), panel_file_.c_str()) == 0)
      panel_written_ = std::move(text);
  }
}

void Window::wait(pc::Keyboard& kb, int timeout_ms) {
  if (!window_) return;
  const std::uint64_t start = now_ms();
  for (;;) {
    std::uint64_t now = now_ms();
    if (title_until_ms_ && now >= title_until_ms_) notice("", 0);
    // Sleep on the window's events until the timeout (none when negative), or until the
    // title's notice runs out.
    std::int64_t slice = -1;
    if (timeout_ms >= 0)
      slice = std::max<std::int64_t>(0, timeout_ms - static_cast<std::int64_t>(now - start));
    if (title_until_ms_) {
      const auto left = static_cast<std::int64_t>(title_until_ms_ - now);
      if (slice < 0 || left < slice) slice = left;
    }
    SDL_Event e;
    const bool got =
        slice < 0 ? SDL_WaitEvent(&e) == 1 : SDL_WaitEventTimeout(&e, static_cast<int>(slice)) == 1;
    bool queued = false;
    if (got) {
      queued = handle(e, kb);
      while (SDL_PollEvent(&e)) queued = handle(e, kb) || queued;
    } else if (slice < 0) {
      SDL_Delay(10);  // SDL_WaitEvent failed: do not spin on the error
    }
    if (dirty_ && have_shown_) render();
    if (queued) return;
    now = now_ms();
    if (timeout_ms >= 0 && now - start >= static_cast<std::uint64_t>(timeout_ms)) return;
  }
}

bool Window::handle(const SDL_Event& e, pc::Keyboard& kb) {
  switch (e.type) {
    case SDL_QUIT:
      kb.push_exit(0);
      return true;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          kb.push_exit(0);
          return true;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          dirty_ = true;
          break;
        default:
          break;
      }
      return false;
    case SDL_RENDER_DEVICE_RESET:
      // The texture went with the device: make it again from what it held.
      if (make_texture()) SDL_UpdateTexture(texture_, nullptr, argb_.data(), kW * 4);
      if (panel_view_) panel_view_->forget_textures();
      dirty_ = true;
      return false;
    case SDL_RENDER_TARGETS_RESET:
      dirty_ = true;
      return false;
    case SDL_TEXTINPUT: {
      if (drop_text_) {
        drop_text_ = false;
        return false;
      }
      const std::vector<int> keys = window::text_keys(e.text.text);
      for (int k : keys) kb.push(k);
      return !keys.empty();
    }
    case SDL_KEYDOWN: {
      drop_text_ = false;
      if (const int digit = window::digit_row_key(e.key.keysym.scancode, e.key.keysym.mod)) {
        kb.push(digit);
        drop_text_ = true;
        return true;
      }
      const window::KeyDecision d =
          window::decide_key(e.key.keysym.sym, e.key.keysym.mod, e.key.repeat != 0);
      if (d.action == KeyAction::queue) {
        kb.push(d.ch);
        return true;
      }
      if (d.action == KeyAction::step) {
        // The machine takes it when the wait returns: a paused figure's wait, or a paced
        // drawing's wait for its frame.
        kb.push_step(d.step);
        return true;
      }
      if (d.action == KeyAction::step_speed) {
        // The machine takes the step when the wait returns; at once, so that instant ends a
        // paced drawing's wait for its frame.
        kb.step_speed();
        return true;
      }
      act(d.action);
      return false;
    }
    default:
      return false;
  }
}

void Window::act(KeyAction action) {
  switch (action) {
    case KeyAction::toggle_fill:
      fill_ = !fill_;
      dirty_ = true;
      break;
    case KeyAction::toggle_fullscreen: {
      const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
      SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      dirty_ = true;
      break;
    }
    case KeyAction::screenshot:
      screenshot();
      break;
    case KeyAction::toggle_panel:
      show_panel(!panel_shown_);
      break;
    case KeyAction::none:
    case KeyAction::queue:
    case KeyAction::step:
    case KeyAction::step_speed:
      break;
  }
}

void Window::screenshot() {
  if (!have_shown_) return;
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // Into the pictures folder when there is one that takes it, else the current directory.
  const window::Places places = window::screenshot_places();
  const std::filesystem::path folder =
      window::screenshot_folder(window::screenshot_candidates(places));
  // A second screenshot within the same second gets a number.
  std::string name;
  for (int n = 1; n <= 100; ++n) {
    name = (folder / window::screenshot_name(local, n)).string();
    std::error_code ec;
    if (!std::filesystem::exists(name, ec) && !ec) break;
  }
  image::PngOptions options;
  options.text = {{"Software", std::string("vortaniq ") + VORTANIQ_VERSION}};
  std::string error;
  const std::uint64_t until = now_ms() + kTitleNoticeMs;
  if (image::write_png(shown_, name, options, &error)) {
    std::error_code ec;
    const std::filesystem::path where = std::filesystem::absolute(name, ec);
    std::cerr << "vortaniq: screenshot saved to " << image::quote_path(ec ? name : where.string())
              << '\n';
    notice("saved " + window::shown_path(name, places.home), until);
  } else {
    std::cerr << "vortaniq: screenshot not saved: " << error << '\n';
    notice("screenshot not saved", until);
  }
}

void Window::notice(const std::string& text, std::uint64_t until_ms) {
  notice_ = text;
  title_until_ms_ = until_ms;
  update_title();
}

void Window::update_title() {
  std::string t = window::title(speed_, stepping_, notice_);
  if (t == title_) return;
  title_ = std::move(t);
  SDL_SetWindowTitle(window_, title_.c_str());
}

void Window::tone(int hz) {
  const std::lock_guard lock(audio_mutex_);
  if (!audio_) {
    pending_hz_ = hz;  // the audio thread starts it, if it opens a device
    return;
  }
  SDL_LockAudioDevice(audio_);
  tone_.set(hz);
  SDL_UnlockAudioDevice(audio_);
}

std::uint64_t Window::now_ms() { return steady_ms(); }

}  // namespace

std::unique_ptr<pc::Display> make_window() { return std::make_unique<Window>(); }

}  // namespace display
