#!/usr/bin/env bash
# Times every figure in two builds of the benchmarks side by side: for each figure the two run
# in turns, `rounds` times each, on one core, and the fastest round of each counts (on a loaded
# machine the fastest is the one least disturbed). Prints per figure the two times in
# microseconds and the second over the first.
#
#   bench/interleaved.sh FIRST_BENCH SECOND_BENCH [rounds] [figure regex]
#
# e.g. bench/interleaved.sh build/bench/vortaniq_bench build-portable/bench/vortaniq_bench 5
set -euo pipefail
first=$1 second=$2 rounds=${3:-5} only=${4:-.}
cpu=$(( $(nproc) - 1 ))
figures=$("$first" --benchmark_list_tests | grep -E '^[0-9]+_[a-z0-9]+$' | grep -E -- "$only")
# One round: the figure's time per draw, in microseconds.
once() {
  taskset -c "$cpu" "$1" --benchmark_filter="^$2\$" --benchmark_min_time=0.05 \
    --benchmark_format=csv 2>/dev/null | awk -F, -v f="\"$2\"" '$1 == f { print $3 }'
}
printf '%-12s %10s %10s %7s\n' figure first_us second_us ratio
for f in $figures; do
  a=inf b=inf
  for ((i = 0; i < rounds; i++)); do
    a=$(awk -v x="$a" -v y="$(once "$first" "$f")" 'BEGIN { print (y < x ? y : x) }')
    b=$(awk -v x="$b" -v y="$(once "$second" "$f")" 'BEGIN { print (y < x ? y : x) }')
  done
  awk -v f="$f" -v a="$a" -v b="$b" 'BEGIN { printf "%-12s %10.1f %10.1f %7.2f\n", f, a, b, b / a }'
done
