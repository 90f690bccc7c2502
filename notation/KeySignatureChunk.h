#pragma once
// A key signature ('kysg'): the sharps or flats in force on one staff from
// the measure where it starts up to the measure before the next one. It is
// not a measure chunk but belongs to the run of measures it governs; the
// first measure of its list owns it.

#include <cstdint>
#include <vector>

#include "notation/KeySignatureTables.h"
#include "score/chunks/Chunk.h"
#include "score/model/Tags.h"

class CMeasure;

class CKeySignatureChunk : public CChunk {
 public:
  static bool classof(const CScoreObject* object) { return object->GetTag() == tags::kKeySignature; }
  explicit CKeySignatureChunk(uint32_t id) : CChunk(tags::kKeySignature, id) {}
  // The neighbouring key signatures and the measures forget it.
  ~CKeySignatureChunk() override;

  int32_t GetKind() const { return m_kind; }
  int32_t GetCount() const { return m_count; }
  int32_t GetCourtesy() const { return m_courtesy; }
  TKey GetKey() const { return {m_kind, m_count}; }
  // +count for sharps, -count for flats.
  int32_t GetSignedKey() const { return SignedKey(GetKey()); }
  void SetKey(int32_t count, int32_t kind, int32_t courtesy);
  void ChangeKey(CEditTransaction& transaction, int32_t count, int32_t kind, int32_t courtesy);

  CKeySignatureChunk* GetNext() const { return m_next; }
  CKeySignatureChunk* GetPrevious() const { return m_previous; }
  void SetNext(CKeySignatureChunk* next) { m_next = next; }
  void SetPrevious(CKeySignatureChunk* previous) { m_previous = previous; }

  // In bar-column order; the measure leaves the key signature it had.
  void AddMeasure(CMeasure* measure);
  // At the end of the list, as while a file is resolved.
  void AppendMeasure(CMeasure* measure);
  // Clears the measure's link. Asked to, a key signature left without
  // measures adds itself to the removed list (when given) and deletes
  // itself; true when it did.
  bool RemoveMeasure(CMeasure* measure, bool deleteIfEmpty, CRemovedList* removed);
  const std::vector<CMeasure*>& GetMeasures() const { return m_measures; }
  bool IsOwnedBy(const CMeasure* measure) const { return !m_measures.empty() && m_measures.front() == measure; }
  void SortMeasures();

  // Naturals drawn to cancel the previous key.
  int32_t GetNaturalCount() const;
  // A repeated key takes no room when naturals are counted.
  int32_t GetWidth(int32_t unit, bool withNaturals) const;
  void FillAlterations(TAlterationTable& table) const { FillKeyAlterations(GetKey(), table); }
  // What the painter draws under a clef kind.
  TKeyDrawing PlanDrawing(int32_t clefKind, bool withNaturals) const;
  uint32_t GetCommandId() const { return KeyCommandId(GetKey()); }
  uint32_t GetToolId() const override { return GetCommandId(); }
  bool MatchesFilter(uint32_t filter, uint32_t commandId, uint32_t mode) const;
  // The display item's hit test asks the filter.
  bool HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const override {
    (void)item;
    return MatchesFilter(hitFlags, toolId, mode);
  }

  // One step "Change key signature" that records the key and visibility,
  // then deletes the key signature.
  bool Delete(CEditTransaction& transaction, int32_t flag) override;
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  // Sorts the measures, lets measures of another staff than the first's go,
  // and lets the staff relink its runs.
  void AfterLoad() override;
  void WritePayload(CZidWriter& writer, bool copyMarkedOnly) const override;

  // At the item's x; naturals unless bit 0 of the item's value is set.
  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;
 private:
  std::vector<CMeasure*> m_measures;
  int32_t m_kind = 0;
  int32_t m_count = 0;
  int32_t m_courtesy = 0;
  CKeySignatureChunk* m_next = nullptr;
  CKeySignatureChunk* m_previous = nullptr;
};

// A key signature with the id starting at the measure, as one undo step when
// the transaction records; the measure's key signature afterwards.
CKeySignatureChunk* InsertKeySignature(CEditTransaction& transaction, uint32_t id, CMeasure* measure);
// The direct forms of insertion and deletion: the staff relinks its runs.
CKeySignatureChunk* StartKeySignature(CMeasure* measure, uint32_t id);
bool DeleteKeySignature(CKeySignatureChunk* key);
void RelinkKeySignaturesOf(CMeasure* measure);
