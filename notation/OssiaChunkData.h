#pragma once
// An ossia range ('oss-'): which measures of an ossia staff hold the
// alternative passage, from its '[' marker to its ']' marker. It carries
// nothing else and sounds nothing; its segments draw nothing and are there
// to be hit and deleted.

#include <cstdint>

#include "notation/LongChunk.h"
#include "notation/LongChunkData.h"
#include "score/model/Tags.h"

class CMeasure;
class CPasteAssociationsMap;
class CStaff;

class COssiaChunkData : public CLongChunkData {
 public:
  static constexpr uint32_t kTag = MakeTag("oss-");
  static constexpr uint32_t kStartTag = MakeTag("oss[");
  static constexpr uint32_t kEndTag = MakeTag("oss]");
  static constexpr uint32_t kSegmentTag = MakeTag("oss~");
  static constexpr int32_t kBasePitch = 0x8800400;
  // Markers closer to a barline than 5 % of the measure sit on it.
  static constexpr int32_t kNearStart = 1638;
  static constexpr int32_t kNearEnd = 31130;
  static constexpr int32_t kLastPosition = 0x7fff;

  explicit COssiaChunkData(uint32_t id) : CLongChunkData(kTag, id) {}

  bool LinksMarkers() const override { return true; }
  bool HasBasePitch() const override { return true; }
  int32_t GetBasePitch() const override { return kBasePitch; }
  // Every segment covers its whole bar column; the ends follow the markers
  // only where these are not on the barlines.
  void LayoutSegments() override;
  // Markers in the barlines' near zones go onto them, and a start not before
  // the end in one measure trades places with it.
  void AdjustEnds(CEditTransaction& transaction) override;
  // The markers, then the range, as one step without a label of its own.
  bool DeleteUndoable(CEditTransaction& transaction, int32_t flag) override;
  bool ComesBackFromPayload() const override { return true; }
  void ResolveReference(CScoreObject* object) override;

  // Paste: a copy on the staff with its markers moved by shift; the copy
  // keeps no markers when a marker's measure was not copied or the staff
  // ends first.
  COssiaChunkData* CreateFromSelection(CStaff* staff, CEditTransaction& transaction, CPasteAssociationsMap& map,
                                       int32_t shift) const;
  CLongChunkData* CopyTo(CStaff* staff, CEditTransaction& transaction, CPasteAssociationsMap& map,
                         int32_t shift) const override {
    return CreateFromSelection(staff, transaction, map, shift);
  }

 protected:
  std::unique_ptr<CLongChunk> NewSegment(uint32_t id) override;
};

// The part of an ossia range in one measure ('oss~').
class COssiaChunk : public CLongChunk {
 public:
  COssiaChunk(uint32_t id, COssiaChunkData* span) : CLongChunk(id, COssiaChunkData::kSegmentTag, span) {}
  COssiaChunkData* GetData() const;
  // Hit by any symbol filter unless the item asks for the symbol itself.
  bool HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const override;
  // One item over the segment's width, half a staff step above and below the
  // range's height.
  void CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                          std::vector<int32_t>& newItems) override;
};

// A new range on the start measure's staff from (startMeasure,
// startPosition) to (endMeasure, endPosition), inside the open transaction.
COssiaChunkData* CreateOssiaSpan(CEditTransaction& transaction, CMeasure* startMeasure, int32_t startPosition,
                                 CMeasure* endMeasure, int32_t endPosition);

// "Insert ossia": a new ossia staff above (below) the measure's staff and a
// range over the measure's column on it; null for a measure of an ossia staff.
COssiaChunkData* InsertOssia(CEditTransaction& transaction, CMeasure* measure, bool above);
// "Delete ossia": the range, and its staff when that is an ossia staff left
// without ranges.
bool DeleteOssia(CEditTransaction& transaction, COssiaChunkData* range);
