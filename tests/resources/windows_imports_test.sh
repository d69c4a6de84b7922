#!/bin/sh
# Each Windows program runs from a folder of its own: every DLL it imports is one that Windows
# itself ships, none of the compiler's runtime (libstdc++, libgcc, winpthread) that would have to
# lie beside it. Usage: windows_imports_test.sh <objdump> <program.exe>...
set -eu
objdump=$1
shift
# The system's own DLLs the programs may use, in lower case.
system_dlls=" advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll \
netapi32.dll ole32.dll oleacc.dll oleaut32.dll shell32.dll user32.dll usp10.dll version.dll \
winspool.drv imm32.dll "
status=0
for exe in "$@"; do
  imports=$("$objdump" -p "$exe" | awk '/DLL Name:/ {print tolower($3)}')
  [ -n "$imports" ] || { echo "$exe: no imports read"; status=1; continue; }
  for dll in $imports; do
    case $system_dlls in
      *" $dll "*) ;;
      *) echo "$exe imports $dll, which Windows does not ship"; status=1 ;;
    esac
  done
  echo "$(basename "$exe"):" $imports
done
exit $status
