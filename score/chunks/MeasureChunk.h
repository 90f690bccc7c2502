#pragma once
// The base of every chunk that lives in a measure's chunk list: its owning
// measure and its horizontal position (0 to 0x8000 across the bar column's
// content width). Attaching and detaching keep the measure's list and the
// chunk's link in step whichever side starts; moves, deletions and visibility
// changes become undo operations when the transaction records.

#include <cstdint>
#include <string>
#include <vector>

#include "score/chunks/Chunk.h"

class CMeasure;
class CPasteAssociationsMap;
class CStaff;
class CVerticalEventChunk;
class IPropertiesOwner;
struct TPasteOptions;

class CMeasureChunk : public CChunk {
 public:
  static constexpr int32_t kMaxPosition = 0x8000;

  CMeasureChunk(uint32_t id, uint32_t tag) : CChunk(tag, id) {}

  CMeasure* GetMeasure() const { return m_measure; }
  int32_t GetPosition() const { return m_position; }

  // True for the segment tags of spans ('slu~', 'dyn~', ...).
  virtual bool IsSpanSegment() const;
  // True for the start and end markers of spans ('xxx[', 'xxx]') and for the
  // steps of a pedal line ('ped^').
  virtual bool IsSpanEnd() const;
  // True for the stand-ins that pedal marks and steps put into the other
  // staves of their brace: made again from their owners, never stored.
  virtual bool IsVisitor() const { return false; }
  virtual void ClearMark() { Unmark(); }
  virtual void SetUncommonName(const std::string& name) { (void)name; }
  virtual std::string GetUncommonName() const { return {}; }
  // Pedal marks act on the staves of their staff's brace: after the braces
  // changed they look for those staves again. Other chunks act on no staff.
  virtual void ReevaluateStaves() {}
  // False, changing nothing, when the measure already owns the chunk. A chunk
  // that belongs to another measure leaves it first.
  virtual bool Attach(CMeasure* measure);
  // False when the measure does not own the chunk. The chunk may be deleted
  // on return.
  virtual bool Detach(CMeasure* measure, bool deleteIt, CRemovedList* removed);
  virtual void CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                                  std::vector<int32_t>& newItems) = 0;
  virtual void ChangeMeasureAndMove(CEditTransaction& transaction, CMeasure* measure, int32_t position);
  virtual void Move(CEditTransaction& transaction, int32_t position);
  // False when the chunk cannot go there; adjusted (when given) then holds
  // the position it proposes instead.
  virtual bool CanMoveTo(int32_t position, int32_t* adjusted) const {
    if (adjusted) *adjusted = position;
    return true;
  }
  virtual void ChangeMeasure(CEditTransaction& transaction, CMeasure* measure);
  virtual int32_t GetPitchPosition() const { return 0; }
  virtual void SetPitchPosition(CEditTransaction& transaction, int32_t code) { (void)transaction, (void)code; }
  virtual bool AlignTo(CEditTransaction& transaction, CMeasureChunk* other);
  // Stores the position and nothing else.
  virtual void SetPosition(int32_t position) { m_position = position; }
  // What depends on the chunk's place is brought up to date.
  virtual void UpdateLayout() {}
  virtual bool IsSelectedOrHasSelected(uint32_t tag) const {
    (void)tag;
    return IsSelected();
  }
  virtual IPropertiesOwner* GetDocumentProperties() const;
  // Score time: interpolated between the time columns around the chunk.
  virtual int32_t GetTime() const;
  // Pastes a copy into the target measure at the chunk's position plus the
  // offset, recording it in the map; kinds that can be pasted override it.
  // The base copies nothing.
  virtual void CopyTo(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
                      const TPasteOptions* options, int32_t offset) const {
    (void)target, (void)transaction, (void)map, (void)options, (void)offset;
  }

  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void ResolveReference(CScoreObject* object) override;
  void Drag(TNudgeHandle& handle, int32_t x, int32_t value, CEditTransaction& transaction) override;
  bool Delete(CEditTransaction& transaction, int32_t flag) override;
  void WritePayload(CZidWriter& writer, bool copyMarkedOnly) const override;
  void PrepareReferences() override;

  CStaff* GetStaff() const;
  // The layout x of the position inside the bar column.
  int32_t GetX() const;
  // Bar column index in the high half, the position in the low half.
  int64_t GetColumnOrderKey() const;
  bool IsOnTablatureStaff() const;
  // The time column after (before) this chunk, within the measure or on
  // through the staff's following (preceding) measures.
  CVerticalEventChunk* GetNextColumn(bool withinMeasure, bool skipGrace) const;
  CVerticalEventChunk* GetPrevColumn(bool withinMeasure, bool skipGrace) const;
  void SetVisibility(CEditTransaction& transaction, bool hidden);
  void SetUncommonName(CEditTransaction& transaction, const std::string& name);
  // The measure, or for a note its chord, for a chord or rest its column.
  void SetStoredOwnerId(uint32_t id);
  // Sets the position, re-sorts the measure's list, propagates its clefs and
  // recomputes its column times: the direct form of a move.
  void ApplyMove(int32_t position);
  // The plain link, for the measure's side of attaching and loading.
  void SetMeasureLink(CMeasure* measure) { m_measure = measure; }

 private:
  // Handle kind 1: the x within the measure as a position.
  int32_t XToPosition(int32_t x) const;

  CMeasure* m_measure = nullptr;
  int32_t m_position = 0;
};
