#!/usr/bin/env bash
# Writes the faces of the symbol palettes' buttons (resources/bitmaps/ID.png,
# magenta transparent) again from the music font: tools/palettefaces draws
# each tool's symbol in its four faces.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build/release}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARENTOLIO_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "${JOBS:-3}" --target palettefaces
"$BUILD/palettefaces" resources/fonts/bravura.otf resources/bitmaps
