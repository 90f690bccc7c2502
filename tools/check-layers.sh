#!/usr/bin/env bash
# Checks every #include of the program's code against its layers.
#
# The layers are the project_layer() calls of CMakeLists.txt: a file belongs to
# the layer whose folder holds it most closely, and may include the headers of
# its own layer and of the layers that layer depends on, directly or through
# another. Code outside every layer, and code under a folder named "ui", is the
# user interface, which may include anything. Only the user interface includes
# wxWidgets or a header under a "ui" folder.
#
# Within a layer, folders may be ordered too (folder_order below): a file of an
# ordered folder includes only its own folder's headers and those of the
# ordered folders before it, never a folder after it nor one not yet ordered.
#
# Usage: tools/check-layers.sh [ROOT]   (ROOT: the source tree, by default this
# script's own). Prints each violation as FILE:LINE and exits 1 when there is one.
set -euo pipefail

# The recogniser's folders in the order of the stage table, bottom first: the
# page's data types (run-length page, page bits, rectangles, run tables,
# profiles, stave and barline tables, the page state), then one folder a
# stage, each including only downward. The symbol stages (the clefs, the key
# and time signatures, the stems and heads, the beams, the texts, the signs,
# the long marks) stand on the localiser page with the data it holds
# (recognition/symbols) and on the recognition engine
# (recognition/classifiers: its nets, whose pass fills the localiser page,
# the glyph classifiers and the text reader); the emission to the score is on
# top of them, and the runner (recognition/pipeline: the page recogniser, its
# stage table and the stages' entries, the driver and its workers) on top of
# everything.
folder_order=(
  recognition/page
  recognition/staves
  recognition/barlines
  recognition/systems
  recognition/symbols
  recognition/classifiers
  recognition/clefs
  recognition/signatures
  recognition/stems
  recognition/beams
  recognition/texts
  recognition/signs
  recognition/longmarks
  recognition/emission
  recognition/pipeline
)

root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root"
[[ -f CMakeLists.txt ]] || { echo "check-layers: no CMakeLists.txt in $root" >&2; exit 2; }

# Folders that hold no program code: tests, benchmarks, fuzz targets, tools
# and build trees include whatever they exercise.
sources() {
  find . \( -path ./build -o -path ./tests -o -path ./bench -o -path ./fuzz -o -path ./tools \
            -o -path ./.git -o -path ./resources \) -prune \
         -o -type f \( -name '*.h' -o -name '*.cpp' \) -print | sed 's#^\./##' | LC_ALL=C sort
}

# One line per fact of a layer: "L name", "D name folder", "P name dependency".
layer_table() {
  awk '
    function flush(   n, i, tok, mode, name) {
      gsub(/project_layer\(|\)/, " ", call)
      n = split(call, tok, /[ \t]+/)
      name = ""; mode = ""
      for (i = 1; i <= n; ++i) {
        if (tok[i] == "") continue
        if (name == "") { name = tok[i]; print "L", name; continue }
        if (tok[i] == "DIRS" || tok[i] == "DEPS" || tok[i] == "EXCLUDE") { mode = tok[i]; continue }
        if (mode == "DIRS") print "D", name, tok[i]
        else if (mode == "DEPS") print "P", name, tok[i]
      }
      call = ""
    }
    /^[ \t]*#/ { next }
    /^[ \t]*project_layer\(/ { inside = 1; call = "" }
    inside { call = call " " $0; if ($0 ~ /\)/) { inside = 0; flush() } }
  ' CMakeLists.txt
}

files=$(mktemp)
trap 'rm -f "$files"' EXIT
sources >"$files"
# Without layers every file would count as user interface and pass unchecked.
if ! layer_table | grep -q '^D '; then
  echo "check-layers: no project_layer() with folders in $root/CMakeLists.txt" >&2
  exit 2
fi

# The includes as "file:line:text"; the file list comes first so that quoted
# includes resolve against what exists.
{
  layer_table | sed 's/^/T /'
  for i in "${!folder_order[@]}"; do echo "O ${folder_order[$i]} $i"; done
  sed 's/^/F /' "$files"
  if [[ -s "$files" ]]; then
    tr '\n' '\0' <"$files" | xargs -0 grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' /dev/null |
      sed 's/^/I /'
  fi
} | awk '
  function dirname(p) { sub(/\/[^\/]*$/, "", p); return p }
  function layer_of(p,   best, bestLen, i) {
    if (("/" p) ~ /\/ui\//) return "ui"
    best = "ui"; bestLen = -1
    for (i = 1; i <= ndirs; ++i) {
      if ((p == dir[i] || index(p, dir[i] "/") == 1) && length(dir[i]) > bestLen) {
        best = dirLayer[i]; bestLen = length(dir[i])
      }
    }
    return best
  }
  function allowed(from, to) {
    return from == "ui" || from == to || ((from SUBSEP to) in reach)
  }
  function report(file, line, message) {
    printf "%s:%s: %s\n", file, line, message
    ++violations
  }
  $1 == "T" && $2 == "L" { layer[$3] = 1; next }
  $1 == "T" && $2 == "D" { ++ndirs; dir[ndirs] = $4; dirLayer[ndirs] = $3; next }
  $1 == "T" && $2 == "P" { reach[$3, $4] = 1; next }
  function rank_of(p,   best, bestLen, i) {
    best = -1; bestLen = -1
    for (i = 1; i <= nordered; ++i) {
      if (index(p, ordered[i] "/") == 1 && length(ordered[i]) > bestLen) { best = rank[i]; bestLen = length(ordered[i]) }
    }
    return best
  }
  $1 == "O" { ++nordered; ordered[nordered] = $2; rank[nordered] = $3; next }
  $1 == "F" { exists[$2] = 1; ++checked; next }
  $1 == "I" {
    if (!closed) {
      # Dependencies through another layer count as the layer own ones.
      do {
        grew = 0
        for (a in layer) for (b in layer) if (!((a, b) in reach))
          for (c in layer) if (((a, c) in reach) && ((c, b) in reach)) { reach[a, b] = 1; grew = 1; break }
      } while (grew)
      closed = 1
    }
    rest = substr($0, 3)
    file = rest; sub(/:.*/, "", file)
    rest = substr(rest, length(file) + 2)
    line = rest; sub(/:.*/, "", line)
    text = substr(rest, length(line) + 2)
    from = layer_of(file)
    if (match(text, /<[^>]*>/)) {
      header = substr(text, RSTART + 1, RLENGTH - 2)
      if (from != "ui" && (header ~ /^wx\// || header == "wx.h"))
        report(file, line, "the " from " layer includes wxWidgets (<" header ">), which only the user interface may")
      next
    }
    if (!match(text, /"[^"]*"/)) next
    header = substr(text, RSTART + 1, RLENGTH - 2)
    if (!(header in exists)) {
      local = dirname(file) "/" header
      if (local in exists) header = local
      else next  # not ours
    }
    to = layer_of(header)
    if (to == "ui" && from != "ui")
      report(file, line, "the " from " layer includes the user-interface header " header)
    else if (!allowed(from, to))
      report(file, line, "the " from " layer includes " header " of the " to " layer, which it does not depend on")
    else if (from == to && (fromRank = rank_of(file)) >= 0) {
      toRank = rank_of(header)
      if (toRank < 0)
        report(file, line, "an ordered folder includes " header ", whose folder is not ordered yet")
      else if (toRank > fromRank)
        report(file, line, "an ordered folder includes " header " of a folder after it")
    }
    next
  }
  END {
    if (violations) { printf "check-layers: %d violation(s)\n", violations; exit 1 }
    printf "check-layers: %d files, every include within its layers\n", checked
  }
'
