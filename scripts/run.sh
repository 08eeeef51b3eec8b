#!/usr/bin/env bash
# Sets up what is missing, builds, and starts the gallery (in a window, or in the terminal
# when there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
exec build/vortaniq "$@"
