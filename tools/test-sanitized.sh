#!/usr/bin/env bash
# Builds the whole project a second time with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer and runs every CTest test under them. Fails on any failing test and
# on any sanitizer report, also one from a process whose exit status a test does not look at.
# Usage: tools/test-sanitized.sh   (OSTIV_ASAN_BUILD names the build folder, default build-asan;
# extra arguments go to ctest, e.g. -R fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

tools/install-deps.sh deps/build.txt deps/test.txt

build=${OSTIV_ASAN_BUILD:-build-asan}
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# clang, not g++: its AddressSanitizer and UndefinedBehaviorSanitizer share one run-time, so a
# report of either goes to the report folder below; g++'s separate libubsan writes its reports
# only to the process's stderr, where a test that starts a program may never look.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTIV_BUILD_TESTS=ON \
  -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_CXX_FLAGS="$sanitize" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitize" \
  -DCMAKE_SHARED_LINKER_FLAGS="$sanitize" \
  -DCMAKE_MODULE_LINKER_FLAGS="$sanitize" >/dev/null
cmake --build "$build"

# Every report goes to a file of its own as well as failing the process that made it, so that
# none is lost in a test that runs a program and only looks at its windows.
reports=$(cd "$build" && pwd)/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
# The suppressions name functions, so reports must be symbolised: name clang 14's own
# symbolizer (package llvm-14), as the unversioned llvm-symbolizer may be missing.
export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:print_stacktrace=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1:log_exe_name=1:log_path=$reports/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_exe_name=1:log_path=$reports/ubsan"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"

status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@" || status=$?

shopt -s nullglob
found=("$reports"/*)
if ((${#found[@]} > 0)); then
  echo
  echo "test-sanitized: ${#found[@]} sanitizer report(s):"
  for report in "${found[@]}"; do
    echo "=== $report"
    cat "$report"
  done
  status=1
fi
((status == 0)) && echo "test-sanitized: every test passed with no sanitizer report"
exit "$status"
