/*
 * Defines how an edit of a barline or jump is identified, stored and reversed.
 * CBarlineAtomOperation holds the ids and resolves them. Steps that change one value reach it
 * through TValueChangeOperation, which works with their FindTarget and Store. Inserting and
 * deleting a jump have no value to swap, so those classes derive from it directly and bring their
 * own Apply and CreateInverse. A step is made either from the live object, reading the old state
 * there, or from ids with that state passed in.
 */
#pragma once
// Undoable steps on the barlines of a part and on their jumps. A barline is
// found through its part by its id; a jump through its barline.

#include <cstdint>
#include <memory>
#include <utility>

#include "editing/undo/ScoreAtomOperation.h"
#include "editing/undo/ValueChangeOperation.h"

class CBarlineChunk;
class CJumpChunk;

// The part and barline (and jump) of a step; false when either is gone.
class CBarlineAtomOperation : public CScoreAtomOperation {
 public:
  using CScoreAtomOperation::CScoreAtomOperation;
  CBarlineAtomOperation() = default;
  explicit CBarlineAtomOperation(CBarlineChunk* barline) { SetPathBarline(barline); }
  explicit CBarlineAtomOperation(CJumpChunk* jump) { SetPathJump(jump); }
  // A step on the barline itself leaves jumpId at 0 and never asks for a jump.
  CBarlineAtomOperation(uint32_t partId, uint32_t barlineId, uint32_t jumpId = 0) {
    SetPathIds(partId, barlineId, jumpId);
  }

 protected:
  void SetPathBarline(CBarlineChunk* barline);
  // Fills in the jump's part and barline as well, taken from the barline it is on.
  void SetPathJump(CJumpChunk* jump);
  void SetPathIds(uint32_t partId, uint32_t barlineId, uint32_t jumpId = 0);
  // Looks the barline up afresh at each call; null when the part or the barline is not found.
  CBarlineChunk* FindBarline();
  CJumpChunk* FindJump();
  // In the path's ids the barline takes the chunk's place and a jump the child's.
  uint32_t GetPartId() const { return m_ids[kPathPart]; }
  uint32_t GetBarlineId() const { return m_ids[kPathChunk]; }
  uint32_t GetJumpId() const { return m_ids[kPathChild]; }
};

// One parameter of a barline, chosen by its index. Store is a member function here, not static,
// because it needs m_param to know where to write.
class COpBarlineParam : public TValueChangeOperation<COpBarlineParam, CBarlineAtomOperation, CBarlineChunk, int32_t> {
 public:
  COpBarlineParam(CBarlineChunk* barline, int index, int32_t value);
  static void ApplyDirect(CBarlineChunk* barline, int index, int32_t value);
  // The new value stands before the old one: a change from 5 to 9 passes 9, 5 and its inverse 5,
  // 9.
  COpBarlineParam(uint32_t partId, uint32_t barlineId, int index, int32_t newValue, int32_t oldValue);
  CBarlineChunk* FindTarget() { return FindBarline(); }
  void Store(CBarlineChunk& barline, int32_t value);

 private:
  int m_param;
};

// The ending numbers; the part's bars are renumbered.
class COpBarlineAltRepeatNum
    : public TValueChangeOperation<COpBarlineAltRepeatNum, CBarlineAtomOperation, CBarlineChunk, uint32_t> {
 public:
  COpBarlineAltRepeatNum(CBarlineChunk* barline, uint32_t mask);
  static void ApplyDirect(CBarlineChunk* barline, uint32_t mask);
  COpBarlineAltRepeatNum(uint32_t partId, uint32_t barlineId, uint32_t newMask, uint32_t oldMask);
  CBarlineChunk* FindTarget() { return FindBarline(); }
  // Not static, because renumbering needs the part on this step's path.
  void Store(CBarlineChunk& barline, uint32_t mask);
};

// The ending-closes-here flag; the part's bars are renumbered.
class COpBarlineAltRepeatEnd
    : public TValueChangeOperation<COpBarlineAltRepeatEnd, CBarlineAtomOperation, CBarlineChunk, bool> {
 public:
  COpBarlineAltRepeatEnd(CBarlineChunk* barline, bool close);
  static void ApplyDirect(CBarlineChunk* barline, bool close);
  COpBarlineAltRepeatEnd(uint32_t partId, uint32_t barlineId, bool newClose, bool oldClose);
  CBarlineChunk* FindTarget() { return FindBarline(); }
  void Store(CBarlineChunk& barline, bool close);
};

// A jump with the id and kind on the barline.
class COpJumpSymbolIns : public CBarlineAtomOperation {
 public:
  COpJumpSymbolIns(CBarlineChunk* barline, uint32_t jumpId, int32_t kind);
  COpJumpSymbolIns(uint32_t partId, uint32_t barlineId, uint32_t jumpId, int32_t kind, bool fromIds);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  // Given to the jump that Apply creates, and passed to the inverse so that redo can create it
  // again.
  int32_t m_kind;
};

// Takes a jump off its barline and keeps its ids and kind, from which the inverse makes it anew.
class COpJumpSymbolDel : public CBarlineAtomOperation {
 public:
  explicit COpJumpSymbolDel(CJumpChunk* jump);
  static void ApplyDirect(CJumpChunk* jump);
  COpJumpSymbolDel(uint32_t partId, uint32_t barlineId, uint32_t jumpId, int32_t kind);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  int32_t m_kind;
};

// Position code and offset; consecutive moves of one jump merge.
using TJumpPosition = std::pair<int32_t, int32_t>;

// Both numbers form one value, so undo never restores the code without its offset.
class COpJumpSymbolPos
    : public TValueChangeOperation<COpJumpSymbolPos, CBarlineAtomOperation, CJumpChunk, TJumpPosition> {
 public:
  COpJumpSymbolPos(CJumpChunk* jump, int32_t positionCode, int32_t offset);
  static void ApplyDirect(CJumpChunk* jump, int32_t positionCode, int32_t offset);
  // New code and offset come first, then the old pair. All four have the same type, so the
  // compiler will not notice a mix-up.
  COpJumpSymbolPos(uint32_t partId, uint32_t barlineId, uint32_t jumpId, int32_t newCode, int32_t newOffset,
                   int32_t oldCode, int32_t oldOffset);
  CJumpChunk* FindTarget() { return FindJump(); }
  // Static, since the jump and the position are all it needs.
  static void Store(CJumpChunk& jump, const TJumpPosition& position);
};

// Hides or shows a jump, which keeps its id and its place on the barline, unlike one that is
// deleted.
class COpHideJumpSymbol : public TValueChangeOperation<COpHideJumpSymbol, CBarlineAtomOperation, CJumpChunk, bool> {
 public:
  COpHideJumpSymbol(CJumpChunk* jump, bool hidden);
  static void ApplyDirect(CJumpChunk* jump, bool hidden);
  COpHideJumpSymbol(uint32_t partId, uint32_t barlineId, uint32_t jumpId, bool newHidden, bool oldHidden);
  CJumpChunk* FindTarget() { return FindJump(); }
  static void Store(CJumpChunk& jump, bool hidden);
};
