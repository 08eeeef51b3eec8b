#!/usr/bin/env bash
# End to end: what the user says of the terminal, read back from a tmux server of its own
# (100 x 40). --terminal-mode blocks draws the orbits of Mira's system in half blocks, no
# braille; NO_COLOR draws them in braille without any colour code, and --colors 16 brings the
# colours back; --verbose says what was chosen and why on standard error, and so does a sixel
# mode named that the terminal does not answer to, without it. With standard
# output in a file and no desktop, the start-up error shows in the terminal (standard error)
# as well as in the file, and the key it waits for ends the program with status 1.
# Usage: terminal_control_test.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: terminal_control_test.sh BUILD_DIR}
prog=$(cd "$build" && pwd)/vortaniq
[[ -x $prog ]] || { echo "FAIL: no program at $prog"; exit 1; }
command -v tmux >/dev/null || { echo "FAIL: tmux is missing (scripts/deps.sh --test)"; exit 1; }

# shellcheck source=SCRIPTDIR/tmux.sh
source "$(dirname "${BASH_SOURCE[0]}")/tmux.sh"
scratch=$(mktemp -d)
trap 'tm kill-server 2>/dev/null || true; rm -rf "$scratch"' EXIT
start_tmux control 100 40
trap 'tm kill-server 2>/dev/null || true; rm -rf "$scratch"' EXIT

# The cells of the pane that hold braille, and those that hold half or full blocks.
braille() { screen | { grep -oP '[\x{2801}-\x{28FF}]' || true; } | wc -l; }
blocks() { screen | { grep -oP '[\x{2580}\x{2584}\x{2588}]' || true; } | wc -l; }
# The SGR parameters of the pane that select a colour (foreground or background), one a line.
colour_codes() {
  tm capture-pane -p -e -t g | { grep -o $'\e\\[[0-9;]*m' || true; } | tr -d '\033[m' | awk -F';' '{
    for (i = 1; i <= NF; i++)
      if (($i >= 30 && $i <= 49) || ($i >= 90 && $i <= 107)) print $i
    }' | sort -u
}

# mira ENV... [-- OPTIONS...]: 26 Enter in the gallery run with that environment and options.
mira() {
  local env=() opts=()
  while (($#)) && [[ $1 != -- ]]; do env+=("$1"); shift; done
  (($#)) && shift
  opts=("$@")
  tm send-keys -t g "clear; env ${env[*]} '$prog' ${opts[*]} 2>'$scratch/err'; echo STATUS=\$?" Enter
  wait_until "the menu" shows "Fractal :"
  tm send-keys -t g 26 Enter
  wait_until "the menu to go" shows_not "Fractal :"
  wait_until "the figure" figure_drawn
  sleep 0.3
}
figure_drawn() { (($(braille) + $(blocks) > 300)); }
leave() {
  tm send-keys -t g 0
  wait_until "the menu again" shows "Fractal : 0"
  tm send-keys -t g Enter
  wait_until "the blank screen" shows_not "Fractal :"
  tm send-keys -t g x
  wait_until "the end" shows "STATUS=0"
}

mira TERM=screen-256color -- --terminal-mode blocks --verbose
n_blocks=$(blocks) n_braille=$(braille)
((n_blocks > 300 && n_braille == 0)) ||
  fail "--terminal-mode blocks: $n_blocks cells of blocks, $n_braille of braille"
leave
grep -qx 'vortaniq: the terminal shows blocks in 256 colours (--terminal-mode)' "$scratch/err" ||
  fail "--verbose said '$(cat "$scratch/err")'"
echo "ok: --terminal-mode blocks: $n_blocks cells of blocks, no braille; --verbose says why"

mira TERM=screen-256color NO_COLOR=1
codes=$(colour_codes) n_braille=$(braille)
[[ -z $codes && $n_braille -gt 300 ]] ||
  fail "NO_COLOR: colour codes '$(tr '\n' ' ' <<<"$codes")', $n_braille cells of braille"
leave
[[ ! -s $scratch/err ]] || fail "without --verbose it said '$(cat "$scratch/err")'"
mira TERM=screen-256color NO_COLOR=1 -- --colors 16
codes=$(colour_codes)
grep -qx 37 <<<"$codes" || fail "NO_COLOR with --colors 16: no white (37) among '$codes'"
leave
echo "ok: NO_COLOR: $n_braille cells of braille without a colour code; --colors 16 colours them"

# sixel named where the terminal (tmux) does not answer that it draws it: said without
# --verbose, once the terminal is given back.
tm send-keys -t g "clear; TERM=screen '$prog' --terminal-mode sixel 2>'$scratch/err'; echo STATUS=\$?" Enter
wait_until "the gallery's start" test -e "$scratch/err"
sleep 0.5
tm send-keys -t g 0 Enter
sleep 0.3
tm send-keys -t g x
wait_until "the end" shows "STATUS=0"
want="vortaniq: the terminal shows sixel in 16 colours (--terminal-mode), though it did not answer that it draws sixels"
[[ $(cat "$scratch/err") == "$want" ]] || fail "a sixel mode unanswered: '$(cat "$scratch/err")'"
echo "ok: a mode named that the terminal does not answer to is said on standard error"

# Standard output in a file, no desktop: no display starts.
tm send-keys -t g "clear; '$prog' >'$scratch/out'; echo STATUS=\$?" Enter
wait_until "the message in the terminal" shows "Graphics error: "
wait_until "the request for a key" shows "Press any key to halt:"
tm send-keys -t g x
wait_until "the end" shows "STATUS=1"
grep -q '^Graphics error: ' "$scratch/out" || fail "the message is not in the file: $(cat "$scratch/out")"
echo "ok: the start-up error with standard output in a file shows in the terminal too"

echo "PASS: the terminal's mode, colours and messages as the user says"
