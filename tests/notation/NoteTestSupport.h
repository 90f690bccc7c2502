#pragma once
// Chords and note heads in the measures of a test document.

#include <cstdint>
#include <initializer_list>

#include "../score/MeasureTestSupport.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"

// A chord of the duration code in the slot; its heads at the positions.
inline CStemChunk* AddChordOf(CVerticalEventChunk& column, uint32_t id, int32_t slot, int32_t code,
                              std::initializer_list<int32_t> positions = {}, uint32_t firstHeadId = 0) {
  auto ownedChord = std::make_unique<CStemChunk>(id, code, 0);
  ownedChord->SetVoice(slot);
  auto* chord = column.AddVoice(std::move(ownedChord));
  if (!chord) return nullptr;
  uint32_t headId = firstHeadId ? firstHeadId : id * 100;
  for (int32_t position : positions) chord->NewHead(headId++)->SetPosition(position, true);
  return chord;
}

// A document of one staff, its measures with one column each at 0x2000.
struct ChordDocument : MeasureDocument {
  explicit ChordDocument(int32_t columns = 1) : MeasureDocument(1, columns) {}
  CVerticalEventChunk* Column(int32_t bar, int32_t position = 0x2000) {
    return AddColumn(*Measure(0, bar), doc.NewObjectId(), position);
  }
  CStemChunk* Chord(CVerticalEventChunk* column, int32_t code, std::initializer_list<int32_t> positions,
                    int32_t slot = 0) {
    const uint32_t id = doc.NewObjectId();
    // Heads take ids well above what the document hands out next.
    return AddChordOf(*column, id, slot, code, positions, 100000 + id * 10);
  }
  CEditTransaction& Undoable() { return Transaction(); }
  bool Undo() { return History().Undo(); }
  bool Redo() { return History().Redo(); }
};
