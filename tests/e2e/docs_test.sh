#!/usr/bin/env bash
# The README's pictures are what the code draws now: docs/figures/ and docs/widgets.png are
# made again with the export tool and compared byte for byte. When a figure changes on
# purpose, make them anew with the commands below.
set -euo pipefail
build=$(cd "${1:?usage: docs_test.sh BUILD_DIR}" && pwd)
docs=$(cd "$(dirname "$0")/../../docs" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$build/vortaniq-export" --seed 1993 --all "$tmp/figures"
"$build/vortaniq-export" widgets "$tmp/widgets.png"

status=0
for f in "$tmp"/figures/*.png "$tmp/widgets.png"; do
  rel=${f#"$tmp"/}
  if ! cmp -s "$f" "$docs/$rel"; then
    echo "FAIL: docs/$rel is not what the code draws now" >&2
    status=1
  fi
done
if [[ $(ls "$docs/figures" | wc -l) -ne $(ls "$tmp/figures" | wc -l) ]]; then
  echo "FAIL: docs/figures holds other files than the eighteen figures" >&2
  status=1
fi
if ((status)); then
  echo "make them anew: build/vortaniq-export --seed 1993 --all docs/figures &&" \
    "build/vortaniq-export widgets docs/widgets.png" >&2
  exit 1
fi
echo "docs: the README's 19 pictures match what the code draws"
