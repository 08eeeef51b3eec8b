#!/usr/bin/env bash
# What a user of the window feels, measured on a private X server (Xvfb, 800 x 600, so the
# window is 1x): the time from launch to the menu shown, from Enter to a figure shown, and
# the CPU the gallery uses while it waits at the menu and at a figure.
#   tests/measure_window.sh BUILD_DIR [RUNS]
# "Shown" is the first grab of the window that equals the headless display's screen, pixel
# for pixel; grabs are 10 ms apart, and the Enter is sent by xdotool, whose own start is
# counted. CPU is the on-CPU time of all the gallery's threads over 5 s, from 1 s into the
# wait. Launch to menu is also measured for the yardstick BUILD_DIR/tests/e2e/bare_window,
# the least SDL2 program that shows the menu, each of the RUNS rounds (default 7) launching
# it and then the gallery, and their ratio given from the medians.
set -euo pipefail

build=$(cd "${1:?usage: measure_window.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-7}
prog=$build/vortaniq
check=$build/tests/e2e/screen_check
bare=$build/tests/e2e/bare_window
for p in "$prog" "$check" "$bare"; do [[ -x $p ]] || { echo "measure: $p is not built" >&2; exit 1; }; done
figures=(17 21 29 16 26)

# The scratch folder $tmp, the processes in $pids killed on exit, start_x and xdt.
# shellcheck source=SCRIPTDIR/e2e/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e/xvfb.sh"
start_x 800x600 || { echo "Xvfb did not start" >&2; exit 1; }

now_ms() { date +%s%3N; }
# The on-CPU nanoseconds of all threads of a process.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%d", s }'; }
# The threads summed are those alive at each reading: the first comes 1 s after the wait
# began, when the start-up's audio thread has ended.
idle_percent() {
  local a b
  sleep 1
  a=$(cpu_ns "$1")
  sleep 5
  b=$(cpu_ns "$1")
  awk -v d=$((b - a)) 'BEGIN { printf "%.2f", d / 5e9 * 100 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# shown_after WINDOW WHAT KEY: sends KEY once the checker is ready, prints the ms until WHAT shows.
shown_after() {
  rm -f "$tmp/ready"
  "$check" match "$1" "$2" --ready "$tmp/ready" >"$tmp/match" &
  local checker=$! t0
  while [[ ! -e $tmp/ready ]]; do sleep 0.005; done
  t0=$(now_ms)
  xdt key "$3"
  wait "$checker" || { echo "measure: $2 not shown" >&2; exit 1; }
  echo $(($(awk '{ print $3 }' "$tmp/match") - t0))
}

# measure RUN [VAR=VALUE...]: one launch of the gallery, everything measured once.
measure() {
  local run=$1 t0 pid wid f
  shift
  t0=$(now_ms)
  env "$@" "$prog" </dev/null >/dev/null 2>"$tmp/err" &
  pid=$!
  pids+=("$pid")
  "$check" match name:vortaniq menu >"$tmp/match"
  echo "launch $(($(awk '{ print $3 }' "$tmp/match") - t0))" >>"$tmp/results"
  wid=$(xdt search --name '^vortaniq$' | head -n 1)
  xdt windowfocus --sync "$wid"
  [[ $run == 1 ]] && echo "idle-menu $(idle_percent "$pid")" >>"$tmp/results"
  for f in "${figures[@]}"; do
    xdt type "$f"
    echo "figure-$f $(shown_after "$wid" "$f" Return)" >>"$tmp/results"
    sleep 0.3
    [[ $run == 1 && $f == "${figures[0]}" ]] && echo "idle-figure $(idle_percent "$pid")" >>"$tmp/results"
    xdt key Right
    "$check" match "$wid" menu >/dev/null
  done
  "$check" close "$wid"
  wait "$pid"
}

# measure_bare: one launch of the yardstick, until the menu is shown.
measure_bare() {
  local t0 pid
  t0=$(now_ms)
  "$bare" </dev/null >/dev/null 2>"$tmp/err" &
  pid=$!
  pids+=("$pid")
  "$check" match name:bare-window menu >"$tmp/match"
  echo "bare-launch $(($(awk '{ print $3 }' "$tmp/match") - t0))" >>"$tmp/results"
  "$check" close name:bare-window
  wait "$pid"
}

for run in $(seq "$runs"); do
  measure_bare
  measure "$run"
done
: >"$tmp/audio"
# Once more with an audio device that takes sound all the time (SDL's disk driver writes it
# to a file), for what the audio thread adds while idle.
measure 1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
awk '/^idle/ { n[$1]++; if (n[$1] == 2) print $2 }' "$tmp/results" >"$tmp/audio"

value() { awk -v k="$1" '$1 == k { print $2 }' "$tmp/results" | head -n "${2:-1000}" | median; }
echo "window measurements ($runs launches under Xvfb 800 x 600, medians in ms)"
gallery_launch=$(value launch "$runs")
bare_launch=$(value bare-launch)
printf '  launch to menu shown:        %s ms\n' "$gallery_launch"
printf '  the same for bare_window:    %s ms (the gallery takes %s times as long)\n' \
  "$bare_launch" "$(awk -v g="$gallery_launch" -v b="$bare_launch" 'BEGIN { printf "%.2f", g / b }')"
for f in "${figures[@]}"; do
  printf '  Enter to figure %-2s shown:    %s ms\n' "$f" "$(value "figure-$f")"
done
printf '  CPU idle at the menu:        %s %% of one core\n' "$(value idle-menu 1)"
printf '  CPU idle at a figure:        %s %% of one core (the wait asks for a key every 50 ms)\n' \
  "$(value idle-figure 1)"
printf '  the same with audio running: %s %% at the menu, %s %% at a figure\n' \
  "$(sed -n 1p "$tmp/audio")" "$(sed -n 2p "$tmp/audio")"
