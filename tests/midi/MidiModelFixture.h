#pragma once
// Small MIDI models for the tests: a free-standing root whose first part has
// bars of given metres, and a score document whose part has a MIDI twin.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

#include "editing/undo/DirectTransaction.h"
#include "midi/Midi.h"
#include "midi/MidiBuilder.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTestDocument.h"
#include "midi/MidiTrack.h"
#include "notation/DurationCodes.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/System.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"
#include "support/ScratchUserFolders.h"

// Appends one bar of each metre (numerator, denominator) to the part.
inline void AppendBars(CMidiPart& part, std::initializer_list<std::pair<int, int>> metres) {
  for (auto [numerator, denominator] : metres) {
    CMidiSystem* bar = part.AppendSystem(true);
    bar->SetMetre(numerator, denominator, bar->GetClickValue(), bar->GetThirtySecondsPerQuarter());
  }
}

// A root with a document (so that objects get ids) and one part of bars.
struct MidiModel {
  explicit MidiModel(std::initializer_list<std::pair<int, int>> metres) {
    root.SetDocument(&doc);
    part = root.CreatePart(0);
    AppendBars(*part, metres);
  }
  ~MidiModel() { root.RemoveAllParts(); }

  CMidiTestDocument doc;
  CMidi root;
  CMidiPart* part = nullptr;
};

// A MIDI document without a score, with undo: one part of bars.
struct MidiDocumentModel {
  explicit MidiDocumentModel(std::initializer_list<std::pair<int, int>> metres) {
    doc.SetMidi(std::make_unique<CMidi>());
    root = doc.GetMidi();
    root->SetDocument(&doc);
    part = root->CreatePart(0);
    AppendBars(*part, metres);
  }
  CEditTransaction& Transaction() { return doc.GetTransaction(); }
  CUndoHistory& History() { return doc.GetUndoHistory(); }

  CMidiTestDocument doc;
  CMidi* root = nullptr;
  CMidiPart* part = nullptr;
};

// A score of one part with the given staves and columns, and its MIDI twin.
struct MidiScoreModel {
  MidiScoreModel(int staves, int columns) {
    doc.SetScore(std::make_unique<CScore>());
    score = doc.GetScore();
    auto owned = std::make_unique<CPart>(doc.NewObjectId());
    owned->CreateDefaultGrid(score);
    grid = owned->GetGrid();
    for (int i = 1; i < staves; ++i) grid->InsertStaff(DirectTransaction(), kRegularStaff, i);
    for (int i = 1; i < columns; ++i) grid->InsertSystem(DirectTransaction(), i, 0);
    part = owned.get();
    score->AddPart(std::move(owned));
    doc.SetMidi(std::make_unique<CMidi>());
    midi = doc.GetMidi();
    midi->AttachToScore(score);
    midiPart = part->GetMidiPart();
  }

  // A quarter chord of one head at the staff position, in a column of its own
  // at the position of the first bar of the first staff.
  CStemChunk* AddQuarterChord(int32_t position, int32_t staffPosition) {
    CMeasure* measure = grid->GetSystem(0)->GetMeasure(0);
    auto ownedColumn = std::make_unique<CVerticalEventChunk>(doc.NewObjectId());
    ownedColumn->SetPosition(position);
    auto* column = measure->AddChunk(std::move(ownedColumn));
    auto ownedChord = std::make_unique<CStemChunk>(doc.NewObjectId(), kDurationQuarter + 0, 0);
    ownedChord->SetVoice(0);
    auto* chord = column->AddVoice(std::move(ownedChord));
    EXPECT_NE(chord, nullptr);
    chord->NewHead(doc.NewObjectId())->SetPosition(staffPosition, true);
    measure->UpdateColumnTimes(false);
    return chord;
  }

  ScratchUserFolders folders;
  CMidiTestDocument doc;
  CScore* score = nullptr;
  CPart* part = nullptr;
  CSystemManager* grid = nullptr;
  CMidi* midi = nullptr;
  CMidiPart* midiPart = nullptr;
};
