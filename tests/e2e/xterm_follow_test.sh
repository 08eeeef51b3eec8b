#!/usr/bin/env bash
# End to end: the gallery in xterm on a private X server, following what becomes of its
# terminal. Started as a VT340 at 80 x 24, too small for the picture at 1x (and xterm's answer
# for the largest graphic is the window's size then): symbols; grown to 200 x 60 the gallery
# asks again, and the next figure is a sixel image, exact. In tmux inside it, passthrough
# allowed, the figure goes through tmux, exact, and again after tmux showed another window (it
# tells the gallery by a focus event). The window closed while a figure is
# drawing slowly, under a shell that ignores SIGHUP (so that only the dead line tells): the
# gallery ends at once, by SIGHUP (status 129), instead of drawing on into nothing.
# Usage: xterm_follow_test.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: xterm_follow_test.sh BUILD_DIR}
build=$(cd "$build" && pwd)
prog=$build/vortaniq
check=$build/tests/e2e/screen_check
[[ -x $prog ]] || { echo "FAIL: no program at $prog"; exit 1; }
[[ -x $check ]] || { echo "FAIL: no $check (it needs Xlib)"; exit 1; }
for tool in Xvfb xdotool xterm stty; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/deps.sh --test)"; exit 1; }
done
# shellcheck source=SCRIPTDIR/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

fail() {
  echo "FAIL: $*"
  exit 1
}
ok() { echo "ok: $*"; }
# wait_until WHAT COMMAND...: waits up to 10 s until the command succeeds.
wait_until() {
  local what=$1
  shift
  for _ in $(seq 100); do
    "$@" && return 0
    sleep 0.1
  done
  fail "timed out waiting for $what; title $(title)"
}

start_x 1600x1200 || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
bg=123456

term=0 wid=0 gallery=0
# open_xterm ID COLS ROWS SHELL_PRELUDE OPTIONS [RESOURCE...]: the gallery with OPTIONS in an
# xterm of that terminal id and size, run by a shell that first runs SHELL_PRELUDE and at the
# end writes the gallery's exit status to $tmp/status; the gallery's process id in `gallery`,
# once it has put its terminal in raw mode.
open_xterm() {
  local id=$1 cols=$2 rows=$3 prelude=$4 options=$5
  shift 5
  local xrm=()
  for r in "$@"; do xrm+=(-xrm "$r"); done
  rm -f "$tmp/status"
  xterm -ti "$id" -T vortaniq-xterm -bg "#$bg" -fg white -fn fixed -geometry "${cols}x$rows" \
    "${xrm[@]}" \
    -e sh -c "$prelude; env -u DISPLAY LANG=C.UTF-8 LC_ALL=C.UTF-8 COLORTERM= TERM=xterm \
      '$prog' $options; echo \$? >'$tmp/status'" 2>"$tmp/xterm.err" &
  term=$!
  pids+=("$term")
  wid=$(xdt search --sync --onlyvisible --name '^vortaniq-xterm$' 2>/dev/null | head -n 1) || true
  [[ -n $wid ]] || fail "no xterm window; xterm said: $(cat "$tmp/xterm.err")"
  focus "$wid" || fail "could not focus the window"
  wait_until "the gallery under xterm" find_gallery
  wait_until "the terminal in raw mode" raw_mode
}
find_gallery() {
  local sh
  sh=$(pgrep -P "$term" | head -n 1) && [[ -n $sh ]] || return 1
  gallery=$(pgrep -P "$sh" -x vortaniq | head -n 1) && [[ -n $gallery ]]
}
raw_mode() {
  local tty
  tty=$(readlink "/proc/$gallery/fd/0") || return 1
  stty -F "$tty" -a 2>/dev/null | grep -q -- '-icanon'
}
sized() {
  local tty
  tty=$(readlink "/proc/$gallery/fd/0") || return 1
  [[ $(stty -F "$tty" size 2>/dev/null) == "$2 $1" ]]
}
title() { xdt getwindowname "$wid"; }
title_matches() { [[ $(title) =~ $1 ]]; }

# Grown from 80 x 24 to 200 x 60 (1200 x 780 pixels in cells of 6 x 13), with room for a
# larger graphic than xterm's default: the next figure is sixel at 1x.
open_xterm vt340 80 24 : "" 'XTerm*maxGraphicSize: 1400x1100'
xdt windowsize --usehints "$wid" 200 60
wait_until "the terminal at 200 x 60" sized 200 60
xdt type 26
xdt key Return
"$check" match "$wid" 26 --find "$bg" --scale 1 --dump "$tmp/last.ppm" >/dev/null || {
  cp "$tmp/last.ppm" "$build/xterm_follow_failed.ppm" 2>/dev/null || true
  fail "after the resize 26 is not the orbits of Mira's system at 1x (last grab: $build/xterm_follow_failed.ppm)"
}
ok "started at 80 x 24, grown to 200 x 60: the next figure is sixel, exact"
xdt key Right
xdt type 0
xdt key Return
sleep 0.3
xdt key x
wait_until "the end" test -s "$tmp/status"
[[ $(cat "$tmp/status") == 0 ]] || fail "the gallery ended with status $(cat "$tmp/status")"
wait "$term" 2>/dev/null || true

# tmux in xterm as a VT340, its passthrough allowed: the gallery asks xterm through tmux, and
# the figure is sixel, exact; shown again when tmux draws the pane anew after another window.
sock=vortaniq-e2e-follow-$$
tmx() { tmux -L "$sock" "$@"; }
trap 'tmx kill-server 2>/dev/null || true; cleanup' EXIT
rm -f "$tmp/status"
xterm -ti vt340 -T vortaniq-xterm -bg "#$bg" -fg white -fn fixed -geometry 120x42 \
  -e env -u DISPLAY LANG=C.UTF-8 LC_ALL=C.UTF-8 tmux -L "$sock" -f /dev/null new-session \
  "tmux set -g allow-passthrough on; tmux set -g focus-events on; '$prog'; echo \$? >'$tmp/status'" \
  2>"$tmp/xterm.err" &
term=$!
pids+=("$term")
wid=$(xdt search --sync --onlyvisible --name '^vortaniq-xterm$' 2>/dev/null | head -n 1) || true
[[ -n $wid ]] || fail "no xterm window; xterm said: $(cat "$tmp/xterm.err")"
focus "$wid" || fail "could not focus the window"
wait_until "the gallery in tmux" tmx has-session
pane_raw() { stty -F "$(tmx display-message -p '#{pane_tty}')" -a 2>/dev/null | grep -q -- '-icanon'; }
wait_until "the gallery's raw mode in tmux" pane_raw
# 26 Enter; the keys go in through tmux.
tmx send-keys 26 Enter
# The picture is looked for above tmux's status line (the last of the 42 rows of 13 pixels).
above_status=0,0,724,534
"$check" match "$wid" 26 --find "$bg" --scale 1 --box "$above_status" --dump "$tmp/last.ppm" >/dev/null || {
  cp "$tmp/last.ppm" "$build/xterm_follow_failed.ppm" 2>/dev/null || true
  fail "in tmux 26 is not the orbits of Mira's system at 1x (last grab: $build/xterm_follow_failed.ppm)"
}
ok "in tmux with passthrough: 26 as sixel, exact"
tmx new-window
tmx select-window -t :0
"$check" match "$wid" 26 --find "$bg" --scale 1 --box "$above_status" >/dev/null ||
  fail "after another tmux window, 26 is not shown again"
ok "after another tmux window: shown again"
tmx send-keys -t :0 Right 0 Enter
sleep 0.3
tmx send-keys -t :0 x
wait_until "the end" test -s "$tmp/status"
[[ $(cat "$tmp/status") == 0 ]] || fail "the gallery in tmux ended with status $(cat "$tmp/status")"
tmx kill-server 2>/dev/null || true
wait "$term" 2>/dev/null || true

# The window closed mid-drawing, SIGHUP ignored: the dead line ends the gallery.
open_xterm vt100 80 24 "trap '' HUP" "--speed slow"
xdt type 26
xdt key Return
# In symbols on 80 x 24 the status goes in the title: paused, then drawing on.
xdt key F5
wait_until "the pause" title_matches '^vortaniq - step [0-9,]+ of [0-9,]+ . paused$'
xdt key F5
wait_until "the figure drawing on" title_matches '^vortaniq - step [0-9,]+ of [0-9,]+$'
kill "$term"
for _ in $(seq 50); do
  [[ -s $tmp/status ]] && break
  sleep 0.1
done
if kill -0 "$gallery" 2>/dev/null; then
  kill "$gallery"
  fail "the gallery did not end within 5 s of its terminal's end"
fi
[[ $(cat "$tmp/status" 2>/dev/null) == 129 ]] ||
  fail "the gallery ended with status '$(cat "$tmp/status" 2>/dev/null)', not 129 (SIGHUP)"
ok "the window closed mid-drawing with SIGHUP ignored: the gallery ended by SIGHUP"

echo "PASS: xterm's end followed"
