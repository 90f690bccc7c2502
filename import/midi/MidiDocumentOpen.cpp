/*
 * Replaces what a document holds with a fresh MIDI model and has a CMidiFileReader fill it, then
 * turns the reader's outcome into a result and one text for the user. The undo steps go first,
 * then the old models. The old content is gone even when the read fails.
 */
#include "import/midi/MidiDocumentOpen.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/UndoHistory.h"
#include "import/midi/MidiFileReader.h"
#include "midi/Midi.h"
#include "platform/strings/StringTable.h"
#include "score/model/Score.h"

namespace {

constexpr long kClampedEndText = 24691;

}  // namespace

bool IsMidiFilePath(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".mid" || extension == ".midi" || extension == ".rmi";
}

TLoadResult OpenMidiDocument(CVarentolio4Doc& document, const std::string& path, std::string& message) {
  message.clear();
  // Recorded steps refer to the model they were made for.
  document.GetUndoHistory().DeleteAll();
  document.SetMidi(nullptr);
  document.SetScore(nullptr);
  auto midi = std::make_unique<CMidi>();
  midi->SetDocument(&document);
  // The move below empties midi, so the pointer for the reader is taken beforehand; the document
  // owns the model.
  CMidi* model = midi.get();
  document.SetMidi(std::move(midi));
  CMidiFileReader reader(path);
  TLoadResult result = reader.Open(model);
  if (!result.Ok()) {
    message = reader.FormatFailure();
    return result;
  }
  // A dropped track loses events, a clamped end only silence, so when both happened the drop is
  // reported.
  if (reader.DroppedTrack()) {
    message = reader.DroppedMessage();
  } else if (reader.ClampedTrackEnd()) {
    message = LoadString(kClampedEndText);
  }
  return result;
}
