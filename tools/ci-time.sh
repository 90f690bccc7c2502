#!/usr/bin/env bash
# Times what CI times: ./test.sh from an empty build folder, by default with
# an empty compiler cache, and prints the build (with the dependency and layer
# checks) and the tests apart, each with its time and CPU-seconds.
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
# the cores alone would make it, and the CPU-seconds vary less with the load:
# on a busy machine, the CPU-seconds over the number of cores estimate the time.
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
STEPS=$(mktemp)
CACHE=""
cleanup() {
  rm -f "$TIMES" "$STEPS"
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
{ time JOBS=$JOBS BUILD_DIR=$BUILD VARENTOLIO_STEP_TIMES=$STEPS "${RUN[@]}" ./test.sh >"$LOG" 2>&1; } 2>"$TIMES" || status=$?
read -r wall user sys < <(tail -n 1 "$TIMES")
if [ "$status" -ne 0 ]; then
  tail -n 60 "$LOG"
  echo "./test.sh failed (exit $status)" >&2
fi
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

# test.sh marks the end of each step with its time and the CPU time used so
# far (see its mark); a step that did not end is left out.
objects=$(grep -c 'Building CXX object' "$LOG" || true)
summary=$(grep -E '^[0-9]+% tests passed' "$LOG" || true)
awk -v wall="$wall" -v user="$user" -v sys="$sys" -v objects="$objects" '
function seconds(t,  m) { m = index(t, "m"); return substr(t, 1, m - 1) * 60 + substr(t, m + 1, length(t) - m - 1) }
function show(name, w, c) { printf "%s: %dm %02ds (%d CPU-seconds)\n", name, w / 60, w % 60, c }
NR % 3 == 1 { name = $1; at[name] = $2 }
NR % 3 == 2 { cpu[name] = seconds($1) + seconds($2) }
NR % 3 == 0 { cpu[name] += seconds($1) + seconds($2) }
END {
  if ("build" in at) {
    show("build", at["build"] - at["start"], cpu["build"] - cpu["start"])
    printf "objects compiled: %d\n", objects
  }
  if ("tests" in at) show("tests", at["tests"] - at["build"], cpu["tests"] - cpu["build"])
  show("total", wall, user + sys)
}' "$STEPS"
echo "$summary"
exit "$status"
