#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs them on their committed corpora.
#
#   tools/fuzz.sh [TARGET] [SECONDS]   one target (or "all", the default) for
#                                      SECONDS each (default 60)
#   tools/fuzz.sh --seeds              writes the seed corpora again
#
# FUZZ_DEADLINE (seconds since the epoch) bounds the whole run: once the
# build is done, each target gets the smaller of SECONDS and an even share of
# the time left, so that every target runs.
#
# Each target first runs every input of its committed corpus once, and the
# inputs that once failed and were mended (fuzz/found/TARGET, which the seed
# writer leaves alone): an input that fails is a regression and makes the
# script fail. Then it explores, with
# a memory limit of 2 GB and a time limit of 10 s per input, and prints its
# executions and any finding; a finding (a crash, a leak, a hang, running out
# of memory or a broken round trip) makes the script fail too, unless
# FUZZ_NEW_FINDINGS_FAIL=0, which keeps and reports it instead. New
# inputs found go to build/fuzz/corpus/TARGET, not to the committed corpora;
# findings are written to build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh --fuzz

BUILD=${FUZZ_BUILD_DIR:-build/fuzz}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-16 \
  -DVARENTOLIO_FUZZ=ON -DVARENTOLIO_TESTS=OFF -DVARENTOLIO_WERROR=ON >/dev/null
# Only the targets and the seed writer: the rest of the program is not fuzzed.
mapfile -t LINES < "$BUILD/fuzz_targets.txt"
ALL=()
declare -A DICT
for line in "${LINES[@]}"; do
  read -r t d <<<"$line"
  ALL+=("$t")
  DICT[$t]=$d
done
build_start=$(date +%s)
cmake --build "$BUILD" -j "$JOBS" --target fuzz_seeds "${ALL[@]}"
echo "fuzz build: $(($(date +%s) - build_start)) s"

if [ "${1:-}" = "--seeds" ]; then
  rm -rf fuzz/corpus
  "$BUILD/fuzz/fuzz_seeds" fuzz/corpus
  du -sh fuzz/corpus
  exit 0
fi

TARGET=${1:-all}
SECONDS_EACH=${2:-60}
if [ "$TARGET" = all ]; then
  TARGETS=("${ALL[@]}")
else
  TARGETS=("$TARGET")
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
for symbolizer in llvm-symbolizer-16 llvm-symbolizer; do
  if command -v "$symbolizer" >/dev/null 2>&1; then
    export ASAN_SYMBOLIZER_PATH
    ASAN_SYMBOLIZER_PATH=$(command -v "$symbolizer")
    break
  fi
done
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Every input goes through a file: a memory file system keeps that from
# waiting on the disk.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
mkdir -p "$BUILD/findings"
failed=()
explored=()
left=${#TARGETS[@]}
for t in "${TARGETS[@]}"; do
  seconds=$SECONDS_EACH
  if [ -n "${FUZZ_DEADLINE:-}" ]; then
    share=$(((FUZZ_DEADLINE - $(date +%s)) / left))
    [ "$share" -lt "$seconds" ] && seconds=$share
    [ "$seconds" -lt 5 ] && seconds=5
  fi
  left=$((left - 1))
  work="$BUILD/corpus/$t"
  mkdir -p "$work"
  dict=()
  name=${DICT[$t]:-${t#fuzz_}}
  [ -f "fuzz/dict/$name.dict" ] && dict=(-dict="fuzz/dict/$name.dict")
  log="$BUILD/findings/$t.log"
  found=()
  [ -d "fuzz/found/$t" ] && found=("fuzz/found/$t")
  # The committed corpus first, input by input: an input that once passed and
  # fails now is a regression, whatever the exploring below finds.
  # Some kept inputs (hundreds of bars of ties) take several seconds under
  # the sanitizers; a loaded machine must not turn them into hangs.
  if ! "$BUILD/fuzz/$t" "fuzz/corpus/$t" "${found[@]}" -runs=0 -rss_limit_mb=2048 -timeout=60 \
      -artifact_prefix="$BUILD/findings/$t-corpus-" >"$log.corpus" 2>&1; then
    echo "$t: a committed input fails (log $log.corpus)"
    grep -E 'ERROR|SUMMARY|finding:|Test unit written' "$log.corpus" | head -20 || true
    failed+=("$t")
    continue
  fi
  echo "== $t for ${seconds}s"
  if "$BUILD/fuzz/$t" "$work" "fuzz/corpus/$t" "${found[@]}" "${dict[@]}" -rss_limit_mb=2048 -timeout=10 \
      -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$BUILD/findings/$t-" \
      >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^stat::average_exec_per_sec' "$log" | sed "s/^/$t /"
  else
    echo "$t: FINDING (log $log)"
    grep -E 'ERROR|SUMMARY|finding:|Test unit written' "$log" | head -20 || true
    if [ "${FUZZ_NEW_FINDINGS_FAIL:-1}" = 1 ]; then
      failed+=("$t")
    else
      explored+=("$t")
    fi
  fi
done
if [ ${#explored[@]} -ne 0 ]; then
  echo "new findings, kept in $BUILD/findings and not failing this run: ${explored[*]}"
fi
echo "fuzz: $((${#TARGETS[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
if [ ${#failed[@]} -ne 0 ]; then
  echo "findings in: ${failed[*]}"
  exit 1
fi
