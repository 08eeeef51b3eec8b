#!/usr/bin/env bash
# The ARM64 build draws what the x86-64 build draws: every figure exported with the same seed by
# both builds, the ARM64 one under qemu-aarch64, must give the same PNG files byte for byte.
#   tests/aarch64_export.sh NATIVE_BUILD_DIR AARCH64_BUILD_DIR
set -euo pipefail
native=${1:?native build folder}/vortaniq-export
cross=${2:?aarch64 build folder}/vortaniq-export
for tool in "$native" "$cross"; do
  [[ -x $tool ]] || { echo "aarch64_export: $tool is not built" >&2; exit 2; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
mkdir "$out/x86-64" "$out/aarch64"
"$native" --seed 7 --all "$out/x86-64" >/dev/null
qemu-aarch64 -L /usr/aarch64-linux-gnu "$cross" --seed 7 --all "$out/aarch64" >/dev/null
count=$(find "$out/x86-64" -name '*.png' | wc -l)
if ((count == 0)); then
  echo "aarch64_export: the native build wrote no PNG files" >&2
  exit 1
fi
if ! diff -r "$out/x86-64" "$out/aarch64"; then
  echo "aarch64_export: the ARM64 export differs from the x86-64 one" >&2
  exit 1
fi
echo "aarch64_export: $count PNG files, byte for byte the same on x86-64 and ARM64"
