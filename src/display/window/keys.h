// What the window makes of the keyboard: a key press becomes a key for the gallery's queue,
// a step control (F2 to F8), one of the window's own actions (F1, F9 to F12, Alt+Enter) or
// nothing, and typed text becomes the keys of its Latin-1 characters. Decisions only: the
// window (window.cpp) carries them out. And the window's own keys as the explanation panel
// lists them at the menu.
//
// The step controls, a transport from left to right:
//   F2 10 % back   F3 1 % back   F4 one step back   F5 pause / resume
//   F6 one step forward   F7 1 % forward   F8 10 % forward
//   Shift+F2 to the start   Shift+F8 to the end
// Held down, the steps and strides repeat, as a held arrow key moves on; pause and the two
// jumps act once per press. Other modifiers change nothing, as for F9 to F12.
#pragma once
#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "explain/panel.h"
#include "pc/step.h"

namespace display::window {

// What a key press does. Keys that type a character are left to text input (`none`), except
// the few whose character text input never brings (Enter, Backspace, Tab).
enum class KeyAction {
  none,               // nothing: a modifier alone, a lock, or a key whose text comes separately
  toggle_panel,       // F1: show or hide the explanation panel
  queue,              // queue `ch` (a character, or pc::kNoChar for a key without one)
  step,               // the step control `step` (Keyboard::push_step), never queued
  step_speed,         // F9: instant, vintage, slow, instant ...
  toggle_fill,        // F10
  toggle_fullscreen,  // F11, Alt+Enter
  screenshot,         // F12
};

struct KeyDecision {
  KeyAction action = KeyAction::none;
  int ch = 0;                             // for `queue`
  pc::StepKey step = pc::StepKey::pause;  // for `step`
  bool operator==(const KeyDecision&) const = default;
};

// A key went down (`repeat`: held down and repeating). The window's own keys, pause and the
// jumps act once per press, not on repeat; queued keys, steps and strides repeat.
KeyDecision decide_key(SDL_Keycode sym, std::uint16_t mod, bool repeat);

// The digit row (the keys 1 to 0 above the letters) types its digits without a modifier on
// every layout: a French keyboard's "&" key types 1. The digit ('0' to '9') that such a press
// types in place of the layout's character (the window drops the text input of that press);
// 0 when the press is no such key, or a modifier is held (Shift, Ctrl, Alt, AltGr, the logo
// key) and the layout's text is what it types. (SDL names these keys by their digits on every
// layout: only the text input tells the layout's character.)
int digit_row_key(SDL_Scancode scancode, std::uint16_t mod);

// The keys the window handles itself, as the panel lists them after the gallery's and the
// stepping keys: {"F1", "show or hide this panel"}, F9, F10, F11 and Alt+Enter, F12.
std::vector<explain::Key> window_keys();

// The keys that a text input event queues: each code point of the UTF-8 text that the PC's
// Latin-1 font can show (32..126, 160..255) as that character; a decimal digit of another
// script (Arabic-Indic, full-width...) as that digit; any other code point beyond Latin-1 as
// a key without a character. Control characters and malformed bytes queue nothing.
std::vector<int> text_keys(std::string_view utf8);

}  // namespace display::window
