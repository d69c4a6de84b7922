#!/bin/sh
# The portable ZIP: one folder named like the ZIP holding both programs, the README and the
# licence and nothing else; the two texts with Windows line ends, the README naming each program
# and saying that nothing is installed, the licence the package's own.
# Usage: portable_zip_test.sh <zip> <top folder> <LICENSE.txt of the build> <program.exe>...
set -eu
zip=$1 top=$2 licence=$3
shift 3
fail() { echo "FAIL: $*"; status=1; }
status=0
actual=$(cmake -E tar tf "$zip" | sort)
expected=$(for file in "$@" README.txt LICENSE.txt; do echo "$top/$file"; done | sort)
if [ "$actual" != "$expected" ]; then
  echo "$zip holds:"; echo "$actual"; echo "expected:"; echo "$expected"
  exit 1
fi

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$zip")
for text in README.txt LICENSE.txt; do
  file="$unpacked/$top/$text"
  # Every line ends in CR LF: Notepad before Windows 10 shows a bare LF file as one line.
  [ "$(tr -cd '\n' <"$file" | wc -c)" = "$(grep -c "$(printf '\r')\$" "$file")" ] ||
    fail "$text has lines without CR LF"
done
cmp -s "$unpacked/$top/LICENSE.txt" "$licence" || fail "LICENSE.txt is not the package's licence"
grep -q "Copyright" "$licence" || fail "the licence has no copyright line"
for exe in "$@"; do
  grep -q "$exe" "$unpacked/$top/README.txt" || fail "README.txt does not name $exe"
done
grep -q "nothing is written to the registry" "$unpacked/$top/README.txt" ||
  fail "README.txt does not say that nothing is written to the registry"
[ $status = 0 ] && echo "$(basename "$zip"):" $actual
exit $status
