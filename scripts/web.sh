#!/usr/bin/env bash
# Builds the gallery's web page into build-web/site/ (index.html, vortaniq.js, vortaniq.wasm):
# a static site for any web server.
#   scripts/web.sh          installs what is missing and builds the site
#   scripts/web.sh --test   also runs the unit tests under node and the page's tests in
#                           chromium (they compare it with the native export tool's pictures)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --web
jobs=${JOBS:-$(nproc)}

cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
echo "web: the site is in build-web/site/; try it with: node tests/web/serve.js build-web/site 8000"
[[ "${1:-}" == "--test" ]] || exit 0

# The native export tool draws the pictures the page must match.
scripts/deps.sh --test
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target vortaniq-export
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)

# The page in chromium first, on an idle machine, so that the times it logs are the page's own;
# then the unit tests under node.
browser=0
node --test tests/web/ || browser=$?
unit=0
ctest --preset web -j "$jobs" >build-web/unit.log 2>&1 || unit=$?
grep -E "tests passed|tests failed out of|Total Test time" build-web/unit.log || tail -n 20 build-web/unit.log
if ((unit != 0)); then
  grep -E "\*\*\*|Failed|FAILED" build-web/unit.log || true
fi
if ((unit != 0 || browser != 0)); then
  echo "web: tests failed (browser tests: $browser, unit tests under node: $unit)"
  exit 1
fi
echo "web: all tests passed"
