#!/bin/sh
# Fills a drive list under Wine and fails if Wine wrote a complaint about a drive to the
# terminal: the list must ask its drives only what it can be told without one.
# Usage: quiet_drive_list.sh <wine64> <controls tests.exe>
set -eu
wine=$1 tests=$2
output=$(mktemp)
trap 'rm -f "$output"' EXIT
status=0
"$wine" "$tests" --gtest_filter='*DriveListNamesEveryDrive*' >"$output" 2>&1 || status=$?
cat "$output"
[ "$status" -eq 0 ] || exit "$status"
if grep -qi "access denied\|not available" "$output"; then
  echo "quiet_drive_list.sh: Wine complained while the drive list was filled" >&2
  exit 1
fi
