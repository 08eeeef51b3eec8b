#!/usr/bin/env bash
# End to end: the gallery in kitty, Debian's own, on a private X server (drawn by Mesa's
# software OpenGL). kitty gets PNG images: the menu as one picture, then every change as an
# edit of that picture in place. The terminal's background is a colour the screen does not
# use, so that the picture can be found in a screenshot. A typed digit costs under 4 KB and
# the edit for a whole figure under 64 KB; "26" Enter gives the orbits of Mira's system
# exactly as the headless display draws them, at 2x in a window of room for it; an arrow key
# brings the menu back, F5 (pause) writes "paused" below the picture without sending it again,
# and entry 0 ends the gallery with status 0, leaving no complaint in kitty's log. Everything it
# writes is logged (script).
# Usage: kitty_test.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: kitty_test.sh BUILD_DIR}
build=$(cd "$build" && pwd)
prog=$build/vortaniq
check=$build/tests/e2e/screen_check
[[ -x $prog ]] || { echo "FAIL: no program at $prog"; exit 1; }
[[ -x $check ]] || { echo "FAIL: no $check (it needs Xlib)"; exit 1; }
for tool in Xvfb xdotool kitty script; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/deps.sh --test)"; exit 1; }
done
# shellcheck source=SCRIPTDIR/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
# shellcheck source=SCRIPTDIR/emulator.sh
source "$(dirname "${BASH_SOURCE[0]}")/emulator.sh"

fail() {
  echo "FAIL: $*"
  [[ -f $tmp/log ]] && echo "--- $(wc -c <"$tmp/log") bytes written"
  [[ -s $tmp/status ]] && echo "--- the gallery ended with status $(cat "$tmp/status")"
  # What the gallery wrote last, its images left out (a sanitizer's report would be here).
  [[ -f $tmp/log ]] && { echo "--- its last text:"; tail -c 4000 "$tmp/log" |
    sed 's/\x1b_G[^\x1b]*\x1b\\//g' | tr -c '[:print:]\n' '.' | tail -n 20; }
  [[ -s $tmp/kitty.err ]] && { echo "--- kitty said:"; cat "$tmp/kitty.err"; }
  exit 1
}
ok() { echo "ok: $*"; }

start_x 1600x1200 || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
bg=123456

# Room for 2x: 1400 x 1050 pixels. No configuration of the user's; the gallery alone in it,
# with no X display of its own (else it would open its window).
LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE -o initial_window_width=1400 \
  -o initial_window_height=1050 -o remember_window_size=no -o background="#$bg" \
  -o enable_audio_bell=no -T vortaniq-kitty \
  env -u DISPLAY LANG=C.UTF-8 LC_ALL=C.UTF-8 \
  script -q -f -e -c "'$prog'; echo \$? >'$tmp/status'" "$tmp/log" >"$tmp/kitty.err" 2>&1 &
term=$!
pids+=("$term")
wid=
for _ in $(seq 150); do
  wid=$(xdt search --onlyvisible --name '^vortaniq-kitty$' 2>/dev/null | head -n 1) && [[ -n $wid ]] && break
  kill -0 "$term" 2>/dev/null || break
  sleep 0.1
done
[[ -n $wid ]] || fail "no kitty window"
focus "$wid" || fail "could not focus the window"

"$check" match "$wid" menu --find "$bg" --scale 2 >/dev/null || fail "the menu is not shown at 2x"
grep -aq $'\e_Ga=T,f=100' "$tmp/log" || fail "the menu was not sent as a kitty PNG image"
settle
before=$(size)
xdt type 2
settle
digit=$(($(size) - before))
((digit < 4096)) || fail "a typed digit wrote $digit bytes"
"$check" match "$wid" menu --typed 2 --find "$bg" --scale 2 >/dev/null ||
  fail "the menu with 2 typed is not shown"
ok "a typed digit: $digit bytes"

before=$(size)
xdt type 6
xdt key Return
"$check" match "$wid" 26 --find "$bg" --scale 2 --dump "$tmp/last.ppm" >/dev/null ||
  fail "26 is not the orbits of Mira's system at 2x"
settle
figure=$(($(size) - before))
((figure < 65536)) || fail "the figure wrote $figure bytes"
ok "26 Enter: the picture at 2x, $figure bytes"

xdt key Right
"$check" match "$wid" menu --find "$bg" --scale 2 >/dev/null ||
  fail "no menu after the arrow key"

# F5 (CSI 15~ in kitty's legacy encoding) pauses: the row below the picture says so, and the
# picture is not sent again for it. F5 again: the row is blank, and the picture as it was.
settle
before=$(size)
xdt key F5
for _ in $(seq 50); do
  tail -c +$((before + 1)) "$tmp/log" | grep -aq paused && break
  sleep 0.1
done
settle
status=$(($(size) - before))
tail -c "$status" "$tmp/log" | grep -aq $'\e\[[0-9]*;[0-9]*H\e\[39;49mpaused' ||
  fail "F5 did not write 'paused' below the picture"
! tail -c "$status" "$tmp/log" | grep -aq $'\e_G' || fail "the status sent the picture again"
before=$(size)
xdt key F5
settle
! tail -c +$((before + 1)) "$tmp/log" | grep -aq $'\e_G' || fail "the resumption sent the picture again"
"$check" match "$wid" menu --find "$bg" --scale 2 >/dev/null || fail "no menu after F5 twice"
ok "F5: 'paused' below the picture in $status bytes; F5 again: the row blank, the picture as it was"
finish
# kitty complains in its log of an end of synchronized output outside one.
! grep -q "Pending mode stop" "$tmp/kitty.err" || fail "kitty logged a stray end of synchronized output"
ok "kitty logged no complaint"
ok "0 Enter: the gallery ended with status 0"
echo "PASS: kitty"
