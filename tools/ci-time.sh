#!/usr/bin/env bash
# Times what CI times: ./test.sh from an empty build folder, by default with
# an empty compiler cache, and prints the build time (with the dependency and
# layer checks) and the test time apart.
#
#   tools/ci-time.sh [--build-dir DIR] [--cores LIST] [--warm-cache]
#
#   --build-dir DIR  the build folder, emptied first (default build/ci-time)
#   --cores LIST     run on these cores only, a taskset list such as 0,1 or 0-3;
#                    the build jobs and test shards follow their number
#   --warm-cache     use the usual ccache instead of an empty one
#
# The output of ./test.sh goes to DIR.log. The machine's load average is
# printed before and after: a figure taken on a busy machine is slower than
# the cores alone would make it, and the CPU-seconds vary less with the load.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=build/ci-time
CORES=""
COLD=1
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) BUILD=${2:?--build-dir needs a folder}; shift 2 ;;
    --cores) CORES=${2:?--cores needs a list}; shift 2 ;;
    --warm-cache) COLD=0; shift ;;
    *) echo "usage: $0 [--build-dir DIR] [--cores LIST] [--warm-cache]" >&2; exit 2 ;;
  esac
done

RUN=()
if [ -n "$CORES" ]; then
  RUN=(taskset -c "$CORES")
fi
JOBS=$("${RUN[@]}" nproc)

# The run's output is kept beside the build folder.
LOG=$BUILD.log
TIMES=$(mktemp)
CACHE=""
cleanup() {
  rm -f "$TIMES"
  if [ -n "$CACHE" ]; then rm -rf "$CACHE"; fi
}
trap cleanup EXIT
if [ "$COLD" = 1 ]; then
  CACHE=$(mktemp -d)
  export CCACHE_DIR=$CACHE
fi

rm -rf "$BUILD"
mkdir -p "$(dirname "$BUILD")"
echo "cores: ${CORES:-all} ($JOBS jobs), ccache: $([ "$COLD" = 1 ] && echo empty || echo warm), build folder: $BUILD"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
TIMEFORMAT='%R %U %S'
status=0
{ time JOBS=$JOBS BUILD_DIR=$BUILD "${RUN[@]}" ./test.sh >"$LOG" 2>&1; } 2>"$TIMES" || status=$?
read -r wall user sys < <(tail -n 1 "$TIMES")
if [ "$status" -ne 0 ]; then
  tail -n 60 "$LOG"
  echo "./test.sh failed (exit $status)" >&2
fi
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

# CTest times the tests itself; the rest of the run is the build.
tests=$(sed -n 's/^Total Test time (real) = *\([0-9.]*\) sec$/\1/p' "$LOG")
summary=$(grep -E '^[0-9]+% tests passed' "$LOG" || true)
awk -v wall="$wall" -v tests="${tests:-0}" -v user="$user" -v sys="$sys" 'BEGIN {
  build = wall - tests
  cpu = user + sys
  printf "build: %dm %02ds\ntests: %dm %02ds\ntotal: %dm %02ds (%d CPU-seconds)\n",
         build / 60, build % 60, tests / 60, tests % 60, wall / 60, wall % 60, cpu
}'
echo "$summary"
exit "$status"
