#!/usr/bin/env bash
# Builds the program in release mode and runs it.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

BUILD=${BUILD_DIR:-build/release}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARENTOLIO_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

echo "Built in $BUILD:"
if [ -s "$BUILD/programs.txt" ]; then
  while read -r p; do echo "  program: $BUILD/$p"; done < "$BUILD/programs.txt"
fi
for lib in "$BUILD"/lib*.a; do [ -e "$lib" ] && echo "  library: $lib"; done

# The main job, headless: a new score file written and opened again.
SAMPLE="$BUILD/sample.zid"
"$BUILD/zidtool" --new "$SAMPLE" --title "Sample score" --composer "Varentolio" --staves 2 --columns 8
"$BUILD/zidtool" "$SAMPLE"
