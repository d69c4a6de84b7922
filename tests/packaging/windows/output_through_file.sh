#!/bin/sh
# Runs the command with its output going to a file instead of CTest's pipe, and prints the file
# once the command has ended, with the command's exit status. Wine starts its desktop process
# (explorer.exe /desktop) from the first program that opens a window, that process inherits the
# output, and it stays about ten seconds after the last window has closed: CTest waited for it
# after every case of the installer's tests.
# Usage: output_through_file.sh <command>...
out=$(mktemp)
status=0
"$@" >"$out" 2>&1 || status=$?
cat "$out"
rm -f "$out"
exit $status
