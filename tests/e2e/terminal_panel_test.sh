#!/usr/bin/env bash
# End to end: the explanation panel in the terminal, in a tmux server of its own. On 160 x 48
# F1 shows it as a column beside the Koch curve, paused at --speed slow: its heading, the first
# words of src/figures/curves/koch.md, and the routine's source with the line of the latest
# drawing call in reverse video. Stepping moves that line: at step 2 the f_lineto, one step
# back (F4) the f_line of the start point. F1 hides the panel, and the curve has the whole
# width again. On 80 x 24, F1 shows the panel in the picture's place, and F1 gives the picture
# back. At the menu the panel lists the keys; F1 is never typed into the entry.
# Usage: terminal_panel_test.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: terminal_panel_test.sh BUILD_DIR}
prog=$(cd "$build" && pwd)/vortaniq
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
[[ -x $prog ]] || { echo "FAIL: no program at $prog"; exit 1; }
command -v tmux >/dev/null || { echo "FAIL: tmux is missing (scripts/deps.sh --test)"; exit 1; }

# shellcheck source=SCRIPTDIR/tmux.sh
source "$(dirname "${BASH_SOURCE[0]}")/tmux.sh"
start_tmux panel 160 48
ok() { echo "ok: $*"; }

# The explanation's first four words, as the file has them, and the routine's lines that
# make its drawing calls.
read -r w1 w2 w3 w4 _ < "$root/src/figures/curves/koch.md"
first_words="$w1 $w2 $w3 $w4"
[[ -n $w4 ]] || fail "koch.md has no first line"
call_line() { grep -m1 "^ *$1(" "$root/src/figures/curves/koch.cpp" | sed 's/^ *//'; }
lineto=$(call_line f_lineto)
start_line=$(call_line f_line)
[[ -n $lineto && -n $start_line ]] || fail "koch.cpp calls neither f_line nor f_lineto"

# The pane's rows from column `from` (0-based) on: "${line:from}" counts characters.
columns_from() {
  local line
  while IFS= read -r line; do printf '%s\n' "${line:$1}"; done < <(screen)
}
row() { screen | sed -n "${1}p"; }
# The last row, the status, trailing blanks left out.
status_row() { screen | tail -n 1 | sed 's/ *$//'; }
# Row n (from 1) of the panel's column, from column 120 on, trailing blanks left out.
panel_row() { columns_from 120 | sed -n "${1}p" | sed 's/ *$//'; }
# grep reads to the end: with -q it would stop at the match, and the rows still written would
# fail the pipe.
panel_shows() { columns_from 120 | grep -F -- "$1" >/dev/null; }
# The picture's lit cells (braille) in the first `cols` columns.
lit_in() {
  local line n=0
  while IFS= read -r line; do
    line=${line:0:$1}
    line=${line//[^⠁-⣿]/}
    n=$((n + ${#line}))
  done < <(screen)
  echo "$n"
}
# The text of the row in reverse video as tmux captures it (ESC [ 7 m, colours, the text),
# blanks around it left out; empty when there is none.
marked() {
  tm capture-pane -p -e -t g | grep -m1 $'\e\\[7m' | sed -e $'s/.*\e\\[7m//' \
    -e $'s/^\\(\e\\[[0-9;]*m\\)*//' -e $'s/\e.*//' -e 's/^ *//' -e 's/ *$//' || true
}
marked_is() { [[ $(marked) == "$1" ]]; }
# Conditions for wait_until, read anew at each try: more than `n` lit cells in the first `cols`
# columns; more lit cells in the first `a` columns than in the first `b`; the status at step 0.
lit_over() { (($(lit_in "$1") > $2)); }
lit_more() { (($(lit_in "$1") > $(lit_in "$2"))); }
at_step0() {
  [[ -n $(status_row | sed -n "s/^step 0 of \([0-9,]*\)\( $dot paused\)\{0,1\}\$/\1/p") ]]
}
dot=$'\u00b7'

tm send-keys -t g "clear; '$prog'; echo STATUS=\$?" Enter
wait_until "the menu" shows "Fractal :"

# At the menu: the keys, beside the menu.
tm send-keys -t g F1
wait_until "the keys" panel_shows "Keys"
panel_shows "F1" || fail "F1 is not among the keys"
shows "Fractal :" || fail "the menu went"
tm send-keys -t g F1
wait_until "the keys to go" shows_not "Keys"
ok "F1 at the menu lists the keys beside the menu, F1 hides them"

# The Koch curve, drawn and waiting for its key.
tm send-keys -t g 17 Enter
wait_until "the menu to go" shows_not "Fractal :"
wait_until "the curve" lit_over 160 150
tm send-keys -t g F1
wait_until "the heading" panel_shows "17 $dot Koch Curve"
[[ $(panel_row 1) == "17 $dot Koch Curve" ]] || fail "the heading is not the panel's first row"
[[ $(panel_row 3) == "$first_words"* ]] || fail "the panel's third row is not '$first_words ...'"
(($(lit_in 119) > 150)) || fail "the curve is not beside the panel: $(lit_in 119) cells"
(($(lit_in 160) == $(lit_in 119))) || fail "the picture reaches into the panel"
wait_until "the f_lineto marked" marked_is "$lineto"
ok "F1 shows '17 $dot Koch Curve' and '$first_words ...' beside the curve, '$lineto' marked"

# Stepping moves the marked line: step 0 marks none, step 2 the f_lineto, one step back the
# start point's f_line.
tm send-keys -t g S-F2
# A finished figure is not paused by a jump: the status may or may not say so.
wait_until "step 0" at_step0
total=$(status_row | sed -n "s/^step 0 of \([0-9,]*\).*/\1/p")
wait_until "no marked line" marked_is ""
panel_shows "step 0 of $total" || fail "the panel does not say step 0 of $total"
tm send-keys -t g F6 F6
wait_until "step 2" panel_shows "step 2 of $total"
wait_until "the f_lineto marked at step 2" marked_is "$lineto"
tm send-keys -t g F4
wait_until "step 1" panel_shows "step 1 of $total"
wait_until "the f_line marked" marked_is "$start_line"
ok "stepping moves the marked line: none at step 0, '$lineto' at 2, F4 '$start_line' at 1"

# F1 hides it: the curve has the whole width again.
tm send-keys -t g S-F8
wait_until "the end" panel_shows "step $total of $total"
tm send-keys -t g F1
wait_until "the panel to go" shows_not "Koch Curve"
wait_until "the curve wide again" lit_more 160 119
ok "F1 hides the panel, the curve takes the whole width"

# 80 x 24: the panel in the picture's place, and the picture back.
tm resize-window -t g -x 80 -y 24
wait_until "the smaller curve" lit_over 80 150
tm send-keys -t g F1
wait_until "the panel in the picture's place" shows "17 $dot Koch Curve"
[[ $(row 3) == "$first_words"* ]] || fail "the third row is not '$first_words ...'"
(($(lit_in 80) == 0)) || fail "the picture shows with the panel in its place"
tm send-keys -t g F1
wait_until "the picture back" lit_over 80 150
shows_not "Koch Curve" || fail "the panel stays"
ok "on 80 x 24 F1 shows the panel in the picture's place, F1 gives the picture back"

# The curve's key, the end: F1 was typed into nothing.
tm send-keys -t g Right
wait_until "the menu again" shows "Fractal :"
screen | grep -qx ' *Fractal :' || fail "F1 left something in the entry"
tm send-keys -t g 0 Enter
wait_until "the blank screen" shows_not "Fractal :"
tm send-keys -t g x
wait_until "STATUS=0" shows "STATUS=0"
echo "PASS: the explanation panel in the terminal"
