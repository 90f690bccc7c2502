#pragma once
// The barline ('brln') between two bar columns, shared by the column that ends
// at it and the one that begins at it. It carries its kind, the ending bracket
// that starts or closes at it, the repeat count, the line-break choice, the
// number of the bar that begins at it, and owns its jump instructions.
//
// A barline lives as long as a column refers to it: when the last column lets
// go of it, it deletes itself with its jumps.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "score/chunks/Chunk.h"
#include "score/model/Tags.h"

class CEditTransaction;
class CJumpChunk;
class CPart;
class CSystem;
class CZidWriter;

// Barline parameters by index.
enum EBarlineParam : int {
  kBarlineKind = 0,
  kBarlineHidden = 1,
  kBarlineBreak = 2,
  kBarlineRepeatCount = 3,
};

// Barline kinds.
enum EBarlineKind : int32_t {
  kBarlineSingle = 1,
  kBarlineDouble = 2,
  kBarlineFinal = 3,
  kBarlineRepeatStart = 4,
  kBarlineRepeatEnd = 5,
  kBarlineDoubleRepeat = 6,
  kBarlineRepeatStartDouble = 7,
  kBarlineRepeatStartFinal = 8,
};

// Line-break choices.
enum EBarlineBreak : int32_t {
  kBreakAuto = 0,
  kBreakPage = 1,
  kBreakGlue = 2,
};

// The two sides of a barline, named by the column that stands there.
enum EBarlineSide : int {
  kSideColumnBefore = 0,  // the barline is that column's right barline
  kSideColumnAfter = 1,   // the barline is that column's left barline
};

class CBarlineChunk : public CChunk {
 public:
  static bool classof(const CScoreObject* object) { return object->GetTag() == tags::kBarline; }
  // The selection-filter test that the display item's hit test asks.
  bool HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const override;
  static constexpr int32_t kDefaultRepeatCount = 2;
  static constexpr int kJumpKinds = 13;

  // Kind 1 and no part: the form the record reader makes.
  explicit CBarlineChunk(uint32_t id);
  CBarlineChunk(uint32_t id, CPart* part, int32_t kind);
  ~CBarlineChunk() override;

  CPart* GetPart() const { return m_part; }
  void SetPart(CPart* part) { m_part = part; }
  // The column that ends here and the column that begins here.
  CSystem* GetLeftSystem() const { return m_leftColumn; }
  CSystem* GetRightSystem() const { return m_rightColumn; }

  int32_t GetKind() const { return m_kind; }
  // Left repeat, double repeat and their variants: a repeat starts here.
  bool OpensRepeat() const {
    return m_kind == kBarlineRepeatStart || m_kind == kBarlineDoubleRepeat || m_kind == kBarlineRepeatStartDouble ||
           m_kind == kBarlineRepeatStartFinal;
  }
  int32_t GetBarNumber() const { return m_barNumber; }
  void SetBarNumber(int32_t number) { m_barNumber = number; }
  uint32_t GetEndingNumbers() const { return m_endingNumbers; }
  bool GetEndingClose() const { return m_endingClose != 0; }
  int32_t GetRepeatCount() const { return m_repeatCount; }
  int32_t GetBreakMode() const { return m_breakMode; }
  // The palette command that names the kind.
  uint32_t GetCommandId() const;

  // Parameters 0 kind, 1 hidden (0 or 1), 2 line-break choice, 3 repeat count;
  // any other index reads 0 and is ignored when written.
  int32_t GetParam(int index) const;
  void SetParam(int index, int32_t value);
  void ChangeParam(CEditTransaction& transaction, int index, int32_t value);

  // The direct forms the undo operations apply.
  void SetEndingNumbersDirect(uint32_t mask) { m_endingNumbers = mask; }
  void SetEndingCloseDirect(bool close) { m_endingClose = close ? 1 : 0; }
  // Each changes the value undoably, then fits the kind to the endings.
  void SetEndingNumbers(CEditTransaction& transaction, uint32_t mask);
  void SetEndingClose(CEditTransaction& transaction, bool close);
  void FitKindToEndings(CEditTransaction& transaction);
  // For a barline that starts an ending: the next barline that closes one,
  // none when another ending starts first or the part ends.
  CBarlineChunk* FindEndingClose() const;

  // Makes the barline the column's left (asLeft) or right barline; the
  // column's barline on that side lets go first. False when it already was.
  bool LinkToSystem(CSystem* column, bool asLeft);
  // Records the column on one side; the column that stood there forgets the
  // barline. False when the column already stood there.
  bool SetColumn(CSystem* column, EBarlineSide side);
  // Clears the side on which the column stands and has the column forget the
  // barline. When no column is left, the barline adds itself and its jumps to
  // removed (when given) and deletes itself: the caller must not use it after
  // that. False when the column stood on neither side.
  bool UnlinkFromSystem(CSystem* column, CRemovedList* removed);

  // The union of both barlines' endings, the larger repeat count, and every
  // jump of the other barline, which keeps none.
  void MergeFrom(CBarlineChunk& other);

  int GetJumpCount() const { return static_cast<int>(m_jumps.size()); }
  CJumpChunk* GetJump(int index) const;
  CJumpChunk* FindJumpById(uint32_t id) const;
  CJumpChunk* FindJumpByKind(int32_t kind) const;
  bool HasJump(int32_t kind) const;
  // Sets flags[kind] for the kind of every jump; leaves the other flags.
  void MarkJumpKinds(std::array<uint8_t, kJumpKinds>& flags) const;
  // The jump's own attach and detach call these; each is false when nothing
  // changed.
  bool AddJump(CJumpChunk* jump);
  bool RemoveJump(CJumpChunk* jump);
  // The barline takes a new jump over and answers it; a jump it refuses is
  // deleted, and null comes back.
  CJumpChunk* AttachJump(std::unique_ptr<CJumpChunk> jump);
  // Deletes every jump undoably.
  void DeleteJumps(CEditTransaction& transaction);
  // Clears the second flag of the barline and of its jumps.
  void ClearMarks();

  // A drag of the barline by distance: phase 2 previews, phase 3 resizes the
  // column after it, phase 4 both columns. With both columns the distance is
  // clamped so that each keeps a width of at least 1.
  void Drag(int32_t distance, int phase, CEditTransaction& transaction);
  // Joins the two columns into the one before, after dropping the jumps and
  // the endings. False, with nothing changed, unless both columns exist.
  bool Delete(CEditTransaction& transaction);
  // The join itself: false unless a column ends and another begins here.
  bool JoinColumns(CEditTransaction& transaction);
  // Gives the target this barline's kind, endings and jumps, undoably.
  void CopyTo(CBarlineChunk& target, CEditTransaction& transaction) const;
  // Before the barline is removed: records, as changes to the present values,
  // what re-creating it would not bring back, and deletes its jumps undoably,
  // so that undoing the removal restores it whole.
  void RecordForRemoval(CEditTransaction& transaction);

  // Stored references: the two column ids, the part id, the jump ids.
  void SetStoredIds(uint32_t partId, uint32_t leftColumnId, uint32_t rightColumnId);
  void AddStoredJumpId(uint32_t id);

  CChunk* FindChildById(uint32_t id) const override;
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void ResolveReference(CScoreObject* object) override;
  // Its jumps, then itself.
  void Collect(CScoreObjectList& list) override;
  // The record, then the records of its jumps (only the copy-marked ones when
  // copyMarkedOnly is set).
  void SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const override;

  // At the current x; extra non-zero draws the jumps too. An item whose
  // value has bit 0x40 is the repeat-start copy at the next line's start.
  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;
 private:
  friend class CSystem;
  // Clears the side when the column stands there; the column forgets the
  // barline, and a barline left without columns deletes itself.
  bool ReleaseSide(EBarlineSide side, CSystem* column, CRemovedList* removed);
  void PrepareReferences() override;
  void DeleteIfUnused(CRemovedList* removed);

  CSystem* m_leftColumn = nullptr;
  CSystem* m_rightColumn = nullptr;
  CPart* m_part = nullptr;
  int32_t m_barNumber = 0;
  int32_t m_kind = kBarlineSingle;
  uint32_t m_endingNumbers = 0;
  int32_t m_repeatCount = kDefaultRepeatCount;
  uint8_t m_endingClose = 0;
  int32_t m_breakMode = kBreakAuto;
  std::vector<CJumpChunk*> m_jumps;
};
