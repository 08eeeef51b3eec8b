#!/usr/bin/env bash
# What the drawing speeds cost and take in the window, measured on a private X server (Xvfb,
# 800 x 600, so the window is 1x): the CPU the gallery uses while a figure is drawn at a pace
# (it sleeps between frames), and the time from Enter to the finished figure shown, beside the
# time the cost model gives (vortaniq-export --times).
#   tests/measure_pace.sh BUILD_DIR
# "Shown" is the first grab of the window that equals the headless display's screen, pixel for
# pixel; grabs are 10 ms apart. CPU is the on-CPU time of all the gallery's threads over 3 s
# (on Xvfb's software rendering, about a third of a core for sixty frames a second).
set -euo pipefail

build=$(cd "${1:?usage: measure_pace.sh BUILD_DIR}" && pwd)
prog=$build/vortaniq
check=$build/tests/e2e/screen_check

# shellcheck source=SCRIPTDIR/e2e/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e/xvfb.sh"
start_x 800x600 || { echo "Xvfb did not start" >&2; exit 1; }

now_ms() { date +%s%3N; }
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%d", s }'; }
model() { "$build/vortaniq-export" --times | awk -v n="$1" -v c="$2" '$1 == n { print $c }'; }

# measure SPEED NUMBER: one launch; the figure's time to shown, and the CPU while it draws.
measure() {
  local speed=$1 number=$2 pid wid t0 a b
  "$prog" --speed "$speed" </dev/null >/dev/null 2>"$tmp/err" &
  pid=$!
  pids+=("$pid")
  "$check" match name:"vortaniq - $speed" menu >/dev/null
  wid=$(xdt search --name "^vortaniq - $speed\$" | head -n 1)
  xdt windowfocus --sync "$wid"
  xdt type "$number"
  rm -f "$tmp/ready"
  "$check" match "$wid" "$number" --timeout 120000 --ready "$tmp/ready" >"$tmp/match" &
  local checker=$!
  while [[ ! -e $tmp/ready ]]; do sleep 0.005; done
  t0=$(now_ms)
  xdt key Return
  sleep 0.5
  a=$(cpu_ns "$pid")
  sleep 3
  b=$(cpu_ns "$pid")
  wait "$checker"
  local column=3
  [[ $speed == slow ]] && column=5
  printf '  %-7s %2s: shown after %5.1f s (the model: %s s), CPU while drawing %.2f %% of a core\n' \
    "$speed" "$number" "$(awk -v d=$(($(awk '{ print $3 }' "$tmp/match") - t0)) 'BEGIN { print d / 1000 }')" \
    "$(model "$number" "$column")" "$(awk -v d=$((b - a)) 'BEGIN { print d / 3e9 * 100 }')"
  "$check" close "$wid"
  wait "$pid"
}

echo "drawing speeds in the window (Xvfb 800 x 600)"
measure vintage 29
measure vintage 21
measure slow 17
measure slow 37
