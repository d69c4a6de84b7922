#!/bin/sh
# Runs a test program while the Wine prefix's screen has another resolution, then gives the
# prefix its own back. Every program started meanwhile takes that resolution, so CTest runs this
# on its own (RUN_SERIAL). Usage: at_dpi.sh <wine64> <dpi> <test program> [arguments...]
set -eu
wine=$1 dpi=$2
shift 2
key='HKCU\Control Panel\Desktop'
previous=$("$wine" reg query "$key" /v LogPixels 2>/dev/null | tr -d '\r' |
  awk '$1 == "LogPixels" {print $3}') || true
restore() {
  if [ -n "$previous" ]; then
    "$wine" reg add "$key" /v LogPixels /t REG_DWORD /d "$((previous))" /f >/dev/null
  else
    "$wine" reg delete "$key" /v LogPixels /f >/dev/null 2>&1 || true
  fi
}
trap restore EXIT
"$wine" reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
OSTIV_TEST_DPI=$dpi "$wine" "$@"
