#pragma once
// A trill line ('tri-'): the chords under it trill. Its MIDI twin, which the
// span owns, replaces each covered note by alternations with its upper
// neighbour at the trill's speed.

#include <cstdint>
#include <memory>
#include <vector>

#include "editing/undo/CommandIds.h"
#include "notation/LongChunk.h"
#include "notation/LongChunkData.h"
#include "score/model/Tags.h"

class CMeasure;
class CPasteAssociationsMap;
class CStaff;
class CMidiTrill;
class CStemChunk;
class CVerticalEventChunk;

class CTrillChunkData : public CLongChunkData {
 public:
  static constexpr uint32_t kTag = MakeTag("tri-");
  static constexpr uint32_t kStartTag = MakeTag("tri[");
  static constexpr uint32_t kEndTag = MakeTag("tri]");
  static constexpr int32_t kDefaultBasePitch = 0x8801000;
  static constexpr int32_t kDefaultValue = 8;
  // A voice that looks at no slot.
  static constexpr int32_t kNoVoice = 0x7fffffff;
  // Only the low bits of the stored value are the speed.
  static constexpr int32_t kValueMask = 0x3f;
  // File versions that added the accidental, then the voice and base pitch.
  static constexpr uint16_t kAccidentalVersion = 520;
  static constexpr uint16_t kVoiceVersion = 529;

  // The speed comes from the application's options.
  explicit CTrillChunkData(uint32_t id);
  // The chords and the twin are let go.
  ~CTrillChunkData() override;

  // Trill notes per quarter note (the value's low six bits).
  virtual int32_t GetValue() const { return m_value & kValueMask; }
  // The twin redoes its measures and the staff's track rebuilds.
  virtual void SetValue(int32_t value);
  int32_t GetStoredValue() const { return m_value; }
  // The accidental code of the upper note; 0: as the key gives.
  uint8_t GetAccidental() const { return m_accidental; }
  void SetAccidental(uint8_t accidental) { m_accidental = accidental; }
  // One step "Trill properties".
  bool ChangeValue(CEditTransaction& transaction, int32_t value);
  // One step "Change trill accidental"; the twin hears of it at its next
  // rebuild.
  bool ChangeAccidental(CEditTransaction& transaction, uint8_t accidental);
  // The paste of the line on the staff: its markers where the copied ones
  // map to, moved by shift; the settings copied.
  CTrillChunkData* CreateFromSelection(CStaff* staff, CEditTransaction& transaction, CPasteAssociationsMap& map,
                                       int32_t shift) const;
  CLongChunkData* CopyTo(CStaff* staff, CEditTransaction& transaction, CPasteAssociationsMap& map,
                         int32_t shift) const override {
    return CreateFromSelection(staff, transaction, map, shift);
  }
  CMidiTrill* GetMidiTrill() const;

  // The span's side of a chord's registration.
  void AddChord(CStemChunk* chord);
  void RemoveChord(const CStemChunk* chord);
  void ReleaseChords();
  // The chords of the span's voice (every voice for -1) in the time columns
  // from the start marker up to the end marker (or the staff's end); rests
  // are passed over.
  void CollectChords();
  const std::vector<CStemChunk*>& GetChords() const { return m_chords; }
  bool StartsAtColumn(const CVerticalEventChunk* column) const;
  bool EndsAtColumn(const CVerticalEventChunk* column) const;
  // A line placed a little off a chord is moved onto it: the start marker
  // just before the nearest column of its measure (within one spacing), the
  // end marker just after it when it lies in the same measure.
  void SnapToColumn();

  bool HasBasePitch() const override { return true; }
  int32_t GetBasePitch() const override { return m_basePitch; }
  void SetBasePitch(int32_t value) override { m_basePitch = value; }
  int32_t GetVoice() const override { return m_voice; }
  // Only -1, 0 to 3 and kNoVoice address voice slots that exist; any other
  // voice reads as -1.
  void SetVoice(int32_t voice) override;
  int32_t GetEndOffset(int32_t spacing) const override { return spacing * 9 / 8; }
  bool LinksMarkers() const override { return true; }
  void RelinkAnchors() override { CollectChords(); }
  void UpdateMidiTwin() override;
  void HighlightAnchors(bool on) override;
  // Voice and speed; accidental and base pitch stay the new line's.
  void CopyFrom(CEditTransaction& transaction, const CLongChunkData& other) override;
  // "Delete trill": accidental, voice, visibility, base pitch and speed come
  // back with undo.
  bool DeleteUndoable(CEditTransaction& transaction, int32_t flag) override;
  bool ComesBackFromPayload() const override { return true; }

  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer) const override;
  void ResolveReference(CScoreObject* object) override;

 protected:
  std::unique_ptr<CLongChunk> NewSegment(uint32_t id) override;

 private:
  void TellTwin(const CStemChunk* chord);

  std::vector<CStemChunk*> m_chords;
  int32_t m_basePitch = kDefaultBasePitch;
  int32_t m_voice = -1;
  int32_t m_value = kDefaultValue;
  uint8_t m_accidental = 0;
  std::unique_ptr<CMidiTrill> m_twin;
};

// The part of a trill line in one measure ('tri~').
class CTrillChunk : public CLongChunk {
 public:

  CTrillChunk(uint32_t id, CTrillChunkData* span);
  CTrillChunkData* GetData() const;
  uint32_t GetToolId() const override { return cmd::kToolTrill; }
  // The accidental tools (sharp, flat, natural) hit it too.
  bool HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const override;
  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;
};

// A new trill line from (startMeasure, startPosition) to (endMeasure,
// endPosition) on the start measure's staff, for the importers.
CTrillChunkData* CreateTrillSpan(CEditTransaction& transaction, CMeasure* startMeasure, int32_t startPosition,
                                 CMeasure* endMeasure, int32_t endPosition);
