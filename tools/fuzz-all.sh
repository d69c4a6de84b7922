#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, runs each for a bounded time on a copy of its seed corpus (the
# repository's corpus is never written to), prints what each reached and fails on any crash,
# leak, hang or broken property.
# Usage: tools/fuzz-all.sh [SECONDS-PER-TARGET]   (default 60; OSTIV_FUZZ_BUILD names the build
# folder, default build-fuzz). Targets run side by side, as many at once as there are cores.
# What a run left (the grown corpus, logs, the input that broke a target) stays in
# <build>/runs/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=${1:-60}
[[ $seconds =~ ^[0-9]+$ ]] && ((seconds > 0)) || { echo "usage: $0 [SECONDS-PER-TARGET]" >&2; exit 2; }
build=${OSTIV_FUZZ_BUILD:-build-fuzz}

CC=clang-14 CXX=clang++-14 cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"

runs=$build/runs
rm -rf "$runs"
mkdir -p "$runs"
runs=$(cd "$runs" && pwd)

# A code page other than UTF-8 for the version record's service-pack bytes: EUC-JP has
# characters of one to three bytes, so the C library's multibyte path gets cut sequences too.
# Compiled into the run's own folder; the machine's locales are left alone.
mkdir -p "$runs/locales"
if localedef -i ja_JP -f EUC-JP "$runs/locales/ja_JP.EUC-JP" >/dev/null 2>&1; then
  export LOCPATH=$runs/locales OSTIV_FUZZ_LOCALE=ja_JP.EUC-JP
else
  echo "fuzz-all: localedef could not build ja_JP.EUC-JP; the version record is fuzzed in UTF-8 only" >&2
fi

# The suppressions name functions, so reports must be symbolised: name clang 14's own
# symbolizer (package llvm-14), as the unversioned llvm-symbolizer may be missing.
export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The document target saves through the file system on some inputs, and every save is flushed
# to the disk: on tmpfs that costs nothing, on a real disk it would take most of the minute.
files=""
if [[ -d /dev/shm && -w /dev/shm ]]; then
  files=$(mktemp -d -p /dev/shm ostiv-fuzz.XXXXXX)
  trap 'rm -rf "$files"' EXIT
fi
export TMPDIR=${files:-$runs}

# Longest input each target reads; longer ones only repeat its behaviour.
declare -A max_len=(
  [version_record]=153
  [os_release]=1024
  [adapter_reply]=699
  [netbios_answer]=1024
  [document_open_save]=4096
  [document_save_open]=4096
  [text_model]=2048
)

targets=()
for fuzzer in "$build"/*_fuzzer; do
  name=$(basename "$fuzzer")
  targets+=("${name%_fuzzer}")
done
((${#targets[@]} > 0)) || { echo "fuzz-all: no fuzz targets were built" >&2; exit 1; }

run_target() {
  local name=$1 dir=$runs/$1
  mkdir -p "$dir/corpus" "$dir/artifacts"
  cp "$root/tests/fuzz/corpus/$name"/* "$dir/corpus/"
  local options=(-max_total_time="$seconds" -print_final_stats=1 -timeout=10
                 -artifact_prefix="$dir/artifacts/" -max_len="${max_len[$name]:-4096}")
  [[ -f $root/tests/fuzz/$name.dict ]] && options+=(-dict="$root/tests/fuzz/$name.dict")
  local status=0
  # The run's own limit is the fuzzer's; this one only ends a run that no longer reports.
  timeout $((seconds * 2 + 120)) "$build/${name}_fuzzer" "${options[@]}" "$dir/corpus" \
    >"$dir/log" 2>&1 || status=$?
  echo "$status" >"$dir/status"
}

jobs=$(nproc)
((jobs > ${#targets[@]})) && jobs=${#targets[@]}
echo "fuzz-all: ${#targets[@]} targets, $seconds s each, $jobs at a time"
start=$SECONDS
running=0
for name in "${targets[@]}"; do
  run_target "$name" &
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n
    running=$((running - 1))
  fi
done
wait

final_stat() { sed -n "s/^stat::$2: *//p" "$runs/$1/log" | tail -n1; }

failed=()
printf '\n%-20s %10s %12s %8s %8s %8s %8s  %s\n' target exec/s executions cov ft corpus rss_mb result
for name in "${targets[@]}"; do
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$runs/$name/log" | tail -n1 || true)
  [[ -z $done_line ]] && done_line=$(grep -E '^#[0-9]+[[:space:]]' "$runs/$name/log" | tail -n1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$done_line")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$done_line")
  corpus=$(sed -n 's/.* corp: \([0-9]*\)\/.*/\1/p' <<<"$done_line")
  status=$(cat "$runs/$name/status")
  result=ok
  ((status == 0)) || { result="FAILED (exit $status)"; failed+=("$name"); }
  printf '%-20s %10s %12s %8s %8s %8s %8s  %s\n' "$name" "$(final_stat "$name" average_exec_per_sec)" \
    "$(final_stat "$name" number_of_executed_units)" "${cov:-?}" "${ft:-?}" "${corpus:-?}" \
    "$(final_stat "$name" peak_rss_mb)" "$result"
done
echo "fuzz-all: $((SECONDS - start)) s of fuzzing"

for name in "${failed[@]}"; do
  echo
  echo "=== $name: the end of its log ($runs/$name/log)"
  grep -v -E '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse|RELOAD)' "$runs/$name/log" | tail -n 60
  for artifact in "$runs/$name/artifacts"/*; do
    [[ -e $artifact ]] && echo "input that broke it: $artifact ($(wc -c <"$artifact") bytes)"
  done
done
((${#failed[@]} == 0))
