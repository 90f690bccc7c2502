#!/usr/bin/env bash
# The layer check passes on the source tree, and on a copy of it with one file
# planted at a time fails exactly when that file crosses a layer.
# Usage: CheckLayersTest.sh SOURCE_DIR
set -euo pipefail
src=$(cd "$1" && pwd)
check=$src/tools/check-layers.sh

if ! out=$("$check" "$src" 2>&1); then
  echo "the source tree itself breaks its layers:"
  echo "$out"
  exit 1
fi

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
(cd "$src" && tar --exclude=./build --exclude=./.git --exclude=./tests --exclude=./bench \
                  --exclude=./fuzz --exclude=./resources -cf - .) | tar -xf - -C "$tree"

# Headers the cases include that the tree may not have yet.
mkdir -p "$tree/playback/ui" "$tree/import"
echo '#pragma once' >"$tree/playback/ui/PlantedDialog.h"
echo '#pragma once' >"$tree/import/PlantedReader.h"

failures=0
# planted file | its include | pass or fail
while IFS='|' read -r file include expect; do
  [[ -z "$file" || "$file" == \#* ]] && continue
  mkdir -p "$tree/$(dirname "$file")"
  printf '// planted\n%s\n' "$include" >"$tree/$file"
  if out=$("$check" "$tree" 2>&1); then got=pass; else got=fail; fi
  if [[ "$got" != "$expect" ]]; then
    echo "FAIL: $file with $include: expected $expect, got $got"
    echo "$out"
    failures=$((failures + 1))
  elif [[ "$got" == fail && "$out" != *"$file:2:"* ]]; then
    echo "FAIL: $file with $include: the report does not name the planted line"
    echo "$out"
    failures=$((failures + 1))
  fi
  rm -f "$tree/$file"
done <<'CASES'
# The model reaches no layer above it, in sources and headers alike.
score/model/Planted.cpp|#include "playback/PlaybackChannelAllocator.h"|fail
midi/ports/Planted.h|#include "display/painter/Painter.h"|fail
app/settings/Planted.cpp|#include "images/library/ImageList.h"|fail
# The platform reaches nothing above it.
platform/text/Planted.cpp|#include "score/model/Score.h"|fail
# Engines use the model and the platform, and the layers they are built on.
import/Planted.cpp|#include "playback/PlaybackChannelAllocator.h"|fail
display/painter/Planted.cpp|#include "midi/ports/MidiPlayer.h"|pass
recognition/Planted.cpp|#include "images/library/ImageList.h"|pass
playback/Planted.cpp|#include "platform/paths/Paths.h"|pass
# The pitch speller lives in the import folder but belongs to the model.
import/speller/Planted.cpp|#include "import/PlantedReader.h"|fail
import/Planted.cpp|#include "import/speller/SpellKey.h"|pass
# wxWidgets and the user interface's own headers stay inside it.
notation/Planted.cpp|#include <wx/string.h>|fail
playback/Planted.cpp|#include <wx/wx.h>|fail
app/ui/Planted.cpp|#include <wx/string.h>|pass
midiui/Planted.cpp|#include "playback/PlaybackChannelAllocator.h"|pass
playback/Planted.cpp|#include "playback/ui/PlantedDialog.h"|fail
import/Planted.cpp|#include "playback/ui/PlantedDialog.h"|fail
# The recogniser's ordered folders include downward only: the page's data
# reach no stage, a stage no later stage nor the runner on top of them all.
recognition/page/Planted.cpp|#include "recognition/staves/StaveDetection.h"|fail
recognition/page/Planted.h|#include "recognition/pipeline/PageRecognizer.h"|fail
recognition/staves/Planted.cpp|#include "recognition/page/PageState.h"|pass
recognition/staves/Planted.cpp|#include "recognition/symbols/LocPage.h"|fail
recognition/pipeline/Planted.cpp|#include "recognition/staves/StaveDetection.h"|pass
recognition/pipeline/Planted.cpp|#include "recognition/emission/ScoreCursor.h"|pass
recognition/staves/Planted.cpp|#include "score/model/Score.h"|pass
recognition/staves/Planted.cpp|#include "recognition/barlines/BarlineDetection.h"|fail
recognition/barlines/Planted.cpp|#include "recognition/staves/SystemDetection.h"|pass
recognition/barlines/Planted.cpp|#include "recognition/systems/BarlineCodes.h"|fail
recognition/systems/Planted.cpp|#include "recognition/barlines/BarlineAlignment.h"|pass
recognition/systems/Planted.cpp|#include "recognition/emission/ScoreCursor.h"|fail
recognition/symbols/Planted.cpp|#include "recognition/systems/BarlineCodes.h"|pass
recognition/symbols/Planted.h|#include "recognition/pipeline/LocPageSequence.h"|fail
recognition/systems/Planted.cpp|#include "recognition/symbols/LocPage.h"|fail
recognition/emission/Planted.cpp|#include "recognition/pipeline/PageRecognizer.h"|fail
recognition/clefs/Planted.cpp|#include "recognition/symbols/LocNumeric.h"|pass
recognition/clefs/Planted.h|#include "recognition/signatures/TimeSignVote.h"|fail
recognition/signatures/Planted.cpp|#include "recognition/clefs/ClefSearch.h"|pass
recognition/signatures/Planted.cpp|#include "recognition/classifiers/Morvane.h"|pass
recognition/classifiers/nets/Planted.cpp|#include "recognition/symbols/LocPage.h"|pass
recognition/classifiers/text/Planted.h|#include "recognition/clefs/ClefSearch.h"|fail
recognition/symbols/Planted.cpp|#include "recognition/classifiers/Morvane.h"|fail
recognition/classifiers/Planted.cpp|#include "recognition/pipeline/LocPageSequence.h"|fail
recognition/stems/Planted.cpp|#include "recognition/signatures/KeyPositions.h"|pass
recognition/signatures/Planted.h|#include "recognition/stems/StepRowTable.h"|fail
recognition/stems/Planted.cpp|#include "recognition/longmarks/LocLongMarks.h"|fail
recognition/beams/Planted.cpp|#include "recognition/stems/StepRowTable.h"|pass
recognition/stems/Planted.h|#include "recognition/beams/BeamTrace.h"|fail
recognition/signs/Planted.cpp|#include "recognition/beams/BeamTrace.h"|pass
recognition/beams/Planted.cpp|#include "recognition/signs/ShapeMoments.h"|fail
recognition/signs/Planted.cpp|#include "recognition/emission/ScoreCursor.h"|fail
recognition/longmarks/Planted.cpp|#include "recognition/signs/ShapeMoments.h"|pass
recognition/signs/Planted.h|#include "recognition/longmarks/LocLongMarks.h"|fail
recognition/symbols/Planted.h|#include "recognition/clefs/ClefInk.h"|fail
CASES

if ((failures)); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "check-layers: every planted case as expected"
