#pragma once
// A glissando ('gli-'): a line from one note head to a head of the next
// chord in the same voice.

#include <cstdint>

#include "notation/NotePairSpan.h"
#include "score/model/Tags.h"

class CGlissChunkData : public CNotePairSpan {
 public:
  static constexpr uint32_t kTag = MakeTag("gli-");

  explicit CGlissChunkData(uint32_t id) : CNotePairSpan(kTag, id) {}
  // Both notes forget the glissando.
  ~CGlissChunkData() override { ReleaseNotes(); }

  // The span part and the two note ids.
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer) const override;

 protected:
  void SetNoteLink(CNoteChunk* note, bool incoming, bool linked) override;
  const CLongChunkData* GetNoteLink(const CNoteChunk* note, bool incoming) const override;
  uint32_t GetDeleteCommand() const override { return 44080; }
};
