#pragma once
// A tie ('tie-'): joins two note heads of the same pitch. It has no markers;
// its notes know it as their outgoing and incoming tie.

#include <cstdint>

#include "notation/LongChunkData.h"
#include "score/model/Tags.h"

class CNoteChunk;

class CTieChunkData : public CLongChunkData {
 public:
  static constexpr uint32_t kTag = MakeTag("tie-");
  // Property 1: drawn below the heads.
  static constexpr int32_t kPropertyBelow = 1;

  explicit CTieChunkData(uint32_t id) : CLongChunkData(kTag, id) {}
  // Both notes forget the tie.
  ~CTieChunkData() override;

  CNoteChunk* GetFirstNote() const { return m_first; }
  CNoteChunk* GetSecondNote() const { return m_second; }
  // The first note given starts the tie, the next one ends it.
  void AddNote(CNoteChunk* note);
  void RemoveNote(CNoteChunk* note);
  bool IsBelow() const { return m_below != 0; }

  int32_t GetProperty(int32_t index) const override;
  void SetProperty(int32_t index, int32_t value) override;
  bool IsComplete() const override { return m_first && m_second; }
  // The notes go first (the second, then the first), then the tie.
  bool DeleteUndoable(CEditTransaction* transaction, int32_t flag) override;

 private:
  CNoteChunk* m_first = nullptr;
  CNoteChunk* m_second = nullptr;
  uint8_t m_below = 1;
};
