#pragma once
// A jump instruction ('repe') held by a barline: Da Capo, Dal Segno, Fine,
// Segno, Coda and the like. The play order of the part reads them.

#include <cstdint>

#include "score/chunks/Chunk.h"
#include "score/model/Tags.h"

class CBarlineChunk;
class CEditTransaction;
class CZidWriter;

// Jump kinds.
enum EJumpKind : int32_t {
  kJumpDaCapoAlCoda = 1,
  kJumpDalSegnoAlCoda = 2,
  kJumpDaCapoAlFine = 3,
  kJumpDaCapoAlSegno = 4,
  kJumpFine = 5,
  kJumpSegno = 6,
  kJumpDalSegnoAlFine = 7,
  kJumpCoda = 8,
  kJumpToCoda = 9,
  kJumpRepeatLastMeasure = 10,
  kJumpDaCapo = 11,
  kJumpDalSegno = 12,
};

class CJumpChunk : public CChunk {
 public:
  static bool classof(const CScoreObject* object) { return object->GetTag() == tags::kJump; }
  // The selection-filter test that the display item's hit test asks.
  bool HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const override;
  static constexpr int32_t kDefaultPositionCode = 0x8800e00;

  CJumpChunk(uint32_t id, int32_t kind);
  // Leaves its barline.
  ~CJumpChunk() override;

  CBarlineChunk* GetBarline() const { return m_barline; }
  int32_t GetKind() const { return m_kind; }
  int32_t GetPositionCode() const { return m_positionCode; }
  int32_t GetOffset() const { return m_offset; }
  void SetPositionDirect(int32_t positionCode, int32_t offset);
  // The palette command that names the kind.
  uint32_t GetCommandId() const;

  // Links the jump and appends it to the barline's jumps, leaving the barline
  // it had. False when it already was there.
  bool AttachToBarline(CBarlineChunk* barline);
  // Leaves the barline's list; deletes the jump when asked (the caller must
  // not use it after that). False when it had no barline.
  bool DetachFromBarline(bool deleteIt);

  void SetPosition(CEditTransaction& transaction, int32_t positionCode, int32_t offset);
  using CChunk::SetHidden;
  void SetHidden(CEditTransaction& transaction, bool hidden);
  // A copy of this jump on the barline, with its hidden flag.
  void PasteInto(CBarlineChunk& barline, CEditTransaction& transaction) const;
  // One step that records the position and the hidden flag, then deletes the
  // jump. False without a barline.
  bool Delete(CEditTransaction& transaction);

  void SetStoredBarlineId(uint32_t id);
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void ResolveReference(CScoreObject* object) override;
  void SaveRecord(CZidWriter& writer) const;

  // At the current x, which is its barline's.
  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;
 private:
  CBarlineChunk* m_barline = nullptr;
  int32_t m_kind;
  int32_t m_positionCode = kDefaultPositionCode;
  int32_t m_offset = 0;
};
