#!/usr/bin/env bash
# tools/screenshot-on-xvfb.sh on a built program: it must save a PNG of the window, close the
# program and exit 0.
# Usage: screenshot_test.sh TOOL BINARY TITLE
set -euo pipefail
tool=$1 binary=$2 title=$3
out_dir=$(mktemp -d)
trap 'rm -rf "$out_dir"' EXIT

"$tool" "$binary" "$title" "$out_dir/shot.png" || { echo "FAIL: the tool exited with $?" >&2; exit 1; }
[[ $(head -c 8 "$out_dir/shot.png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
  { echo "FAIL: no PNG was saved" >&2; exit 1; }
echo "PASS: screenshot saved and the program ended"
