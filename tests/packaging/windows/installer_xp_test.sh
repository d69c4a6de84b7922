#!/bin/sh
# The 32-bit installer starts on Windows XP: it is a 32-bit x86 program whose header asks for no
# Windows newer than XP (5.1), and it, the plug-ins it unpacks and runs, the programs and the
# uninstaller (the installer's own stub) import only functions that XP's DLLs offer. 7-Zip reads
# what the installer holds.
# Usage: installer_xp_test.sh <objdump> <7zz> <installer.exe> <function list>...
set -eu
objdump=$1 sevenzip=$2 installer=$3
shift 3
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat "$@" >"$work/xp_functions.txt"
status=0
fail() { echo "FAIL: $*"; status=1; }

# The header pair Major<what>Version and Minor<what>Version (Subsystem, OSystem: objdump's name
# for the operating system's) must ask for 5.1 or less.
check_version() {
  exe=$1 what=$2
  major=$("$objdump" -p "$exe" | awk -v f="Major${what}Version" '$1 == f {print $2}')
  minor=$("$objdump" -p "$exe" | awk -v f="Minor${what}Version" '$1 == f {print $2}')
  [ -n "$major" ] && [ -n "$minor" ] || { fail "$(basename "$exe"): no $what version read"; return; }
  if [ "$major" -gt 5 ] || { [ "$major" -eq 5 ] && [ "$minor" -gt 1 ]; }; then
    fail "$(basename "$exe") asks for $what version $major.$minor, newer than Windows XP's 5.1"
  fi
}

contents=$("$sevenzip" l -slt "$installer" | sed -n 's/^Path = //p' | sed 1d)
for file in ostivprof.exe Ostivpenmorrow.exe LICENSE.txt Uninstall.exe; do
  printf '%s\n' "$contents" | grep -q -x -F "$file" || fail "the installer does not hold $file"
done
plugins=$(printf '%s\n' "$contents" | grep '^\$PLUGINSDIR/.*\.dll$' || true)
[ -n "$plugins" ] || fail "no plug-in found in the installer (7-Zip read nothing?)"
"$sevenzip" x -y -o"$work/contents" "$installer" >/dev/null
checked=$installer
for file in ostivprof.exe Ostivpenmorrow.exe $plugins; do
  [ -f "$work/contents/$file" ] && checked="$checked $work/contents/$file"
done
for exe in $checked; do
  "$objdump" -f "$exe" | grep -q 'file format pei-i386' ||
    fail "$(basename "$exe") is not a 32-bit x86 program"
  for what in Subsystem OSystem; do check_version "$exe" "$what"; done
done
# shellcheck disable=SC2086
sh "$here/../../resources/windows_xp_imports_test.sh" "$objdump" "$work/xp_functions.txt" \
  $checked || status=1
exit $status
