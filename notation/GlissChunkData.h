#pragma once
// A glissando ('gli-'): a line from one note head to a head of the next
// chord in the same voice.

#include <cstdint>
#include <memory>

#include "notation/NotePairSpan.h"
#include "score/model/Tags.h"

class CMidiGlissando;
class CPasteAssociationsMap;

class CGlissChunkData : public CNotePairSpan {
 public:
  static constexpr uint32_t kTag = MakeTag("gli-");
  static bool classof(const CScoreObject* object) { return object->GetTag() == kTag; }

  // The span makes and owns its MIDI twin, which plays the slide.
  explicit CGlissChunkData(uint32_t id);
  // Both notes forget the glissando; the twin goes with it.
  ~CGlissChunkData() override;

  // The MIDI twin that plays the slide, or null.
  CMidiGlissando* GetMidiGlissando() const;
  void UpdateMidiTwin() override;

  // The span's layout, then how far the line keeps off the two stems, as
  // factors of the staff line spacing: less beside a head in the left column.
  void LayoutSegments() override;
  double GetStartFactor() const { return m_startFactor; }
  double GetEndFactor() const { return m_endFactor; }
  int32_t GetStartInset(int32_t spacing) const { return static_cast<int32_t>(spacing * m_startFactor); }
  int32_t GetEndInset(int32_t spacing) const { return static_cast<int32_t>(spacing * m_endFactor); }

  // Marked, with both notes, when the first note is selected; true when both
  // notes carry the mark.
  bool RecomputeMark();
  // A copy joining the copies of the notes the paste made.
  CGlissChunkData* CreateFromSelection(CStaff* staff, CEditTransaction& transaction,
                                       const CPasteAssociationsMap& map) const;
  CLongChunkData* CopyTo(CStaff* staff, CEditTransaction& transaction, CPasteAssociationsMap& map,
                         int32_t shift) const override {
    (void)shift;
    return CreateFromSelection(staff, transaction, map);
  }

  // The span part and the two note ids.
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer) const override;

 protected:
  std::unique_ptr<CLongChunk> NewSegment(uint32_t id) override;
  void SetNoteLink(CNoteChunk* note, bool incoming, bool linked) override;
  const CLongChunkData* GetNoteLink(const CNoteChunk* note, bool incoming) const override;
  uint32_t GetDeleteCommand() const override { return 44080; }

 private:
  double m_startFactor = 1.3;
  double m_endFactor = 0.3;
  std::unique_ptr<CMidiGlissando> m_twin;
};
