#!/usr/bin/env bash
# Stepping through a drawing in the window, end to end: the real gallery on a private X server
# (Xvfb) with --speed slow, its window at 2x. F5 while the Koch curve is drawn pauses it, and
# the title says at which step; the window then shows exactly what vortaniq-export --steps
# writes for that step, at the window's scale. F4 goes one step back, Shift+F2 to the start,
# each step's picture pixel for pixel; F5 resumes, the curve is finished as it is drawn at
# once and beeps once; a key brings the menu back with the title of before.
#   tests/e2e/window_step_test.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: window_step_test.sh BUILD_DIR}" && pwd)
prog=$build/vortaniq
export_prog=$build/vortaniq-export
check=$build/tests/e2e/screen_check
[[ -x $prog && -x $export_prog && -x $check ]] ||
  { echo "FAIL: $prog, $export_prog or $check is not built" >&2; exit 1; }

# The scratch folder $tmp, the processes in $pids killed on exit, start_x, xdt, what a
# sanitized build needs in its environment (gallery_env), and slow_gallery, titled,
# gallery_ended and gallery_failed.
# shellcheck source=SCRIPTDIR/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
set_gallery_env "$prog" "$build"

fail() { gallery_failed window_step_test "$*"; }
ok() { echo "ok: $*"; }

# shows_step K: the window shows the screen after K steps of the Koch curve, as the export
# draws it at the window's scale (2x).
shows_step() {
  "$export_prog" --scale 2 --steps "$1" koch "$tmp/step-$1.png" ||
    fail "vortaniq-export --steps $1 koch failed"
  "$check" match "$wid" "png:$tmp/step-$1.png" --scale 2 --dump "$tmp/last.ppm" >/dev/null ||
    fail "the window does not show step $1 as vortaniq-export --steps $1 draws it"
}

start_x 1400x1100 || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"

slow_gallery SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/beeps.raw" ||
  fail "no menu in a window titled 'vortaniq - slow'"
xdt windowmove "$wid" 0 0
xdt windowsize "$wid" 1300 1000
"$check" match "$wid" menu --scale 2 --dump "$tmp/last.ppm" >/dev/null || fail "no menu at 2x"
ok "--speed slow: the menu at 2x"

xdt type 17
xdt key Return
"$check" part "$wid" 17 --timeout 20000 >/dev/null || fail "no part of the Koch curve after 17 Enter"
xdt key F5
# "step 1,234 of 4,096 · paused": the count's thousands are separated by commas.
count='([0-9]{1,3}(,[0-9]{3})*)'
titled "^vortaniq - slow - step $count of $count · paused\$" ||
  fail "F5 while the curve is drawn: the title is '$title'"
step=${BASH_REMATCH[1]//,/} total=${BASH_REMATCH[3]//,/}
((step >= 1 && step < total)) || fail "paused at step $step of $total"
shows_step "$step"
ok "F5 while the curve is drawn pauses it at step $step of $total, shown as the export draws it"

xdt key F4
titled "^vortaniq - slow - step $((step - 1)) of $total · paused\$" ||
  fail "F4 from step $step: the title is '$title'"
shows_step $((step - 1))
ok "F4 goes one step back, to step $((step - 1)), pixel for pixel"

xdt key shift+F2
titled "^vortaniq - slow - step 0 of $total · paused\$" || fail "Shift+F2: the title is '$title'"
shows_step 0
ok "Shift+F2 goes to the start: step 0, the cleared screen"

# Resumed, the curve goes on from the step it was paused at, to its end: the picture drawn
# at once, its beep, and the count at the last step (a step key was used in this figure).
xdt key F5
"$check" match "$wid" 17 --timeout 30000 --dump "$tmp/last.ppm" >/dev/null ||
  fail "F5 to resume: the Koch curve is not finished, pixel for pixel"
titled "^vortaniq - slow - step $total of $total\$" || fail "finished: the title is '$title'"
ok "F5 resumes: the Koch curve is finished pixel for pixel, titled 'step $total of $total'"

xdt key Right
"$check" match "$wid" menu --dump "$tmp/last.ppm" >/dev/null || fail "a key: no menu"
titled '^vortaniq - slow$' || fail "back at the menu: the title is '$title'"
ok "a key brings the menu back, titled 'vortaniq - slow' as before"

xdt type 0
xdt key Return
"$check" match "$wid" 0 --dump "$tmp/last.ppm" >/dev/null || fail "0 Enter: no blank screen"
# The beeps, as SDL's disk audio driver writes them out: the curve's and the end's, each faded
# out before the key that ends the gallery closes the audio device.
beeps() { "$check" tone "$tmp/beeps.raw" 48000 1000 100 2 >"$tmp/tones.txt"; }
for _ in $(seq 200); do
  beeps && break
  sleep 0.1
done
beeps || fail "the beeps: $(cat "$tmp/tones.txt")"
ok "two beeps of 1000 Hz for 100 ms: the curve's, after it was stepped through, and the end's"
xdt key Right
gallery_ended || fail "the gallery did not end after 0 Enter and a key"
[[ $status == 0 ]] || fail "exit status $status after 0 Enter and a key"
[[ ! -s $tmp/gallery.out && ! -s $tmp/gallery.err ]] || fail "the gallery printed something"
beeps || fail "after the end, the beeps: $(cat "$tmp/tones.txt")"
ok "0 Enter and a key end the gallery with status 0, silently, and no beep more"
echo "window stepping end-to-end: all passed"
