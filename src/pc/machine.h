// The machine: everything a run of the program changes, with one owner. It is made from a
// small description (the displays to try, the text input and output, the seed) and holds the
// screen, the graphics library's settings, the console, the keyboard queue, the random
// generator, the world window with its pen, and the recorder of the world-level calls.
//
// The free functions of graphics.h, console.h, speaker.h, random.h, clock.h and the drawing
// layer reach the current machine through machine(). Making a machine current (pc::Current)
// is a fresh program start: a machine that is made is in its start state, and nothing needs to
// be reset by hand.
#pragma once
#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "pc/display.h"
#include "pc/frame.h"
#include "pc/keyboard.h"
#include "pc/pace.h"
#include "pc/screen.h"
#include "pc/stepper.h"
#include "pc/world.h"

namespace pc {

struct MachineDesc {
  // Graphics start-up tries these in order and keeps the first that starts.
  std::vector<Display*> displays;
  // Where keys come from and time is kept while no graphics display is open (the failed
  // start-up's "Press any key"); null: no key can be had then.
  Input* text_input = nullptr;
  // Where console text goes while graphics is not open; null: std::cout.
  std::ostream* text_output = nullptr;
  // The random generator's state at start, until randomize() or seed_random() sets it.
  std::uint32_t seed = 1;
  // The seed randomize() takes instead of the clock's, when set (the web page's ?seed=N).
  std::optional<std::uint32_t> fixed_seed = std::nullopt;
  // How fast the graphics operations draw, and how long a frame of the pace is.
  Speed speed = Speed::instant;
  std::uint64_t frame_ns = Pace::kDisplayFrameNs;
};

struct GraphicsState {
  bool open = false;
  int result = 0;        // graphresult(): 0 = grOk
  int color = 15;        // current drawing colour
  int fill_pattern = 1;  // 0 empty, 1 solid
  int fill_color = 15;
};

// What the console drew in one cell of its grid.
struct DrawnCell {
  std::uint8_t ch = ' ';
  bool drawn = false;  // the console has drawn this cell since graphics opened
};

struct ConsoleState {
  int col = 0, row = 0;  // text cursor, counted from 0; 80 x 30 cells of 8 x 16 pixels
  std::string line;      // the buffered input line, ending in '\n' once complete
  std::size_t pos = 0;   // next unread character of `line`
  bool failed = false;   // the stream's failed state after a read that found no number
  bool reading = false;  // waiting for typed input: the cursor shows
  std::array<DrawnCell, kTextCols * kTextRows> cells{};
};

class Machine {
 public:
  explicit Machine(MachineDesc desc = {});
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Screen screen;
  GraphicsState gfx;
  ConsoleState con;
  Keyboard kb;
  std::uint32_t rng;  // state of the random generator
  World world;
  Pace pace;      // the drawing pace: instant unless the description asks
  Stepper steps;  // the steps of the figure under way, and stepping through them

  const MachineDesc& desc() const { return desc_; }
  // The started display, while graphics is open; else null.
  Display* display() const { return display_; }
  // Graphics start-up: starts the first display of the description that opens; false when
  // none does. close_display() gives the started one back.
  bool open_display();
  void close_display();

  // A change to what the displays show that costs no drawing time: the palette, the typing
  // cursor, graphics start-up, the speed. The screen's generation grows, and the next wait
  // presents it. Drawing goes through drew() instead.
  void changed() { screen.touch(); }

  // Every drawing operation ends each of its steps here, once its pixels are on the screen:
  // a point, a line, a bar or another fill, a cleared or scrolled screen, one character of
  // text (the console's or outtextxy's). This is the one place a step reaches the screen. It
  // marks the screen changed, then charges the step's cost (`pixels` as Op says) to the pace
  // clock, so that a frame the pace presents is the screen with this step on it. When the
  // drawing has passed a frame, the frame is presented and the display sleeps until it is
  // due; keys typed meanwhile wait in the queue, and the speed key and the step keys take
  // effect. The step is counted (pc/stepper.h): paused in a figure, the drawing holds here at
  // the step shown. At instant only the mark and the count are made.
  void drew(Op op, std::uint64_t pixels = 0) {
    changed();
    if (steps.count()) [[unlikely]]
      stepped();
    if (pace.speed() != Speed::instant && display_) charge_paced(op, pixels);
  }

  // Runs a figure's routine as pc::draw_figure says (pc/step.h).
  void draw_figure(void (*routine)(), int number);

  // A tour is on (pc/tour.h): the published frame says so, and a key typed while a figure is
  // drawn (or the end of input) has the rest of the figure drawn at once.
  void set_tour(bool on);

  // Where keys come from and time is kept now: the graphics display, else the text input.
  Input* input() const { return display_ ? static_cast<Input*>(display_) : desc_.text_input; }
  // Presents the published frame if the screen changed since the last present. Every wait
  // goes through here first: the program waits for the user, and the drawing under way, if
  // any, has ended.
  void sync();
  // Presents, then waits on the input until timeout_ms (negative: no limit) have passed since
  // the call, the present's time included: a slow present does not make the wait longer. An
  // exit event in the keyboard queue ends the program here (throws pc::ProgramExit). The
  // speed and step keys that came are taken. Returns false when there is no input at all.
  bool wait(int timeout_ms);
  // Ends the program when the keyboard queue carries an exit event.
  void check_exit() const;

  // The drawing speed from the next operation on; the published frame names it.
  void set_speed(Speed s);

  // The frame as the displays see it now, published from the screen (or the step shown in
  // its place, pc/stepper.h, with its world window's pen and latest call), the console, the
  // stepping state, the figure under way and the tour.
  const Frame& publish();

 private:
  void charge_paced(Op op, std::uint64_t pixels);
  void take_speed_steps();
  // What the step count asked for: holds the figure when it must.
  void stepped();
  // Applies the step keys that came; true when there were any.
  bool apply_step_keys();
  // Applies them, then holds the figure under way when it must; true when there were any.
  bool take_step_keys();
  // In a tour, a key typed (or the end of input) while a figure is drawn: the rest of it is
  // drawn at once.
  void rush_on_key();
  // Paused in a figure: presents the step shown and waits for the controls until the step
  // shown is past the live one or the pause ends. Keys typed meanwhile stay queued; an exit
  // event ends the program; with no input left the pause ends.
  void hold();

  MachineDesc desc_;
  Display* display_ = nullptr;
  bool tour_ = false;
  std::uint64_t presented_ = ~std::uint64_t{0};  // generation last presented
  Frame frame_;
};

namespace detail {
extern Machine* current;
[[noreturn]] void no_machine();
}  // namespace detail

// The current machine. Calling the PC stand-in's functions with none current is a programming
// error: it terminates with a message. Inline: every graphics call asks for it.
inline Machine& machine() {
  if (!detail::current) [[unlikely]]
    detail::no_machine();
  return *detail::current;
}

// Makes a machine current for its lifetime, and the one before current again afterwards.
class Current {
 public:
  explicit Current(Machine& m);
  ~Current();
  Current(const Current&) = delete;
  Current& operator=(const Current&) = delete;

 private:
  Machine* previous_;
};

}  // namespace pc
