#!/usr/bin/env bash
# vortaniq-export from the command line: the figure list, a figure's explanation, the exit
# status and message of every error, single files and --all, --seed making a random figure
# again, --scale and --palette, that a write that fails leaves no file behind, that a file we
# may not write stays as it was and a symbolic link is written through, and that a standard
# output that cannot be written is a failure. The argument is the build folder.
set -uo pipefail

build=$(cd "${1:?usage: export_test.sh BUILD_DIR}" && pwd)
figures_dir=$(cd "$(dirname "$0")/../../src/figures" && pwd)
tool="$build/vortaniq-export"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect STATUS ARGS...: runs the tool in $work, its output in out and err, and checks the status.
expect() {
  local want=$1 got
  shift
  "$tool" "$@" >out 2>err
  got=$?
  if [[ $got != "$want" ]]; then
    fail "vortaniq-export $* exited $got, not $want: $(head -3 err)"
    return 1
  fi
}

# The files in a directory other than out and err, one a line.
files() { (cd "$1" && find . -mindepth 1 ! -name out ! -name err | sort); }

# A PNG's width and height from its IHDR chunk.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}'; }
gif_size() { od -An -tu1 -j6 -N4 "$1" | awk '{print $1+$2*256, $3+$4*256}'; }

# ---- Help, version, list ----------------------------------------------------------------

expect 0 --help && grep -q '^usage: vortaniq-export' out || fail "--help shows no usage"
expect 0 --version && head -1 out | grep -Eqx 'vortaniq-export [0-9]+\.[0-9]+\.[0-9]+' ||
  fail "--version: $(cat out)"

menu="1 archi
2 brownl
5 cloud2
11 dust
12 dustb
16 juliab
17 koch
20 logspira
21 mandel
25 mink
26 mira
29 pytht1
31 pytht2
33 pythtd
34 sier
35 spherspi
37 tree2
38 tree3"
if expect 0 --list; then
  [[ $(awk '{print $1, $2}' out) == "$menu" ]] || fail "--list numbers and routines: $(cat out)"
  grep -Eq '^26 +mira +Orbits Of Mira'"'"'s System$' out || fail "--list has no title for 26"
  grep -Eq '^ 1 +archi +Archimedes Spiral$' out || fail "--list has no title for 1"
fi
# The drawing times: every figure, slower at slow than at vintage.
if expect 0 --seed 1 --times; then
  [[ $(awk '{print $1, $2}' out) == "$menu" ]] || fail "--times numbers and routines: $(cat out)"
  awk '$3 <= 0 || $5 <= $3 { bad = 1 } END { exit bad }' out || fail "--times: $(cat out)"
fi

# The handout: the caption as a heading, a blank line, then the explanation file beside the
# routine; the figure by name, by number, and as the option's value after "=".
while IFS='|' read -r args heading file; do
  eval "args=($args)"
  if expect 0 "${args[@]}"; then
    [[ $(head -1 out) == "# $heading" ]] || fail "${args[*]}: the heading is $(head -1 out)"
    [[ -z $(sed -n 2p out) ]] || fail "${args[*]}: no blank line after the heading"
    tail -n +3 out | cmp -s - "$figures_dir/$file" || fail "${args[*]} is not $file: $(cat out)"
  fi
done <<'EOF'
--explain koch|17 · Koch Curve (`koch`)|curves/koch.md
--explain 021|21 · Mandelbrot set, total view (`mandel`)|orbits/mandel.md
--explain=pythtd|33 · Pythagoras Tree, Backtracking With Random Disturbance (`pythtd`)|trees/pythtd.md
EOF

# A standard output that cannot take the text (a full disk) is a failure, not a success.
for option in --help --version --list --explain=koch; do
  "$tool" "$option" >/dev/full 2>err
  status=$?
  [[ $status == 1 ]] || fail "$option > /dev/full exited $status, not 1"
  grep -qx 'vortaniq-export: cannot write the standard output: No space left on device' err ||
    fail "$option > /dev/full: $(cat err)"
done

# ---- Bad command lines: status 2, a usage line, no file ----------------------------------

while IFS= read -r line; do
  eval "args=($line)"
  if expect 2 "${args[@]}"; then
    grep -q '^usage: vortaniq-export' err || fail "vortaniq-export $line: no usage line: $(cat err)"
  fi
done <<'EOF'

--bogus koch a.png
-x koch a.png
koch
koch a.png extra
koch a.jpg
koch a
--scale 0 koch a.png
--scale 9 koch a.png
--scale two koch a.png
koch a.png --scale
--scale 2 koch a.svg
--palette pink koch a.png
--seed -1 koch a.png
--seed 4294967296 koch a.png
--seed 12x koch a.png
--format jpg --all dir
--speed fast koch a.gif
--speed slow koch a.png
--speed slow --all dir
--speed slow widgets a.png
--times koch
--times --scale 2
--format svg koch a.png
--all
--all dir koch
--list koch
--help=yes
--icon 15 sier a.png
--icon 1025 sier a.png
--icon big sier a.png
--icon 32 --scale 2 sier a.png
--icon 32 --all dir
--icon 32 widgets a.png
--explain
--explain koch a.png
--explain koch --all dir
--seed 1 --explain koch
--explain koch --list
--steps ten koch a.png
--steps -1 koch a.png
--steps 18446744073709551616 koch a.png
koch a.png --steps
--steps 258 koch a.png
--steps 3 koch a.gif
--steps 3 --all dir
--steps 3 widgets a.png
--stages 1 koch a.png
--stages 13 koch a.png
--stages 0 koch a.png
--stages 4 koch a.svg
--stages 4 --scale 2 koch a.png
--stages 4 --steps 3 koch a.png
--stages 4 --all dir
--explain koch --steps 3
EOF
[[ -z $(files .) ]] || fail "bad command lines left files: $(files .)"

# Unknown figures: status 2, and the valid numbers and names.
for figure in 99 0 nosuch Koch ""; do
  if expect 2 "$figure" a.png; then
    grep -q 'unknown figure' err && grep -Eq '^38 +tree3 ' err && grep -Eq '^ 1 +archi ' err ||
      fail "unknown figure \"$figure\": $(cat err)"
  fi
done

# A handout of no figure: status 2 and the figures, and no widget sheet among them.
for figure in 99 widgets nosuch; do
  if expect 2 --explain "$figure"; then
    grep -q "unknown figure \"$figure\"" err && grep -Eq '^17 +koch ' err && ! grep -q 'widget sheet' err ||
      fail "--explain $figure: $(cat err)"
    [[ ! -s out ]] || fail "--explain $figure printed: $(cat out)"
  fi
done

# ---- Which figures are built --------------------------------------------------------------

built=()
unbuilt=()
while read -r number routine _; do
  "$tool" --seed 1 "$routine" probe.png >out 2>err
  case $? in
    0) built+=("$number $routine") ;;
    1) grep -q 'not built yet' err && unbuilt+=("$number $routine") ||
      fail "$routine: $(cat err)" ;;
    *) fail "$routine exited with an unexpected status: $(cat err)" ;;
  esac
  rm -f probe.png
done < <("$tool" --list)
echo "built: ${#built[@]}, not built yet: ${#unbuilt[@]}"

if ((${#unbuilt[@]} > 0)); then
  read -r number routine <<<"${unbuilt[0]}"
  expect 1 "$number" missing.png && grep -q "$routine.*not built yet" err ||
    fail "unbuilt figure: $(cat err)"
  [[ ! -e missing.png ]] || fail "an unbuilt figure left a file"
fi

if ((${#built[@]} > 0)); then
  read -r number routine <<<"${built[0]}"

  # ---- One file ---------------------------------------------------------------------------
  expect 0 "$routine" a.png && [[ $(head -c 8 a.png | od -An -tx1 | tr -d ' ') == 89504e470d0a1a0a ]] ||
    fail "$routine: no PNG"
  [[ $(png_size a.png) == "640 480" ]] || fail "PNG size $(png_size a.png)"
  tr '\0' ' ' <a.png | grep -q "Routine $routine" || fail "the PNG does not name its routine"
  expect 0 --scale 3 "$number" b.PNG && [[ $(png_size b.PNG) == "1920 1440" ]] ||
    fail "--scale 3 size $(png_size b.PNG)"
  expect 0 --palette grey "$number" grey.png && ! cmp -s a.png grey.png ||
    fail "--palette grey changed nothing"
  expect 0 "$routine" a.svg && head -1 a.svg | grep -q '^<?xml' && grep -q 'viewBox="0 0 640 480"' a.svg ||
    fail "$routine: no SVG"
  # The drawing as an animated GIF; its size in the header, little-endian.
  expect 0 "$routine" a.gif && [[ $(head -c 6 a.gif) == GIF89a ]] || fail "$routine: no GIF"
  [[ $(gif_size a.gif) == "640 480" ]] || fail "GIF size $(gif_size a.gif)"
  expect 0 --scale 2 --speed slow "$routine" c.gif && [[ $(gif_size c.gif) == "1280 960" ]] ||
    fail "--scale 2 GIF size $(gif_size c.gif)"
  [[ ! -s err ]] || fail "a GIF written with standard error not a terminal printed: $(cat err)"
  # On a terminal, a progress line that is cleared at the end.
  script -qec "'$tool' --speed slow '$routine' d.gif" /dev/null >progress.txt </dev/null ||
    fail "the GIF export on a terminal failed: $(cat progress.txt)"
  grep -q "d.gif: .* s of .* s drawn" progress.txt || fail "no progress line: $(cat -v progress.txt)"
  [[ $(tail -c 4 progress.txt | od -An -tx1 | tr -d ' \n') == 0d1b5b4b ]] ||
    fail "the progress line is not cleared at the end: $(cat -v progress.txt)"
  cmp -s c.gif d.gif && fail "--scale 2 changed nothing in the GIF"
  rm -f progress.txt d.gif
  # Writing again replaces the file and leaves nothing beside it.
  expect 0 "$routine" a.png
  [[ $(files .) == "$(printf './a.gif\n./a.png\n./a.svg\n./b.PNG\n./c.gif\n./grey.png')" ]] ||
    fail "files after writing: $(files .)"
  rm -f a.png a.svg a.gif b.PNG c.gif grey.png

  # ---- Outputs that cannot be written: status 1, the reason, no file ----------------------
  mkdir dir.png
  mkdir dir.gif
  for output in missing/a.png dir.png /proc/vortaniq-export-test.png missing/a.gif dir.gif; do
    if expect 1 "$routine" "$output"; then
      grep -q "cannot write $output: " err || fail "$output: $(cat err)"
    fi
  done
  [[ $(files .) == "$(printf './dir.gif\n./dir.png')" ]] || fail "failed writes left files: $(files .)"
  rmdir dir.png dir.gif

  # ---- A file we may not write stays as it was (root may write any file, so the check runs
  # as nobody there), as cp would leave it ----------------------------------------------------
  unprivileged=()
  ((EUID == 0)) && unprivileged=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chmod a+x "$work" && mkdir ro && chmod 777 ro && echo "keep me" >ro/a.png && chmod 444 ro/a.png
  "${unprivileged[@]}" "$tool" "$routine" ro/a.png >out 2>err
  status=$?
  [[ $status == 1 ]] || fail "a read-only target: exit status $status, not 1"
  grep -qx "vortaniq-export: cannot write ro/a.png: Permission denied" err ||
    fail "a read-only target: $(cat err)"
  [[ $(cat ro/a.png) == "keep me" && $(stat -c %a ro/a.png) == 444 ]] ||
    fail "the read-only target was changed"
  [[ $(files ro) == ./a.png ]] || fail "the read-only target left: $(files ro)"
  rm -rf ro

  # ---- A symbolic link is written through: the file it names gets the picture, beside
  # itself, and the link stays --------------------------------------------------------------
  mkdir links data && echo old >data/real.png && chmod 640 data/real.png
  ln -s ../data/real.png links/out.png
  ln -s ../data/new.svg links/new.svg
  expect 0 "$routine" links/out.png
  expect 0 "$routine" links/new.svg
  [[ -L links/out.png && $(readlink links/out.png) == ../data/real.png ]] ||
    fail "the link was replaced: $(ls -l links)"
  [[ $(head -c 4 data/real.png | od -An -c | tr -d ' ') == '211PNG' ]] ||
    fail "the file the link names holds no PNG"
  [[ $(stat -c %a data/real.png) == 640 ]] || fail "the replaced file lost its mode"
  head -1 data/new.svg | grep -q '^<?xml' || fail "a link to nothing did not create its file"
  [[ $(files links) == "$(printf './new.svg\n./out.png')" && $(files data) == "$(printf './new.svg\n./real.png')" ]] ||
    fail "writing through links left: $(files links) $(files data)"
  rm -rf links data
fi

# ---- Steps and stages: the screen after K steps, and the stages side by side -------------

expect 2 --steps 258 koch a.png &&
  grep -qx 'vortaniq-export: figure 17 koch has 257 steps: --steps must be 0 to 257, not 258' err ||
  fail "--steps past the end: $(head -1 err)"
expect 0 --steps 0 koch zero.png && [[ $(png_size zero.png) == "640 480" ]] || fail "--steps 0: $(png_size zero.png)"
tr '\0' ' ' <zero.png | grep -q 'Steps 0' || fail "the PNG does not name its steps"
expect 0 --steps 100 koch k.svg && grep -q '^Steps: 100$' k.svg || fail "--steps 100 .svg: no Steps line"
# The last step is the figure: its SVG paints what the plain export paints.
expect 0 --steps 257 koch last.svg && expect 0 koch plain.svg
[[ $(grep -v '^Steps: ' last.svg) == "$(cat plain.svg)" ]] || fail "--steps 257 koch differs from koch"
for n in 2 12; do
  expect 0 --seed 3 --stages "$n" dust "stages$n.png" &&
    [[ $(png_size "stages$n.png") == "$((n * 640 + (n - 1) * 16)) 512" ]] ||
    fail "--stages $n: $(png_size "stages$n.png")"
done
[[ $(files .) == "$(printf './k.svg\n./last.svg\n./plain.svg\n./stages12.png\n./stages2.png\n./zero.png')" ]] ||
  fail "steps and stages left: $(files .)"
rm -f zero.png k.svg last.svg plain.svg stages2.png stages12.png

# ---- The widget sheet: a PNG only, under the standard palette ------------------------------

expect 0 widgets sheet.png && [[ $(png_size sheet.png) == "640 480" ]] || fail "widgets: no sheet"
expect 0 --scale 2 widgets sheet2.png && [[ $(png_size sheet2.png) == "1280 960" ]] ||
  fail "widgets --scale 2: $(png_size sheet2.png)"
expect 2 widgets sheet.svg
expect 2 --palette grey widgets grey.png
[[ $(files .) == "$(printf './sheet.png\n./sheet2.png')" ]] || fail "widgets left: $(files .)"
rm -f sheet.png sheet2.png

# ---- Icons: a square of the given size, as true-colour PNG or as SVG -----------------------

for size in 16 48 256; do
  expect 0 --icon "$size" sier "icon$size.png" && [[ $(png_size "icon$size.png") == "$size $size" ]] ||
    fail "--icon $size: $(png_size "icon$size.png")"
done
# Colour type 6: RGBA, 8 bits a channel.
[[ $(od -An -tu1 -j24 -N2 icon16.png | tr -s ' ') == " 8 6" ]] || fail "--icon: not an 8-bit RGBA PNG"
expect 0 --icon 128 sier icon.svg && grep -q '<svg [^>]*width="128" height="128" viewBox="' icon.svg ||
  fail "--icon 128 .svg: $(head -c 300 icon.svg)"

# ---- --seed makes a random figure again ----------------------------------------------------

random=""
for r in brownl dust pythtd; do
  for b in "${built[@]}"; do [[ ${b#* } == "$r" ]] && random=$r && break 2; done
done
if [[ -n $random ]]; then
  for ext in png svg; do
    expect 0 --seed 1234 "$random" "one.$ext"
    expect 0 --seed=1234 "$random" "two.$ext"
    expect 0 --seed 1235 "$random" "three.$ext"
    cmp -s "one.$ext" "two.$ext" || fail "$random.$ext: the same seed gave different files"
    cmp -s "one.$ext" "three.$ext" && fail "$random.$ext: another seed gave the same file"
  done
  tr '\0' ' ' <one.png | grep -q 'Seed 1234' || fail "the PNG does not name its seed"
  grep -q 'Seed: 1234' one.svg || fail "the SVG does not name its seed"
  rm -f one.* two.* three.*
else
  echo "no random figure is built yet: --seed not checked"
fi

# ---- --all ---------------------------------------------------------------------------------

want_status=0
((${#unbuilt[@]} > 0)) && want_status=1
for format in png svg; do
  expected=$(for b in "${built[@]}"; do
    read -r number routine <<<"$b"
    printf './%02d-%s.%s\n' "$number" "$routine" "$format"
  done)
  start=$(date +%s%N)
  expect "$want_status" --all "all-$format/new" --format "$format" --seed 7
  elapsed_ms=$((($(date +%s%N) - start) / 1000000))
  echo "--all --format $format: ${elapsed_ms} ms"
  [[ $(files "all-$format/new") == "$expected" ]] ||
    fail "--all --format $format wrote: $(files "all-$format/new")"
  for b in "${unbuilt[@]}"; do
    grep -q "${b#* }.*not built yet" err || fail "--all does not name unbuilt ${b#* }"
  done
done
# A figure of --all is the file the single export makes.
if ((${#built[@]} > 0)); then
  read -r number routine <<<"${built[0]}"
  expect 0 --seed 7 "$routine" single.png
  cmp -s single.png "$(printf 'all-png/new/%02d-%s.png' "$number" "$routine")" ||
    fail "--all and the single export differ for $routine"
fi
expect 1 --all /proc/vortaniq-export-test && grep -q 'cannot create' err || fail "--all into /proc: $(cat err)"
# Something in the way of the directory is named for what it is.
ln -s nowhere dangling
expect 1 --all dangling &&
  grep -qx 'vortaniq-export: cannot create the directory dangling: it is a symbolic link to nowhere, which does not exist' err ||
  fail "--all on a dangling link: $(cat err)"
touch plain
expect 1 --all plain &&
  grep -qx 'vortaniq-export: cannot create the directory plain: a file of that name is in the way' err ||
  fail "--all on a file: $(cat err)"
rm -f dangling plain

# Outputs that are no regular file: a link to /dev/null or /dev/full is written through into the
# device, which stays, and a full device is a failure; a FIFO's reader gets the PNG; a socket is
# refused.
# As root the devices are nodes of our own, made here: a writer that replaced its output by a
# file would replace only them, never the system's. Others cannot replace the system's.
null_dev=/dev/null full_dev=/dev/full
rm -f null.dev full.dev
if ((EUID == 0)) && mknod null.dev c 1 3 2>/dev/null && mknod full.dev c 1 7 2>/dev/null &&
  { : >null.dev; } 2>/dev/null; then
  null_dev=$PWD/null.dev full_dev=$PWD/full.dev
fi
ln -s "$null_dev" null.png
ln -s "$full_dev" full.png
expect 0 koch null.png && [[ -c $null_dev && -L null.png ]] || fail "koch into a link to $null_dev"
expect 1 koch full.png && grep -qx 'vortaniq-export: cannot write full.png: No space left on device' err ||
  fail "koch into a link to $full_dev: $(cat err)"
mkfifo fifo.png
cat fifo.png >fifo.got &
reader=$!
expect 0 --seed 7 koch fifo.png
wait "$reader" || true
expect 0 --seed 7 koch regular.png
[[ -p fifo.png ]] && cmp -s fifo.got regular.png || fail "koch into a FIFO: its reader got another file"
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' sock.png
expect 1 koch sock.png && grep -qx 'vortaniq-export: cannot write sock.png: it is a socket' err && [[ -S sock.png ]] ||
  fail "koch into a socket: $(cat err)"
rm -f null.png full.png null.dev full.dev fifo.png fifo.got regular.png sock.png

if ((failures > 0)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks passed"
