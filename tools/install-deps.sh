#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with. Idempotent:
# only missing packages are installed, and the package lists are refreshed only
# when something is missing. With --clang (or --fuzz), the clang that the
# sanitized test build and the fuzz targets compile with comes too (the
# release build uses g++ only).
set -euo pipefail

PACKAGES=(
  # build; the LLVM linker links the large test programs several times faster
  cmake ninja-build g++ pkg-config ccache lld
  # tests and benchmarks; python3 runs the check of the batched build's names
  libgtest-dev libgmock-dev libbenchmark-dev python3
  # the reference PDF renderer the PDF benchmark compares with
  poppler-utils
  # image library
  libtiff-dev cimg-dev
  # PDF files rendered to page images
  libpoppler-cpp-dev
  # scanning, and the scanner library's test device the scan tests use
  libsane-dev libsane1
  # the XML parser under the MusicXML reader
  libexpat1-dev
  # MIDI output and input on the ALSA sequencer
  librtmidi-dev
  # the built-in General MIDI instrument and the sound-card output
  libfluidsynth-dev fluid-soundfont-gm librtaudio-dev libasound2-dev
  # a sound server on a null sink, whose monitor a window test records to
  # hear that Play sounds
  pulseaudio pulseaudio-utils
  # drawing: device context over Cairo, fonts through FreeType and fontconfig
  libcairo2-dev libfreetype-dev libfontconfig-dev fonts-liberation
  # fetching the music font
  curl ca-certificates
  # the program's windows (wxWidgets on GTK 3) and the window tests on a
  # virtual X server with fixed fonts and theme, and a window manager for
  # the tests of minimised windows
  libwxgtk3.2-dev libglib2.0-dev libx11-dev xvfb xauth openbox
  # printers: the print system's client library, and its scheduler and
  # tools, which the printer tests run on a scratch configuration of their own
  libcups2-dev cups-daemon cups-client
  # the score file type made known to the desktop, and the check of its entry
  shared-mime-info desktop-file-utils
)
if [ "${1:-}" = "--clang" ] || [ "${1:-}" = "--fuzz" ]; then
  # Debian 12's clang 14 cannot compile the project's C++20 ranges.
  # llvm-16 brings the symbolizer that clang's sanitizer run time reads
  # stack traces with (the leak suppressions by function name need it).
  PACKAGES+=(clang-16 libclang-rt-16-dev llvm-16)
fi

# One query for every package: those installed answer "NAME ii".
declare -A installed=()
while read -r name state; do
  [ "$state" = "ii" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

"$(dirname "$0")/fetch-music-font.sh"
