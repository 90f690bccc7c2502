/*
 * Builds the copy in an order that matters: clone the score, carry the options over, hand the
 * score to the document, then attach MIDI and lay out the pages.
 */
#include "app/ui/ScoreCopy.h"

#include <memory>

#include "app/document/Varentolio4Doc.h"
#include "app/settings/PropertiesOwner.h"
#include "midi/Midi.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Score.h"

namespace {

// The options travel as the score file keeps them.
bool CopyOptions(CVarentolio4Doc& document, const CVarentolio4Doc& source) {
  const IPropertiesOwner* from = source.GetProperties();
  IPropertiesOwner* to = document.GetProperties();
  // A source without options has nothing to carry, which counts as success; options with no place
  // to go count as failure.
  if (!from || !to) return from == nullptr;
  CZidWriter writer;
  from->WritePropertySets(writer);
  CZidReader reader;
  reader.InitFromWriter(writer);
  return to->ReadPropertySets(reader);
}

}  // namespace

bool InitScoreCopy(CVarentolio4Doc& document, const CVarentolio4Doc& source, const CPart* part) {
  if (!source.HasScore()) return false;
  // Held locally until the options are over, so a failure frees the clone.
  std::unique_ptr<CScore> copy = source.GetScore()->Clone(&document, part);
  if (!copy || !CopyOptions(document, source)) return false;
  document.SetScore(std::move(copy));
  auto midi = std::make_unique<CMidi>();
  // Attached through the document, because the move above left the local pointer empty.
  midi->AttachToScore(document.GetScore());
  document.SetMidi(std::move(midi));
  document.GetScore()->UpdateAllSystemManagers();
  (void)document.GetScore()->RebuildPages(nullptr);  // the layout counter is not needed here
  return true;
}
