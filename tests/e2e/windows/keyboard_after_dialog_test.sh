#!/usr/bin/env bash
# Ostivpenmorrow for Windows under Wine and a window manager (openbox): once Save's file dialog
# has gone, keys typed straight away go into the text again, without a click. Long work that
# disabled the window as the dialog went left it without the keyboard until it was clicked.
# Usage: keyboard_after_dialog_test.sh WINE PROGRAM
source "$(dirname "$0")/../../../tools/xvfb_session.sh"

wine=$1
program=$2
tools=$(cd "$(dirname "$0")/../../../tools" && pwd)
title="Ostiv Penmorrow"

folder=$(mktemp -d /tmp/ostiv-keyboard.XXXXXX)
export WINEPREFIX="$folder/prefix" WINEDEBUG=-all LC_ALL=C.UTF-8
cleanup() {
  stop_program
  "$tools/wine-prefix.sh" stop >/dev/null 2>&1 || true
  _xvfb_cleanup
  rm -rf "$folder"
}
trap cleanup EXIT

start_xvfb
start_window_manager
mkdir -p "$WINEPREFIX"
"$tools/wine-prefix.sh" start

# Saves through the dialog under the name given, and waits until the file is written.
save_as() {
  local path=$1 dialog
  xdotool key --clearmodifiers ctrl+s
  dialog=$(timeout 20 xdotool search --sync --onlyvisible --name "^Save" | head -n1) ||
    fail "Ctrl+S showed no save dialog: the editor's window did not have the keyboard"
  xdotool windowactivate --sync "$dialog" 2>/dev/null || true
  xdotool type --delay 20 "Z:${path//\//\\}"
  xdotool key Return
  for _ in $(seq 100); do [[ -s $path ]] && break; sleep 0.1; done
  [[ -s $path ]] || fail "the save dialog did not write $path"
}

start_program "$wine" "$program"
window=$(wait_for_window "$title" 60)
xdotool windowactivate --sync "$window"
xdotool type --delay 20 "one"
save_as "$folder/first.txt"
# Straight away, no click: the keys must reach the text box.
xdotool type --delay 20 "two"
save_as "$folder/second.txt"
content=$(od -An -c "$folder/second.txt" | tr -s ' ')
[[ $(cat "$folder/second.txt") == $'onetwo\r' ]] ||
  fail "after the dialog the typed keys were lost: second.txt holds:$content"
press_keys_in "$window" F4
expect_program_exit_0 "F4"
echo "PASS: the window has the keyboard again as soon as the save dialog is gone"
