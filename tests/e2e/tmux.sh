# shellcheck shell=bash
# Sourced by the tests that drive the gallery in a tmux server of their own, with no desktop:
#   start_tmux NAME COLS ROWS [PRELUDE]
# starts the server (socket vortaniq-e2e-NAME-PID, killed on exit) with one session `g` of
# that size running an interactive bash, after PRELUDE (shell commands) when given. Then:
# tm (tmux on that server), screen (the pane as text), fail, wait_until, shows, shows_not.

export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY

start_tmux() {
  sock=vortaniq-e2e-$1-$$
  trap 'tm kill-server 2>/dev/null || true' EXIT
  tm -f /dev/null new-session -d -x "$2" -y "$3" -s g \
    "${4:+$4; }exec env -u DISPLAY -u WAYLAND_DISPLAY PS1='$ ' bash --norc --noprofile -i"
}
tm() { tmux -u -L "$sock" "$@"; }
screen() { tm capture-pane -p -t g; }
fail() {
  echo "FAIL: $*"
  echo "--- pane:"
  screen
  exit 1
}
# Waits up to 10 s until the command succeeds.
wait_until() {
  local what=$1
  shift
  for _ in $(seq 200); do
    if "$@"; then return 0; fi
    sleep 0.05
  done
  fail "timed out waiting for $what"
}
shows() { screen | grep -qF -- "$1"; }
shows_not() { ! screen | grep -qF -- "$1"; }
