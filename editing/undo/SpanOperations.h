#pragma once
// Undoable steps on spans: creating and deleting one in its staff, linking
// and unlinking the notes or chords it joins, its visibility and its
// properties. A span is found again by its staff and its id.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editing/undo/HeadAtomOperation.h"
#include "editing/undo/ValueChangeOperation.h"

class CChunk;
class CDynamicsChunkData;
class CLongChunkData;
class CMeasure;
class CSlurChunkData;
class CStaff;
class CTempoChunkData;
class CTrillChunkData;

class CSpanAtomOperation : public CHeadAtomOperation {
 public:
  std::vector<const TScorePathIds*> GetOtherPaths() const override { return {&m_staffIds}; }

 protected:
  // The chunk, when given, is the note or chord the step links.
  CSpanAtomOperation(CStaff* staff, uint32_t spanId, CChunk* chunk);
  CSpanAtomOperation(const CSpanAtomOperation& model, bool withChunk);

  CStaff* FindStaff() const;
  CLongChunkData* FindSpan() const;
  bool IsSameSpan(const CSpanAtomOperation& other) const;
  // The note head or the chord the step links.
  CChunk* FindLinkedChunk();

  TScorePathIds m_staffIds{};
  uint32_t m_spanId = 0;
};

// The span of the tag with the id joins the staff.
class COpLongChunkCreate : public CSpanAtomOperation {
 public:
  COpLongChunkCreate(CStaff* staff, uint32_t tag, uint32_t id, int32_t kind);
  // False when the staff holds that id already or the tag names no span.
  static bool ApplyDirect(CStaff* staff, uint32_t tag, uint32_t id, int32_t kind);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  friend class COpLongChunkDel;
  COpLongChunkCreate(const CSpanAtomOperation& model, uint32_t tag, int32_t kind, std::vector<uint8_t> payload,
                     size_t index);
  uint32_t m_tag;
  int32_t m_kind;
  // The payload of the deleted span this step gives back, when its kind
  // comes back from it, and its place in the staff's list.
  std::vector<uint8_t> m_payload;
  size_t m_index = SIZE_MAX;
};

// The span leaves its staff's list as it is destroyed: the one deletion of a
// span, for the routines that run without history and for the step below.
void DeleteLongChunkDirect(CLongChunkData* span);

// The span leaves its staff and is deleted. What it linked is unlinked by
// steps of its own before. A kind that comes back from its payload keeps it
// for the inverse. A span already gone (deleted by an earlier step of the
// same command) is no failure: nothing changes, and the inverse brings
// nothing back.
class COpLongChunkDel : public CSpanAtomOperation {
 public:
  explicit COpLongChunkDel(CLongChunkData* span);
  static void ApplyDirect(CLongChunkData* span) { DeleteLongChunkDirect(span); }
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  friend class COpLongChunkCreate;
  COpLongChunkDel(const CSpanAtomOperation& model, uint32_t tag, int32_t kind, std::vector<uint8_t> payload,
                  size_t index);
  uint32_t m_tag;
  int32_t m_kind;
  std::vector<uint8_t> m_payload;
  size_t m_index = SIZE_MAX;
  bool m_found = true;
};

// By the span's kind: a tie or a glissando takes a note.
class COpLongChunkAssociate : public CSpanAtomOperation {
 public:
  COpLongChunkAssociate(CLongChunkData* span, CChunk* chunk);
  static void ApplyDirect(CLongChunkData* span, CChunk* chunk);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  friend class COpLongChunkDeassociate;
  COpLongChunkAssociate(const CSpanAtomOperation& model, bool withChunk) : CSpanAtomOperation(model, withChunk) {}
};

class COpLongChunkDeassociate : public CSpanAtomOperation {
 public:
  COpLongChunkDeassociate(CLongChunkData* span, CChunk* chunk);
  static void ApplyDirect(CLongChunkData* span, CChunk* chunk);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  friend class COpLongChunkAssociate;
  COpLongChunkDeassociate(const CSpanAtomOperation& model, bool withChunk) : CSpanAtomOperation(model, withChunk) {}
};

class COpHideLongChunk : public CSpanAtomOperation {
 public:
  COpHideLongChunk(CLongChunkData* span, bool hidden);
  static void ApplyDirect(CLongChunkData* span, bool hidden);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  COpHideLongChunk(const CSpanAtomOperation& model, bool hidden, bool wasHidden);
  bool m_hidden;
  bool m_wasHidden;
};

// One property of the span; repeated changes of the same property merge.
class COpLongChunkProperty : public CSpanAtomOperation {
 public:
  COpLongChunkProperty(CLongChunkData* span, int32_t index, int32_t value);
  static void ApplyDirect(CLongChunkData* span, int32_t index, int32_t value);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;
  bool CanMerge(const COperation& next) const override;
  bool Merge(const COperation& next) override;

 private:
  COpLongChunkProperty(const CSpanAtomOperation& model, int32_t index, int32_t value, int32_t old);
  int32_t m_index;
  int32_t m_new;
  int32_t m_old;
};

// One value of a span, found again by its staff and id.
template <typename Derived, typename Value>
class TSpanValueOperation : public TValueChangeOperation<Derived, CSpanAtomOperation, CLongChunkData, Value> {
 public:
  CLongChunkData* FindTarget() { return this->FindSpan(); }
  // Each change of a span is a step of its own.
  bool CanMerge(const COperation& next) const override {
    (void)next;
    return false;
  }

 protected:
  TSpanValueOperation(CLongChunkData* span, Value value, Value old)
      : TValueChangeOperation<Derived, CSpanAtomOperation, CLongChunkData, Value>(
            std::move(value), std::move(old), SpanStaff(span), SpanId(span), nullptr) {}

 private:
  static CStaff* SpanStaff(const CLongChunkData* span);
  static uint32_t SpanId(const CLongChunkData* span);
};

// The voice; the span then relinks the chords under it.
class COpLongChunkVoice : public TSpanValueOperation<COpLongChunkVoice, int32_t> {
 public:
  COpLongChunkVoice(CLongChunkData* span, int32_t voice);
  static void Store(CLongChunkData& span, int32_t voice);
};

// The vertical position code of a kind that has one.
class COpLongChunkBasePitchEx : public TSpanValueOperation<COpLongChunkBasePitchEx, int32_t> {
 public:
  COpLongChunkBasePitchEx(CLongChunkData* span, int32_t value);
  static void Store(CLongChunkData& span, int32_t value);
};

class COpLongChunkUncommonName : public TSpanValueOperation<COpLongChunkUncommonName, std::string> {
 public:
  COpLongChunkUncommonName(CLongChunkData* span, std::string text);
  static void Store(CLongChunkData& span, const std::string& text);
};

// Point 0 to 3 of an arc's curve, as (x, y). The steps of one drag of the
// same point merge: each starts where the one before ended.
class COpArcChangePoint : public TSpanValueOperation<COpArcChangePoint, std::pair<int32_t, int32_t>> {
 public:
  COpArcChangePoint(CLongChunkData* arc, int32_t index, int32_t x, int32_t y);
  static void ApplyDirect(CSlurChunkData* slur, int32_t index, int32_t x, int32_t y);
  void Store(CLongChunkData& arc, const std::pair<int32_t, int32_t>& point) const;
  bool CanMerge(const COperation& next) const override;

 private:
  int32_t m_index;
};

// A slur's playback extension: the percentage and whether it is on, kept
// as the slur stores them in one byte.
class COpSlurExtendDurationValue : public TSpanValueOperation<COpSlurExtendDurationValue, uint8_t> {
 public:
  COpSlurExtendDurationValue(CLongChunkData* slur, int32_t value, bool on);
  static void ApplyDirect(CSlurChunkData* slur, int32_t value, bool on);
  static void Store(CLongChunkData& slur, uint8_t extension);
};

// The span leaves its staff for another one.
class COpLongChunkChangeStaff : public CSpanAtomOperation {
 public:
  COpLongChunkChangeStaff(CLongChunkData* span, CStaff* staff);
  static void ApplyDirect(CLongChunkData* span, CStaff* staff);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;
  std::vector<const TScorePathIds*> GetOtherPaths() const override { return {&m_staffIds, &m_targetIds}; }

 private:
  COpLongChunkChangeStaff(const CSpanAtomOperation& model, const TScorePathIds& from, const TScorePathIds& to);
  TScorePathIds m_targetIds{};
};

// ---- tempo-change lines, crescendos, trills ----

// The begin and end percentages of a tempo-change line.
class COpAccelBeginEndValues : public TSpanValueOperation<COpAccelBeginEndValues, std::pair<int32_t, int32_t>> {
 public:
  COpAccelBeginEndValues(CLongChunkData* line, int32_t begin, int32_t end);
  static void ApplyDirect(CTempoChunkData* line, int32_t begin, int32_t end);
  static void Store(CLongChunkData& line, const std::pair<int32_t, int32_t>& values);
};

// The begin and end velocities of a hairpin or worded crescendo.
class COpDynamicsBeginEndVelocity
    : public TSpanValueOperation<COpDynamicsBeginEndVelocity, std::pair<int32_t, int32_t>> {
 public:
  COpDynamicsBeginEndVelocity(CLongChunkData* span, int32_t begin, int32_t end);
  static void ApplyDirect(CDynamicsChunkData* span, int32_t begin, int32_t end);
  static void Store(CLongChunkData& span, const std::pair<int32_t, int32_t>& velocities);
};

// A trill line's speed, kept as the line answers it.
class COpTrillChangeValue : public TSpanValueOperation<COpTrillChangeValue, int32_t> {
 public:
  COpTrillChangeValue(CLongChunkData* trill, int32_t value);
  static void ApplyDirect(CTrillChunkData* trill, int32_t value);
  static void Store(CLongChunkData& trill, int32_t value);
};

// A trill line's accidental of the upper note; the MIDI twin is not told.
class COpTrillChangeAccdt : public TSpanValueOperation<COpTrillChangeAccdt, uint8_t> {
 public:
  COpTrillChangeAccdt(CLongChunkData* trill, uint8_t accidental);
  static void ApplyDirect(CTrillChunkData* trill, uint8_t accidental);
  static void Store(CLongChunkData& trill, uint8_t accidental);
};
