#!/usr/bin/env bash
# The built Ostivpenmorrow on a private X server: F4 pressed while Open reads a large file is
# kept until the file is in, and then ends the program normally. Quit used to destroy the window
# under the running command, which then wrote to controls that were gone (a segmentation fault).
# Usage: ostivpenmorrow_quit_while_working_test.sh BINARY
source "$(dirname "$0")/../../tools/xvfb_session.sh"

binary=$1
title="Ostiv Penmorrow"
folder=$(mktemp -d /tmp/ostiv-quit-while-working.XXXXXX)
cleanup() {
  stop_program
  _xvfb_cleanup
  rm -rf "$folder"
}
trap cleanup EXIT

# Large enough that reading it outlasts the keys that follow the dialog.
line="a line of the large file that Open reads while F4 is pressed"
yes "$line" | head -c 600M >"$folder/large.txt" || true

# Prints the id of a mapped window titled to match $1 other than the program's main window,
# waiting up to 10 s for one; fails with $2 if none comes.
wait_for_other_window() {
  local found
  for _ in $(seq 200); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "$window" |
      head -n1 || true)
    [[ -n $found ]] && break
    sleep 0.05
  done
  [[ -n $found ]] || fail "$2"
  echo "$found"
}

start_xvfb
start_program "$binary"
window=$(wait_for_window "$title")
press_keys_in "$window" ctrl+o
dialog=$(wait_for_other_window "." "Ctrl+O showed no dialog")
xdotool windowfocus --sync "$dialog"
xdotool type --delay 10 "$folder/large.txt"
xdotool key Return
# The progress dialog, which has the program's caption, shows while the file is read.
wait_for_other_window "^$title\$" \
  "Open showed no progress: the file was read too fast for this test" >/dev/null
press_keys_in "$window" F4
wait_for_program_end 60 "F4 during Open"
((program_status == 0)) ||
  fail "the program ended with status $program_status when F4 came during Open"
echo "PASS: F4 during Open waits for the file and then ends the program normally"
