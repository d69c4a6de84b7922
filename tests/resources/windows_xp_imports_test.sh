#!/bin/sh
# Each Windows program starts on Windows XP: every function it imports is one that XP's DLLs
# offer (the list), for the loader refuses a program that names one its DLLs lack.
# Usage: windows_xp_imports_test.sh <objdump> <function list> <program.exe>...
set -eu
objdump=$1
list=$2
shift 2
status=0
for exe in "$@"; do
  # "dll function" for each import by name; an import by ordinal has no name to check.
  imports=$("$objdump" -p "$exe" | awk '
    /^The Import Tables/ { table = 1; next }
    table && /^The [A-Z]/ { table = 0 }
    table && /DLL Name:/ { dll = tolower($3); next }
    table && dll && /^\t[0-9a-f]+\t/ {
      if (NF >= 3) print dll, $3; else print dll, "(ordinal " $2 ")"
    }')
  [ -n "$imports" ] || { echo "$exe: no imports read"; status=1; continue; }
  missing=$(printf '%s\n' "$imports" | grep -v -x -F -f "$list" || true)
  if [ -n "$missing" ]; then
    echo "$(basename "$exe") imports what Windows XP lacks (or the list does not name yet):"
    printf '%s\n' "$missing" | sed 's/^/  /'
    status=1
  fi
  echo "$(basename "$exe"): $(printf '%s\n' "$imports" | wc -l) functions imported"
done
exit $status
