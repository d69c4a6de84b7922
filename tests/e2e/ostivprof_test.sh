#!/usr/bin/env bash
# The built ostivprof on a private X server, used the way a person uses it.
# Usage: ostivprof_test.sh CASE BINARY
#   close-box    the main window, with its icon, ends the program from its close box
#   quit-label   Alt+Q (the "&Quit" label) ends the program
#   last-window  with the Windows Information window open, closing the main window leaves the
#                program running; closing that last window ends it. Each window has its own icon
#   centred-under-window-manager
#                under a window manager, each window's frame sits at the centre of the screen
source "$(dirname "$0")/../../tools/xvfb_session.sh"

case_name=$1 binary=$2
main_title="Ostiv System Profiler 8"
info_title="Windows Information"

# Fails unless the window's frame, decoration included, is centred on the screen to within a
# pixel (twips are whole pixels only after rounding). The manager may still be settling the
# frame just after mapping, so this looks again for up to 5 s before it fails.
expect_centred() {
  local frame="" sw sh fx fy fw fh
  read -r sw sh <<<"$(screen_size)"
  for _ in $(seq 50); do
    frame=$(frame_rect "$1") || { sleep 0.1; continue; }
    read -r fx fy fw fh <<<"$frame"
    if (((fx - (sw - fw) / 2) ** 2 <= 1 && (fy - (sh - fh) / 2) ** 2 <= 1)); then
      return 0
    fi
    sleep 0.1
  done
  [[ -n $frame ]] || fail "\"$2\" got no frame from the window manager"
  fail "\"$2\" has its frame at $fx,$fy, ${fw}x$fh on a ${sw}x$sh screen;" \
    "centred would be $(((sw - fw) / 2)),$(((sh - fh) / 2))"
}

start_xvfb
[[ $case_name == centred-under-window-manager ]] && start_window_manager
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
  centred-under-window-manager)
    expect_centred "$main" "$main_title"
    press_keys_in "$main" alt+w
    info=$(wait_for_window "$info_title")
    expect_centred "$info" "$info_title"
    request_close "$info"
    press_keys_in "$main" alt+q
    expect_program_exit_0 "Alt+Q on its main window"
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "PASS: $case_name"
