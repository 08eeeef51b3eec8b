#!/usr/bin/env bash
# Drawing speeds in the window, end to end: the real gallery on a private X server (Xvfb) with
# --speed slow. Shortly after "21" Enter the window shows part of the Mandelbrot set; F9 (slow
# to instant) finishes the set at once, pixel for pixel; a digit typed while a figure is drawn
# waits, and after the beep it starts the next entry. The title bar names the speed.
#   tests/e2e/pace_test.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: pace_test.sh BUILD_DIR}" && pwd)
prog=$build/vortaniq
check=$build/tests/e2e/screen_check
[[ -x $prog && -x $check ]] || { echo "FAIL: $prog or $check is not built" >&2; exit 1; }

# The scratch folder $tmp, the processes in $pids killed on exit, start_x, xdt, what a
# sanitized build needs in its environment (gallery_env), and slow_gallery, gallery_ended and
# gallery_failed.
# shellcheck source=SCRIPTDIR/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
set_gallery_env "$prog" "$build"

fail() { gallery_failed pace_test "$*"; }
ok() { echo "ok: $*"; }

start_x 1400x1100 || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"

slow_gallery SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/beeps.raw" ||
  fail "no menu in a window titled 'vortaniq - slow'"
ok "--speed slow: the menu, and the title says slow"

xdt type 21
xdt key Return
sleep 1
"$check" part "$wid" 21 --timeout 5000 || fail "no part of the Mandelbrot set after 21 Enter"
ok "shortly after 21 Enter the window shows part of the Mandelbrot set, nothing else"

# F9 (slow to instant) finishes the set at once. Nothing is typed yet, so the finished set
# stays until a key comes.
xdt key F9
"$check" match "$wid" 21 --timeout 3000 --dump "$tmp/last.ppm" >/dev/null ||
  fail "F9 to instant did not finish the Mandelbrot set at once"
[[ $(xdt getwindowname "$wid") == "vortaniq" ]] ||
  fail "after F9 the title is '$(xdt getwindowname "$wid")'"
ok "F9 to instant finishes the set at once, pixel for pixel, and the title says no more speed"

# Back to slow (instant, vintage, slow), and the Koch curve drawn slowly: a digit typed while
# it is drawn waits in the queue, and after the beep it starts the next entry. The finished
# curve shows only for its beep then, so what is checked is the menu that follows.
xdt key F9 F9
xdt type 1
"$check" match "$wid" menu --typed 1 --dump "$tmp/last.ppm" >/dev/null || fail "1: no menu"
xdt type 7
xdt key Return
"$check" part "$wid" 17 --timeout 5000 >/dev/null || fail "no part of the Koch curve after 17 Enter"
xdt type 1
"$check" part "$wid" 17 --timeout 2000 >/dev/null || fail "the digit disturbed the drawing"
xdt key F9
"$check" match "$wid" menu --typed 1 --dump "$tmp/last.ppm" >/dev/null ||
  fail "the digit typed while drawing did not start the next entry"
ok "a digit typed while a figure is drawn waits, and after the beep starts the next entry"
xdt type 7
xdt key Return
"$check" match "$wid" 17 --dump "$tmp/last.ppm" >/dev/null || fail "1, then 7 Enter: no Koch curve"
ok "then 7 Enter: the Koch curve, pixel for pixel"

# F9 again: vintage, named in the title.
xdt key F9
for _ in $(seq 50); do
  [[ $(xdt getwindowname "$wid") == "vortaniq - vintage" ]] && break
  sleep 0.1
done
[[ $(xdt getwindowname "$wid") == "vortaniq - vintage" ]] ||
  fail "after the second F9 the title is '$(xdt getwindowname "$wid")'"
ok "F9 steps on to vintage, and the title says so"

"$check" close "$wid" || fail "could not send WM_DELETE_WINDOW"
gallery_ended || fail "the gallery did not end after the close"
[[ $status == 0 ]] || fail "exit status $status after closing the window"
[[ ! -s $tmp/gallery.out && ! -s $tmp/gallery.err ]] || fail "the gallery printed something"
ok "closing the window ends the gallery with status 0"

# Closing the window in the middle of a slow drawing ends the gallery at once.
slow_gallery || fail "no menu again"
xdt type 26
xdt key Return
"$check" part "$wid" 26 --timeout 5000 >/dev/null || fail "no part of Mira's orbits after 26 Enter"
"$check" close "$wid" || fail "could not send WM_DELETE_WINDOW while drawing"
gallery_ended || fail "the gallery did not end after the close while drawing"
[[ $status == 0 ]] || fail "exit status $status after closing the window while drawing"
ok "closing the window while a figure is drawn slowly ends the gallery, status 0"
echo "pace end-to-end: all passed"
