#!/usr/bin/env bash
# Fuzzes every target of tests/fuzz at once for SECONDS (default 600), the machine's cores
# shared among them, after building the preset `fuzz` (Clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer).
#   scripts/fuzz.sh [--long] [--merge] [SECONDS]
# --long lets inputs grow to the longest length at once (-len_control=0) rather than slowly:
# worth a run now and then. --merge, after a run without findings, folds what the runs found
# into tests/fuzz/corpus/NAME, adding only the inputs that reach code its corpus does not
# (libFuzzer's -merge=1), for a commit that keeps what CI grew.
# Each target starts from its seed corpus in tests/fuzz/corpus/NAME (changed by --merge only) and from
# what earlier runs found, in build-fuzz/corpus/NAME. A finding of this run (a crash, a broken check, a
# leak, an input that takes more than 30 s or too much memory) goes to build-fuzz/findings/,
# its log to build-fuzz/logs/NAME.log, and makes the exit status 1. Replay one with
#   build-fuzz/fuzz/NAME build-fuzz/findings/NAME-crash-...
set -euo pipefail
cd "$(dirname "$0")/.."
long=0 merge=0
while [[ ${1:-} == --* ]]; do
  case $1 in
    --long) long=1 ;;
    --merge) merge=1 ;;
    *) echo "usage: scripts/fuzz.sh [--long] [--merge] [SECONDS]" >&2; exit 2 ;;
  esac
  shift
done
seconds=${1:-600}
[[ $seconds =~ ^[1-9][0-9]*$ ]] ||
  { echo "usage: scripts/fuzz.sh [--long] [--merge] [SECONDS]" >&2; exit 2; }

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

root=$PWD/build-fuzz
targets=()
for t in "$root"/fuzz/*; do [[ -x $t ]] && targets+=("$t"); done
((${#targets[@]} > 0)) || { echo "fuzz: no targets in $root/fuzz" >&2; exit 1; }
cores=$(nproc)
workers=$((cores / ${#targets[@]}))
((workers >= 1)) || workers=1

rm -rf "$root/findings" "$root/logs"
mkdir -p "$root/findings" "$root/logs"
# The targets' own scratch files (the export tool's output) go to a directory removed at the
# end, whatever happens to the targets.
scratch=$(mktemp -d)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
export TMPDIR=$scratch
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "fuzz: ${#targets[@]} targets for $seconds s, $workers worker(s) each on $cores core(s)"
for t in "${targets[@]}"; do
  name=$(basename "$t")
  mkdir -p "$root/corpus/$name"
  args=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -max_len=4096
    -artifact_prefix="$root/findings/$name-" -print_final_stats=1)
  ((long)) && args+=(-len_control=0)
  # More than one worker: libFuzzer's fork mode, which stops at the first finding as well.
  ((workers > 1)) && args+=(-fork="$workers" -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0)
  "$t" "${args[@]}" "$root/corpus/$name" "tests/fuzz/corpus/$name" >"$root/logs/$name.log" 2>&1 &
  pids+=("$!")
done

failed=0
for i in "${!targets[@]}"; do
  name=$(basename "${targets[$i]}")
  log=$root/logs/$name.log
  status=0
  wait "${pids[$i]}" || status=$?
  # The executions: "Done N runs" of a single worker, or the last "#N:" line of fork mode.
  runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log" | tail -1)
  [[ -n $runs ]] || runs=$(sed -n 's/^#\([0-9]*\): cov:.*/\1/p' "$log" | tail -1)
  if ((status == 0)); then
    echo "fuzz: $name: ${runs:-?} executions, no findings"
  else
    failed=1
    echo "fuzz: $name: FOUND SOMETHING (exit status $status) after ${runs:-?} executions; see $log"
    grep -v -E '^(#|INFO:|\s+NEW_FUNC|stat::|MERGE)' "$log" | tail -25 || true
  fi
done
pids=()
for f in "$root"/findings/*; do [[ -e $f ]] && echo "fuzz: finding: $f"; done
if ((merge && !failed)); then
  for t in "${targets[@]}"; do
    name=$(basename "$t")
    before=$(ls "tests/fuzz/corpus/$name" | wc -l)
    "$t" -merge=1 -timeout=30 -rss_limit_mb=4096 -max_len=4096 "tests/fuzz/corpus/$name" \
      "$root/corpus/$name" >"$root/logs/$name-merge.log" 2>&1 ||
      { echo "fuzz: $name: the merge failed; see $root/logs/$name-merge.log"; exit 1; }
    echo "fuzz: $name: tests/fuzz/corpus/$name from $before to $(ls "tests/fuzz/corpus/$name" | wc -l) inputs"
  done
fi
exit "$failed"
