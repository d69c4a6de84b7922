#!/usr/bin/env bash
# Starts each built program under Valgrind's memcheck on a private Xvfb server, uses it briefly
# the way a person would, closes its windows with the close box, and fails on any memcheck error
# in the program: invalid reads and writes, uses of uninitialised values, bad frees, and memory
# definitely lost. Errors that lie wholly inside Qt, X, fontconfig, glib or D-Bus are suppressed
# by tests/valgrind/system-libraries.supp; nothing of ours is.
# Usage: tools/valgrind-programs.sh [BUILD-DIR]   (default $OSTIV_TEST_BUILD, else build-test; it
# is configured if needed and the two programs are built in it. Not a sanitizer build: memcheck
# and AddressSanitizer do not mix.) The logs stay in BUILD-DIR/valgrind/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source tools/xvfb_session.sh
fail() { echo "valgrind-programs: $*" >&2; exit 1; }

build=${1:-${OSTIV_TEST_BUILD:-build-test}}
[[ -f $build/CMakeCache.txt ]] ||
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if grep -q -E '^CMAKE_CXX_FLAGS:[A-Z]*=.*-fsanitize' "$build/CMakeCache.txt"; then
  echo "valgrind-programs: $build is a sanitizer build; give a plain one" >&2
  exit 2
fi
cmake --build "$build" --target ostivprof Ostivpenmorrow
logs=$(cd "$build" && pwd)/valgrind
rm -rf "$logs"
mkdir -p "$logs"

start_xvfb
# Everything runs several times slower under memcheck, so the waits are long and the keys slow.
window_wait=120
XVFB_KEY_DELAY=100

start_under_memcheck() {
  local name=$1 binary=$2
  start_program --output "$logs/$name.out" valgrind --tool=memcheck --error-exitcode=99 \
    --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite \
    --child-silent-after-fork=yes --num-callers=40 --gen-suppressions=all \
    --suppressions="$root/tests/valgrind/system-libraries.supp" \
    --log-file="$logs/$name.log" "$binary"
}

# Waits for the program's end and fails on a memcheck error or a non-zero exit.
expect_clean_exit() {
  local name=$1
  wait_for_program_end 120 "its last window closed"
  local status=$program_status
  grep -E '== (ERROR SUMMARY|   definitely lost|   indirectly lost|   possibly lost)' "$logs/$name.log" |
    sed "s/^==[0-9]*==/$name:/"
  if ((status == 99)); then
    echo "=== memcheck errors in $name ($logs/$name.log):" >&2
    # The error reports themselves: everything between the start-up banner and the summaries.
    awk '/^==[0-9]+== (HEAP SUMMARY|LEAK SUMMARY)/ {skip = 1} /loss record/ {skip = 0}
         /^==[0-9]+== (ERROR SUMMARY)/ {skip = 1} !skip' "$logs/$name.log" | tail -n +6 >&2
    fail "memcheck found errors in $name"
  fi
  ((status == 0)) || { cat "$logs/$name.out" >&2; fail "$name exited with status $status"; }
  grep -q '== ERROR SUMMARY: 0 errors' "$logs/$name.log" || fail "$name: no clean memcheck summary"
}

start=$SECONDS

# ostivprof: the main window reads the adapter address; the Windows information window fills
# its rows from the version queries and goes back; the main window's close box ends it.
start_under_memcheck ostivprof "$build/profiler/ostivprof"
main=$(wait_for_window "Ostiv System Profiler 8" "$window_wait")
press_keys_in "$main" alt+w
info=$(wait_for_window "Windows Information" "$window_wait")
press_keys_in "$info" alt+d
sleep 2
press_keys_in "$info" alt+r
for _ in $(seq 300); do window_is_mapped "Windows Information" || break; sleep 0.1; done
! window_is_mapped "Windows Information" ||
  fail "\"&Return to Ostiv System Profiler\" did not close the Windows Information window"
main=$(wait_for_window "Ostiv System Profiler 8" "$window_wait")
request_close "$main"
expect_clean_exit ostivprof

# Ostivpenmorrow: typing, a selection copied and pasted back through the clipboard, and the
# close box with the text unsaved.
start_under_memcheck Ostivpenmorrow "$build/editor/Ostivpenmorrow"
editor=$(wait_for_window "Ostiv Penmorrow" "$window_wait")
xdotool windowfocus --sync "$editor"
xdotool type --delay 50 "memcheck was here"
press_keys_in "$editor" shift+Home ctrl+c End Return ctrl+v
sleep 2
request_close "$editor"
expect_clean_exit Ostivpenmorrow

echo "valgrind-programs: both programs ran and closed with no memcheck error ($((SECONDS - start)) s)"
