# shellcheck shell=bash
# Sourced by the scripts that drive the gallery's window on a private X server (Xvfb): a
# scratch folder `tmp`, the list `pids` of the processes started in the background, and on exit
# every one of them killed by its id, waited for, and the scratch folder removed. A script adds
# the id of each process it starts in the background to `pids`. The helpers for one gallery at
# a time at --speed slow (slow_gallery, titled, gallery_ended, gallery_failed) use the script's
# `prog` (the gallery), `check` (screen_check) and `build` (the build folder).
#   source tests/e2e/xvfb.sh

tmp=$(mktemp -d)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

# start_x SIZE: a private X server with a screen of SIZE (e.g. 800x600), made the DISPLAY and
# the only display the gallery sees; its process id in xvfb_pid. Xvfb picks a free display
# number and writes it to fd 3 when it is ready. It never resets: an X server resets when its
# last client leaves and drops every connection still being set up then, so a program that
# connects just as an xdotool call ends would be turned away ("Can't open display"). Fails,
# with the server's messages in $tmp/xvfb.log, when the server has let no client in after 10 s.
start_x() {
  local file=$tmp/display-$1
  # The file of an earlier server of this size goes first: the new one's redirection truncates
  # it only once its process runs, and the wait below must not read the old number.
  rm -f "$file"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$file" 2>"$tmp/xvfb.log" &
  xvfb_pid=$!
  pids+=("$xvfb_pid")
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
  for _ in $(seq 100); do
    [[ -s $file ]] && break
    sleep 0.1
  done
  [[ -s $file ]] || return 1
  DISPLAY=:$(tr -d '\n' <"$file")
  export DISPLAY
  for _ in $(seq 100); do
    timeout 5 xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    kill -0 "$xvfb_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# set_gallery_env PROG BUILD_DIR: the array gallery_env holds what the gallery needs in its
# environment under X when PROG is a sanitized build (the preset `sanitize`): keep_loaded
# preloaded, after the AddressSanitizer runtime when that is a library of its own (GCC's),
# since that must come first, and the leak check's suppressions. Empty for other builds.
set_gallery_env() {
  local asan_lib
  gallery_env=()
  asan_lib=$(ldd "$1" | awk '$1 ~ /^libasan/ { print $3 }')
  if [[ -n $asan_lib ]] || nm "$1" 2>/dev/null | grep -q ' T __asan_init$'; then
    gallery_env=(
      LD_PRELOAD="${asan_lib:+$asan_lib:}$2/tests/e2e/libkeep_loaded.so"
      LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp:print_suppressions=0"
    )
  fi
}

# xdotool, given 10 s.
xdt() { timeout 10 xdotool "$@"; }

# focus WID: gives the keyboard to window WID. A window found by its name may not be on the
# screen yet; focusing it then fails (BadMatch) and the keys typed next go to whatever has the
# focus, so this tries again until the server takes it, for up to 10 s.
focus() {
  local _
  for _ in $(seq 100); do
    xdt windowfocus --sync "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# slow_gallery [VAR=VALUE...]: starts the gallery at --speed slow in $tmp/run with that
# environment (and gallery_env), its standard output and error in $tmp/gallery.out and .err,
# its process id in `gallery`; waits for the menu in its window titled "vortaniq - slow"
# (the last grab in $tmp/last.ppm), and focuses that window, its id in `wid`. Fails when
# there is no such window showing the menu within 10 s.
slow_gallery() {
  mkdir -p "$tmp/run"
  (cd "$tmp/run" && exec env "${gallery_env[@]}" "$@" "$prog" --speed slow </dev/null \
    >"$tmp/gallery.out" 2>"$tmp/gallery.err") &
  gallery=$!
  pids+=("$gallery")
  "$check" match name:"vortaniq - slow" menu --dump "$tmp/last.ppm" >/dev/null || return 1
  wid=$(xdt search --name '^vortaniq - slow$' | head -n 1)
  [[ -n $wid ]] || return 1
  focus "$wid"
}

# titled REGEX: the title of the window $wid matches REGEX (bash's =~, so BASH_REMATCH holds
# its groups) within 20 s; the last title seen in `title`.
title=""
titled() {
  for _ in $(seq 200); do
    title=$(xdt getwindowname "$wid") || title=""
    [[ $title =~ $1 ]] && return 0
    sleep 0.1
  done
  return 1
}

# gallery_ended: the gallery has ended within 20 s; its exit status in `status`.
gallery_ended() {
  for _ in $(seq 200); do
    kill -0 "$gallery" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$gallery" 2>/dev/null && return 1
  status=0
  wait "$gallery" || status=$?
}

# gallery_failed NAME MESSAGE: says what failed, keeps the last window grab as
# BUILD/NAME_failed.ppm, shows what the gallery wrote to standard error, and exits 1.
gallery_failed() {
  echo "FAIL: $2" >&2
  [[ -s $tmp/last.ppm ]] && cp "$tmp/last.ppm" "$build/$1_failed.ppm" &&
    echo "  the last window grab: $build/$1_failed.ppm" >&2
  [[ -s $tmp/gallery.err ]] && { echo "  gallery.err:" >&2; cat "$tmp/gallery.err" >&2; }
  exit 1
}
