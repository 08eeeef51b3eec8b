#!/usr/bin/env bash
# The explanation panel in the window, end to end: the real gallery on a private X server
# (Xvfb) with --speed slow, its window 1300 x 1000 (the screen at 2x, centred). F1 widens the
# window by the panel's 960 columns and leaves the screen's pixels exactly where they were;
# the panel is drawn there, and its text, read back through the window's test hook
# (VORTANIQ_TEST_PANEL), is the menu's keys, then the Koch curve's heading, the first words of
# its explanation, its marked source line and its step count. Paused, F4 steps back and
# Shift+F2 and F6 move the marked line; the screen stays as vortaniq-export --steps draws it.
# F1 narrows the window back, and the whole window shows the screen again.
#   tests/e2e/window_panel_test.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: window_panel_test.sh BUILD_DIR}" && pwd)
prog=$build/vortaniq
export_prog=$build/vortaniq-export
check=$build/tests/e2e/screen_check
figures=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../src/figures" && pwd)
[[ -x $prog && -x $export_prog && -x $check ]] ||
  { echo "FAIL: $prog, $export_prog or $check is not built" >&2; exit 1; }

# The scratch folder $tmp, the processes in $pids killed on exit, start_x, xdt, gallery_env,
# slow_gallery, titled, gallery_ended and gallery_failed.
# shellcheck source=SCRIPTDIR/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
set_gallery_env "$prog" "$build"

fail() {
  [[ -f $panel ]] && { echo "  the panel's text:" >&2; sed 's/^/    /' "$panel" >&2; }
  gallery_failed window_panel_test "$*"
}
ok() { echo "ok: $*"; }

panel=$tmp/panel.txt

# says LINE...: the panel's text holds each LINE, whole, within 20 s (all in one version of
# the file, which the window replaces whole).
says() {
  local text line all
  for _ in $(seq 200); do
    text=$(cat "$panel" 2>/dev/null) || text=""
    all=1
    for line in "$@"; do grep -qxF -- "$line" <<<"$text" || { all=0; break; }; done
    ((all)) && return 0
    sleep 0.1
  done
  return 1
}
# drawn_past N: the panel's step count is past N within 20 s.
drawn_past() {
  local n
  for _ in $(seq 200); do
    n=$(sed -n 's/^state: step \([0-9,]*\) of .*/\1/p' "$panel" 2>/dev/null | tr -d ,)
    [[ -n $n ]] && ((n > $1)) && return 0
    sleep 0.1
  done
  return 1
}
# sized WxH: the window is W x H within 10 s.
sized() {
  for _ in $(seq 100); do
    [[ $(xdt getwindowgeometry "$wid") == *"Geometry: $1"* ]] && return 0
    sleep 0.1
  done
  return 1
}
# shows_step K [--box X,Y,W,H]: the window shows the Koch curve after K steps as the export
# draws it at 2x (in that part of the window).
shows_step() {
  local k=$1
  shift
  "$export_prog" --scale 2 --steps "$k" koch "$tmp/step-$k.png" ||
    fail "vortaniq-export --steps $k koch failed"
  "$check" match "$wid" "png:$tmp/step-$k.png" --scale 2 "$@" --dump "$tmp/last.ppm" \
    >/dev/null || fail "the window does not show step $k as vortaniq-export draws it ($*)"
}
# group N: N with its thousands separated by commas, as the panel writes counts.
group() { sed -e ':a' -e 's/\B[0-9]\{3\}\>/,&/' -e 'ta' <<<"$1"; }
# line_of TEXT: the number of the line of koch.cpp that is TEXT after its indent.
line_of() { grep -nxE "[[:space:]]*$1" "$figures/curves/koch.cpp" | head -n 1 | cut -d: -f1; }
lineto=$(line_of 'f_lineto\(x, y\);')
first_line=$(line_of 'f_line\(0, 0, 0, 0\);')
[[ -n $lineto && -n $first_line ]] || fail "koch.cpp has no f_lineto(x, y) or f_line(0, 0, 0, 0)"
# The explanation's first words, as its file has them.
first_words=$(head -n 1 "$figures/curves/koch.md" | cut -d' ' -f1-8)

start_x 2400x1100 || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
slow_gallery VORTANIQ_TEST_PANEL="$panel" SDL_AUDIODRIVER=dummy ||
  fail "no menu in a window titled 'vortaniq - slow'"
xdt windowmove "$wid" 0 0
xdt windowsize "$wid" 1300 1000
sized 1300x1000 || fail "the window is not 1300 x 1000"
"$check" match "$wid" menu --scale 2 --dump "$tmp/last.ppm" >/dev/null || fail "no menu at 2x"
[[ ! -e $panel ]] || fail "the panel's text is there before F1"

# At the menu: the keys, the window's own last.
xdt key F1
sized 2260x1000 || fail "F1: the window is not widened to 2260 x 1000: $(xdt getwindowgeometry "$wid")"
says "heading: Keys" "key: F1: show or hide this panel" "key: F12: save the screen as a PNG" ||
  fail "F1 at the menu: the panel does not list the keys"
"$check" match "$wid" menu --scale 2 --box 0,0,1300,1000 --dump "$tmp/last.ppm" >/dev/null ||
  fail "F1: the menu is not where it was, at 2x, left of the panel"
colours=$("$check" colours "$wid" 1300,0,960,1000) || fail "no grab of the panel"
[[ $colours =~ ^([0-9]+)\ colours,\ 1B1F2A\ ([0-9]+)% ]] && ((BASH_REMATCH[1] > 2)) ||
  fail "the panel is not text on its slate: $colours"
ok "F1 at the menu widens the window to 2260 x 1000, the menu stays pixel for pixel, the keys beside it ($colours)"

xdt type 17
xdt key Return
says "heading: 17 · Koch Curve" || fail "17 Enter: no Koch curve in the panel"
grep -q "^paragraph: $first_words" "$panel" || fail "the panel does not begin with '$first_words'"
drawn_past 10 || fail "17 Enter: the panel's step count does not grow past 10"
ok "17 Enter: the panel says '17 · Koch Curve' and '$first_words ...', and counts the steps"

xdt key F5
count='([0-9]{1,3}(,[0-9]{3})*)'
titled "^vortaniq - slow - step $count of $count · paused\$" ||
  fail "F5 while the curve is drawn: the title is '$title'"
step_text=${BASH_REMATCH[1]} total_text=${BASH_REMATCH[3]}
step=${step_text//,/} total=${total_text//,/}
((step > 10 && step < total)) || fail "paused at step $step of $total"
says "state: step $step_text of $total_text" "marked: $lineto: f_lineto(x, y);" ||
  fail "paused at step $step: the panel does not say so, with the f_lineto line marked"
shows_step "$step" --box 0,0,1300,1000
ok "F5 pauses at step $step of $total: the panel marks line $lineto, f_lineto(x, y); the screen is the export's"

xdt key F4
says "state: step $(group $((step - 1))) of $total_text" "marked: $lineto: f_lineto(x, y);" ||
  fail "F4: the panel is not at step $((step - 1))"
shows_step $((step - 1)) --box 0,0,1300,1000
ok "F4 steps back: the panel at step $((step - 1)), the screen the export's"

xdt key shift+F2
says "state: step 0 of $total_text" "marked: none" || fail "Shift+F2: the panel is not at step 0"
xdt key F6
says "state: step 1 of $total_text" "marked: $first_line: f_line(0, 0, 0, 0);" ||
  fail "F6 from step 0: the panel does not mark the f_line line"
shows_step 1 --box 0,0,1300,1000
ok "Shift+F2 and F6: step 0 with nothing marked, then step 1 with line $first_line, f_line(0, 0, 0, 0);"

xdt key F1
sized 1300x1000 || fail "F1 again: the window is not 1300 x 1000: $(xdt getwindowgeometry "$wid")"
for _ in $(seq 100); do [[ -e $panel ]] || break; sleep 0.1; done
[[ ! -e $panel ]] || fail "F1 again: the panel's text is still there"
shows_step 1
ok "F1 again narrows the window back to 1300 x 1000, the screen at 2x in it as before"

xdt key F5
"$check" match "$wid" 17 --timeout 30000 --dump "$tmp/last.ppm" >/dev/null ||
  fail "F5 to resume: the Koch curve is not finished"
xdt key Right
"$check" match "$wid" menu --dump "$tmp/last.ppm" >/dev/null || fail "a key: no menu"
xdt type 0
xdt key Return
"$check" match "$wid" 0 --dump "$tmp/last.ppm" >/dev/null || fail "0 Enter: no blank screen"
xdt key Right
gallery_ended || fail "the gallery did not end after 0 Enter and a key"
[[ $status == 0 ]] || fail "exit status $status after 0 Enter and a key"
[[ ! -s $tmp/gallery.out && ! -s $tmp/gallery.err ]] || fail "the gallery printed something"
ok "the curve finishes, the menu comes back, and 0 Enter and a key end the gallery with status 0"
echo "window panel end-to-end: all passed"
