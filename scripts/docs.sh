#!/usr/bin/env bash
# Makes the pictures of docs/ with the export tool: the eighteen figures, the animations of
# four drawings and the sheet of all eighteen, which the README shows, and the widget sheet;
# into docs/ itself, also the README's grids of them anew (the build's target readme).
#   scripts/docs.sh [BUILD_DIR [OUT_DIR]]    (default: build and docs)
# tests/e2e/docs_test.sh makes them again and checks that docs/ holds exactly these.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-docs}
export_tool=$build/vortaniq-export

"$export_tool" --seed 1993 --all "$out/figures"
"$export_tool" widgets "$out/widgets.png"
# All eighteen on one sheet, with the figures' seed.
"$export_tool" --seed 1993 --sheet "$out/sheet.png"
mkdir -p "$out/animations"
# The spiral winding out and the Koch curve walking left to right, a line at a time; the
# Mandelbrot grid sweeping column by column and the tree branching, at the pace of the time.
"$export_tool" --speed slow archi "$out/animations/01-archi-slow.gif"
"$export_tool" --speed slow koch "$out/animations/17-koch-slow.gif"
"$export_tool" --speed vintage mandel "$out/animations/21-mandel-vintage.gif"
"$export_tool" --speed vintage pytht1 "$out/animations/29-pytht1-vintage.gif"
if [[ $out == docs ]]; then cmake --build "$build" --target readme; fi
