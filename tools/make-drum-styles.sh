#!/usr/bin/env bash
# Writes the drum styles the program ships (resources/Style/) again from
# their description, tools/drumstylegen/styles.txt, with the program's own
# drum pattern generator.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build/release}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARENTOLIO_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "${JOBS:-3}" --target drumstylegen
rm -f resources/Style/*.rvd
"$BUILD/drumstylegen" tools/drumstylegen/styles.txt resources/Style
