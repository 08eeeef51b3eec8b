#!/usr/bin/env bash
# Builds the Debian package build/vortaniq_VERSION_ARCH.deb: sets up what is missing, builds
# in build/ (only what changed), packs the install rules with CPack (prefix /usr, binaries
# stripped, dependencies read from them by dpkg-shlibdeps), and checks the package with
# lintian, which must report no error and no warning.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --package
cmake --preset default >/dev/null
cmake --build --preset default
rm -f build/vortaniq_*.deb
(cd build && cpack -G DEB)
debs=(build/vortaniq_*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || { echo "package: no package was made" >&2; exit 1; }
# lintian says it prefers not to run as root; the checks are the same.
lintian --fail-on error,warning "${debs[0]}" 2> >(grep -v 'running with root privileges' >&2)
echo "package: ${debs[0]}"
