#!/usr/bin/env bash
# Builds the project a second time with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer and runs every CTest test under them; with --thread, builds the
# engine's, the document's and the window layer's tests with ThreadSanitizer instead and runs
# those that hand work between threads: the text engine, the document files, and the long work
# of the window layer and of the editor's commands. Fails on any failing test and on any
# sanitizer report, also one from a process whose exit status a test does not look at.
# Usage: tools/test-sanitized.sh [--thread] [extra ctest arguments, e.g. -R fuzz]
# (OSTIV_ASAN_BUILD / OSTIV_TSAN_BUILD name the build folders, default build-asan / build-tsan)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

kind=address
if [[ ${1:-} == --thread ]]; then
  kind=thread
  shift
fi

tools/install-deps.sh deps/build.txt deps/test.txt

if [[ $kind == address ]]; then
  build=${OSTIV_ASAN_BUILD:-build-asan}
  sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  # Every test program, none of the benchmarks: the plain build keeps those compiling.
  targets=(all)
  selection=()
else
  build=${OSTIV_TSAN_BUILD:-build-tsan}
  sanitize="-fsanitize=thread -fno-omit-frame-pointer"
  targets=(text_tests editor_document_tests editor_document_save_tests window_tests
           editor_window_tests)
  # The window layer's and the editor's other tests run on one thread; Qt itself is not
  # instrumented, so only our own hand-overs between threads are checked.
  selection=(-R '^text\.|^editor\.document\.|^window\.LongWork\.|^editor\.window\.(SlowParts|DocumentCommands)\.')
fi
# clang, not g++: its AddressSanitizer and UndefinedBehaviorSanitizer share one run-time, so a
# report of either goes to the report folder below; g++'s separate libubsan writes its reports
# only to the process's stderr, where a test that starts a program may never look.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTIV_BUILD_TESTS=ON \
  -DOSTIV_BUILD_BENCH=OFF \
  -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_CXX_FLAGS="$sanitize" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitize" \
  -DCMAKE_SHARED_LINKER_FLAGS="$sanitize" \
  -DCMAKE_MODULE_LINKER_FLAGS="$sanitize" >/dev/null
# Every report goes to a file of its own as well as failing the process that made it, so that
# none is lost in a test that runs a program and only looks at its windows.
reports=$(cd "$build" && pwd)/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
# The suppressions name functions, so reports must be symbolised: name clang 14's own
# symbolizer (package llvm-14), as the unversioned llvm-symbolizer may be missing.
symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer
if [[ $kind == address ]]; then
  export ASAN_SYMBOLIZER_PATH=$symbolizer
  export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:print_stacktrace=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1:log_exe_name=1:log_path=$reports/asan"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_exe_name=1:log_path=$reports/ubsan"
  export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"
else
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:log_exe_name=1:log_path=$reports/tsan:external_symbolizer_path=$symbolizer:suppressions=$root/tests/sanitizer/tsan.supp"
fi

# After the options: building runs each test program once to list its tests, and a report
# from that run is shown below too.
status=0
cmake --build "$build" --target "${targets[@]}" || status=$?
if ((status == 0)); then
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "${selection[@]}" "$@" || status=$?
fi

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
((status == 0)) && echo "test-sanitized: every test passed with no $kind sanitizer report"
exit "$status"
