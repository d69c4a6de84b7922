#!/usr/bin/env bash
# The text view's primary selection on a real X server, where the offscreen platform has none:
# runs the view's middle-click test on xcb and fails if it was skipped there.
# Usage: primary_selection_on_xvfb.sh TEXT_VIEW_TESTS
source "$(dirname "$0")/../../tools/xvfb_session.sh"

start_xvfb
start_window_manager
output=$(QT_QPA_PLATFORM=xcb "$1" --gtest_filter='TextViewTest.MiddleClickPastesThePrimarySelection' 2>&1) ||
  { echo "$output"; fail "the test failed on xcb"; }
echo "$output"
grep -q 'SKIPPED' <<<"$output" && fail "the X server offered no primary selection"
grep -q 'PASSED.* 1 test' <<<"$output" || fail "the test did not run"
echo "PASS: middle click and the primary selection on xcb"
