#!/bin/sh
# Makes the build's packages with `cpack` (the installer and the portable ZIP) and prints their
# sizes, then the same installer as an earlier release, from the script cpack left behind.
# Usage: make_packages.sh <cpack> <build folder> <makensis> <earlier version> <earlier installer>
set -eu
cpack=$1 build=$2 makensis=$3 earlier_version=$4 earlier=$5
cd "$build"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! "$cpack" >"$log" 2>&1; then
  cat "$log"
  find _CPack_Packages -name NSISOutput.log -exec tail -n 30 {} \;
  exit 1
fi
packages=$(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' "$log")
[ "$(printf '%s\n' "$packages" | grep -c -e '\.exe$' -e '\.zip$')" = 2 ] ||
  { cat "$log"; echo "cpack made no installer and ZIP"; exit 1; }
for package in $packages; do
  echo "$(basename "$package"): $(wc -c <"$package") bytes"
done
script=$(find _CPack_Packages -path '*/NSIS/project.nsi')
"$makensis" -V2 -DVERSION="$earlier_version" -DOUTFILE="$earlier" "$script"
