#!/usr/bin/env bash
# Builds the program in release mode and runs it with the sample score open;
# with --headless, or without a display, the sample is opened and its first
# page drawn to a picture instead.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

BUILD=${BUILD_DIR:-build/release}
# Configured once: later the build itself runs CMake again when a list file
# or the set of sources changes. A folder configured with other options is
# configured anew.
OPTIONS=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DVARENTOLIO_TESTS=OFF -DVARENTOLIO_UNITY=ON)
if [ ! -f "$BUILD/build.ninja" ] || [ "$(cat "$BUILD/run-options.txt" 2>/dev/null)" != "${OPTIONS[*]}" ]; then
  cmake -S . -B "$BUILD" "${OPTIONS[@]}" >/dev/null
  echo "${OPTIONS[*]}" >"$BUILD/run-options.txt"
fi
SAMPLE="$PWD/resources/samples/Chorale.zid"
HEADLESS=0
if [ "${1:-}" = "--headless" ] || [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  HEADLESS=1
fi
if [ "$HEADLESS" = 1 ]; then
  # Without a window only zidtool runs: the window program, most of the
  # build's time, is built by the first start with a display.
  cmake --build "$BUILD" -j "$(nproc)" --target zidtool
else
  cmake --build "$BUILD" -j "$(nproc)"
fi

echo "Built in $BUILD:"
if [ -s "$BUILD/programs.txt" ]; then
  while read -r p; do
    if [ -x "$BUILD/$p" ]; then echo "  program: $BUILD/$p"; fi
  done < "$BUILD/programs.txt"
fi
for lib in "$BUILD"/lib*.a; do [ -e "$lib" ] && echo "  library: $lib"; done

if [ "$HEADLESS" = 1 ]; then
  # No window: the sample score opened, its first page drawn as a picture
  # and its summary printed.
  "$BUILD/zidtool" --render "$SAMPLE" "$BUILD/sample-page-1.png" --pages 1
  echo "Page 1 drawn: $BUILD/sample-page-1.png"
  "$BUILD/zidtool" "$SAMPLE"
else
  exec "$BUILD/varentolio" "$SAMPLE"
fi
