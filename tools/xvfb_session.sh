# Sourced by every script that shows a built program on a private X server (the screenshot of
# ./run, the Valgrind run, the end-to-end and package tests): the server, the program, and the
# steps a person takes with its windows. Everything started here is ended by its process id
# when the sourcing script exits.

set -euo pipefail

XVFB_TOOLS_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
_xvfb_tmp=$(mktemp -d)
_xvfb_pid=""
_xvfb_app_pid=""
_xvfb_wm_pid=""

_xvfb_cleanup() {
  [[ -n $_xvfb_app_pid ]] && kill "$_xvfb_app_pid" 2>/dev/null || true
  [[ -n $_xvfb_wm_pid ]] && kill "$_xvfb_wm_pid" 2>/dev/null || true
  [[ -n $_xvfb_pid ]] && kill "$_xvfb_pid" 2>/dev/null || true
  rm -rf "$_xvfb_tmp"
}
trap _xvfb_cleanup EXIT

fail() { echo "$(basename "$0"): FAIL: $*" >&2; exit 1; }

# Starts Xvfb on a display number it picks itself (-displayfd), so that runs side by side never
# clash, and exports DISPLAY. -noreset: without it the server resets whenever its last client
# leaves (each xdotool poll is one), and a program that connects during the reset fails with
# "could not connect to display" (seen in one run in three of the package test).
start_xvfb() {
  Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$_xvfb_tmp/display" \
    2>"$_xvfb_tmp/xvfb.log" &
  _xvfb_pid=$!
  for _ in $(seq 100); do [[ -s $_xvfb_tmp/display ]] && break; sleep 0.1; done
  [[ -s $_xvfb_tmp/display ]] || { cat "$_xvfb_tmp/xvfb.log" >&2; fail "Xvfb did not start"; }
  export DISPLAY=":$(head -n1 "$_xvfb_tmp/display")"
}

# Starts openbox with its stock settings (none of the user's) and waits up to 10 s until it
# manages the screen, which it shows by naming its check window on the root window.
start_window_manager() {
  XDG_CONFIG_HOME="$_xvfb_tmp/config" openbox --sm-disable 2>"$_xvfb_tmp/wm.log" &
  _xvfb_wm_pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    kill -0 "$_xvfb_wm_pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$_xvfb_tmp/wm.log" >&2
  fail "the window manager did not start"
}

# Prints "left top width height" of the window's frame, the window manager's decoration
# included (_NET_FRAME_EXTENTS); returns 1 while the window has no frame.
frame_rect() {
  local info extents x y w h l r t b
  info=$(xwininfo -id "$1")
  x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
  w=$(awk '/^ *Width:/ {print $2}' <<<"$info")
  h=$(awk '/^ *Height:/ {print $2}' <<<"$info")
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS)
  [[ $extents =~ =\ ([0-9]+),\ ([0-9]+),\ ([0-9]+),\ ([0-9]+) ]] || return 1
  l=${BASH_REMATCH[1]} r=${BASH_REMATCH[2]} t=${BASH_REMATCH[3]} b=${BASH_REMATCH[4]}
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# Prints "width height" of the screen.
screen_size() {
  xwininfo -root | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w, h}'
}

# Starts the program (with its arguments, or a wrapper such as valgrind before it) in the
# background on the X server; its id is kept for the waits below. With --output FILE its
# standard output and error go to FILE.
start_program() {
  if [[ $1 == --output ]]; then
    local output=$2
    shift 2
    QT_QPA_PLATFORM=xcb "$@" >"$output" 2>&1 &
  else
    QT_QPA_PLATFORM=xcb "$@" &
  fi
  _xvfb_app_pid=$!
}

# True while the program started last is running.
program_is_running() {
  [[ -n $_xvfb_app_pid ]] && kill -0 "$_xvfb_app_pid" 2>/dev/null
}

# Prints the id of the mapped window whose title is exactly $1, waiting up to $2 seconds
# (default 30) for it.
wait_for_window() {
  local id seconds=${2:-30}
  id=$(timeout "$seconds" xdotool search --sync --onlyvisible --name "^$1\$" | head -n1) ||
    fail "no window titled \"$1\" was mapped within $seconds s"
  echo "$id"
}

# True while a mapped window titled exactly $1 exists.
window_is_mapped() {
  [[ -n $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null) ]]
}

# Prints the window's icon as xprop draws it; fails when the window carries none within 5 s.
# The programs give their first window its icon just after it is painted.
window_icon() {
  local icon tries=0
  while icon=$(xprop -id "$1" _NET_WM_ICON) && [[ $icon != *"Icon ("* ]] && ((tries++ < 50)); do
    sleep 0.1
  done
  [[ $icon == *"Icon ("* ]] || fail "window $1 carries no icon"
  echo "$icon"
}

# Gives the window the keyboard focus (there is no window manager to do it) and presses keys,
# XVFB_KEY_DELAY milliseconds apart (xdotool's default when unset).
press_keys_in() {
  local window=$1
  shift
  xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers ${XVFB_KEY_DELAY:+--delay "$XVFB_KEY_DELAY"} "$@"
}

# What a window manager's close box does: a WM_DELETE_WINDOW request to the window.
request_close() {
  "$XVFB_TOOLS_DIR/request-window-close.py" "$1"
}

# Waits up to $1 seconds for the program to end and sets program_status to its exit status;
# fails, naming $2 as what should have ended it, if it is still running then.
wait_for_program_end() {
  local seconds=$1 what=$2
  for _ in $(seq $((seconds * 10))); do program_is_running || break; sleep 0.1; done
  program_is_running && fail "the program was still running $seconds s after $what"
  program_status=0
  wait "$_xvfb_app_pid" || program_status=$?
  _xvfb_app_pid=""
}

# Waits up to 10 s for the program to end and fails unless it exited with status 0.
expect_program_exit_0() {
  wait_for_program_end 10 "$1"
  ((program_status == 0)) || fail "the program exited with status $program_status after $1"
}

# Fails if the program has ended.
expect_program_running() {
  sleep 0.5
  program_is_running || fail "the program ended $1"
}

# Ends the program at once (for a check that has seen all it needs).
stop_program() {
  [[ -n $_xvfb_app_pid ]] || return 0
  kill "$_xvfb_app_pid" 2>/dev/null || true
  wait "$_xvfb_app_pid" 2>/dev/null || true
  _xvfb_app_pid=""
}
