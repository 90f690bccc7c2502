#pragma once
// The copy of a time column in the staff above or below ('vis~'): it shows
// the column's cross-staff notes there. Made at run time, never stored and
// never drawn by itself.

#include <cstdint>
#include <vector>

#include "score/chunks/VeBaseChunk.h"

class CVerticalEventChunk;

class CVisitingVe : public CVeBaseChunk {
 public:
  CVisitingVe(uint32_t id, CVerticalEventChunk* visited, int32_t side);
  // The visited column forgets the copy.
  ~CVisitingVe() override;

  CVerticalEventChunk* GetVisited() const { return m_visited; }
  int32_t GetSide() const { return m_side; }
  // The visited column's destruction.
  void ForgetVisited() { m_visited = nullptr; }

  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;
  void CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                          std::vector<int32_t>& newItems) override;
  // A stand-in like a pedal visitor: made again from its column, never stored.
  bool IsVisitor() const override { return true; }
  void SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const override;
  void SaveDependents(CZidWriter& writer, bool copyMarkedOnly) const override;
  bool CanMoveTo(int32_t position, int32_t* adjusted) const override;
  void Move(CEditTransaction& transaction, int32_t position) override;
  bool Delete(CEditTransaction& transaction, int32_t flag) override;
  void ApplyAccidentalState(TAccidentalTable& running) override;
  void DrawLedgerLines(IScorePainter& painter, int32_t side) override;
  void CollectPitches(TPitchList& list) override;

 private:
  CVerticalEventChunk* m_visited;
  int32_t m_side;
};
