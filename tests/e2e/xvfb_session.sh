# Sourced by the end-to-end tests: a private Xvfb server for one test and the steps a person
# takes with a program's windows. Everything started here is ended by its process id on exit.

set -euo pipefail

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
_e2e_tmp=$(mktemp -d)
_e2e_xvfb_pid=""
_e2e_app_pid=""
_e2e_wm_pid=""

_e2e_cleanup() {
  [[ -n $_e2e_app_pid ]] && kill "$_e2e_app_pid" 2>/dev/null || true
  [[ -n $_e2e_wm_pid ]] && kill "$_e2e_wm_pid" 2>/dev/null || true
  [[ -n $_e2e_xvfb_pid ]] && kill "$_e2e_xvfb_pid" 2>/dev/null || true
  rm -rf "$_e2e_tmp"
}
trap _e2e_cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts Xvfb on a display number it picks itself (-displayfd) and exports DISPLAY.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$_e2e_tmp/display" \
    2>"$_e2e_tmp/xvfb.log" &
  _e2e_xvfb_pid=$!
  for _ in $(seq 100); do [[ -s $_e2e_tmp/display ]] && break; sleep 0.1; done
  [[ -s $_e2e_tmp/display ]] || { cat "$_e2e_tmp/xvfb.log" >&2; fail "Xvfb did not start"; }
  export DISPLAY=":$(head -n1 "$_e2e_tmp/display")"
}

# Starts openbox with its stock settings (none of the user's) and waits up to 10 s until it
# manages the screen, which it shows by naming its check window on the root window.
start_window_manager() {
  XDG_CONFIG_HOME="$_e2e_tmp/config" openbox --sm-disable 2>"$_e2e_tmp/wm.log" &
  _e2e_wm_pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    kill -0 "$_e2e_wm_pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$_e2e_tmp/wm.log" >&2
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

# Starts the program in the background; its id is kept for wait_for_exit.
start_program() {
  QT_QPA_PLATFORM=xcb "$@" &
  _e2e_app_pid=$!
}

# Prints the id of the mapped window whose title is exactly $1, waiting up to 30 s for it.
wait_for_window() {
  local id
  id=$(timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" | head -n1) ||
    fail "no window titled \"$1\" was mapped within 30 s"
  echo "$id"
}

# True while a mapped window titled exactly $1 exists.
window_is_mapped() {
  [[ -n $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null) ]]
}

# Prints the window's icon as xprop draws it; fails when the window carries none.
window_icon() {
  local icon
  icon=$(xprop -id "$1" _NET_WM_ICON)
  [[ $icon == *"Icon ("* ]] || fail "window $1 carries no icon"
  echo "$icon"
}

# Gives the window the keyboard focus (there is no window manager to do it) and types keys.
press_keys_in() {
  local window=$1
  shift
  xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers "$@"
}

# What a window manager's close box does: a WM_DELETE_WINDOW request to the window.
request_close() {
  "$E2E_DIR/../../tools/request-window-close" "$1"
}

# Waits up to 10 s for the program to end and fails unless it exited with status 0.
expect_program_exit_0() {
  local status=0
  for _ in $(seq 100); do kill -0 "$_e2e_app_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$_e2e_app_pid" 2>/dev/null && fail "the program was still running 10 s after $1"
  wait "$_e2e_app_pid" || status=$?
  _e2e_app_pid=""
  ((status == 0)) || fail "the program exited with status $status after $1"
}

# Fails if the program has ended.
expect_program_running() {
  sleep 0.5
  kill -0 "$_e2e_app_pid" 2>/dev/null || fail "the program ended $1"
}
