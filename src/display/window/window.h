// The window display: the 640 x 480 screen in a desktop window through SDL2 (X11 or Wayland),
// keys from the window's text input, the speaker through SDL audio.
//
// start() fails, leaving SDL shut down, when there is no desktop: no DISPLAY, WAYLAND_DISPLAY
// or SDL_VIDEODRIVER, or SDL ends up on a video driver that shows nothing on a desktop
// (offscreen, dummy, the console's KMS/DRM). Keys that never reach the keyboard queue: F1 the
// explanation panel beside the picture (panel_view.h; the window widens for it), F2 to F8 the
// step controls (keys.h), F9 the speed, F10 whole multiples / fill the window, F11 and
// Alt+Enter fullscreen, F12 a PNG screenshot in the pictures folder (pictures.h). The title
// names the speed and where the stepping stands (title.h). Closing the window ends the
// program with status 0: wait() pushes an exit event into the keyboard queue.
//
// For tests, the environment variable VORTANIQ_TEST_PANEL names a file that holds the shown
// panel's text as panel_text (panel_layout.h) writes it: replaced whole whenever the text
// changes (after the present that shows it), removed when the panel is hidden and when the
// window closes. Nothing else changes with it.
#pragma once
#include <memory>

#include "pc/display.h"

namespace display {

std::unique_ptr<pc::Display> make_window();

}  // namespace display
