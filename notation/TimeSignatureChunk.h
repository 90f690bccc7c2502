#pragma once
// A time signature ('tmsg'): the metre of a run of consecutive bar columns.
// Every column of the run points to it and it keeps the run in bar order; the
// first column of the run is where it stands. It deletes itself when the last
// column leaves it (when asked to).

#include <cstdint>
#include <vector>

#include "editing/undo/CommandIds.h"
#include "score/chunks/Chunk.h"
#include "score/model/Tags.h"

class CEditTransaction;
class CSystem;
class CZidWriter;

class CTimeSignatureChunk : public CChunk {
 public:
  static bool classof(const CScoreObject* object) { return object->GetTag() == tags::kTimeSignature; }
  // Score time of a whole 4/4 bar.
  static constexpr int32_t kWholeBar = 0x2a000;

  // Palette commands: the common forms each have one, every other metre
  // shares cmd::kToolTimeSignature.

  explicit CTimeSignatureChunk(uint32_t id);
  // The columns forget the signature.
  ~CTimeSignatureChunk() override;

  // A metre the program can hold: numerator 1 to 32 over 0 (the symbol form)
  // or a power of two up to 64.
  static bool IsValidSignature(int32_t numerator, int32_t denominator);

  int32_t GetNumerator() const { return m_numerator; }
  // 0 is the symbol form: common time (4) or cut time (2).
  int32_t GetStoredDenominator() const { return m_denominator; }
  // The change is also shown at the end of the line before.
  int32_t GetCourtesy() const { return m_courtesy; }
  // The denominator reads as the numerator when it is 0.
  void GetSignature(int32_t& numerator, int32_t& denominator) const;
  int32_t GetBarLength() const;
  int32_t GetBeatLength() const;
  void SetSignature(int32_t numerator, int32_t denominator, int32_t courtesy);
  void ChangeSignature(CEditTransaction& transaction, int32_t numerator, int32_t denominator, int32_t courtesy);

  uint32_t GetCommandId() const;
  uint32_t GetToolId() const override { return GetCommandId(); }
  // Whether the signature takes part in a selection or a tool's action.
  bool MatchesFilter(uint32_t filter, uint32_t commandId, uint32_t mode) const;
  // The display item's hit test asks the filter.
  bool HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const override {
    (void)item;
    return MatchesFilter(hitFlags, toolId, mode);
  }

  const std::vector<CSystem*>& GetColumns() const { return m_columns; }
  CSystem* GetFirstColumn() const { return m_columns.empty() ? nullptr : m_columns.front(); }
  bool Governs(const CSystem* column) const;
  // The column makes this its signature (leaving the one it had) and joins
  // the run. False when it already belonged.
  bool AddMeasure(CSystem* column, bool sort);
  // The column leaves the run and stops pointing here. With deleteIfEmpty the
  // signature deletes itself when no column is left; true when it did.
  bool RemoveMeasure(CSystem* column, bool deleteIfEmpty);
  // Bar order, after the columns were renumbered.
  void SortColumns();

  // One step that records the signature's values, then deletes it. False
  // when it stands in no column.
  bool Delete(CEditTransaction& transaction);

  // A metre that no bar could have (a denominator that is neither 0 nor a
  // power of two up to 64, a numerator outside 1 to 32) reads as 4/4.
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void AfterLoad() override { SortColumns(); }
  void SaveRecord(CZidWriter& writer) const;

  // Centred on the middle of the item's extent.
  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;
 private:
  std::vector<CSystem*> m_columns;
  // False once a column may have joined out of bar order; columns only come
  // and go around the others, so the run keeps its order otherwise.
  bool m_inOrder = true;
  int32_t m_numerator = 4;
  int32_t m_denominator = 0;
  int32_t m_courtesy = 1;
};

// Gives the column a signature of its own with the id, which takes over the
// rest of the run the column was in; returns it.
CTimeSignatureChunk* InsertTimeSignature(CEditTransaction& transaction, CSystem* column, uint32_t id);
// The applications of the insert and delete operations. The run that starts at
// the column moves to a new signature with the id; the run of the column's
// signature falls back to the signature before it.
CTimeSignatureChunk* InsertTimeSignatureRun(CSystem* column, uint32_t id);
bool RemoveTimeSignatureRun(CSystem* column);
