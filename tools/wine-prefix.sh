#!/usr/bin/env bash
# Sets up the Wine prefix that $WINEPREFIX names the way the Windows tests and the programs
# expect it. `start` makes a fresh prefix (an empty or missing folder) with the one Wine server
# that a whole test run shares; `stop` ends that server and removes the prefix. `prepare` makes
# the prefix once and keeps it, for running the programs by hand. The caller exports the locale
# (Wine takes the ANSI code page from it when the server starts) and DISPLAY.
# Usage: WINEPREFIX=<folder> tools/wine-prefix.sh start|stop|prepare
set -euo pipefail
: "${WINEPREFIX:?names the prefix}"
wine_bin=/usr/lib/wine
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko: nothing here needs them, and asking for them would stall the set-up.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

prepare() {
  "$wine_bin/wine64" wineboot --init >/dev/null 2>&1
  # No debugger for a program that crashes: Wine's own (winedbg --auto) hangs here until the
  # test's timeout instead of printing its backtrace. With no command to start, the process ends
  # at once with the fault's one-line report ("Unhandled page fault ... at address ...").
  "$wine_bin/wine64" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
    /v Debugger /t REG_SZ /d '' /f >/dev/null 2>&1
  # Wine's own faces for the names the dialogs and controls ask for ("MS Sans Serif", Tahoma,
  # Marlett for the frame's buttons): without them Wine substitutes other fonts, and every
  # label's and combo box's size follows the substitute.
  fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  ln -sf /usr/share/wine/fonts/* "$fonts/"
}

case ${1:-} in
start)
  # A server that stays up between the tests: without one, each test starts Wine's background
  # services afresh and they hold CTest's output pipe for seconds. Its output, and that of the
  # services the set-up starts, goes nowhere, so that no pipe of ours stays open behind them.
  "$wine_bin/wineserver" -p >/dev/null 2>&1
  prepare
  ;;
prepare)
  [[ -f $WINEPREFIX/system.reg ]] || prepare
  ;;
stop)
  "$wine_bin/wineserver" -k >/dev/null 2>&1 || true
  "$wine_bin/wineserver" -w >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
  ;;
*)
  echo "usage: WINEPREFIX=<folder> $0 start|stop|prepare" >&2
  exit 2
  ;;
esac
