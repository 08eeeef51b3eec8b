#!/usr/bin/env bash
# Builds the Debian packages vortaniq_VERSION_ARCH.deb and vortaniq-dbgsym_VERSION_ARCH.deb
# from debian/ with dpkg-buildpackage, and checks them with lintian, which must report no
# error and no warning. It sets up what is missing, copies the tracked files of the tree as they
# are now (so not the build folders) into OUT/vortaniq-VERSION/, builds there (debhelper's
# build folder is obj-ARCH-TRIPLET/ inside), and leaves the packages in OUT.
#   scripts/package.sh [OUT]      OUT is build/deb unless given
# DEB_BUILD_OPTIONS is passed on (parallel=N sets the jobs; all cores unless given).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --package
out=$(mkdir -p "${1:-build/deb}" && cd "${1:-build/deb}" && pwd)
version=$(dpkg-parsechangelog -S Version)
tree=$out/vortaniq-$version
rm -rf "$tree" "$out"/vortaniq*_"$version"_*
mkdir -p "$tree"
# The tracked files; from a copy with no git, every file but the build folders.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z | while IFS= read -r -d '' f; do if [[ -e $f ]]; then printf '%s\0' "$f"; fi; done |
    tar --null -T - -cf - | tar -xf - -C "$tree"
else
  tar --exclude='./build' --exclude='./build-*' --exclude='./tests/web/node_modules' -cf - . |
    tar -xf - -C "$tree"
fi
jobs=()
[[ ${DEB_BUILD_OPTIONS:-} == *parallel=* ]] || jobs=(-j"$(nproc)")
(cd "$tree" && dpkg-buildpackage -us -uc -b "${jobs[@]}" >"$out/build.log" 2>&1) ||
  { tail -n 40 "$out/build.log" >&2; echo "package: dpkg-buildpackage failed: $out/build.log" >&2; exit 1; }
deb=$out/vortaniq_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || { echo "package: no package was made" >&2; exit 1; }
# lintian says it prefers not to run as root; the checks are the same.
lintian --fail-on error,warning "$out"/vortaniq_"$version"_*.changes \
  2> >(grep -v 'running with root privileges' >&2)
echo "package: $deb"
