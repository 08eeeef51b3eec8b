#!/usr/bin/env bash
# The Debian package on this machine: installs it with dpkg -i, runs both programs from
# /usr/bin, removes it with dpkg -r, and checks that none of its files or folders is left.
# It changes the system, so it runs in CI (as root), not in the test suite.
#   tests/deb_check.sh build/vortaniq_VERSION_ARCH.deb
set -euo pipefail
deb=${1:?usage: deb_check.sh PACKAGE.deb}
[[ $(id -u) == 0 ]] || { echo "deb_check: needs root (it runs dpkg -i and -r)" >&2; exit 1; }

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

version=$(dpkg-deb -f "$deb" Version)
# What the package holds, as absolute paths without the trailing slash of folders; the
# folders apart.
listing=$(dpkg-deb -c "$deb")
mapfile -t files < <(awk '{print $6}' <<<"$listing" | sed -e 's|^\./|/|' -e 's|/$||' | grep -v '^/\?$')
mapfile -t dirs < <(awk '/^d/ {print $6}' <<<"$listing" | sed -e 's|^\./|/|' -e 's|/$||' | grep -v '^/\?$')
# Folders of its own: those that are not there before it is installed.
own_dirs=()
for d in "${dirs[@]}"; do [[ -e $d ]] || own_dirs+=("$d"); done

dpkg -i "$deb" >/dev/null || fail "dpkg -i $deb"
[[ $(/usr/bin/vortaniq --version | head -1) == "vortaniq $version" ]] ||
  fail "vortaniq --version: $(/usr/bin/vortaniq --version)"
[[ $(/usr/bin/vortaniq-export --version | head -1) == "vortaniq-export $version" ]] ||
  fail "vortaniq-export --version"
[[ $(/usr/bin/vortaniq-export --list | wc -l) == 18 ]] || fail "vortaniq-export --list: $(/usr/bin/vortaniq-export --list)"
for f in "${files[@]}"; do [[ -e $f ]] || fail "dpkg -i did not install $f"; done
echo "ok: $deb installed; vortaniq --version and vortaniq-export --list run from /usr/bin"

# Its dependencies name the package of every shared library that its programs link.
# owner PATH: the package that holds the file PATH, under the name dpkg knows it by (with the
# merged /usr, /lib may stand for /usr/lib or the other way round).
owner() {
  local real p
  real=$(readlink -f "$1")
  for p in "$1" "$real" "${real#/usr}" "/usr$real"; do
    dpkg -S "$p" 2>/dev/null | awk -F: 'NR == 1 { print $1 }' | grep . && return 0
  done
  return 1
}
depends=$(dpkg-deb -f "$deb" Depends)
# The packages it names, one a line, without versions (alternatives count each).
depends_names=$(sed -e 's/ *([^)]*)//g' -e 's/ *[|,] */\n/g' <<<"$depends")
for prog in /usr/bin/vortaniq /usr/bin/vortaniq-export; do
  while read -r lib; do
    path=$(ldconfig -p | awk -v lib="$lib" '$1 == lib && !found { print $NF; found = 1 }')
    [[ -n $path ]] || fail "$prog links $lib, which ldconfig does not know"
    pkg=$(owner "$path") || fail "no package holds $path ($lib of $prog)"
    grep -qxF "$pkg" <<<"$depends_names" || fail "$prog links $lib of $pkg; Depends: $depends"
  done < <(objdump -p "$prog" | awk '$1 == "NEEDED" { print $2 }')
done
echo "ok: Depends names the package of every library the programs link ($depends)"

dpkg -r vortaniq >/dev/null || fail "dpkg -r vortaniq"
status=$(dpkg-query -W -f='${db:Status-Status}' vortaniq 2>/dev/null || true)
[[ -z $status || $status == not-installed ]] || fail "after dpkg -r the package is $status"
for f in "${files[@]}"; do
  if [[ -f $f || -L $f ]]; then fail "dpkg -r left $f"; fi
done
for d in "${own_dirs[@]}"; do [[ ! -e $d ]] || fail "dpkg -r left the folder $d"; done
echo "ok: dpkg -r removed all ${#files[@]} files and folders it had installed (${#own_dirs[@]} of its own)"
