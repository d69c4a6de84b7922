#!/usr/bin/env bash
# What the dynamic loader must load before a program's main runs: none of the libraries that
# only printing needs (the toolkit's print support, libcups and what libcups brings), which come
# with the first print job instead.
# Usage: start_up_libraries_test.sh PROGRAM...
set -euo pipefail
failures=0
for program in "$@"; do
  loaded=$(ldd "$program")
  for library in libQt6PrintSupport libcups libgnutls libkrb5 libavahi-client; do
    if grep -q "$library" <<<"$loaded"; then
      echo "FAIL: $(basename "$program") loads $library at start" >&2
      failures=$((failures + 1))
    fi
  done
done
((failures == 0)) || exit 1
echo "PASS: no print libraries at start in $#"
