#pragma once
// Pedal marks ('pedl'): the 'Ped' glyph (kind 1, pedal down) or the '*'
// glyph (any other kind, pedal up) at one point of a measure, played as
// damper-pedal controller events in every staff of the mark's brace through
// the visitors ('pdv~') it keeps there.

#include <cstdint>
#include <vector>

#include "editing/undo/CommandIds.h"
#include "notation/PedalVisitors.h"
#include "notation/SimpleMeasureChunk.h"
#include "score/chunks/ControlChange.h"
#include "score/model/Tags.h"

class CPedalBaseChunk : public CSimpleMeasureChunk, public IControlChange {
 public:
  static constexpr int32_t kPedalCode = 0x87ff900;
  static constexpr int32_t kDown = 1;
  static constexpr int32_t kUp = 0;
  static constexpr int32_t kDamperController = 64;

  CPedalBaseChunk(uint32_t id, uint32_t tag, int32_t kind) : CSimpleMeasureChunk(id, tag, kind, kPedalCode) {}

  int32_t GetKind() const { return GetValue(); }
  bool IsDown() const { return GetValue() == kDown; }

  // 'Ped' gives each voice slot a release and a press, '*' one release, all
  // at the mark's time.
  int32_t GetEventCount() const override { return IsDown() ? 8 : 4; }
  int32_t GetEventVoice(int32_t i) const override { return IsDown() ? (i / 2) % 4 : i % 4; }
  int32_t GetEventController(int32_t i) const override {
    (void)i;
    return kDamperController;
  }
  int32_t GetEventValue(int32_t i) const override { return IsDown() && i % 2 == 1 ? 127 : 0; }
  // The values are the kind's: an edit in a MIDI view changes nothing.
  void SetEventValue(CEditTransaction& transaction, int32_t i, int32_t value) override {
    (void)transaction, (void)i, (void)value;
  }
  int32_t GetEventTime(int32_t i) const override {
    (void)i;
    return GetTime();
  }
  void MoveEvent(CEditTransaction& transaction, CMidiSystem* bar, int32_t i, int32_t time) override;

  // The width the kind gives: 3 for 'Ped', 2 otherwise.
  void UpdateWidth() override { SetWidth(IsDown() ? 3 : 2); }
  int32_t GetCommandId() const override { return IsDown() ? cmd::kToolPedalDown : cmd::kToolPedalUp; }

 protected:
  bool IsOwnCommand(uint32_t commandId) const override { return commandId == cmd::kToolPedalDown || commandId == cmd::kToolPedalUp; }
};

class CPedalChunk : public CPedalBaseChunk {
 public:
  static constexpr uint32_t kTag = tags::kPedal;
  static bool classof(const CScoreObject* object) { return object->GetTag() == kTag; }

  CPedalChunk(uint32_t id, int32_t kind) : CPedalBaseChunk(id, kTag, kind) { UpdateWidth(); }
  // Deletes every visitor.
  ~CPedalChunk() override;

  // Prunes, places and completes the visitors in the staves of the brace.
  void RefreshVisitors();
  void ForgetVisitor(const CMeasureChunk* visitor) { m_visitors.Forget(visitor); }
  const std::vector<CMeasureChunk*>& GetVisitors() const { return m_visitors.Get(); }

  // Attached, the mark makes its events, then its visitors.
  bool Attach(CMeasure* measure) override;
  // The visitors follow the position, and the events the time.
  void SetPosition(int32_t position) override;
  void ReevaluateStaves() override { RefreshVisitors(); }
  bool MatchesFilter(uint32_t filter, uint32_t commandId, uint32_t mode) const override;

 protected:
  void DrawSymbol(IScorePainter& painter, int32_t x, int32_t code) const override;

 private:
  CPedalVisitorList m_visitors;
};

// The mark's stand-in in another staff of the brace: the owner's kind and
// position, its own measure's time and track. Never stored, drawn or copied.
class CVisitingPedalChunk : public CPedalBaseChunk {
 public:
  static constexpr uint32_t kTag = MakeTag("pdv~");
  static bool classof(const CScoreObject* object) { return object->GetTag() == kTag; }

  CVisitingPedalChunk(uint32_t id, CPedalChunk* owner);
  // Off its owner's list.
  ~CVisitingPedalChunk() override;

  CPedalChunk* GetOwner() const { return m_owner; }
  // Moving the visitor's event moves the owner.
  void MoveEvent(CEditTransaction& transaction, CMidiSystem* bar, int32_t i, int32_t time) override;
  void UpdateWidth() override {}
  int32_t GetCommandId() const override { return 0; }
  bool IsVisitor() const override { return true; }
  void SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const override { (void)writer, (void)copyMarkedOnly; }
  void CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                          std::vector<int32_t>& newItems) override {
    (void)pool, (void)xOffset, (void)space, (void)newItems;
  }
  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override {
    (void)painter, (void)item, (void)flags, (void)extra;
  }
  // Only the owner goes; the visitor follows it.
  bool Delete(CEditTransaction& transaction, int32_t flag) override {
    (void)transaction, (void)flag;
    return false;
  }
  void CopyTo(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
              const TPasteOptions* options, int32_t offset) const override {
    (void)target, (void)transaction, (void)map, (void)options, (void)offset;
  }

 private:
  CPedalChunk* m_owner;
};

// A pedal mark of the kind in the measure; null when none was made.
CPedalChunk* InsertPedalMark(CEditTransaction& transaction, CMeasure* measure, int32_t kind, int32_t position);
