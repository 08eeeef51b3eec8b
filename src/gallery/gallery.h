// The gallery shell: start-up, the menu, reading the menu number, dispatch by the figure
// table, the end beep and the wait for a key, shutdown.
#pragma once

// Writes the menu: the title at column 5 of row 5, an empty row, the nineteen entries from
// row 7, and the prompt "Fractal : " at the start of row 26.
void init_f();
// 1000 Hz for 100 ms.
void beep();

// How the gallery begins: at its menu, or with the tour, which shows every figure in menu
// order at `vintage`, each on a cleared screen with the beep after it as always, then held for
// kTourHoldMs, round and round until a key is typed; that key is taken (it does not type into
// the menu), the speed is what it was, and the menu is shown. Function keys do their usual work
// during the tour (pc/tour.h).
enum class Start { menu, tour };
inline constexpr int kTourHoldMs = 4000;

// The gallery's main: runs until entry 0 (or the end of input) and returns the exit status:
// 0 after entry 0, 1 after a failed graphics start-up, 3 after a floating-point fault, 70 after
// an internal error, or the status a display ends the program with. Graphics is closed on every way
// out.
int gallery_main(Start start = Start::menu);

// The exit status of a floating-point fault, and of any other error the gallery cannot go on
// after (a display that failed, memory exhausted).
inline constexpr int kFloatingPointFaultStatus = 3;
inline constexpr int kInternalErrorStatus = 70;
