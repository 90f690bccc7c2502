#pragma once
// A slur ('slu-'): an arc between a start and an end marker over the chords
// of its voice (or of every voice). In playback the notes under it are
// lengthened by its extension, through its MIDI twin.

#include <cstdint>
#include <memory>
#include <vector>

#include "notation/ArcPoints.h"
#include "notation/LongChunkData.h"
#include "score/model/Tags.h"

class CMeasure;
class CMidiSlur;
class CPageLine;
class CPasteAssociationsMap;
class CStemChunk;
class CVerticalEventChunk;

class CSlurChunkData : public CLongChunkData {
 public:
  static constexpr uint32_t kTag = MakeTag("slu-");
  static constexpr uint32_t kStartTag = MakeTag("slu[");
  static constexpr uint32_t kEndTag = MakeTag("slu]");
  // The default of new slurs' extension (low 7 bits percent, bit 7 off).
  static constexpr int kExtensionOption = 1027;
  static constexpr uint8_t kExtensionOff = 0x80;
  // A voice that looks at no slot.
  static constexpr int32_t kNoVoice = 0x7fffffff;
  // Heights of the ends: a slur starts over the staff's default.
  static constexpr int32_t kDefaultHeight = 0x8800a00;

  explicit CSlurChunkData(uint32_t id);
  ~CSlurChunkData() override;

  const TArcPoints& GetPoints() const { return m_points; }
  void SetPoints(const TArcPoints& points) { m_points = points; }
  TArcPoints* GetArcPoints() override { return &m_points; }
  int32_t GetPoint(int index, bool y) const { return m_points.values[static_cast<size_t>(2 * index + (y ? 1 : 0))]; }

  // The extension byte: low 7 bits the percentage, bit 7 set when off.
  uint8_t GetExtension() const { return m_extension; }
  int32_t GetExtendValue() const { return m_extension & 0x7F; }
  bool IsExtendOff() const { return (m_extension & kExtensionOff) != 0; }
  static uint8_t PackExtension(int32_t value, bool on);
  // The MIDI twin recomputes; the staff's track rebuilds.
  void SetExtend(int32_t value, bool on);
  uint8_t GetSpareFlag() const { return m_spare; }
  void SetSpareFlag(bool value) { m_spare = value ? 1 : 0; }
  // Property 0, as the undoable property change reaches it, is the spare
  // flag: stored with the slur and kept by its copies.
  bool HasProperty0() const override { return true; }
  int32_t GetProperty0() const override { return m_spare; }
  void SetProperty0(int32_t value) override { SetSpareFlag(value != 0); }
  int32_t GetProperty(int32_t index) const override { return index == 0 ? m_spare : 0; }
  void SetProperty(int32_t index, int32_t value) override {
    if (index == 0) SetSpareFlag(value != 0);
  }
  // One step "Slur properties".
  bool ChangeExtendDuration(CEditTransaction& transaction, int32_t value, bool on);

  int32_t GetVoice() const override { return m_voice; }
  // Only -1 (every voice), 0 to 3 and kNoVoice address voice slots that
  // exist; any other voice reads as -1.
  void SetVoice(int32_t voice) override;
  int32_t GetStartOffset(int32_t spacing) const override;
  int32_t GetEndOffset(int32_t spacing) const override;
  bool IsComplete() const override { return GetStartMarker() && GetEndMarker(); }
  bool LinksMarkers() const override { return true; }

  // The chords under the slur in its voice(s), from the start marker up to
  // the end marker, found from the markers whenever asked.
  std::vector<CStemChunk*> CollectAnchors() const;
  CStemChunk* GetFirstAnchor() const;
  CStemChunk* GetLastAnchor() const;
  bool StartsAtColumn(const CVerticalEventChunk* column) const;
  bool EndsAtColumn(const CVerticalEventChunk* column) const;
  CMidiSlur* GetMidiSlur() const { return m_midiSlur.get(); }
  void RelinkAnchors() override;
  void UpdateMidiTwin() override;
  void HighlightAnchors(bool on) override;
  bool IsCurvedDown() const { return GetPoint(1, true) < 0; }
  // The side an engraver gives a slur no one placed: under notes whose stems
  // all point up, when no other voice shares their columns; above otherwise.
  bool BelongsBelow() const;

  // Shape changes, each point as a COpArcChangePoint.
  void SetSide(CEditTransaction& transaction, bool below);
  void FlipControlHeights(CEditTransaction& transaction, bool up);
  void AdjustControlHeights(CEditTransaction& transaction);
  void SetEndHeight(CEditTransaction& transaction, bool atStart, int32_t y);
  void ChangePoint(CEditTransaction& transaction, int index, int32_t x, int32_t y);
  // A handle of a segment (0 start, 1 first control, 2 second control, 3
  // end) dragged to (x, y); handleX is where the handle was, offset its x
  // offset. The ends take their markers along.
  void DragHandle(const CPageLine* line, int handle, int32_t handleX, int32_t offset, int32_t x, int32_t y,
                  CEditTransaction& transaction);

  void CopyFrom(CEditTransaction& transaction, const CLongChunkData& other) override;
  // One step "Delete legato": the markers, then the slur.
  bool DeleteUndoable(CEditTransaction& transaction, int32_t flag) override;
  bool ComesBackFromPayload() const override { return true; }
  // A copy of the slur in the target of a paste, its ends moved by shift.
  CSlurChunkData* CreateFromSelection(CStaff* staff, CEditTransaction& transaction, CPasteAssociationsMap& map,
                                      int32_t shift) const;
  CLongChunkData* CopyTo(CStaff* staff, CEditTransaction& transaction, CPasteAssociationsMap& map,
                         int32_t shift) const override {
    return CreateFromSelection(staff, transaction, map, shift);
  }

  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer) const override;
  void ResolveReference(CScoreObject* object) override;

 protected:
  std::unique_ptr<CLongChunk> NewSegment(uint32_t id) override;

 private:
  TArcPoints m_points;
  int32_t m_voice = -1;
  uint8_t m_extension;
  uint8_t m_spare = 0;
  std::unique_ptr<CMidiSlur> m_midiSlur;
};

// A new slur from (startMeasure, startPosition) to (endMeasure,
// endPosition) on the start measure's staff, for the importers.
CSlurChunkData* CreateSlur(CEditTransaction& transaction, CMeasure* startMeasure, int32_t startPosition,
                           CMeasure* endMeasure, int32_t endPosition);
