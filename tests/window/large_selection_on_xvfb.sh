#!/usr/bin/env bash
# A 100 MiB selection offered to other programs (xclip) on a real X server, where the offscreen
# platform has no selections: each case of the program in a process of its own, as a case that
# fails may end its process. Fails if a case was skipped, unless for a sanitizer (which sets no
# address-space limit): then the whole test counts as skipped (exit status 77).
# Usage: large_selection_on_xvfb.sh LARGE_SELECTION_TESTS
source "$(dirname "$0")/../../tools/xvfb_session.sh"

start_xvfb
start_window_manager
mapfile -t cases < <("$1" --gtest_list_tests | awk '/^[^ ]/ {suite=$1} /^  / {print suite $1}')
((${#cases[@]} > 0)) || fail "no cases listed"
for case in "${cases[@]}"; do
  status=0
  output=$(QT_QPA_PLATFORM=xcb "$1" --gtest_filter="$case" 2>&1) || status=$?
  echo "$output"
  ((status == 0)) || fail "$case failed on xcb (exit status $status)"
  if grep -q 'SKIPPED' <<<"$output"; then
    grep -q 'need no sanitizer' <<<"$output" && exit 77
    fail "$case was skipped"
  fi
  grep -q 'PASSED.* 1 test' <<<"$output" || fail "$case did not run"
done
echo "PASS: ${#cases[@]} cases of a large selection on xcb"
