#!/usr/bin/env bash
# zidtool loads none of the libraries of the synthesiser, the sound card, the
# MIDI ports, printers and scanners (zidtool-devices runs the commands that
# use them, and does load them); each of those costs every command's start.
# Usage: ZidtoolLibrariesTest.sh ZIDTOOL ZIDTOOL_DEVICES
set -euo pipefail
device_libraries='libfluidsynth|librtaudio|librtmidi|libasound|libcups|libsane|libpoppler'

needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

status=0
if found=$(needed "$1" | grep -E "^($device_libraries)\."); then
  echo "zidtool links device libraries it does not use:"
  echo "$found"
  status=1
fi
# The other program keeps them, or the check above would pass on a build that
# lost the devices altogether.
for library in libfluidsynth librtaudio libsane; do
  if ! needed "$2" | grep -q "^$library\."; then
    echo "zidtool-devices does not link $library"
    status=1
  fi
done
exit $status
