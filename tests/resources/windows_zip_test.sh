#!/bin/sh
# The Windows build's package: `cpack` in the build folder makes one ZIP holding both programs at
# its top, and nothing else. Usage: windows_zip_test.sh <cpack> <build folder> <program.exe>...
set -eu
cpack=$1 build=$2
shift 2
cd "$build"
zip=$("$cpack" -G ZIP 2>&1 | sed -n 's/^CPack: - package: \(.*\.zip\) generated\.$/\1/p')
[ -f "$zip" ] || { echo "cpack made no ZIP"; exit 1; }
actual=$(cmake -E tar tf "$zip" | sort)
expected=$(for exe in "$@"; do basename "$exe"; done | sort)
if [ "$actual" != "$expected" ]; then
  echo "$zip holds:"; echo "$actual"; echo "expected:"; echo "$expected"
  exit 1
fi
echo "$zip:" $actual
