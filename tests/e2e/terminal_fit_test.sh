#!/usr/bin/env bash
# End to end: the gallery in the default 80 x 24 terminal, in a tmux server of its own. The
# whole menu and the prompt read as text; after 17 (the Koch curve, colour 15 only) no cell of
# the picture has a background but black or the default, in 24-bit colour, and in 16 colours
# nothing is yellow; on 40 x 15 it says what size the menu needs and runs on. Without an
# alternate screen every row shows black while it runs, and nothing is left when it ends.
# Usage: terminal_fit_test.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: terminal_fit_test.sh BUILD_DIR}
prog=$(cd "$build" && pwd)/vortaniq
[[ -x $prog ]] || { echo "FAIL: no program at $prog"; exit 1; }
command -v tmux >/dev/null || { echo "FAIL: tmux is missing (scripts/deps.sh --test)"; exit 1; }

# shellcheck source=SCRIPTDIR/tmux.sh
source "$(dirname "${BASH_SOURCE[0]}")/tmux.sh"
start_tmux fit 80 24

# The pane with its colours as SGR sequences.
colored() { tm capture-pane -p -e -t g; }
lit_cells() { screen | tr -d ' \n' | wc -m; }
curve_drawn() { (($(lit_cells) > 60)); }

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
# Prints the first menu line that is missing or out of order; fails then.
menu_problem() {
  local last=0 n pane
  pane=$(screen)
  for line in "${menu[@]}"; do
    n=$(grep -nx -- " *$line *" <<<"$pane" | head -1 | cut -d: -f1)
    [[ -n $n ]] || { echo "menu line missing: '$line'"; return 1; }
    ((n > last)) || { echo "menu line out of order: '$line'"; return 1; }
    last=$n
  done
}
menu_complete() { menu_problem >/dev/null; }
# The background colours that the pane's SGR sequences select, one a line.
backgrounds() {
  colored | grep -o $'\e\\[[0-9;]*m' | tr -d '\033[m' | awk -F';' '{
    if (NF == 0) print "reset"
    for (i = 1; i <= NF; i++) {
      if ($i == 0) print "reset"
      else if ($i == 48 && $(i + 1) == 2) { print "48;2;" $(i + 2) ";" $(i + 3) ";" $(i + 4); i += 4 }
      else if ($i == 48 && $(i + 1) == 5) { print "48;5;" $(i + 2); i += 2 }
      else if ($i == 38) { i += ($(i + 1) == 2 ? 4 : 2) }
      else if (($i >= 40 && $i <= 49) || ($i >= 100 && $i <= 107)) print $i
    } }' | sort -u
}
foregrounds() {
  colored | grep -o $'\e\\[[0-9;]*m' | tr -d '\033[m' | awk -F';' '{
    for (i = 1; i <= NF; i++) {
      if ($i == 38 || $i == 48) i += ($(i + 1) == 2 ? 4 : 2)
      else if (($i >= 30 && $i <= 37) || ($i >= 90 && $i <= 97)) print $i
    } }' | sort -u
}

# Runs the gallery with this environment, checks the menu, draws the Koch curve.
koch_with() {
  tm send-keys -t g "clear; env $* '$prog'; echo STATUS=\$?" Enter
  wait_until "the whole menu" menu_complete
  [[ $(tm display -p -t g '#{cursor_y}') == $(($(screen | grep -n '^ *Fractal :' | cut -d: -f1) - 1)) ]] ||
    fail "the cursor is not on the prompt's row"
  tm send-keys -t g 17 Enter
  wait_until "the menu to go" shows_not "Fractal :"
  wait_until "the curve" curve_drawn
  sleep 0.3
}
# The key that leaves the figure starts the next entry: 0 and Enter end the gallery.
leave() {
  tm send-keys -t g 0
  wait_until "the menu again" shows "Fractal : 0"
  tm send-keys -t g Enter
  wait_until "the blank screen" shows_not "Fractal :"
  tm send-keys -t g x
  wait_until "the end" shows "STATUS=0"
}

# 24-bit colour: bright dots on black, no other background.
koch_with TERM=screen-256color COLORTERM=truecolor
bg=$(backgrounds)
[[ -z $(grep -vx -e '48;2;0;0;0' -e 49 -e 40 <<<"$bg") ]] ||
  fail "backgrounds other than black in 24-bit: $(tr '\n' ' ' <<<"$bg")"
colored | grep -q $'\e\\[[0-9;]*38;2;194;194;194' || fail "the curve is not in light grey (194)"
leave

# 16 colours: the grey curve in white (37), nothing yellow.
koch_with TERM=screen COLORTERM=
fg=$(foregrounds)
bg=$(backgrounds)
grep -qx 37 <<<"$fg" || fail "the curve is not white (37) in 16 colours: $(tr '\n' ' ' <<<"$fg")"
! grep -qx -e 33 -e 93 <<<"$fg" && ! grep -qx -e 43 -e 103 <<<"$bg" ||
  fail "yellow in 16 colours: $(tr '\n' ' ' <<<"$fg $bg")"
leave

# Too small for the menu: it says what it needs, and takes the entry all the same.
tm resize-window -t g -x 40 -y 15
tm send-keys -t g "clear; '$prog'; echo STATUS=\$?" Enter
wait_until "the size message" shows "The menu needs 59 x 21 (this is 40 x 15)"
shows "Fractal :" || fail "the prompt is not shown"
tm resize-window -t g -x 80 -y 24
wait_until "the whole menu after the resize" menu_complete
tm send-keys -t g 0 Enter
wait_until "the blank screen" shows_not "Fractal :"
tm send-keys -t g x
wait_until "the end" shows "STATUS=0"

# Without an alternate screen (GNU screen as it comes): while it runs, every row shows black,
# also those outside the picture; when it ends, what it drew is gone.
tm set-window-option -t g alternate-screen off
tm resize-window -t g -x 100 -y 40
koch_with TERM=screen-256color COLORTERM=truecolor
# tmux writes a colour only where it changes, and a reset where a cell has the default.
bg=$(backgrounds)
[[ $bg == '48;2;0;0;0' ]] || fail "backgrounds other than black: $(tr '\n' ' ' <<<"$bg")"
leave
sleep 0.3
screen | grep -q '[^ -~]' && fail "the picture is left on the screen"
shows_not "Fractal :" || fail "the menu is left on the screen"
[[ $(screen | grep -c .) == 2 ]] || fail "more than the status and the shell prompt are left"

echo "PASS: terminal at 80 x 24"
