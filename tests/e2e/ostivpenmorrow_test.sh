#!/usr/bin/env bash
# The built Ostivpenmorrow on a private X server: it maps its window with its title and icon,
# takes typed text, and F4 ends it at once although the text was never saved.
# Usage: ostivpenmorrow_test.sh BINARY
source "$(dirname "$0")/../../tools/xvfb_session.sh"

binary=$1
title="Ostiv Penmorrow"

start_xvfb
start_program "$binary"
window=$(wait_for_window "$title")

window_icon "$window" >/dev/null

xdotool windowfocus --sync "$window"
xdotool type --delay 20 "unsaved words"
expect_program_running "while text was typed"
press_keys_in "$window" F4
expect_program_exit_0 "F4 with unsaved text"
echo "PASS: starts, maps \"$title\" and ends on F4"
