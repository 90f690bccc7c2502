#pragma once
// A rest ('rest') in a voice slot of a time column: a duration chunk with a
// vertical position. It never sounds, takes no beam and has no heads.

#include <cstdint>
#include <vector>

#include "notation/DurationChunk.h"
#include "notation/RestShapes.h"
#include "score/model/Tags.h"

class CRestChunk : public CDurationChunk {
 public:
  static bool classof(const CScoreObject* object) { return object->GetTag() == tags::kRest; }
  // Clicks on a fermata above or below the rest.
  static constexpr int32_t kFermataAboveArea = 0x200;
  static constexpr int32_t kFermataBelowArea = 0x400;
  static constexpr int32_t kPositionHandle = 6;
  static constexpr uint32_t kHitTools = 0x10;
  static constexpr uint32_t kHitRemoval = 0x40;
  // Properties mode: a click opens the rest's dialog.
  static constexpr uint32_t kHitProperties = 0x100000;

  CRestChunk(uint32_t id, int32_t durationCode, int32_t dots) : CDurationChunk(tags::kRest, id, durationCode, dots) {}

  int32_t GetPosition() const { return m_position; }
  // Stores the position and lays the column out again.
  void SetPosition(int32_t position);
  void ChangeRestPosition(CEditTransaction& transaction, int32_t position);
  // By steps; a rest stays on its staff whatever staves asks.
  void MoveVertically(CEditTransaction& transaction, int32_t steps, int32_t staves) override;
  // A rest of the same value, place and fermata.
  CDurationChunk* CopyToColumn(CVerticalEventChunk* column, int32_t voice, CEditTransaction& transaction,
                               CPasteAssociationsMap& map) const override;

  // Extents in sub-step units (256 to a step) and the reach to the right in
  // quarters of a head width.
  int32_t GetTopExtent() const;
  int32_t GetBottomExtent() const;
  int32_t GetRightReach() const;
  bool IsOnStaffAbove() const;
  bool IsOnStaffBelow() const;
  bool IsOnOwnStaff() const;
  // Which tools apply to the rest: with kHitTools the tools that change it,
  // with kHitRemoval those that take something off it; properties mode
  // takes it always.
  bool HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const override;
  // The palette tool of the rest, or of its fermata for a click on one.
  uint32_t GetPaletteTool(int32_t flags) const;
  uint32_t GetToolId() const override { return GetPaletteTool(0); }

  // The handle of the rest's position, dragged to a vertical position in
  // sub-step units; none on a tablature staff.
  void CreateNudgeHandles(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices,
                          const TDisplayItem* selected) override;
  void Drag(TNudgeHandle& handle, int32_t x, int32_t value, CEditTransaction& transaction) override;

  // A click on the fermata removes the fermata; any other removes the rest,
  // recording first what undo has to bring back.
  bool Delete(CEditTransaction& transaction, int32_t flag) override;
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer, bool copyMarkedOnly) const override;

  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;
  // The rest's outline, and its fermata's area above (kind 0x200) or below
  // (kind 0x400).
  void BuildDisplayItems(TDisplayItemPool& pool, int32_t x, int32_t space, std::vector<int32_t>& newItems) override;

 private:
  int32_t m_position = kRestDefaultPosition;
};

// A rest of the code in the column's slot (-1: the first free one), with a
// new id; null when the slot is taken.
CDurationChunk* InsertRestInColumn(CEditTransaction& transaction, CVerticalEventChunk* column, int32_t voice,
                                   int32_t code);
