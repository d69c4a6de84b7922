#!/usr/bin/env bash
# Cross-builds the Windows build (both programs and their tests) with mingw-w64 for x86_64 and
# i686 and runs the x86_64 tests through CTest, under Wine on a private X server. Of the i686
# build only the programs are built and their imports checked against what Windows XP offers,
# with the one test program that holds the platform's 32-bit records against ours at compile
# time: 32-bit Windows programs need wine32, which must not be installed next to wine64 (it
# breaks /usr/bin/wine), and this machine's kernel runs no 32-bit programs anyway.
# Usage: tools/test-windows.sh [extra ctest arguments]   (OSTIV_WINDOWS_BUILD names the build
# folders' prefix, default build-windows; OSTIV_WERROR=1 makes warnings errors;
# OSTIV_WINDOWS_ARCHS="x86_64" builds that one only, for a quicker run by hand)
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh deps/build.txt deps/test.txt

prefix=${OSTIV_WINDOWS_BUILD:-build-windows}
werror=OFF
[[ ${OSTIV_WERROR:-0} == 1 ]] && werror=ON
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# What each build makes: all of x86_64, whose tests run; of i686 what is described above.
declare -A targets=(
  [x86_64]=all
  [i686]="ostivprof Ostivpenmorrow profiler_version_tests"
)
for arch in ${OSTIV_WINDOWS_ARCHS:-x86_64 i686}; do
  start=$SECONDS
  bench=ON
  [[ $arch == i686 ]] && bench=OFF
  cmake -S . -B "$prefix-$arch" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="cmake/toolchain-$arch-w64-mingw32.cmake" -DOSTIV_BUILD_TESTS=ON \
    -DOSTIV_BUILD_BENCH="$bench" -DOSTIV_WERROR="$werror" "${launcher[@]}" >/dev/null
  # shellcheck disable=SC2086 # a list of target names
  cmake --build "$prefix-$arch" --target ${targets[$arch]}
  echo "test-windows: $arch built in $((SECONDS - start)) s"
done
status=0
# The i686 build's own tests read its programs from here (what they import).
if [[ " ${OSTIV_WINDOWS_ARCHS:-x86_64 i686} " == *" i686 "* ]]; then
  ctest --test-dir "$prefix-i686" --output-on-failure -R 'windows-imports|^packaging\.' || status=$?
fi
start=$SECONDS

# The window tests and the programs need an X server: Wine draws every window through it, and
# without one loading the common controls alone takes ten seconds.
source tools/xvfb_session.sh
start_xvfb

# A fresh Wine prefix for every run, so that no setting of an earlier run (the per-program
# versions the tests write) carries over; set up once, which takes most of the stage's time.
export WINEPREFIX
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/ostiv-wine.XXXXXX")
export WINEDEBUG=-all
# Wine takes the ANSI code page from the locale: the Western European one for the run, which
# the code-page tests are told to expect (a test that sets another locale says so itself).
export LC_ALL=C.UTF-8 LANG=en_US.UTF-8 OSTIV_EXPECT_ACP=1252
cleanup() {
  tools/wine-prefix.sh stop
  _xvfb_cleanup
}
trap cleanup EXIT
tools/wine-prefix.sh start
echo "test-windows: Wine prefix set up in $((SECONDS - start)) s"

start=$SECONDS
# A failed test runs once more: under load, Wine once ended a test in 0.01 s with no output at
# all (a process that never reached our code), which later runs did not repeat. A real fault
# fails both runs.
ctest --test-dir "$prefix-x86_64" --output-on-failure -j "$(nproc)" \
  --repeat until-pass:2 "$@" || status=$?
echo "test-windows: tests under Wine ran in $((SECONDS - start)) s"
exit "$status"
