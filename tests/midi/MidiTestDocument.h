/*
 * Records view notifications in call order, so that a test can check what the model announced;
 * nothing is passed on to the base class.
 */
#pragma once
// A headless document that remembers which MIDI view updates it was asked to
// send.

#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "midi/MidiHints.h"
#include "midi/MidiPart.h"

class CMidiTestDocument : public CVarentolio4Doc {
 public:
  struct TUpdate {
    int code;
    CMidiPart* part;
    uint32_t partId;
  };

  void UpdateMidiViews(void* sender, int code, CMidiUpdateHint* hint) override {
    (void)sender;
    // A hint of another kind, or none, is still recorded, with a null part and id 0.
    TUpdate update{code, nullptr, 0};
    if (auto* insert = dynamic_cast<CMidiPartInsertHint*>(hint)) update.part = insert->GetPart();
    if (auto* remove = dynamic_cast<CMidiPartRemoveHint*>(hint)) {
      update.part = remove->GetPart();
      update.partId = remove->GetPartId();
    }
    updates.push_back(update);
  }

  std::vector<TUpdate> updates;
};
