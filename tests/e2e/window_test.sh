#!/usr/bin/env bash
# The window display end to end: the real gallery on a private X server (Xvfb), typed into
# with xdotool, its window read back and compared pixel for pixel with the screen that the
# same drawing leaves on the headless display (screen_check). Then closing the window from
# the menu and from a figure, a screenshot, losing the X server, and start-up where there is no
# display. BUILD_DIR may be a sanitized build (build-sanitize).
#   tests/e2e/window_test.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: window_test.sh BUILD_DIR}" && pwd)
prog=$build/vortaniq
check=$build/tests/e2e/screen_check
[[ -x $prog && -x $check ]] || { echo "FAIL: $prog or $check is not built" >&2; exit 1; }

# The scratch folder $tmp, the processes in $pids killed on exit, start_x, xdt, and what a
# sanitized build needs in its environment (gallery_env).
# shellcheck source=SCRIPTDIR/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
set_gallery_env "$prog" "$build"

fail() {
  echo "FAIL: $*" >&2
  if [[ -s $tmp/last.ppm ]]; then
    cp "$tmp/last.ppm" "$build/window_test_failed.ppm"
    echo "  the last window grab: $build/window_test_failed.ppm" >&2
  fi
  for f in "$tmp"/*.err; do [[ -s $f ]] && { echo "  $(basename "$f"):" >&2; cat "$f" >&2; }; done
  exit 1
}
ok() { echo "ok: $*"; }

# 80% of 1400 x 1100 is less than 2x, so the window opens at 1x, and a 2x window still fits.
start_x 1400x1100 || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"

gallery=0 wid=0 run=""
# launch NAME [VAR=VALUE...]: starts the gallery in $tmp/NAME with that environment and waits
# for its menu.
launch() {
  run=$1
  shift
  mkdir -p "$tmp/$run"
  (cd "$tmp/$run" && exec env "${gallery_env[@]}" "$@" "$prog" </dev/null >"$tmp/$run.out" 2>"$tmp/$run.err") &
  gallery=$!
  pids+=("$gallery")
  "$check" match name:vortaniq menu --dump "$tmp/last.ppm" >/dev/null || fail "$run: no menu"
  wid=$(xdt search --name '^vortaniq$' | head -n 1)
  [[ -n $wid ]] || fail "$run: no window named vortaniq"
  focus "$wid" || fail "$run: could not focus the window"
}
# shows WHAT [TYPED]: the window shows the menu (with TYPED after the prompt) or a figure.
shows() {
  local args=(match "$wid" "$1" --dump "$tmp/last.ppm")
  [[ $# -gt 1 ]] && args+=(--typed "$2")
  "$check" "${args[@]}" >/dev/null || fail "$run: the window does not show $1${2:+ with '$2' typed}"
}
# ends STATUS: the gallery ends within 10 s with that status.
ends() {
  local status=0
  for _ in $(seq 100); do
    kill -0 "$gallery" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$gallery" 2>/dev/null && fail "$run: the gallery did not end"
  wait "$gallery" || status=$?
  [[ $status == "$1" ]] || fail "$run: exit status $status, expected $1"
}
quiet() {
  [[ ! -s $tmp/$run.out && ! -s $tmp/$run.err ]] || fail "$run: the gallery printed something"
}

# The gallery session. Its beeps go to a file through SDL's disk audio driver. A human
# pause after each figure lets its beep end before the next key. Its home folder is a
# scratch one whose pictures folder, as its user-dirs.dirs says, is ~/Bilder.
home=$tmp/home
mkdir -p "$home/.config" "$home/Bilder"
echo 'XDG_PICTURES_DIR="$HOME/Bilder"' >"$home/.config/user-dirs.dirs"
launch session SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/beeps.raw" HOME="$home" \
  XDG_CONFIG_HOME="$home/.config"
[[ $(xdt getwindowgeometry "$wid") == *"Geometry: 640x480"* ]] ||
  fail "session: $(xdt getwindowgeometry "$wid")"
ok "the window opens at 1x and shows the menu"
# The window carries the desktop's icon for the task list: 64 x 64, as xprop reads it.
[[ $(timeout 10 xprop -id "$wid" _NET_WM_ICON 2>&1 | head -n 1) == *"Icon (64 x 64):"* ]] ||
  fail "the window has no 64 x 64 icon: $(timeout 10 xprop -id "$wid" _NET_WM_ICON 2>&1 | head -n 2)"
ok "the window has its 64 x 64 icon"
xdt type 17
xdt key Return
shows 17
ok "17 Enter: the Koch curve, pixel for pixel"
sleep 0.3
xdt key Right
shows menu
ok "a key without a character brings the menu back"
# (Alt+Enter cannot be tried here: without a window manager there is no fullscreen.)
xdt type 17
xdt key KP_Enter
shows 17
ok "keypad Enter ends the entry too"
sleep 0.3
xdt type 2
shows menu 2
xdt type 9
xdt key Return
shows 29
ok "a digit pressed to leave a figure starts the next entry (2, then 9: 29)"
sleep 0.3
xdt type 2
shows menu 2
xdt type 1
xdt key Return
shows 21
ok "21 Enter: the Mandelbrot set in its blue, pixel for pixel"
sleep 0.3
xdt windowmove "$wid" 0 0
xdt windowsize "$wid" 1300 1000
shows 21
ok "in a 1300 x 1000 window the picture is 2x, centred on black"
xdt key F10 F10 F12
sleep 0.3
[[ $(xdt getwindowname "$wid") == "vortaniq - saved ~/Bilder/vortaniq/vortaniq-"*.png ]] ||
  fail "the title does not tell where the screenshot went: $(xdt getwindowname "$wid")"
# F9 while the notice is up: the title names the new speed at once, and the notice stays.
title_is() {
  local t
  for _ in $(seq 50); do
    t=$(xdt getwindowname "$wid")
    [[ $t == $1 ]] && return 0
    sleep 0.1
  done
  fail "the title is '$t', not $1"
}
xdt key F9
title_is "vortaniq - vintage - saved ~/Bilder/vortaniq/vortaniq-*.png"
xdt key F9 F9
title_is "vortaniq - saved ~/Bilder/vortaniq/vortaniq-*.png"
ok "F9 during the screenshot's notice: the title's speed follows at once"
shows 21
ok "F10 and F12 do not leave the figure"
xdt key space
shows menu " "
xdt type 5
xdt key BackSpace
xdt type 0
xdt key Return
shows 0
sleep 0.3
xdt key Right
ends 0
ok "0 Enter (after 5 and Backspace) and a key end the gallery with status 0"
"$check" tone "$tmp/beeps.raw" 48000 1000 100 5 >"$tmp/tones.txt" ||
  fail "the beeps: $(cat "$tmp/tones.txt")"
ok "five beeps of 1000 Hz for 100 ms, faded in and out"
shots=("$home"/Bilder/vortaniq/vortaniq-*.png)
[[ ${#shots[@]} == 1 && -s ${shots[0]} ]] || fail "F12 saved no screenshot"
[[ $(head -c 8 "${shots[0]}" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
  fail "the screenshot is no PNG"
[[ ! -s $tmp/session.out && $(cat "$tmp/session.err") == "vortaniq: screenshot saved to ${shots[0]}" ]] ||
  fail "the session printed more than where the screenshot went"
[[ -z $(ls "$tmp/session") ]] || fail "the screenshot went into the current directory too"
ok "F12 saved a PNG in the pictures folder's vortaniq folder and said where"

# A key that ends the gallery while its last beep sounds: the tone still fades out before the
# audio device closes.
launch quick-end SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/quick-end.raw"
xdt type 0
xdt key Return Right
ends 0
"$check" tone "$tmp/quick-end.raw" 48000 1000 100 1 >"$tmp/tones.txt" ||
  fail "quick-end: $(cat "$tmp/tones.txt")"
ok "0 Enter and a key at once: the last beep lasts 100 ms and fades out before the gallery ends"

# Closing the window at the menu. The audio device does not exist: no sound, no message.
launch close-menu SDL_AUDIODRIVER=alsa AUDIODEV=hw:99
"$check" close "$wid" || fail "close-menu: could not send WM_DELETE_WINDOW"
ends 0
quiet
ok "closing the window at the menu ends the gallery with status 0, silently without audio"

# Closing the window while a figure is shown.
launch close-figure
xdt type 29
xdt key Return
shows 29
"$check" close "$wid" || fail "close-figure: could not send WM_DELETE_WINDOW"
ends 0
quiet
ok "closing the window at a figure ends the gallery with status 0"

# A French keyboard: the digit row without Shift types digits, not "&" and "è".
setxkbmap -display "$DISPLAY" fr || fail "setxkbmap fr"
launch french
xdt key ampersand egrave Return
shows 17
"$check" close "$wid" || fail "french: could not send WM_DELETE_WINDOW"
ends 0
setxkbmap -display "$DISPLAY" us || fail "setxkbmap us"
ok "a French keyboard's digit row without Shift: 1 7 Enter, the Koch curve"

# A desktop of 1700 x 1300: 80% of it holds 2x (1280 x 960), and the window opens so.
start_x 1700x1300 || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
launch big-desktop
[[ $(xdt getwindowgeometry "$wid") == *"Geometry: 1280x960"* ]] ||
  fail "big-desktop: $(xdt getwindowgeometry "$wid")"
"$check" close "$wid" || fail "big-desktop: could not send WM_DELETE_WINDOW"
ends 0
ok "on a 1700 x 1300 desktop the window opens at 2x"

# The X server goes away under the gallery (ended by its id, so that it cleans up after
# itself): the gallery's own status and message, not Xlib's.
launch x-server-lost
kill -TERM "$xvfb_pid"
ends 69
[[ $(cat "$tmp/x-server-lost.err") == "vortaniq: lost the connection to the X server $DISPLAY" ]] ||
  fail "x-server-lost: said '$(cat "$tmp/x-server-lost.err")'"
[[ ! -s $tmp/x-server-lost.out ]] || fail "x-server-lost: wrote to standard output"
ok "losing the X server ends the gallery with status 69 and says so"

# The X server goes away while the window is being made: ended 0 to 285 ms after the launch,
# twenty times, by TERM and by KILL in turn. Each run ends with 69 and our message, or, when
# the server was gone before the gallery reached it, as a start-up without a display does
# (status 1, the graphics library's message); never by a signal, nor with Xlib's own text.
no_display_said="Graphics error: Graphics hardware not detected"$'\n'"Press any key to halt:"
for i in $(seq 0 19); do
  start_x 800x600 || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
  run=early-$i
  (exec env "${gallery_env[@]}" "$prog" </dev/null >"$tmp/$run.out" 2>"$tmp/$run.err") &
  gallery=$!
  pids+=("$gallery")
  sleep "$(printf '0.%03d' $((i * 15)))"
  kill "-$( ((i % 2)) && echo KILL || echo TERM)" "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null || true
  status=0
  timeout 20 tail --pid="$gallery" -f /dev/null || fail "$run: the gallery did not end"
  wait "$gallery" || status=$?
  said=$(cat "$tmp/$run.err")
  if [[ $status == 69 ]]; then
    [[ $said == "vortaniq: lost the connection to the X server $DISPLAY" && ! -s $tmp/$run.out ]] ||
      fail "$run: status 69, but said '$said'"
  elif [[ $status == 1 ]]; then
    # Standard output is a file: standard error says the same.
    [[ $(cat "$tmp/$run.out") == "$no_display_said" && $said == "$no_display_said" ]] ||
      fail "$run: status 1, and said '$said' '$(cat "$tmp/$run.out")'"
  else
    fail "$run: exit status $status, expected 69 (or 1 before any connection)"
  fi
  rm -f "$tmp/$run.out" "$tmp/$run.err"
done
ok "the X server ended 0 to 285 ms after the launch: status 69 and our message every time"

# No display: the start-up fails as the graphics library's does, and the key that it waits
# for does not come (standard input is empty). Standard output is a file, so standard error
# says the same.
no_server=200
while [[ -e /tmp/.X$no_server-lock || -e /tmp/.X11-unix/X$no_server ]]; do ((no_server++)); done
no_display() {
  local name=$1 status=0
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" timeout 20 env "${gallery_env[@]}" "$prog" \
    </dev/null >"$tmp/$name.out" 2>"$tmp/$name.err" || status=$?
  [[ $status == 1 ]] || fail "$name: exit status $status, expected 1"
  [[ $(cat "$tmp/$name.out") == "Graphics error: Graphics hardware not detected"$'\n'"Press any key to halt:" ]] ||
    fail "$name: printed '$(cat "$tmp/$name.out")'"
  cmp -s "$tmp/$name.out" "$tmp/$name.err" || fail "$name: standard error said '$(cat "$tmp/$name.err")'"
}
no_display no-display
ok "without DISPLAY the start-up fails: 'Graphics hardware not detected', status 1"
no_display offscreen SDL_VIDEODRIVER=offscreen
no_display dummy SDL_VIDEODRIVER=dummy
ok "SDL's offscreen and dummy drivers are no display"
no_display no-server DISPLAY=:$no_server
ok "a DISPLAY with no X server behind it is no display"
echo "window end-to-end: all passed"
