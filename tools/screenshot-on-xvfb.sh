#!/usr/bin/env bash
# Starts a program on a private Xvfb server, waits for a window with the given title, saves a
# PNG of it, closes the window and waits for the program to end.
# Usage: tools/screenshot-on-xvfb.sh BINARY TITLE OUTPUT.png
set -euo pipefail
source "$(dirname "$0")/xvfb_session.sh"
binary=$1 title=$2 out=$3
mkdir -p "$(dirname "$out")"

start_xvfb
start_program "$binary"
window=$(wait_for_window "$title")
sleep 1  # let the first paint finish
import -window "$window" "$out"
echo "Screenshot of \"$title\" saved to $out"

# There is no window manager to click a close box, so ask the window to close the way one
# does. (xdotool's windowclose destroys the X window behind the toolkit's back instead, and the
# program never hears that it was closed.)
request_close "$window"
wait_for_program_end 10 "its window closed"
