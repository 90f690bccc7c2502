#!/usr/bin/env bash
# Recognises the five sample pages and a set of drawn pages with zidtool, one
# score a page, and compares the saved scores byte for byte with those kept
# by an earlier run: a change to the recogniser that should change nothing
# must leave every score as it was.
#
# Usage: bench/recognition/same-scores.sh BUILD DIR [--keep]
#   BUILD  a build folder holding zidtool and bench/recognition/truth_page_files
#   DIR    where the pages, the scores and the kept scores go
#   --keep keep this run's scores as the ones later runs are compared with
# Exits 1 when a score differs from its kept one or is missing.
set -euo pipefail

[[ $# -ge 2 ]] || { sed -n '2,12p' "$0" >&2; exit 2; }
build=$(cd "$1" && pwd)
dir=$2
keep=${3:-}
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$dir/pages" "$dir/scores" "$dir/kept"

"$build/bench/recognition/truth_page_files" "$dir/pages"
pages=("$root"/resources/samples/*.tif "$dir"/pages/*.bmp)

status=0
for page in "${pages[@]}"; do
  name=$(basename "${page%.*}")
  score="$dir/scores/$name.zid"
  rm -f "$score"
  if ! "$build/zidtool" --recognise "$score" "$page" >"$dir/scores/$name.log" 2>&1; then
    echo "$name: zidtool failed (see $dir/scores/$name.log)"
    status=1
    continue
  fi
  if [[ $keep == --keep ]]; then
    cp "$score" "$dir/kept/$name.zid"
  elif [[ ! -f "$dir/kept/$name.zid" ]]; then
    echo "$name: no kept score"
    status=1
  elif ! cmp -s "$score" "$dir/kept/$name.zid"; then
    echo "$name: differs from the kept score"
    status=1
  fi
done
[[ $keep == --keep ]] && echo "kept ${#pages[@]} scores in $dir/kept"
[[ $status == 0 && $keep != --keep ]] && echo "all ${#pages[@]} scores as kept"
exit $status
