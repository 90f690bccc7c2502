#pragma once
// A tie ('tie-'): joins two note heads of the same pitch. It has no markers;
// its notes know it as their outgoing and incoming tie.

#include <cstdint>

#include "notation/ArcPoints.h"
#include "notation/NotePairSpan.h"
#include "score/model/Tags.h"

class CPasteAssociationsMap;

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
  TArcPoints* GetArcPoints() override { return &m_points; }

  // The control height of an arc of the length for the line spacing, before
  // its sign.
  static int32_t ControlHeight(int32_t length, int32_t spacing);
  // The curve from the notes and the length: the insets at both ends, the
  // control points, the end heights beside the heads.
  void ComputeShape();
  // The span's layout, then the shape.
  void LayoutSegments() override;
  // Factors of the line spacing by which the ends keep off the notes.
  double GetStartInset() const { return m_startInset; }
  double GetEndInset() const { return m_endInset; }

  // Hidden with a note missing or hidden; its own flag is not asked.
  bool IsHidden() const override;
  // The voice of the first note's chord; -1 without one.
  int32_t GetVoice() const override;
  // Whether the note is one of the tie's, or of the ties chained to them
  // backward (direction -1 or 0) and forward (1 or 0).
  bool ChainContains(const CNoteChunk* note, int32_t direction) const;
  bool HasSamePitch() const;
  // For the converter of old files.
  void SetStoredNoteId(bool first, uint32_t id);
  // Marked when both notes are selected.
  bool TakeSelectionAsCopyMark() override;
  // A copy joining the copies of both notes, when the paste made them.
  CTieChunkData* CreateFromSelection(CStaff* staff, CEditTransaction& transaction,
                                     const CPasteAssociationsMap& map) const;
  CLongChunkData* CopyTo(CStaff* staff, CEditTransaction& transaction, CPasteAssociationsMap& map,
                         int32_t shift) const override {
    (void)shift;
    return CreateFromSelection(staff, transaction, map);
  }

  // The span part, the curve, the two note ids and the below flag.
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer) const override;

  int32_t GetProperty(int32_t index) const override;
  void SetProperty(int32_t index, int32_t value) override;

 protected:
  std::unique_ptr<CLongChunk> NewSegment(uint32_t id) override;
  void SetNoteLink(CNoteChunk* note, bool incoming, bool linked) override;
  const CLongChunkData* GetNoteLink(const CNoteChunk* note, bool incoming) const override;
  uint32_t GetDeleteCommand() const override;
  void RecordStateBeforeDelete(CEditTransaction& transaction) override;

 private:
  TArcPoints m_points;
  uint8_t m_below = 1;
  double m_startInset = 1.2;
  double m_endInset = 0.2;
};
