# shellcheck shell=bash disable=SC2154
# Sourced by the tests that run the gallery in a terminal emulator (xterm, kitty) under
# `script`, which logs everything the gallery writes to $tmp/log and its exit status to
# $tmp/status. The test defines `fail` and keeps the emulator's process id in `term`.

# The bytes written so far.
size() { stat -c %s "$tmp/log"; }

# Waits until the log has not grown for 0.3 s.
settle() {
  local a b
  a=$(size)
  for _ in $(seq 50); do
    sleep 0.3
    b=$(size)
    [[ $a == "$b" ]] && return 0
    a=$b
  done
  fail "the gallery keeps writing"
}

# Entry 0, then a key: the gallery must end with status 0, and the emulator with it.
finish() {
  xdt type 0
  xdt key Return
  sleep 0.3
  xdt key x
  for _ in $(seq 100); do
    [[ -s $tmp/status ]] && break
    sleep 0.1
  done
  [[ $(cat "$tmp/status" 2>/dev/null) == 0 ]] || fail "the gallery did not end with status 0"
  wait "$term" 2>/dev/null || true
}
