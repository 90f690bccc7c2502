#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test. Exits non-zero on any include across the layers, build error,
# warning, source that does not compile on its own, or failed test.
set -euo pipefail
cd "$(dirname "$0")"
# With VARENTOLIO_STEP_TIMES=FILE, the end of each step is added to FILE: its
# name and time, then the CPU time of this shell and of its finished children
# (bash's times), which tools/ci-time.sh reads.
mark() {
  if [ -n "${VARENTOLIO_STEP_TIMES:-}" ]; then
    echo "$1 $(date +%s.%N)" >>"$VARENTOLIO_STEP_TIMES"
    times >>"$VARENTOLIO_STEP_TIMES"
  fi
}
mark start
tools/install-deps.sh --clang
tools/check-layers.sh

BUILD=${BUILD_DIR:-build/test}
JOBS=${JOBS:-$(nproc)}
# The checked build compiles with clang, which makes the same unoptimised,
# instrumented code in about 60 % of g++'s CPU time (docs/performance.md);
# the release build stays with g++, so both compilers' warnings are kept.
# Each target precompiles its most used headers, which saves about a fifth
# of clang's CPU time (set again here for a folder configured without).
# A build folder configured with another compiler is configured afresh:
# cmake would otherwise drop its cache and, with it, every option below.
if [ -f "$BUILD/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++-16$' "$BUILD/CMakeCache.txt"; then
  rm -rf "$BUILD/CMakeCache.txt" "$BUILD/CMakeFiles"
fi
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++-16 \
  -DVARENTOLIO_SANITIZE=ON -DVARENTOLIO_WERROR=ON -DVARENTOLIO_TESTS=ON -DVARENTOLIO_PCH=ON >/dev/null
cmake --build "$BUILD" -j "$JOBS"
mark build
# The batches hide a source's missing include behind an earlier source's: the
# sources and headers changed of late are compiled on their own too, the 30
# newest (each takes about five CPU-seconds to parse alone).
python3 tools/check-own-compile.py "$BUILD" -j "$JOBS" --max-files 30
mark own-compile
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
# clang's sanitizer run time finds no symbolizer of its own on Debian 12;
# without one its stack traces are bare addresses and the leak suppressions
# by function name (tests/ui/data/lsan.supp) match nothing.
export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-/usr/lib/llvm-16/bin/llvm-symbolizer}
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Each test program runs as one shard per job (cmake/GTestShards.cmake).
export VARENTOLIO_TEST_SHARDS=$JOBS
ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS"
mark tests
