#!/usr/bin/env bash
# How much of the modules' source the fuzz corpora reach: builds the corpus replays of
# tests/fuzz with clang's source-based coverage, runs each over its corpus and prints llvm-cov's
# report (regions, functions, lines, branches) for the module sources the targets link.
# Usage: tools/fuzz-coverage.sh [CORPUS-ROOT]
#   CORPUS-ROOT/<target>/ holds each target's inputs. By default: the corpus the last
#   tools/fuzz-all.sh run grew (build-fuzz/runs/<target>/corpus) where there is one, else the seeds.
# Not part of CI: it measures, it does not check. OSTIV_FUZZ_COVERAGE_BUILD names the build
# folder (default build-fuzz-coverage).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

corpus_root=${1:-}
build=${OSTIV_FUZZ_COVERAGE_BUILD:-build-fuzz-coverage}
flags="-fprofile-instr-generate -fcoverage-mapping"
CC=clang-14 CXX=clang++-14 cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DOSTIV_FUZZ_LIBFUZZER=OFF -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$build"
build=$(cd "$build" && pwd)

profiles=$build/profiles
rm -rf "$profiles"
mkdir -p "$profiles/locales" "$profiles/files"
# The same non-UTF-8 code page tools/fuzz-all.sh offers the version targets.
if localedef -i ja_JP -f EUC-JP "$profiles/locales/ja_JP.EUC-JP" >/dev/null 2>&1; then
  export LOCPATH=$profiles/locales OSTIV_FUZZ_LOCALE=ja_JP.EUC-JP
fi
export TMPDIR=$profiles/files

objects=()
for replay in "$build"/*_replay; do
  name=$(basename "$replay")
  name=${name%_replay}
  if [[ -n $corpus_root ]]; then
    corpus=$corpus_root/$name
  elif [[ -d $root/build-fuzz/runs/$name/corpus ]]; then
    corpus=$root/build-fuzz/runs/$name/corpus
  else
    corpus=$root/tests/fuzz/corpus/$name
  fi
  echo "fuzz-coverage: $name over $corpus ($(find "$corpus" -type f | wc -l) inputs)"
  LLVM_PROFILE_FILE="$profiles/$name.profraw" "$replay" "$corpus" 2>/dev/null
  objects+=(-object "$replay")
done

llvm-profdata-14 merge -sparse "$profiles"/*.profraw -o "$profiles/merged.profdata"
llvm-cov-14 report -instr-profile="$profiles/merged.profdata" "${objects[@]}" \
  -ignore-filename-regex='(^/usr/|/tests/)' -show-region-summary=false
