#!/bin/sh
# Runs the window tests at another screen DPI: Wine takes it from the prefix's registry when
# each program starts, and the test's own check makes sure it did. The setting goes back to the
# default afterwards, so the tests run after this one see 96 DPI again.
# Usage: at_dpi.sh <wine64> <tests.exe> <dpi> [test arguments]
set -eu
wine=$1 tests=$2 dpi=$3
shift 3
key='HKCU\Control Panel\Desktop'
restore() { "$wine" reg delete "$key" /v LogPixels /f >/dev/null 2>&1 || true; }
trap restore EXIT
"$wine" reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
OSTIV_EXPECT_DPI=$dpi "$wine" "$tests" "$@"
