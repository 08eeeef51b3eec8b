#!/usr/bin/env bash
# Sets up what is missing, builds the gallery alone (preset run, in build-run/: no tests, no
# benchmarks, so none of their libraries), and starts it (in a window, or in the terminal when
# there is no display) with the arguments given, e.g. scripts/run.sh --speed vintage.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset run >/dev/null
cmake --build --preset run
exec build-run/vortaniq "$@"
