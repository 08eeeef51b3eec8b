#!/usr/bin/env bash
# The gallery's own command line: --help and --version on standard output with status 0 (and
# in both programs the licence, 79 columns, where bugs go), and status 1 with a message when
# standard output cannot take them (a full disk); --tour takes no value; the terminal's options
# take theirs; anything else is a usage error, status 2. The argument is the build folder.
set -uo pipefail

prog=$(cd "${1:?usage: gallery_cli_test.sh BUILD_DIR}" && pwd)/vortaniq
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run ARGS...: the gallery with no desktop and no terminal, its output in out and err.
run() { env -u DISPLAY -u WAYLAND_DISPLAY "$prog" "$@" </dev/null >"$work/out" 2>"$work/err"; }

run --help
[[ $? == 0 && $(head -1 "$work/out") == "usage: vortaniq"* && ! -s $work/err ]] ||
  fail "--help: $(cat "$work/out" "$work/err")"
run --version
[[ $? == 0 && $(head -1 "$work/out") =~ ^vortaniq\ [0-9]+\.[0-9]+\.[0-9]+$ ]] ||
  fail "--version: $(cat "$work/out" "$work/err")"
# Both programs: --version gives the licence, --help fits 79 columns and ends with where bugs go.
for p in "$prog" "${prog%/*}/vortaniq-export"; do
  [[ -x $p ]] || continue
  name=${p##*/}
  "$p" --version </dev/null >"$work/out" 2>&1
  [[ $(grep -c . "$work/out") == 3 && $(sed -n 3p "$work/out") == "MIT licence: "* ]] ||
    fail "$name --version gives no licence: $(cat "$work/out")"
  "$p" --help </dev/null >"$work/out" 2>&1
  wide=$(awk 'length($0) > 79' "$work/out")
  [[ -z $wide ]] || fail "$name --help is wider than 79 columns: $wide"
  [[ $(tail -1 "$work/out") =~ ^Report\ bugs\ at\ https://[^\ ]+/issues$ ]] ||
    fail "$name --help does not end with where to report bugs: $(tail -1 "$work/out")"
done
run --bogus
[[ $? == 2 && $(grep -c '^usage: vortaniq' "$work/err") == 1 && ! -s $work/out ]] ||
  fail "--bogus: $(cat "$work/out" "$work/err")"
# --tour is an option, not a usage error: here it fails as the graphics start-up does.
run --tour
[[ $? == 1 && $(head -1 "$work/out") == "Graphics error: Graphics hardware not detected" ]] ||
  fail "--tour: $(cat "$work/out" "$work/err")"
run --tour=yes
[[ $? == 2 && $(head -1 "$work/err") == 'vortaniq: unknown argument "--tour=yes"' ]] ||
  fail "--tour=yes: $(cat "$work/out" "$work/err")"
# The terminal's options are options; without a terminal the start-up fails, and its message,
# standard output being a file, is on standard error too.
run --terminal --terminal-mode=blocks --colors 256 --verbose
[[ $? == 1 && $(head -1 "$work/out") == "Graphics error: Graphics hardware not detected" &&
  $(head -1 "$work/err") == "Graphics error: Graphics hardware not detected" ]] ||
  fail "the terminal's options: $(cat "$work/out" "$work/err")"
run --terminal-mode braille
[[ $? == 2 && $(head -1 "$work/err") == 'vortaniq: --terminal-mode must be auto, symbols, blocks, ascii, sixel or kitty, not "braille"' ]] ||
  fail "--terminal-mode braille: $(cat "$work/out" "$work/err")"
run --colors
[[ $? == 2 && $(head -1 "$work/err") == 'vortaniq: --colors needs a value' ]] ||
  fail "--colors without a value: $(cat "$work/out" "$work/err")"

for option in --help --version; do
  env -u DISPLAY -u WAYLAND_DISPLAY "$prog" "$option" </dev/null >/dev/full 2>"$work/err"
  status=$?
  [[ $status == 1 ]] || fail "$option > /dev/full exited $status, not 1"
  [[ $(cat "$work/err") == "vortaniq: cannot write the standard output: No space left on device" ]] ||
    fail "$option > /dev/full said: $(cat "$work/err")"
done

if ((failures > 0)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks passed"
