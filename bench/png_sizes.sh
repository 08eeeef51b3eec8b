#!/usr/bin/env bash
# The PNG writer's files beside optipng's best: every figure exported at the scales given
# (default 1 2 4 8) with one seed, then each file recompressed by optipng -o7 held to its
# colour type, bit depth and palette (-nx), so that only the compression differs. Prints, per
# scale, the set's size in bytes ours and optipng's, their ratio, and the seconds our export
# took. optipng is slow: the four default scales take a few minutes on four cores.
#   bench/png_sizes.sh [BUILD_DIR] [SCALE...]      (BUILD_DIR defaults to build)
set -euo pipefail
build=${1:-build}
shift || true
scales=("$@")
((${#scales[@]})) || scales=(1 2 4 8)
command -v optipng >/dev/null || { echo "png_sizes: needs optipng (scripts/deps.sh --test)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%5s %10s %10s %7s %8s\n' scale ours optipng ratio export_s
for s in "${scales[@]}"; do
  start=$(date +%s.%N)
  "$build/vortaniq-export" --seed 1 --scale "$s" --all "$work/ours$s" >/dev/null
  end=$(date +%s.%N)
  cp -r "$work/ours$s" "$work/opt$s"
  find "$work/opt$s" -name '*.png' -print0 | xargs -0 -P4 -n1 optipng -quiet -o7 -nx
  ours=$(cat "$work/ours$s"/*.png | wc -c)
  opt=$(cat "$work/opt$s"/*.png | wc -c)
  awk -v s="$s" -v a="$ours" -v b="$opt" -v t0="$start" -v t1="$end" \
    'BEGIN { printf "%5d %10d %10d %7.3f %8.3f\n", s, a, b, a / b, t1 - t0 }'
done
