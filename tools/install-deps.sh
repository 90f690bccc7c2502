#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with. Idempotent:
# only missing packages are installed, and the package lists are refreshed only
# when something is missing. With --fuzz, the clang that the fuzz targets need
# comes too (the ordinary build and tests use g++ only).
set -euo pipefail

PACKAGES=(
  # build
  cmake ninja-build g++ pkg-config ccache
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # image library
  libtiff-dev cimg-dev
)
if [ "${1:-}" = "--fuzz" ]; then
  # Debian 12's clang 14 cannot compile the project's C++20 ranges.
  PACKAGES+=(clang-16 libclang-rt-16-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
