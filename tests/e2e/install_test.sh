#!/usr/bin/env bash
# `cmake --install` into a scratch prefix, and every file it puts there: exactly the expected
# files; both programs run from the prefix; the desktop entry (desktop-file-validate), the
# AppStream entry (appstreamcli validate --no-net), the manual pages (groff -ww, and that they
# name every figure with its drawing times, option and exit status), the completions (bash's
# function called as bash would, fish's and zsh's from where they look, if they are here), the icon in its sizes, the licence and the
# README; then the target uninstall, which leaves nothing of it (and what was there before).
#   tests/e2e/install_test.sh BUILD_DIR
set -uo pipefail

build=$(cd "${1:?usage: install_test.sh BUILD_DIR}" && pwd)
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
ok() { echo "ok: $*"; }

# Something of another program's in a folder that the install shares: uninstall leaves it.
mkdir -p "$prefix/share/applications" && echo other >"$prefix/share/applications/other.desktop"
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
  { echo "FAIL: cmake --install: $(cat "$tmp/install.log")" >&2; exit 1; }

# ---- The files ---------------------------------------------------------------------------

app_id=io.github.vortaniq.vortaniq
expected="bin/vortaniq
bin/vortaniq-export
share/applications/vortaniq.desktop
share/bash-completion/completions/vortaniq
share/bash-completion/completions/vortaniq-export
share/fish/vendor_completions.d/vortaniq-export.fish
share/fish/vendor_completions.d/vortaniq.fish
share/zsh/site-functions/_vortaniq
share/doc/vortaniq/LICENSE
share/doc/vortaniq/README.md
share/icons/hicolor/128x128/apps/vortaniq.png
share/icons/hicolor/16x16/apps/vortaniq.png
share/icons/hicolor/22x22/apps/vortaniq.png
share/icons/hicolor/24x24/apps/vortaniq.png
share/icons/hicolor/256x256/apps/vortaniq.png
share/icons/hicolor/32x32/apps/vortaniq.png
share/icons/hicolor/48x48/apps/vortaniq.png
share/icons/hicolor/64x64/apps/vortaniq.png
share/icons/hicolor/scalable/apps/vortaniq.svg
share/man/man1/vortaniq-export.1.gz
share/man/man1/vortaniq.1.gz
share/metainfo/$app_id.metainfo.xml"
installed=$(cd "$prefix" && find . -type f ! -name other.desktop -printf '%P\n' | LC_ALL=C sort)
[[ $installed == "$(LC_ALL=C sort <<<"$expected")" ]] ||
  fail "installed files differ from the expected ones:
$(diff <(LC_ALL=C sort <<<"$expected") <(echo "$installed"))"
ok "cmake --install puts the $(wc -l <<<"$installed") expected files under the prefix"

version=$("$prefix/bin/vortaniq" --version | head -1) && [[ $version =~ ^vortaniq\ ([0-9]+\.[0-9]+\.[0-9]+)$ ]] ||
  fail "vortaniq --version from the prefix: $version"
version=${BASH_REMATCH[1]:-}
[[ $("$prefix/bin/vortaniq-export" --list | wc -l) == 18 ]] || fail "vortaniq-export --list from the prefix"
ok "both programs run from the prefix (version $version)"

# ---- Desktop entry and AppStream ---------------------------------------------------------

desktop=$prefix/share/applications/vortaniq.desktop
desktop-file-validate "$desktop" >"$tmp/dfv" 2>&1 || fail "desktop-file-validate: $(cat "$tmp/dfv")"
# One main category: not even a hint.
[[ ! -s $tmp/dfv ]] || fail "desktop-file-validate: $(cat "$tmp/dfv")"
key() { sed -n "s/^$1=//p" "$desktop"; }
[[ $(key Exec) == "$prefix/bin/vortaniq" && $(key Terminal) == false && $(key Icon) == vortaniq &&
  $(key Name) == vortaniq && -n $(key Comment) ]] || fail "desktop entry: $(cat "$desktop")"
[[ $(key Categories) == "Education;Math;" ]] || fail "desktop entry categories: $(key Categories)"
ok "the desktop entry is valid: Exec= the prefix's vortaniq, no terminal, the icon, Education;Math;"

metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$tmp/asv" 2>&1 || fail "appstreamcli validate: $(cat "$tmp/asv")"
grep -q '<launchable type="desktop-id">vortaniq.desktop</launchable>' "$metainfo" ||
  fail "the AppStream entry does not launch vortaniq.desktop"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "the AppStream entry has no MIT licence"
grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "the AppStream entry has no content rating"
# Each screenshot is one of the README's pictures.
mapfile -t shots < <(sed -n 's|.*<image>.*/\([^/<]*\)</image>.*|\1|p' "$metainfo")
((${#shots[@]} > 0)) || fail "the AppStream entry has no screenshots"
for s in "${shots[@]}"; do [[ -f $source_dir/docs/figures/$s ]] || fail "screenshot $s is not in docs/figures"; done
newest=$(grep -m1 -o '<release version="[^"]*"' "$metainfo" | cut -d'"' -f2)
[[ $newest == "$version" ]] || fail "the AppStream entry's newest release is $newest, the program is $version"
ok "the AppStream entry is valid, with ${#shots[@]} screenshots from docs/figures and release $newest"

# ---- Manual pages ------------------------------------------------------------------------

for page in man1/vortaniq.1.gz man1/vortaniq-export.1.gz; do
  zcat "$prefix/share/man/$page" >"$tmp/page" || fail "$page is not gzip"
  groff -ww -z -man "$tmp/page" >"$tmp/groff" 2>&1
  [[ $? == 0 && ! -s $tmp/groff ]] || fail "groff -ww -z -man $page: $(cat "$tmp/groff")"
  # The text as a reader sees it, for the checks below.
  groff -man -Tutf8 -P-c -P-b -P-u "$tmp/page" 2>/dev/null | col -b >"$tmp/${page##*/}.txt"
done
gallery=$tmp/vortaniq.1.gz.txt one=$tmp/vortaniq-export.1.gz.txt
while read -r number routine title; do
  for txt in "$gallery" "$one"; do
    grep -Eq "^ +$number $routine\$" "$txt" && grep -Fq "$title" "$txt" ||
      fail "${txt##*/} does not list $number $routine ($title)"
  done
done < <("$prefix/bin/vortaniq-export" --list)
# vortaniq(1) gives each figure's drawing times as the export tool computes them.
squeeze() { tr -s '[:blank:]' ' ' | sed -e 's/^ //' -e 's/ $//'; }
squeeze <"$gallery" >"$tmp/gallery.squeezed"
while IFS= read -r line; do
  row=$(squeeze <<<"$line")
  grep -Fxq -- "$row" "$tmp/gallery.squeezed" || fail "vortaniq(1) does not give the drawing times $row"
done < <("$prefix/bin/vortaniq-export" --seed 1993 --times)
# Every option of --help, and every exit status.
for option in $("$prefix/bin/vortaniq-export" --help | grep -Eo -- '--[a-z]+' | sort -u); do
  grep -Fq -- "$option" "$one" || fail "vortaniq-export(1) does not describe $option"
done
for status in 0 1 2; do
  grep -Eq "^ +$status\$" "$one" || fail "vortaniq-export(1) gives no exit status $status"
done
for status in 0 1 2 3 69 70 130 "128 \+ N"; do
  grep -Eq "^ +$status\$" "$gallery" || fail "vortaniq(1) gives no exit status $status"
done
for k in F9 F10 F11 F12 Alt+Enter Ctrl+C Ctrl+D Ctrl+Z --speed vintage '"Fractal : "' 0x1A 021 65537; do
  grep -Fq -- "$k" "$gallery" || fail "vortaniq(1) does not mention $k"
done
ok "both manual pages render without warnings and list the 18 figures, their times, options, keys and exit statuses"

# ---- Completions -------------------------------------------------------------------------

# bash: the program's completion function called with the words as bash splits them (an "="
# is a word of its own: --speed=sl is --speed, =, sl).
complete_words() {
  local words=() w
  for w in "$@"; do
    if [[ $w == --*=* ]]; then
      words+=("${w%%=*}" "=")
      [[ -z ${w#*=} ]] || words+=("${w#*=}")
    else
      words+=("$w")
    fi
  done
  PATH=$prefix/bin:/usr/bin:/bin bash --norc --noprofile -c '
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=()
    "$(complete -p "$1" | sed -n "s/.*-F \([^ ]*\) .*/\1/p")"
    ((${#COMPREPLY[@]} == 0)) || printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | tr "\n" " "' \
    _ "$prefix/share/bash-completion/completions/$1" "${words[@]}"
}
args=()
mkdir -p "$tmp/cwd/out" && touch "$tmp/cwd/a.png" "$tmp/cwd/b.SVG" "$tmp/cwd/c.txt" "$tmp/cwd/d.gif"
while IFS='|' read -r words want; do
  eval "args=($words)"
  got=$(cd "$tmp/cwd" && complete_words "${args[@]}")
  [[ $got == "$want" ]] || fail "bash completing '$words': '$got', expected '$want'"
done <<'EOF'
vortaniq-export --pal|--palette 
vortaniq-export --palette ""|grey red-green standard 
vortaniq-export --palette r|red-green 
vortaniq-export --format ""|gif pdf png svg 
vortaniq-export --speed ""|instant slow vintage 
vortaniq-export --speed s|slow 
vortaniq-export "3"|31 33 34 35 37 38 
vortaniq-export m|mandel mink mira 
vortaniq-export w|widgets 
vortaniq-export --exp|--explain 
vortaniq-export --explain m|mandel mink mira 
vortaniq-export --explain w|
vortaniq-export --explain 17 ""|out 
vortaniq-export --explain 17 koch.pdf ""|
vortaniq-export --paper ""|a3 a4 letter 
vortaniq-export --orientation l|landscape 
vortaniq-export --pl|--plotter 
vortaniq-export --sheet ""|a.png out 
vortaniq-export --seed 7 --palette grey k|koch 
vortaniq-export --seed ""|
vortaniq-export --st|--stages --steps 
vortaniq-export --stages ""|10 11 12 2 3 4 5 6 7 8 9 
vortaniq-export --steps 100 k|koch 
vortaniq-export --stages 4 koch ""|a.png b.SVG d.gif out 
vortaniq-export koch ""|a.png b.SVG d.gif out 
vortaniq-export --scale 2 21 ""|a.png b.SVG d.gif out 
vortaniq-export --speed slow koch ""|a.png b.SVG d.gif out 
vortaniq-export --all ""|out 
vortaniq-export koch a.png ""|
vortaniq-export --palette=r|red-green 
vortaniq-export --palette=|grey red-green standard 
vortaniq-export --explain=m|mandel mink mira 
vortaniq-export --seed=7 --palette=grey k|koch 
vortaniq-export --stages=4 koch ""|a.png b.SVG d.gif out 
vortaniq-export --all=|out 
vortaniq --|--colors --help --speed --terminal --terminal-mode --tour --verbose --version 
vortaniq --terminal-mode=s|sixel symbols 
vortaniq --colors ""|16 24bit 256 auto 
vortaniq --speed=s|slow 
vortaniq --speed ""|instant slow vintage 
vortaniq --tour --sp|--speed 
vortaniq ""|
vortaniq-export --paper=a|a3 a4 
vortaniq-export --explain=17 ""|out 
EOF
ok "bash completes options (--opt=value too), palettes, formats, speeds, stages, papers, figures and files"

# fish, from the folder under the prefix that it reads through XDG_DATA_DIRS.
if command -v fish >/dev/null; then
  mkdir -p "$tmp/fish-home"
  while IFS='|' read -r line want; do
    got=$(cd "$tmp/cwd" && HOME=$tmp/fish-home PATH=$prefix/bin:/usr/bin:/bin \
      XDG_DATA_DIRS=$prefix/share:/usr/share fish -c "complete -C '$line'" | cut -f1 | LC_ALL=C sort | tr '\n' ' ')
    [[ $got == "$want" ]] || fail "fish completing '$line': '$got', expected '$want'"
  done <<'EOF'
vortaniq --speed=s|--speed=slow 
vortaniq --speed |instant slow vintage 
vortaniq --terminal-mode=k|--terminal-mode=kitty 
vortaniq-export --palette=r|--palette=red-green 
vortaniq-export --explain m|mandel mink mira 
vortaniq-export --seed 7 k|koch 
vortaniq-export --form|--format 
EOF
  ok "fish completes both programs from $prefix/share/fish"
fi

# zsh, typed into an interactive zsh under tmux, from the folder under the prefix.
if command -v zsh >/dev/null && command -v tmux >/dev/null; then
  zsock=vortaniq-install-zsh-$$
  ztm() { tmux -L "$zsock" "$@"; }
  trap 'ztm kill-server 2>/dev/null; rm -rf "$tmp"' EXIT
  mkdir -p "$tmp/zsh-home"
  ztm -f /dev/null new-session -d -x 150 -y 12 -s z \
    "cd '$tmp/cwd' && env -i HOME='$tmp/zsh-home' PATH='$prefix/bin:/usr/bin:/bin' TERM=xterm zsh -f"
  # screen_has TEXT: waits up to 10 s for TEXT on the pane.
  screen_has() {
    local _
    for _ in $(seq 200); do
      ztm capture-pane -p -t z 2>/dev/null | grep -qF -- "$1" && return 0
      sleep 0.05
    done
    return 1
  }
  ztm send-keys -t z -l "PS1='> '; fpath=('$prefix/share/zsh/site-functions' \$fpath);\
 autoload -Uz compinit; compinit -u -d '$tmp/zcompdump'; echo zsh-$((1 + 1))-ready"
  ztm send-keys -t z Enter
  if screen_has "zsh-2-ready"; then
    while IFS='|' read -r line want; do
      ztm send-keys -t z C-u C-l
      ztm send-keys -t z -l "$line"
      ztm send-keys -t z Tab
      screen_has "$want" || fail "zsh completing '$line' shows no '$want': $(ztm capture-pane -p -t z)"
    done <<'EOF'
vortaniq --speed=s|> vortaniq --speed=slow
vortaniq --colors=24|> vortaniq --colors=24bit
vortaniq-export --palette=r|> vortaniq-export --palette=red-green
vortaniq-export --explain m|mink
vortaniq-export ko|> vortaniq-export koch
EOF
    ok "zsh completes both programs from $prefix/share/zsh/site-functions"
  else
    fail "zsh under tmux did not start: $(ztm capture-pane -p -t z)"
  fi
  ztm kill-server 2>/dev/null
fi

# ---- Icon, licence, README, changelog ----------------------------------------------------

png_header() { od -An -tu1 -j16 -N10 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8, $9, $10}'; }
sizes=()
for f in "$prefix"/share/icons/hicolor/*x*/apps/vortaniq.png; do
  size=$(basename "$(dirname "$(dirname "$f")")")
  n=${size%x*}
  sizes+=("$n")
  [[ $(head -c 8 "$f" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "$size icon is no PNG"
  # Width, height, bit depth 8, colour type 6 (RGBA).
  [[ $(png_header "$f") == "$n $n 8 6" ]] || fail "$size icon: $(png_header "$f")"
done
[[ $(printf '%s\n' "${sizes[@]}" | sort -n | tr '\n' ' ') == "16 22 24 32 48 64 128 256 " ]] ||
  fail "icon sizes: ${sizes[*]}"
svg=$prefix/share/icons/hicolor/scalable/apps/vortaniq.svg
grep -Eq '<svg [^>]*width="([0-9]+)" height="\1" viewBox="-?[0-9.]+ -?[0-9.]+ ([0-9.]+) \2"' "$svg" ||
  fail "the scalable icon is not a square SVG: $(head -c 300 "$svg")"
grep -q '<path ' "$svg" || fail "the scalable icon draws nothing"
# The icon is the export tool's, drawn from the Sierpinski sieve.
"$prefix/bin/vortaniq-export" --icon 48 sier "$tmp/icon48.png" &&
  cmp -s "$tmp/icon48.png" "$prefix/share/icons/hicolor/48x48/apps/vortaniq.png" ||
  fail "the 48 x 48 icon is not vortaniq-export --icon 48 sier"
ok "the icon in 8 PNG sizes from 16 to 256 and as SVG, drawn by the export tool"

cmp -s "$prefix/share/doc/vortaniq/LICENSE" "$source_dir/LICENSE" || fail "the installed LICENSE differs"
cmp -s "$prefix/share/doc/vortaniq/README.md" "$source_dir/README.md" || fail "the installed README differs"
ok "the licence and the README"

# ---- Uninstall ---------------------------------------------------------------------------

cmake --build "$build" --target uninstall >"$tmp/uninstall.log" 2>&1 ||
  fail "the target uninstall: $(cat "$tmp/uninstall.log")"
left=$(cd "$prefix" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')
[[ $left == "share share/applications share/applications/other.desktop " ]] ||
  fail "after uninstall the prefix holds: $left"
[[ ! -e $build/install_manifest.txt ]] || fail "uninstall left its manifest"
ok "uninstall removes every file and every folder it made, and leaves the other program's file"

if ((failures > 0)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks passed"
