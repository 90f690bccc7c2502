#!/usr/bin/env bash
# Writes the score files of the system templates (resources/Templates/) again
# from their description, tools/templategen/templates.txt, with the program's
# own code.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build/release}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARENTOLIO_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "${JOBS:-3}" --target templategen
"$BUILD/templategen" tools/templategen/templates.txt resources/Templates
