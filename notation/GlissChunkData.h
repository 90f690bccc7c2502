#pragma once
// A glissando ('gli-'): a line from one note head to a head of the next
// chord in the same voice.

#include <cstdint>

#include "notation/LongChunkData.h"
#include "score/model/Tags.h"

class CNoteChunk;

class CGlissChunkData : public CLongChunkData {
 public:
  static constexpr uint32_t kTag = MakeTag("gli-");

  explicit CGlissChunkData(uint32_t id) : CLongChunkData(kTag, id) {}
  // Both notes forget the glissando.
  ~CGlissChunkData() override;

  CNoteChunk* GetFirstNote() const { return m_first; }
  CNoteChunk* GetSecondNote() const { return m_second; }
  // The first note given starts the line, the next one ends it.
  void AddNote(CNoteChunk* note);
  void RemoveNote(CNoteChunk* note);

  bool IsComplete() const override { return m_first && m_second; }
  bool DeleteUndoable(CEditTransaction* transaction, int32_t flag) override;

 private:
  CNoteChunk* m_first = nullptr;
  CNoteChunk* m_second = nullptr;
};
