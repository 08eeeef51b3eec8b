#!/usr/bin/env bash
# The README's pictures are what the code draws now: scripts/docs.sh makes docs/figures/,
# docs/widgets.png, docs/sheet.png and docs/animations/ again, and they are compared byte for byte; every
# animation stays under 1 MB. When a figure or the pace changes on purpose, make them anew:
# scripts/docs.sh. (The README's grids of them are the test readme_generated's.)
set -euo pipefail
build=$(cd "${1:?usage: docs_test.sh BUILD_DIR}" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
docs=$root/docs
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$root/scripts/docs.sh" "$build" "$tmp" >/dev/null

status=0
made=0
while IFS= read -r f; do
  rel=${f#"$tmp"/}
  made=$((made + 1))
  if ! cmp -s "$f" "$docs/$rel"; then
    echo "FAIL: docs/$rel is not what the code draws now" >&2
    status=1
  fi
done < <(find "$tmp" -type f | sort)
held=$(find "$docs/figures" "$docs/animations" "$docs/widgets.png" "$docs/sheet.png" -type f | wc -l)
if ((held != made)); then
  echo "FAIL: docs/figures, docs/animations, docs/widgets.png and docs/sheet.png are $held files, the code makes $made" >&2
  status=1
fi
for gif in "$docs"/animations/*.gif; do
  size=$(stat -c %s "$gif")
  ((size < 1000000)) || { echo "FAIL: ${gif#"$root"/} is $size bytes, 1 MB or more" >&2; status=1; }
done

if ((status)); then
  echo "make the pictures anew: scripts/docs.sh" >&2
  exit 1
fi
echo "docs: the README's $made pictures match what the code makes"
