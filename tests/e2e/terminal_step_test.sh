#!/usr/bin/env bash
# End to end: stepping through a figure in the terminal, in a tmux server of its own, with the
# keys as tmux sends them (F1..F4 as SS3, F5 on as CSI n ~) and the Linux console's F5
# (ESC [ [ E). At --speed slow the Koch curve is paused while it is drawn: the last row (free
# on 100 x 40, where the picture takes 38 rows) says "step N of M · paused" and holds still;
# F4 is one step back, Shift+F2 the cleared screen of step 0, Shift+F6 one step forward; F5 resumes,
# the curve is finished and a key brings the menu back with nothing in the last row. F9 names
# the speed, F5 at the menu starts the next figure paused at step 0, and Shift+F8 draws it to its
# end. On 80 x 24 the picture takes every row: the status goes in the pane's title, which is
# given back when the gallery ends with status 0.
# Usage: terminal_step_test.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: terminal_step_test.sh BUILD_DIR}
prog=$(cd "$build" && pwd)/vortaniq
[[ -x $prog ]] || { echo "FAIL: no program at $prog"; exit 1; }
command -v tmux >/dev/null || { echo "FAIL: tmux is missing (scripts/deps.sh --test)"; exit 1; }

# shellcheck source=SCRIPTDIR/tmux.sh
source "$(dirname "${BASH_SOURCE[0]}")/tmux.sh"
start_tmux step 100 40
ok() { echo "ok: $*"; }

dot=$'\u00b7'
pane() { tm display -p -t g "$1"; }
# The last row of the pane, its trailing blanks left out.
status_row() { screen | sed -n "$(pane '#{pane_height}')p" | sed 's/ *$//'; }
status_is() { [[ $(status_row) == "$1" ]]; }
status_matches() { [[ $(status_row) =~ $1 ]]; }
# The picture's lit cells: every row but the last.
lit_cells() { screen | sed '$d' | tr -d ' \n' | wc -m; }
blank() { (($(lit_cells) == 0)); }
# "step 1,234 of 4,096 ..." -> "1234 4096"
counts() { status_row | sed -n 's/^step \([0-9,]*\) of \([0-9,]*\).*/\1 \2/p' | tr -d ,; }
# 1234 -> 1,234, as the status writes counts
group() { sed ':a;s/\B[0-9]\{3\}\>/,&/;ta' <<<"$1"; }
title_is() { [[ $(pane '#{pane_title}') == "$1" ]]; }

tm select-pane -t g -T before
tm send-keys -t g "clear; '$prog' --speed slow; echo STATUS=\$?" Enter
wait_until "the menu" shows "Fractal :"
status_is "" || fail "a status before any control: '$(status_row)'"

# Paused while the curve is drawn (it takes some 3 s at slow).
tm send-keys -t g 17 Enter
wait_until "the menu to go" shows_not "Fractal :"
sleep 0.5
tm send-keys -t g F5
wait_until "the pause" status_matches "^step [0-9,]+ of [0-9,]+ $dot paused\$"
read -r step n < <(counts)
((step > 0 && step < n)) || fail "paused at step $step of $n"
total=$(group "$n")
held=$(status_row)
lit=$(lit_cells)
sleep 0.5
[[ $(status_row) == "$held" && $(lit_cells) == "$lit" ]] || fail "the drawing went on while paused"
ok "F5 pauses the Koch curve at step $step of $total, and it holds"

tm send-keys -t g F4
wait_until "one step back" status_is "step $(group $((step - 1))) of $total $dot paused"
ok "F4: one step back"
tm send-keys -t g S-F2
wait_until "the start" status_is "step 0 of $total $dot paused"
wait_until "the cleared screen" blank
tm send-keys -t g S-F6
wait_until "one step forward" status_is "step 1 of $total $dot paused"
ok "Shift+F2 shows the cleared screen of step 0, Shift+F6 one step forward"

# Resumed by the Linux console's F5: the curve is finished where it was paused, and a key
# brings the menu back without a status.
tm send-keys -t g -H 1b 5b 5b 45
wait_until "the resumption" status_matches "^step [0-9,]+ of [0-9,]+\$"
wait_until "the finished curve" status_is "step $total of $total"
(($(lit_cells) > 150)) || fail "the finished curve has $(lit_cells) cells"
shows_not "Fractal :" || fail "the menu came back without a key"
tm send-keys -t g Right
wait_until "the menu again" shows "Fractal :"
status_is "" || fail "a status at the menu: '$(status_row)'"
ok "the Linux console's F5 resumes, the curve is finished, a key brings the menu back"

# F9: slow to instant, named; F5 at the menu: the next figure starts paused at step 0, and
# Shift+F8 draws it to its end. No key goes into the entry.
tm send-keys -t g F9
wait_until "the speed named" status_is "instant"
tm send-keys -t g F5
wait_until "the pause at the menu" status_is "paused $dot instant"
tm send-keys -t g 17 Enter
wait_until "the paused start" status_is "step 0 of $total $dot paused $dot instant"
[[ $(lit_cells) == 0 ]] || fail "the paused figure did not start at its cleared screen"
tm send-keys -t g S-F8
wait_until "the end" status_is "step $total of $total $dot paused $dot instant"
(($(lit_cells) > 150)) || fail "Shift+F8 did not draw the curve to its end"
tm send-keys -t g Right
wait_until "the menu again" shows "Fractal :"
screen | grep -qx ' *Fractal :' || fail "a function key left something in the entry"
ok "F9 names the speed, F5 at the menu starts the curve paused at step 0, Shift+F8 draws it to its end"

# 80 x 24: no free row, the status goes in the pane's title; the end gives it back.
tm resize-window -t g -x 80 -y 24
wait_until "the title" title_is "vortaniq - paused $dot instant"
shows_not "instant" || fail "the status is still in a row on 80 x 24"
tm send-keys -t g F5
wait_until "the title without the pause" title_is "vortaniq - instant"
tm send-keys -t g 0 Enter
wait_until "the blank screen" shows_not "Fractal :"
tm send-keys -t g x
wait_until "STATUS=0" shows "STATUS=0"
[[ $(pane '#{alternate_on}') == 0 ]] || fail "still on the alternate screen"
wait_until "the title given back" title_is "before"
ok "on 80 x 24 the status is the title, given back at the end; status 0"
echo "PASS: stepping in the terminal"
