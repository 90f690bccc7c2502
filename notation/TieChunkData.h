#pragma once
// A tie ('tie-'): joins two note heads of the same pitch. It has no markers;
// its notes know it as their outgoing and incoming tie.

#include <cstdint>

#include "notation/ArcPoints.h"
#include "notation/NotePairSpan.h"
#include "score/model/Tags.h"

class CTieChunkData : public CNotePairSpan {
 public:
  static constexpr uint32_t kTag = MakeTag("tie-");
  // Property 1: drawn below the heads.
  static constexpr int32_t kPropertyBelow = 1;

  explicit CTieChunkData(uint32_t id) : CNotePairSpan(kTag, id) {}
  // Both notes forget the tie.
  ~CTieChunkData() override { ReleaseNotes(); }

  bool IsBelow() const { return m_below != 0; }
  const TArcPoints& GetPoints() const { return m_points; }
  void SetPoints(const TArcPoints& points) { m_points = points; }

  // The span part, the curve, the two note ids and the below flag.
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer) const override;

  int32_t GetProperty(int32_t index) const override;
  void SetProperty(int32_t index, int32_t value) override;

 protected:
  void SetNoteLink(CNoteChunk* note, bool incoming, bool linked) override;
  const CLongChunkData* GetNoteLink(const CNoteChunk* note, bool incoming) const override;
  uint32_t GetDeleteCommand() const override;
  void RecordStateBeforeDelete(CEditTransaction& transaction) override;

 private:
  TArcPoints m_points;
  uint8_t m_below = 1;
};
