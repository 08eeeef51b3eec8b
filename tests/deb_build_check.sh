#!/usr/bin/env bash
# The Debian packages that scripts/package.sh made in OUT, checked as a maintainer would
# before signing them: builds them a second time from another path under umask 002 and
# compares both packages byte for byte; the time stamps in them are the changelog's date; both
# programs have every hardening feature (hardening-check) and no .comment section; folders are
# 0755 and files 0644 or 0755; the doc folder holds the compressed README, the changelog and
# the copyright file (which names the embedded fonts), and no second licence.
#   tests/deb_build_check.sh OUT       e.g. build/deb
set -euo pipefail
out=$(cd "${1:?usage: deb_build_check.sh OUT}" && pwd)
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tmp=$(mktemp -d /tmp/vortaniq-second-build.XXXXXX)
trap 'rm -rf "$tmp"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
ok() { echo "ok: $*"; }

version=$(cd "$source_dir" && dpkg-parsechangelog -S Version)
epoch=$(cd "$source_dir" && dpkg-parsechangelog -S Timestamp)
arch=$(dpkg --print-architecture)
debs=(vortaniq_${version}_$arch.deb vortaniq-dbgsym_${version}_$arch.deb)
for d in "${debs[@]}"; do [[ -f $out/$d ]] || { echo "FAIL: no $out/$d" >&2; exit 1; }; done
deb=$out/${debs[0]}

# ---- Reproducible: another path, another umask, the same bytes --------------------------

second=$tmp/a/longer/path
(umask 002 && "$source_dir/scripts/package.sh" "$second" >"$tmp/second.log" 2>&1) ||
  { cat "$tmp/second.log" >&2; echo "FAIL: the second build" >&2; exit 1; }
for d in "${debs[@]}"; do
  if cmp -s "$out/$d" "$second/$d"; then
    ok "$d is the same byte for byte when built in $second under umask 002"
  else
    fail "$d differs when built in $second under umask 002:
$(diff <(dpkg-deb -I "$out/$d" md5sums 2>/dev/null; dpkg-deb -c "$out/$d") \
      <(dpkg-deb -I "$second/$d" md5sums 2>/dev/null; dpkg-deb -c "$second/$d") | head -20)"
  fi
done

# ---- Time stamps, modes, the doc folder -------------------------------------------------

listing=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time --numeric-owner)
newest=$(awk '{print $4, $5}' <<<"$listing" | sort | tail -1)
[[ $(date -u -d "$newest UTC" +%s) == "$epoch" ]] ||
  fail "the newest file in the package is from $newest, the changelog's date is $(date -u -d "@$epoch")"
bad_modes=$(awk '$1 !~ /^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x)$/ || $2 != "0/0"' <<<"$listing")
[[ -z $bad_modes ]] || fail "files or folders not 0755/0644 or not root's: $bad_modes"
ok "every file is dated by the changelog ($(date -u -d "@$epoch" +%F)), owned by root, 0755 or 0644"

doc=$(awk '{print $6}' <<<"$listing" | sed -n 's|^\./usr/share/doc/vortaniq/||p' | grep . | sort | tr '\n' ' ')
[[ $doc == "README.md.gz changelog.gz copyright " ]] || fail "the doc folder holds: $doc"
tree=$tmp/tree
mkdir "$tree" && dpkg-deb -x "$deb" "$tree"
cmp -s <(zcat "$tree/usr/share/doc/vortaniq/README.md.gz") "$source_dir/README.md" ||
  fail "README.md.gz is not the README"
[[ $(zcat "$tree/usr/share/doc/vortaniq/changelog.gz" | head -1) == "vortaniq ($version) "* ]] ||
  fail "the changelog does not start with version $version"
copyright=$tree/usr/share/doc/vortaniq/copyright
grep -q '^License: Expat' "$copyright" && grep -q '^ Permission is hereby granted' "$copyright" ||
  fail "the copyright file does not carry the Expat licence"
grep -q 'Lat15-Fixed16' "$copyright" && grep -q 'Lat15-VGA8' "$copyright" &&
  grep -q 'console-setup' "$copyright" || fail "the copyright file does not name the embedded console fonts"
grep -q '^Files: DejaVuSans.ttf DejaVuSansMono.ttf' "$copyright" && grep -q '^License: bitstream-vera' "$copyright" ||
  fail "the copyright file does not carry the embedded DejaVu fonts' licence"
ok "the doc folder: $doc(the licence once, in copyright, with the embedded fonts)"

# ---- The programs: hardened, stripped ----------------------------------------------------

for program in vortaniq vortaniq-export; do
  binary=$tree/usr/bin/$program
  report=$(hardening-check "$binary" || true)
  for feature in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
    "Read-only relocations" "Immediate binding"; do
    grep -q "^ $feature: yes" <<<"$report" || fail "$program: $(grep "^ $feature:" <<<"$report")"
  done
  readelf -S -W "$binary" | grep -Eq '\.comment|\.debug_' && fail "$program keeps .comment or debug sections"
done
ok "both programs: PIE, stack protector, fortify, read-only relocations, immediate binding; no .comment"

if ((failures > 0)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks passed"
