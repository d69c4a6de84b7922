#!/usr/bin/env bash
# Installs what is missing, cross-builds both programs for 64-bit Windows into build-win64/ and
# starts both under Wine's 64-bit loader, in a Wine prefix of their own (build-win64/wine-prefix,
# made on first use with Wine's own fonts). With a display it returns once both have ended.
# Without one it shows them on a virtual X server, saves a screenshot of each window as
# screenshots/<program>-wine.png, closes both and exits 0, printing nothing else once built.
# Usage: tools/run-windows.sh   (CMAKE_BUILD_PARALLEL_LEVEL=N builds with at most N jobs, as it
# does for ./run and ./test)
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh deps/build.txt deps/test.txt

build=build-win64
[[ -f $build/build.ninja ]] ||
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-x86_64-w64-mingw32.cmake
cmake --build "$build" --target ostivprof Ostivpenmorrow
programs=("$build/profiler/ostivprof.exe" "$build/editor/Ostivpenmorrow.exe")
titles=("Ostiv System Profiler 8" "Ostiv Penmorrow")
names=(ostivprof Ostivpenmorrow)

wine=/usr/lib/wine/wine64
export WINEPREFIX=$PWD/$build/wine-prefix WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="

if [[ -n ${DISPLAY:-} ]]; then
  tools/wine-prefix.sh prepare
  pids=()
  for program in "${programs[@]}"; do
    "$wine" "$program" &
    pids+=($!)
  done
  wait "${pids[@]}"
  exit 0
fi

echo "No display found: showing both programs on a virtual X server instead."
source tools/xvfb_session.sh
start_xvfb
tools/wine-prefix.sh prepare
pids=()
stop_programs() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  # Wine's own processes of the prefix (the desktop, the services) stay connected to the X
  # server after the programs have ended: each printed "X connection to :N broken" when it went.
  /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  /usr/lib/wine/wineserver -w >/dev/null 2>&1 || true
  _xvfb_cleanup
}
trap stop_programs EXIT
for program in "${programs[@]}"; do
  "$wine" "$program" &
  pids+=($!)
done
mkdir -p screenshots
windows=()
for i in "${!programs[@]}"; do
  windows+=("$(wait_for_window "${titles[$i]}" 60)")
done
sleep 1  # let the first paint finish
for i in "${!programs[@]}"; do
  out="screenshots/${names[$i]}-wine.png"
  import -window "${windows[$i]}" "$out"
  echo "Screenshot of \"${titles[$i]}\" under Wine saved to $out"
done
# As a window manager's close box does: Wine turns it into the window's WM_CLOSE.
for window in "${windows[@]}"; do request_close "$window"; done
for i in "${!pids[@]}"; do
  for _ in $(seq 100); do kill -0 "${pids[$i]}" 2>/dev/null || break; sleep 0.1; done
  kill -0 "${pids[$i]}" 2>/dev/null && fail "${names[$i]} still runs 10 s after its window was closed"
  status=0
  wait "${pids[$i]}" || status=$?
  ((status == 0)) || fail "${names[$i]} exited with status $status"
done
pids=()
