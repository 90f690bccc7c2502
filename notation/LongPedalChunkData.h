#pragma once
// Pedal lines ('ped-'): a span drawn across measures whose steps ('ped^')
// sit in measures. The first step presses the damper pedal, every inner step
// re-pedals and the last releases it; each step sounds in every staff of its
// brace through its visitors ('lpv~'). Like every span, the line is cut into
// one segment ('ped~') a measure.

#include <cstdint>
#include <vector>

#include "notation/LongChunk.h"
#include "notation/LongChunkData.h"
#include "notation/LongChunkEnd.h"
#include "notation/PedalVisitors.h"
#include "score/chunks/ControlChange.h"
#include "score/model/Tags.h"

class CLongPedalChunk;
class CLongPedalStepChunk;
class CPasteAssociationsMap;

class CLongPedalChunkData : public CLongChunkData {
 public:
  static constexpr uint32_t kTag = MakeTag("ped-");
  // The ordinary line with hooks and notches, and the slanted style.
  static constexpr int32_t kHooked = 8;
  static constexpr int32_t kSlanted = 7;
  static constexpr int32_t kDefaultCode = 0x87ff000;
  static constexpr int32_t kDefaultHeight = 2304;
  static bool classof(const CScoreObject* object) { return object->GetTag() == kTag; }

  CLongPedalChunkData(uint32_t id, int32_t kind) : CLongChunkData(kTag, id), m_kind(static_cast<uint16_t>(kind)) {}
  // The steps forget the line.
  ~CLongPedalChunkData() override;

  int32_t GetKind() const override { return m_kind; }
  // Kept in bar-column order, then by position.
  const std::vector<CLongPedalStepChunk*>& GetSteps() const { return m_steps; }
  // The step joins the list, which is sorted again, and plays its role.
  void AddStep(CLongPedalStepChunk* step);
  // The step leaves the line and plays no more.
  void RemoveStep(CLongPedalStepChunk* step);
  // More than one step.
  bool IsComplete() const override { return m_steps.size() > 1; }

  // The vertical position is the line's base pitch, the height its
  // property 0, both in position-code units.
  bool HasBasePitch() const override { return true; }
  int32_t GetBasePitch() const override { return m_code; }
  void SetBasePitch(int32_t code) override { m_code = code; }
  bool HasProperty0() const override { return true; }
  int32_t GetProperty0() const override { return m_height; }
  void SetProperty0(int32_t height) override { m_height = height; }
  int32_t GetProperty(int32_t index) const override { return index == 0 ? m_height : 0; }
  void SetProperty(int32_t index, int32_t value) override {
    if (index == 0) m_height = value;
  }

  // A step of this line joins or leaves it.
  bool LinkChunk(CChunk* chunk, bool associate) override;
  // Steps are linked through the line's own list, never as markers.
  void AttachEnd(CLongChunkEnd* marker) override { (void)marker; }
  void DetachEnd(CLongChunkEnd* marker) override;
  void LayoutSegments() override;
  // One step "Delete pedal": place and height, every step, then the line.
  bool DeleteUndoable(CEditTransaction& transaction, int32_t flag) override;
  // The line, then each step made again and joined to it.
  void PushRecreateOps(CMultiOperation& list) override;
  bool ComesBackFromPayload() const override { return true; }
  // A copy in the staff, its steps moved by the offset into the measures the
  // map gives; a step pushed past its measure's end goes on into the next.
  CLongPedalChunkData* CopyIntoStaff(CStaff* staff, CEditTransaction& transaction, const CPasteAssociationsMap& map,
                                     int32_t offset) const;
  CLongChunkData* CopyTo(CStaff* staff, CEditTransaction& transaction, CPasteAssociationsMap& map,
                         int32_t shift) const override;

  // Step ids are the third table of stored references; only 'ped^' chunks
  // named there join the line.
  void ResolveReference(CScoreObject* object) override;
  // The span part, then kind, position, height and the step ids.
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer) const override;

 protected:
  std::unique_ptr<CLongChunk> NewSegment(uint32_t id) override;
  bool GetEndMeasures(CMeasure*& first, CMeasure*& last) const override;
  int32_t GetStartX() const override;
  int32_t GetEndX() const override;

 private:
  void SortSteps();
  // Every step's events follow its role, which a change of the list may
  // have changed.
  void RefreshStepEvents();

  std::vector<CLongPedalStepChunk*> m_steps;
  uint16_t m_kind;
  int32_t m_code = kDefaultCode;
  int32_t m_height = kDefaultHeight;
};

// The part of a pedal line in one measure, with the line's steps there.
class CLongPedalChunk : public CLongChunk {
 public:
  static constexpr uint32_t kTag = MakeTag("ped~");

  CLongPedalChunk(uint32_t id, CLongPedalChunkData* line);

  CLongPedalChunkData* GetLine() const;
  std::vector<CLongPedalStepChunk*>& Steps() { return m_steps; }
  const std::vector<CLongPedalStepChunk*>& GetSteps() const { return m_steps; }

  int32_t GetCommandId() const;
  uint32_t GetToolId() const override { return static_cast<uint32_t>(GetCommandId()); }
  bool MatchesFilter(uint32_t filter, uint32_t commandId, uint32_t mode) const;
  // The display item's hit test asks the filter.
  bool HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const override {
    (void)item;
    return MatchesFilter(hitFlags, toolId, mode);
  }
  // The handles of the segment's steps.
  void CreateNudgeHandles(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices,
                          const TDisplayItem* selected) override;
  // Handles belong to the steps.
  void Drag(TNudgeHandle& handle, int32_t x, int32_t value, CEditTransaction& transaction) override {
    (void)handle, (void)x, (void)value, (void)transaction;
  }
  // One item from the segment's start to its end, over the line's height.
  void CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                          std::vector<int32_t>& newItems) override;
  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;

 private:
  std::vector<CLongPedalStepChunk*> m_steps;
};

class CLongPedalStepVisitingChunk;

class CLongPedalStepChunk : public CLongChunkEnd, public IControlChange {
 public:
  static constexpr uint32_t kTag = tags::kLongPedalStep;
  static bool classof(const CScoreObject* object) { return object->GetTag() == kTag; }

  explicit CLongPedalStepChunk(uint32_t id) : CLongChunkEnd(id, kTag) {}
  // Deletes every visitor.
  ~CLongPedalStepChunk() override;

  CLongPedalChunkData* GetLine() const;
  // The events go, the link is set, and the events of the step and its
  // visitors are made anew for the step's role.
  void SetLine(CLongPedalChunkData* line);
  bool IsFirstStep() const;
  bool IsLastStep() const;

  // First step 8 events, inner 12, last 4, none without a line.
  int32_t GetEventCount() const override;
  int32_t GetEventVoice(int32_t i) const override;
  int32_t GetEventController(int32_t i) const override;
  int32_t GetEventValue(int32_t i) const override;
  void SetEventValue(CEditTransaction& transaction, int32_t i, int32_t value) override {
    (void)transaction, (void)i, (void)value;
  }
  int32_t GetEventTime(int32_t i) const override;
  void MoveEvent(CEditTransaction& transaction, CMidiSystem* bar, int32_t i, int32_t time) override;
  // The step's events and its visitors' events, made again.
  void RefreshEvents();

  void RefreshVisitors();
  void ForgetVisitor(const CMeasureChunk* visitor) { m_visitors.Forget(visitor); }
  const std::vector<CMeasureChunk*>& GetVisitors() const { return m_visitors.Get(); }
  bool Attach(CMeasure* measure) override;
  void SetPosition(int32_t position) override;
  void ReevaluateStaves() override { RefreshVisitors(); }
  // The first and the last step hold a handle on the line (flags 3) and one
  // on its far edge (flags 5), an inner step one halfway (flags 1).
  void CreateNudgeHandles(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices,
                          const TDisplayItem* selected) override;
  // Flag 2 places the line, flag 4 sets its height to reach the value, flag
  // 1 moves the step to x.
  void Drag(TNudgeHandle& handle, int32_t x, int32_t value, CEditTransaction& transaction) override;
  // Leaves the line first, then goes as a measure chunk.
  bool Delete(CEditTransaction& transaction, int32_t flag) override;

 private:
  CPedalVisitorList m_visitors;
};

// A step's stand-in in another staff of the brace; every controller answer
// is its owner's. Never stored, drawn or copied.
class CLongPedalStepVisitingChunk : public CMeasureChunk, public IControlChange {
 public:
  static constexpr uint32_t kTag = MakeTag("lpv~");

  CLongPedalStepVisitingChunk(uint32_t id, CLongPedalStepChunk* owner) : CMeasureChunk(id, kTag), m_owner(owner) {}
  // Off its owner's list.
  ~CLongPedalStepVisitingChunk() override;

  CLongPedalStepChunk* GetOwner() const { return m_owner; }
  int32_t GetEventCount() const override { return m_owner ? m_owner->GetEventCount() : 0; }
  int32_t GetEventVoice(int32_t i) const override { return m_owner ? m_owner->GetEventVoice(i) : 0; }
  int32_t GetEventController(int32_t i) const override { return m_owner ? m_owner->GetEventController(i) : 0; }
  int32_t GetEventValue(int32_t i) const override { return m_owner ? m_owner->GetEventValue(i) : 0; }
  void SetEventValue(CEditTransaction& transaction, int32_t i, int32_t value) override {
    if (m_owner) m_owner->SetEventValue(transaction, i, value);
  }
  int32_t GetEventTime(int32_t i) const override { return m_owner ? m_owner->GetEventTime(i) : 0; }
  void MoveEvent(CEditTransaction& transaction, CMidiSystem* bar, int32_t i, int32_t time) override {
    if (m_owner) m_owner->MoveEvent(transaction, bar, i, time);
  }

  bool IsVisitor() const override { return true; }
  void SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const override { (void)writer, (void)copyMarkedOnly; }
  void CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                          std::vector<int32_t>& newItems) override {
    (void)pool, (void)xOffset, (void)space, (void)newItems;
  }
  bool Delete(CEditTransaction& transaction, int32_t flag) override {
    (void)transaction, (void)flag;
    return false;
  }

 private:
  CLongPedalStepChunk* m_owner;
};

// A new line of the kind from the first point to the last, with a step at
// each; null when the line could not be made.
CLongPedalChunkData* CreatePedalLine(CEditTransaction& transaction, int32_t kind, CMeasure* firstMeasure,
                                     int32_t firstPosition, CMeasure* lastMeasure, int32_t lastPosition);
// A new step of the line in the measure; null when none was made.
CLongPedalStepChunk* InsertPedalStep(CEditTransaction& transaction, CMeasure* measure, int32_t position,
                                     CLongPedalChunkData* line);
