#!/usr/bin/env bash
# End to end: the gallery in a real terminal emulator that draws sixels, Debian's xterm as a
# VT340, on a private X server. The terminal's background is a colour the screen does not use,
# so that the picture can be found in a screenshot: "26" Enter gives the orbits of Mira's
# system exactly as the headless display (and the export) draws them, at 1x in a window of
# room for 1x and for 2x but xterm's default largest graphic (1000 x 1000), and at 2x once that
# limit is raised. Everything the gallery writes is logged (script): a typed digit costs under
# 2 KB and redraws only the prompt's row of cells. The step keys as xterm sends them (F4 and F3
# as SS3 S and R, F5 and F6 as CSI 15~ and 17~) step through the Koch curve drawn slowly, in
# symbols on 80 x 24, where the status goes in the window's title, given back afterwards.
# Usage: xterm_test.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: xterm_test.sh BUILD_DIR}
build=$(cd "$build" && pwd)
prog=$build/vortaniq
check=$build/tests/e2e/screen_check
[[ -x $prog ]] || { echo "FAIL: no program at $prog"; exit 1; }
[[ -x $check ]] || { echo "FAIL: no $check (it needs Xlib)"; exit 1; }
for tool in Xvfb xdotool xterm script; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/deps.sh --test)"; exit 1; }
done
# shellcheck source=SCRIPTDIR/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
# shellcheck source=SCRIPTDIR/emulator.sh
source "$(dirname "${BASH_SOURCE[0]}")/emulator.sh"

fail() {
  echo "FAIL: $*"
  [[ -f $tmp/log ]] && echo "--- $(wc -c <"$tmp/log") bytes written"
  exit 1
}
ok() { echo "ok: $*"; }

start_x 1600x1200 || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
bg=123456

term=0 wid=0
# open_xterm ID COLS ROWS OPTIONS [RESOURCE...]: the gallery with OPTIONS in an xterm of that
# terminal id and size, its output logged.
open_xterm() {
  local id=$1 cols=$2 rows=$3 options=$4
  shift 4
  local xrm=()
  for r in "$@"; do xrm+=(-xrm "$r"); done
  rm -f "$tmp/log" "$tmp/status"
  xterm -ti "$id" -T vortaniq-xterm -bg "#$bg" -fg white -fn fixed -geometry "${cols}x$rows" \
    "${xrm[@]}" \
    -e env -u DISPLAY LANG=C.UTF-8 LC_ALL=C.UTF-8 COLORTERM= TERM=xterm \
    script -q -f -e -c "'$prog' $options; echo \$? >'$tmp/status'" "$tmp/log" 2>"$tmp/xterm.err" &
  term=$!
  pids+=("$term")
  wid=
  for _ in $(seq 100); do
    wid=$(xdt search --onlyvisible --name '^vortaniq-xterm$' 2>/dev/null | head -n 1) && [[ -n $wid ]] && break
    kill -0 "$term" 2>/dev/null || break
    sleep 0.1
  done
  [[ -n $wid ]] || fail "no xterm window; xterm said: $(cat "$tmp/xterm.err")"
  focus "$wid" || fail "could not focus the window"
}
# launch COLS ROWS [RESOURCE...]: the gallery in an xterm as a VT340 of that size.
launch() {
  local cols=$1 rows=$2
  shift 2
  open_xterm vt340 "$cols" "$rows" "" "$@"
  # The menu is drawn as one image at the start; wait until it is all written.
  "$check" match "$wid" menu --find "$bg" --dump "$tmp/last.ppm" >/dev/null ||
    fail "the menu is not shown as a picture ($cols x $rows)"
}

# Room for 2x (1280 x 960 in 220 x 76 cells of 6 x 13), but xterm draws no graphic above
# 1000 x 1000: the gallery asks and keeps to 1x.
launch 220 76
settle
before=$(size)
xdt type 2
settle
digit=$(($(size) - before))
# What the digit wrote: each image goes to the prompt's row (26 of the console, from the
# picture's top row).
tail -c "$digit" "$tmp/log" >"$tmp/digit"
rows=$(grep -ao $'\e\\[[0-9]*;[0-9]*H\eP' "$tmp/digit" | sed 's/^.\[\([0-9]*\);.*/\1/' | sort -u)
[[ -n $rows ]] || fail "the digit drew no sixel image"
((digit < 2048)) || fail "a typed digit wrote $digit bytes"
"$check" match "$wid" menu --typed 2 --find "$bg" --scale 1 >/dev/null ||
  fail "the menu with 2 typed is not shown"
ok "a typed digit: $digit bytes, images on terminal row(s) $(tr '\n' ' ' <<<"$rows")"
[[ $(wc -l <<<"$rows") == 1 ]] || fail "the digit redrew more than one row: $rows"
xdt type 6
xdt key Return
"$check" match "$wid" 26 --find "$bg" --scale 1 --dump "$tmp/last.ppm" >/dev/null ||
  fail "26 is not the orbits of Mira's system at 1x"
ok "26 Enter: the picture at 1x, within xterm's largest graphic"
finish

# The largest graphic raised: 2x.
launch 220 76 'XTerm*maxGraphicSize: 1400x1100'
xdt type 26
xdt key Return
"$check" match "$wid" 26 --find "$bg" --scale 2 --dump "$tmp/last.ppm" >/dev/null ||
  fail "26 is not the orbits of Mira's system at 2x"
ok "26 Enter: the picture at 2x"
xdt key Right
"$check" match "$wid" menu --find "$bg" --scale 2 >/dev/null ||
  fail "no menu at 2x after the arrow key"
settle
before=$(size)
xdt type 3
settle
digit=$(($(size) - before))
((digit < 2048)) || fail "a typed digit at 2x wrote $digit bytes"
"$check" match "$wid" menu --typed 3 --find "$bg" --scale 2 >/dev/null ||
  fail "the menu with 3 typed is not shown at 2x"
ok "a typed digit at 2x: $digit bytes"
xdt key BackSpace
finish

# The step keys as xterm sends them. A VT100 draws no sixels: symbols, which take every row of
# 80 x 24, so the status goes in the title.
title() { xdt getwindowname "$wid"; }
title_matches() { [[ $(title) =~ $1 ]]; }
title_is() { [[ $(title) == "$1" ]]; }
# wait_until WHAT COMMAND...: waits up to 10 s until the command succeeds.
wait_until() {
  local what=$1
  shift
  for _ in $(seq 100); do
    "$@" && return 0
    sleep 0.1
  done
  fail "timed out waiting for $what; the title is '$(title)'"
}
open_xterm vt100 80 24 "--speed slow"
# At slow the menu is typed out too; the cursor shows once the prompt waits.
prompt_waits() { [[ -f $tmp/log ]] && grep -aq $'\e\\[?25h' "$tmp/log"; }
wait_until "the prompt" prompt_waits
settle
xdt type 17
xdt key Return
sleep 0.5
xdt key F5
paused='^vortaniq - step ([0-9]+) of ([0-9]+) . paused$'
wait_until "the pause (CSI 15~)" title_matches "$paused"
[[ $(title) =~ $paused ]]
step=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
# On a busy machine F5 may come before the curve has drawn two lines (or even before it began,
# when the pause holds it at step 0): F6 draws on one step at a time until there is room for
# the steps back below.
while ((step < 2)); do
  xdt key F6
  step=$((step + 1))
  wait_until "one step on to $step" title_matches "^vortaniq - step $step of $total . paused\$"
done
((step < total)) || fail "paused at step $step of $total"
xdt key F4
wait_until "one step back (SS3 S)" title_matches "^vortaniq - step $((step - 1)) of $total . paused\$"
xdt key F6
wait_until "one step forward (CSI 17~)" title_matches "^vortaniq - step $step of $total . paused\$"
xdt key F3
back=$((step - (total / 100 > 1 ? total / 100 : 1)))
wait_until "1 % back (SS3 R)" title_matches "^vortaniq - step $back of $total . paused\$"
ok "F5, F4, F6 and F3 as xterm sends them: paused at step $step of $total, back, forward, 1 % back"
xdt key F5
wait_until "the finished curve" title_is "vortaniq - step $total of $total"
xdt key Right
wait_until "the title given back" title_is "vortaniq-xterm"
ok "F5 resumes, the curve is finished, and at the menu xterm has its own title back"
finish

echo "PASS: xterm as a VT340 and a VT100"
