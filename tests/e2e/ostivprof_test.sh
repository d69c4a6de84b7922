#!/usr/bin/env bash
# The built ostivprof on a private X server, used the way a person uses it.
# Usage: ostivprof_test.sh CASE BINARY
#   close-box    the main window, with its icon, ends the program from its close box
#   quit-label   Alt+Q (the "&Quit" label) ends the program
#   last-window  with the Windows Information window open, closing the main window leaves the
#                program running; closing that last window ends it. Each window has its own icon
source "$(dirname "$0")/xvfb_session.sh"

case_name=$1 binary=$2
main_title="Ostiv System Profiler 8"
info_title="Windows Information"

start_xvfb
start_program "$binary"
main=$(wait_for_window "$main_title")

case $case_name in
  close-box)
    window_icon "$main" >/dev/null
    request_close "$main"
    expect_program_exit_0 "its window's close box was used"
    ;;
  quit-label)
    press_keys_in "$main" alt+q
    expect_program_exit_0 "Alt+Q on its main window"
    ;;
  last-window)
    press_keys_in "$main" alt+w
    info=$(wait_for_window "$info_title")
    info_icon=$(window_icon "$info")
    main_icon=$(window_icon "$main")
    [[ $info_icon != "$main_icon" ]] ||
      fail "\"$info_title\" shows the main window's icon instead of its own"
    press_keys_in "$main" alt+q
    for _ in $(seq 50); do window_is_mapped "$main_title" || break; sleep 0.1; done
    window_is_mapped "$main_title" && fail "Alt+Q did not close the main window"
    expect_program_running "when its main window closed while \"$info_title\" was open"
    request_close "$info"
    expect_program_exit_0 "its last window was closed"
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "PASS: $case_name"
