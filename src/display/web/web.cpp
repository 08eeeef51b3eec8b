// The web display: frames to the page's canvas, keys from the page, the beep through Web
// Audio, the page's clock. The browser half is web.js; this file only converts the frame (and
// words its stepping state for the page's bar), sends the explanation panel while the page
// shows it, and moves keys, the speed key's presses and the step controls from the page into
// the keyboard. Waiting suspends the program (Asyncify): the browser runs its event loop
// meanwhile and wakes it when a key arrives or the time is up.
#include "display/web/web.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "display/web/panel_json.h"
#include "explain/panel.h"
#include "pc/keyboard.h"
#include "pc/step.h"
#include "pc/true_color.h"

extern "C" {
// Implemented in web.js.
int vq_web_start();
void vq_web_stop();
// The frame's pixels, the speed's name, the stepping's status line (UTF-8, may be empty), the
// figure shown (0: none) and the random generator's state as it began.
void vq_web_present(const std::uint8_t* rgba, const char* speed, const char* status, int figure,
                    std::uint32_t figure_seed);
void vq_web_menu(const char* text);  // web::menu_text's lines
void vq_web_wait(int timeout_ms);    // suspends the program; negative: until a key
int vq_web_next_key();               // the next queued key, kNoKey when none
int vq_web_speed_steps();            // the speed key's presses since the last call
int vq_web_next_step();  // the next step control (an index of kStepControls), -1 when none
void vq_web_tone(int hz);
double vq_web_now();
// The text of the address's parameter `name` (NUL-terminated) in out; -1 when there is none.
int vq_web_parameter(const char* name, char* out, int size);
// Whether the page shows its explanation panel (F1, the Explain button); 1 or 0.
int vq_web_panel_shown();
// Shows the panel, as F1 does when it is hidden.
void vq_web_panel_open();
// The panel's figure parts and its live parts, as display/web/panel_json.h words them.
void vq_web_panel_figure(const char* json);
void vq_web_panel_state(const char* json);
}

namespace display {
namespace web {

std::optional<std::uint32_t> parse_seed(const char* text) {
  if (!text || !*text) return std::nullopt;
  std::uint64_t v = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return std::nullopt;
    v = v * 10 + static_cast<std::uint64_t>(*p - '0');
    if (v > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(v);
}

std::string menu_text(std::span<const MenuEntry> entries) {
  std::string text;
  for (const MenuEntry& e : entries) {
    text += std::to_string(e.number);
    text += '\t';
    for (const char ch : e.title) {
      const auto c = static_cast<unsigned char>(ch);
      if (c < 0x80) {
        text += ch;
      } else {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    text += '\n';
  }
  return text;
}

}  // namespace web

namespace {

// What vq_web_next_key() returns when the page's queue is empty.
constexpr int kNoKey = -2;

// The step controls as the page numbers them (web.js's VQ.STEPS, in this order).
constexpr std::array kStepControls{
    pc::StepKey::pause,         pc::StepKey::back,         pc::StepKey::forward,
    pc::StepKey::back_1pct,     pc::StepKey::forward_1pct, pc::StepKey::back_10pct,
    pc::StepKey::forward_10pct, pc::StepKey::start,        pc::StepKey::end,
};

// The keys the page handles itself, which the panel lists at the menu after the gallery's.
const std::vector<explain::Key>& page_keys() {
  static const std::vector<explain::Key> keys{
      {"F1", "show or hide this panel (the Explain button)"},
      {"F9", "drawing speed: instant, vintage, slow (the Speed button)"},
  };
  return keys;
}

class Web final : public pc::Display {
 public:
  Web() : rgba_(std::size_t{pc::Frame::kWidth} * pc::Frame::kHeight * 4) {}

  bool start() override { return vq_web_start() != 0; }
  void stop() override {
    vq_web_tone(0);
    vq_web_stop();
  }
  void present(const pc::Frame& frame) override {
    pc::to_true_color(frame, pc::ByteOrder::rgba, rgba_.data());
    vq_web_present(rgba_.data(), pc::speed_name(frame.speed),
                   pc::step_status(frame.stepping).c_str(), frame.figure, frame.figure_seed);
    // A tour opens the panel as it begins; F1 still hides it.
    if (frame.tour && !touring_) vq_web_panel_open();
    touring_ = frame.tour;
    presented_ = &frame;
    panel_current_ = false;
    if (vq_web_panel_shown()) send_panel(frame);
  }
  void wait(pc::Keyboard& kb, int timeout_ms) override {
    // Keys typed while the program ran are taken at once; otherwise the program sleeps, even
    // for a zero timeout, so that the page can deliver what is pending. A panel shown
    // meanwhile gets the frame on the page at once, not at the next present.
    send_panel_if_asked();
    if (take_keys(kb)) return;
    vq_web_wait(timeout_ms);
    send_panel_if_asked();
    take_keys(kb);
  }
  void tone(int hz) override { vq_web_tone(hz); }
  std::uint64_t now_ms() override { return static_cast<std::uint64_t>(vq_web_now()); }
  // Every key, control and the end wake the page's wait (web.js): no need to look again.
  int kbhit_sleep_ms() const override { return -1; }

 private:
  static bool take_keys(pc::Keyboard& kb) {
    bool any = false;
    for (int n = vq_web_speed_steps(); n > 0; --n) {
      kb.step_speed();
      any = true;
    }
    for (int s = vq_web_next_step(); s >= 0; s = vq_web_next_step()) {
      if (static_cast<std::size_t>(s) < kStepControls.size()) kb.push_step(kStepControls[s]);
      any = true;
    }
    for (int k = vq_web_next_key(); k != kNoKey; k = vq_web_next_key()) {
      kb.push(k);
      any = true;
    }
    return any;
  }

  // The panel of `frame` to the page: its figure parts when they are not the ones sent last,
  // its live parts when they changed.
  void send_panel(const pc::Frame& frame) {
    const explain::Panel panel = explain::panel_of(frame, page_keys());
    if (panel.heading != sent_heading_) {
      vq_web_panel_figure(web::panel_figure_json(panel).c_str());
      sent_heading_ = panel.heading;
    }
    std::string state = web::panel_state_json(panel, explain::live_line(panel));
    if (state != sent_state_) {
      vq_web_panel_state(state.c_str());
      sent_state_ = std::move(state);
    }
    panel_current_ = true;
  }

  // The frame presented last is the machine's published one, which it changes only to
  // present it anew: while the program waits it is still the frame on the page.
  void send_panel_if_asked() {
    if (!panel_current_ && presented_ && vq_web_panel_shown()) send_panel(*presented_);
  }

  std::vector<std::uint8_t> rgba_;
  const pc::Frame* presented_ = nullptr;
  bool panel_current_ = false;  // the page's panel shows the frame presented last
  bool touring_ = false;        // the frame presented last said a tour is on
  // What the page's panel holds: the heading of the figure parts (one per figure, and the
  // menu's) and the live parts, as sent.
  std::string sent_heading_, sent_state_;
};

}  // namespace

std::unique_ptr<pc::Display> make_web() { return std::make_unique<Web>(); }

std::optional<std::uint32_t> web_seed() {
  std::array<char, 32> text{};
  if (vq_web_parameter("seed", text.data(), static_cast<int>(text.size())) < 0) return std::nullopt;
  return web::parse_seed(text.data());
}

std::optional<pc::Speed> web_speed() {
  std::array<char, 32> text{};
  if (vq_web_parameter("speed", text.data(), static_cast<int>(text.size())) < 0)
    return std::nullopt;
  return pc::parse_speed(text.data());
}

void web_menu(std::span<const MenuEntry> entries) { vq_web_menu(web::menu_text(entries).c_str()); }

bool web_tour() {
  std::array<char, 8> text{};
  return vq_web_parameter("tour", text.data(), static_cast<int>(text.size())) >= 0;
}

}  // namespace display
