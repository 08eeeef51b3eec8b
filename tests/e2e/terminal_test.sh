#!/usr/bin/env bash
# End to end: the real gallery in a terminal, in a tmux server of its own and with no desktop.
# The menu reads as text, 17 draws the Koch curve (its shape checked from the cells), a key
# brings the menu back; entry 0, Ctrl+D, Ctrl+C and SIGTERM, SIGHUP and SIGQUIT end it with
# their status and the terminal given back (primary screen, cursor, echo and line editing); the
# signals end it by that signal, and Ctrl+C stops a shell loop around it too, even when it comes
# inside an unfinished escape sequence; Ctrl+Z suspends a wrapper around it as well, and `fg`
# draws it again; a resize refits it.
# Usage: terminal_test.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: terminal_test.sh BUILD_DIR}
prog=$(cd "$build" && pwd)/vortaniq
[[ -x $prog ]] || { echo "FAIL: no program at $prog"; exit 1; }
command -v tmux >/dev/null || { echo "FAIL: tmux is missing (scripts/deps.sh --test)"; exit 1; }

# shellcheck source=SCRIPTDIR/tmux.sh
source "$(dirname "${BASH_SOURCE[0]}")/tmux.sh"
# No core dumps from SIGQUIT.
start_tmux terminal 100 40 "ulimit -c 0"

# The pane with every character but the blank turned into '#'.
cells() { screen | sed 's/[^ ]/#/g'; }
lit_cells() { cells | tr -cd '#' | wc -c; }
pane() { tm display -p -t g "$1"; }
prompt_row() { screen | grep -n '^ *Fractal :' | head -1 | cut -d: -f1; }
curve_drawn() { (($(lit_cells) > 150)); }
prompt_at_36() { [[ $(prompt_row) == 36 ]]; }
modes_shown() { screen | grep -q '^MODES: '; }

# start_gallery [COMMAND]: runs COMMAND (the gallery by default) and waits for the menu.
start_gallery() {
  tm send-keys -t g "clear; ${1:-"'$prog'"}; echo STATUS=\$?" Enter
  wait_until "the menu" shows "Fractal :"
  [[ $(pane '#{alternate_on}') == 1 ]] || fail "the gallery is not on the alternate screen"
}
off_alternate() { [[ $(pane '#{alternate_on}') == 0 ]]; }
prompt_back() { screen | grep -q '^\$'; }
# After a Ctrl+C: bash drops the rest of a command line whose job died of SIGINT, as it does
# for any program that Ctrl+C ends, so the status is asked for once the prompt is back.
ask_status() {
  wait_until "the terminal back" off_alternate
  wait_until "the prompt" prompt_back
  tm send-keys -t g "echo STATUS=\$?" Enter
}
# The gallery has ended with this status and the terminal is as before.
check_ended() {
  wait_until "STATUS=$1" shows "STATUS=$1"
  [[ $(pane '#{alternate_on}') == 0 ]] || fail "still on the alternate screen"
  [[ $(pane '#{cursor_flag}') == 1 ]] || fail "the cursor is still hidden"
  tm send-keys -t g "clear; stty -a | grep -o -- '-\\?\\(icanon\\|echo\\|isig\\|icrnl\\)\\b' | sort | tr '\\n' ' ' | sed 's/^/MODES: /'; echo" Enter
  wait_until "the terminal modes" modes_shown
  screen | grep -qx 'MODES: echo icanon icrnl isig *' || fail "terminal modes not restored"
}

# The menu, as text in its order, with the cursor behind the prompt.
start_gallery
menu=("FRACTALS:   VORTANIQ" "0  .. Uscita" "1  .. Archimedes Spiral" "2  .. Brownian Line"
  "5  .. Orbits Of A Dynamical System" "11 .. Dust Fractal, Monte Carlo Method"
  "12 ... Dust Fractal, Backtracking" "16 .. Julia Fractal Of Z = Z ^ 2 + C, Backtracking"
  "17 .. Koch Curve" "20 .. Logarithmic Spiral" "21 ... Mandelbrot set, total view"
  "25 .. Minkowski Sausage" "26 .. Orbits Of Mira's System"
  "29 ... Pythagoras Tree, Using Binary Number System"
  "31 ... Lopsided Pythagoras Tree, Using Binary Number System"
  "33 .. Pythagoras Tree, Backtracking With Random Disturbance" "34 .. Sierpinski Sieve"
  "35 .. Spherical Spiral" "37 .. Structure Of A Binary Tree"
  "38 ... Structure Of A Ternary Tree" "Fractal :")
check_menu() {
  local last=0 n
  for line in "${menu[@]}"; do
    n=$(screen | grep -nx -- " *$line" | head -1 | cut -d: -f1)
    [[ -n $n ]] || fail "menu line missing: '$line'"
    ((n > last)) || fail "menu line out of order: '$line'"
    last=$n
  done
}
check_menu
screen | grep -q '^     FRACTALS:' || fail "the title does not stand at column 5 (col 4 of 80 on 100)"
[[ $(pane '#{cursor_y}') == $(($(prompt_row) - 1)) && $(pane '#{cursor_x}') == 10 ]] ||
  fail "cursor at $(pane '#{cursor_x},#{cursor_y}'), not behind the prompt"

# 17 echoes behind the prompt and Enter draws the Koch curve. The curve spans world x 0..1 and
# y 0..0.289 in the window x -0.1..1, y -0.4..0.5: pixels x 58..640, y 213..367, peaks below
# the base line. On 100 columns (6.4 pixels a column, 4:3 kept: 38 rows of 12.6 pixels) that is
# some 91 columns by 12 rows, the deepest point (x = 0.5) near column 54, and the base line
# (the top row) broken around the middle, where the big spike leaves it.
tm send-keys -t g 17
wait_until "the echo" shows "Fractal : 17"
tm send-keys -t g Enter
wait_until "the menu to go" shows_not "Fractal :"
wait_until "the curve" curve_drawn
sleep 0.3
read -r top bottom left right < <(cells | awk '
  /#/ { if (!top) top = NR; bottom = NR
        l = index($0, "#"); sub(/ +$/, ""); r = length($0)
        if (!left || l < left) left = l; if (r > right) right = r }
  END { print top, bottom, left, right }')
((right - left + 1 >= 86 && right - left + 1 <= 94)) || fail "curve width $((right - left + 1))"
((bottom - top + 1 >= 11 && bottom - top + 1 <= 15)) || fail "curve height $((bottom - top + 1))"
((left >= 8 && left <= 12 && right >= 97)) || fail "curve columns $left..$right"
cells | sed -n "${bottom}p" | awk '{ l = index($0, "#"); sub(/ +$/, ""); r = length($0)
  exit !(l >= 47 && r <= 62) }' || fail "the deepest point is not in the middle"
cells | sed -n "${top}p" | awk '{ exit !(substr($0, 48, 14) !~ /#/) }' ||
  fail "the base line is not broken in the middle"
cells | awk -v t="$top" -v b="$bottom" 'NR >= t && NR <= b {
    for (i = 1; i <= length($0); i++) if (substr($0, i, 1) == "#") { if (i < 55) l++; else r++ } }
  END { exit !(l > 0 && r > 0 && l / r > 0.75 && l / r < 1.33) }' ||
  fail "the curve is not symmetric about its middle"

# A key without a character brings the menu back, and nothing of its escape sequence shows.
tm send-keys -t g Right
wait_until "the menu again" shows "Fractal :"
check_menu
screen | grep -qx 'Fractal :' || fail "the arrow key left something in the entry"

# Entry 0: a blank screen that waits for a key, then status 0.
tm send-keys -t g 0 Enter
wait_until "the blank screen" shows_not "Fractal :"
sleep 0.3
[[ $(lit_cells) == 0 ]] || fail "the screen is not blank after entry 0"
shows_not "STATUS=" || fail "entry 0 ended without waiting for a key"
tm send-keys -t g x
check_ended 0
shows_not "Koch Curve" || fail "the menu is left on the primary screen"

# Ctrl+D on the empty entry ends the input: the gallery ends as after entry 0.
start_gallery
tm send-keys -t g C-d
check_ended 0

# Ctrl+C ends it at once with status 130.
start_gallery
tm send-keys -t g C-c
ask_status
check_ended 130

# Ctrl+C is SIGINT to the whole foreground process group, as the terminal would send it: one
# stops a shell loop around the gallery, which dies of it before its next round.
start_gallery "sh -c 'for i in 1 2 3; do \"$prog\"; echo \"round \$i ended\"; done'"
tm send-keys -t g C-c
ask_status
check_ended 130
shows_not "round 1 ended" || fail "the loop went on after Ctrl+C"

# Ctrl+C counts inside an unfinished escape sequence (an OSC string) of the same burst.
start_gallery
tm send-keys -t g -H 1b 5d 30 3b 61 62 63 03
ask_status
check_ended 130

# SIGTERM, SIGHUP and SIGQUIT from outside end it by that signal: the status is 128 + the
# signal, and bash names the signal that killed its job.
for case in TERM:143:Terminated HUP:129:Hangup QUIT:131:Quit; do
  IFS=: read -r sig status word <<<"$case"
  start_gallery
  pid=$(ps -o pid= --ppid "$(pane '#{pane_pid}')" | tr -d ' ' | head -1)
  [[ -n $pid ]] || fail "no gallery process"
  kill -"$sig" "$pid"
  wait_until "bash's word for SIG$sig" shows "$word"
  check_ended "$status"
done

# Ctrl+Z under a wrapper stops the wrapper too: the shell gets the terminal back (the job's
# status is 128 + SIGTSTP), `fg` draws the menu again, and the wrapper goes on afterwards.
start_gallery "sh -c '\"$prog\"; echo wrapper went on'"
tm send-keys -t g C-z
wait_until "the shell's prompt" shows "STATUS=148"
[[ $(pane '#{alternate_on}') == 0 ]] || fail "suspended on the alternate screen"
[[ $(pane '#{cursor_flag}') == 1 ]] || fail "suspended with the cursor hidden"
tm send-keys -t g "clear; fg" Enter
wait_until "the menu again" shows "Fractal :"
[[ $(pane '#{alternate_on}') == 1 ]] || fail "fg did not go back to the alternate screen"
check_menu
tm send-keys -t g 0 Enter
wait_until "the blank screen" shows_not "Fractal :"
tm send-keys -t g x
wait_until "the wrapper" shows "wrapper went on"
tm send-keys -t g "echo STATUS=\$?" Enter
check_ended 0

# A resize refits the picture: the 30 console rows, one terminal row each, are centred in the
# picture's rows, so the prompt (console row 26) moves from row 31 on 40 rows (a 38-row
# picture from row 2) to row 36 on 50, and the menu still reads as written.
start_gallery
before=$(prompt_row)
tm resize-window -t g -x 140 -y 50
wait_until "the refit" prompt_at_36
check_menu
((before == 31)) || fail "the prompt was at row $before on 40 rows, not 31"
tm send-keys -t g 0 Enter
wait_until "the blank screen" shows_not "Fractal :"
tm send-keys -t g x
check_ended 0

echo "PASS: terminal display"
