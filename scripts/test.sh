#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the whole test suite: unit tests, end-to-end tests
# of the window (under Xvfb) and of the terminal (under tmux, and in xterm under Xvfb), and a
# short benchmark run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default
