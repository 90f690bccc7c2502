#!/usr/bin/env bash
# Times what CI runs (.ci/run) on a fresh clone of this tree's last commit:
# the release build of ./run.sh --headless, then ./test.sh (the sanitized
# build, the own-compile check and each test program), then the fuzzing, by
# default with an empty compiler cache. Prints each step's time and
# CPU-seconds, the test programs' CPU-seconds one by one, and what the run
# would take on two cores.
#
#   tools/ci-time.sh [--build-dir DIR] [--cores LIST] [--warm-cache]
#                    [--no-fuzz] [--fuzz-seconds N]
#   tools/ci-time.sh --report DIR   the table of an earlier run in DIR again
#
#   --build-dir DIR   the folder of the clone and its logs, emptied first
#                     (default build/ci-time; the clone is DIR/src)
#   --cores LIST      run on these cores only, a taskset list such as 0,1 or
#                     0-3; the build jobs and test shards follow their number
#   --warm-cache      use the usual ccache instead of an empty one
#   --no-fuzz         leave the fuzzing out
#   --fuzz-seconds N  each fuzz target explores N seconds (60, as CI, unless
#                     told)
#
# Only committed work is timed: the clone is of HEAD, with the music font
# copied from this tree rather than fetched. Each step's output goes to
# DIR/STEP.log. The machine's load average is printed before and after: on a
# busy machine the times grow with the load and the CPU-seconds much less,
# so the CPU-seconds over the number of cores estimate the time. The CPU time
# of a test is its processes' and those they waited for; the virtual X
# servers of the window tests are not among them, and the other tests
# (CheckLayers and the like) count only in the tests' total.
set -euo pipefail
cd "$(dirname "$0")/.."

DIR=build/ci-time
CORES=""
COLD=1
FUZZ=1
FUZZ_SECONDS=60
REPORT=0
failed=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) DIR=${2:?--build-dir needs a folder}; shift 2 ;;
    --cores) CORES=${2:?--cores needs a list}; shift 2 ;;
    --warm-cache) COLD=0; shift ;;
    --no-fuzz) FUZZ=0; shift ;;
    --fuzz-seconds) FUZZ_SECONDS=${2:?--fuzz-seconds needs a number}; shift 2 ;;
    --report) DIR=${2:?--report needs a folder}; REPORT=1; shift 2 ;;
    *) echo "usage: $0 [--build-dir DIR] [--cores LIST] [--warm-cache] [--no-fuzz] [--fuzz-seconds N]" >&2; exit 2 ;;
  esac
done

if [ "$REPORT" = 0 ]; then
  RUN=()
  if [ -n "$CORES" ]; then
    RUN=(taskset -c "$CORES")
  fi
  JOBS=$("${RUN[@]}" nproc)

  rm -rf "$DIR"
  mkdir -p "$DIR"
  DIR=$(cd "$DIR" && pwd)
  SRC=$DIR/src
  git clone --quiet --no-hardlinks . "$SRC"
  mkdir -p "$SRC/resources/fonts"
  for f in bravura.otf LICENSE.txt metadata.json; do
    if [ -s "resources/fonts/$f" ]; then cp "resources/fonts/$f" "$SRC/resources/fonts/$f"; fi
  done
  STEPS=$DIR/steps.txt
  TESTS=$DIR/test-cpu.txt
  : >"$STEPS"
  : >"$TESTS"
  : >"$DIR/test-marks.txt"
  if [ "$COLD" = 1 ]; then
    export CCACHE_DIR=$DIR/ccache
  fi

  echo "commit: $(git -C "$SRC" log -1 --format='%h %s' | cut -c1-100)"
  echo "cores: ${CORES:-all} ($JOBS jobs), ccache: $([ "$COLD" = 1 ] && echo empty || echo warm), folder: $DIR"
  echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

  # step NAME COMMAND...: runs the command in the clone, its output to
  # DIR/NAME.log, and keeps its time and CPU-seconds; false when it failed.
  TIMEFORMAT='%R %U %S'

  step() {
    local name=$1 timing status=0
    shift
    timing=$(mktemp)
    # The step's output is sent inside the timed subshell: bash gives a
    # timed command's redirections to its report as well.
    { time (cd "$SRC" && "${RUN[@]}" "$@" >"$DIR/$name.log" 2>&1); } 2>"$timing" || status=$?
    read -r wall user sys < <(tail -n 1 "$timing")
    rm -f "$timing"
    echo "$name $wall $user $sys" >>"$STEPS"
    if [ "$status" -ne 0 ]; then
      tail -n 40 "$DIR/$name.log"
      echo "$name failed (exit $status, log $DIR/$name.log)" >&2
      failed+=("$name")
      return 1
    fi
  }

  step release ./run.sh --headless || true
  # test.sh marks the end of each of its steps with the time and its CPU time
  # so far (its mark): the build, the own-compile check and the tests apart.
  step test env JOBS="$JOBS" VARENTOLIO_STEP_TIMES="$DIR/test-marks.txt" VARENTOLIO_TEST_CPU_LOG="$TESTS" ./test.sh || true
  if [ "$FUZZ" = 1 ]; then
    if command -v clang++-16 >/dev/null 2>&1 &&
       dpkg-query -W -f='${Status}' libclang-rt-16-dev 2>/dev/null | grep -q 'install ok installed'; then
      step fuzz env JOBS="$JOBS" FUZZ_NEW_FINDINGS_FAIL=0 tools/fuzz.sh all "$FUZZ_SECONDS" || true
    else
      echo "clang 16 is not installed: the fuzz targets are not run"
    fi
  fi
  echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
  echo
fi
STEPS=$DIR/steps.txt
TESTS=$DIR/test-cpu.txt

objects=$(grep -c 'Building CXX object' "$DIR/test.log" || true)
summary=$(grep -E '^[0-9]+% tests passed' "$DIR/test.log" || true)
awk -v objects="$objects" -v cores=2 -v marks="$DIR/test-marks.txt" -v tests="$TESTS" '
function seconds(t,  m) { m = index(t, "m"); return substr(t, 1, m - 1) * 60 + substr(t, m + 1, length(t) - m - 1) }
function row(name, w, c) {
  if (w == "") printf "  %-34s %9s %8d\n", name, "", c
  else printf "  %-34s %3dm %02ds %8d\n", name, w / 60, w % 60, c
}
# The steps: NAME WALL USER SYSTEM.
FILENAME != marks && FILENAME != tests { wall[$1] = $2; cpu[$1] = $3 + $4; order[++n] = $1; next }
# test.sh marks: NAME TIME, then its own CPU time, then its children s.
FILENAME == marks { line++ }
FILENAME == marks && line % 3 == 1 { m = $1; at[m] = $2; next }
FILENAME == marks && line % 3 == 2 { mcpu[m] = seconds($1) + seconds($2); next }
FILENAME == marks && line % 3 == 0 { mcpu[m] += seconds($1) + seconds($2); next }
# The tests: PROGRAM USER SYSTEM, a line a shard.
FILENAME == tests { prog[$1] += seconds($2) + seconds($3); shards[$1]++; next }
END {
  printf "  %-34s %9s %8s\n", "step", "time", "CPU-s"
  for (i = 1; i <= n; i++) {
    s = order[i]
    if (s == "release") row("release build (run.sh --headless)", wall[s], cpu[s])
    else if (s == "test") {
      row("./test.sh", wall[s], cpu[s])
      if ("build" in at) {
        row("  sanitized build", at["build"] - at["start"], mcpu["build"] - mcpu["start"])
        printf "  %-34s %9s %8d\n", "    objects compiled", "", objects
      }
      if ("own-compile" in at) row("  own-compile check", at["own-compile"] - at["build"], mcpu["own-compile"] - mcpu["build"])
      if ("tests" in at) {
        tcpu = mcpu["tests"] - mcpu["own-compile"]
        row("  tests", at["tests"] - at["own-compile"], tcpu)
        # The longest programs first.
        k = 0
        for (p in prog) names[++k] = p
        for (a = 1; a <= k; a++) for (b = a + 1; b <= k; b++) if (prog[names[b]] > prog[names[a]]) { t = names[a]; names[a] = names[b]; names[b] = t }
        sum = 0
        for (a = 1; a <= k; a++) { row("    " names[a] " (" shards[names[a]] " runs)", "", prog[names[a]]); sum += prog[names[a]] }
        row("    other tests, ctest itself", "", tcpu - sum)
      }
    } else if (s == "fuzz") row("fuzzing (fuzz.sh all)", wall[s], cpu[s])
    else row(s, wall[s], cpu[s])
  }
  both = cpu["release"] + cpu["test"]
  print ""
  printf "run.sh --headless and test.sh: %d CPU-seconds, %d of them the tests\n", both, ("tests" in at) ? tcpu : 0
  # The fuzz targets explore one at a time for a set time: their time is
  # what it was, whatever the cores.
  printf "on %d cores: about %d min without the fuzzing", cores, both / cores / 60 + 0.5
  if ("fuzz" in wall) printf ", %d min with it", (both / cores + wall["fuzz"]) / 60 + 0.5
  printf "\n"
}' "$STEPS" "$DIR/test-marks.txt" "$TESTS"
echo "$summary"
if [ ${#failed[@]} -ne 0 ]; then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
