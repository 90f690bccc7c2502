#!/usr/bin/env bash
# Writes the program's sample score, its five sample page images
# (resources/samples/) and its cursor images (resources/cursors/) again with
# the program's own code: tools/samplegen composes each piece, imports it
# from MusicXML, lays it out and draws it.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build/release}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARENTOLIO_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "${JOBS:-3}" --target samplegen
"$BUILD/samplegen" resources/samples resources/cursors
