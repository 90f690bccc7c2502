#pragma once
// Hairpins ('dyn-') and worded crescendos ('cre-'): the notes of the chords
// under them take velocities interpolated from the begin to the end
// velocity, through the MIDI twin that the span owns.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "notation/LongChunk.h"
#include "notation/LongChunkData.h"
#include "score/model/Tags.h"

class CMeasure;
class CPasteAssociationsMap;
class CStaff;
class CMidiCrescendo;
class CStemChunk;
class CVerticalEventChunk;

class CDynamicsChunkData : public CLongChunkData {
 public:
  static constexpr int32_t kCrescendo = 1;
  static constexpr int32_t kDecrescendo = 2;
  // A voice that looks at no slot.
  static constexpr int32_t kNoVoice = 0x7fffffff;
  static constexpr int32_t kDefaultBasePitch = 0x8801000;
  // The voice byte arrived with this file version.
  static constexpr uint16_t kVoiceVersion = 524;

  CDynamicsChunkData(uint32_t id, uint32_t tag, int32_t kind);
  // The chords and the twin are let go.
  ~CDynamicsChunkData() override;

  void GetChords(std::vector<CStemChunk*>& chords) const { chords = m_chords; }
  int32_t GetBeginVelocity() const { return m_begin; }
  int32_t GetEndVelocity() const { return m_end; }
  // The twin redoes its measures and the staff's track rebuilds.
  void SetBeginVelocity(int32_t value);
  void SetEndVelocity(int32_t value);
  // One step "Dynamics properties".
  bool ChangeVelocities(CEditTransaction& transaction, int32_t begin, int32_t end);
  // The paste of the line on the staff: its markers where the copied ones
  // map to, moved by shift; the settings copied.
  CDynamicsChunkData* CreateFromSelection(CStaff* staff, CEditTransaction& transaction, CPasteAssociationsMap& map,
                                          int32_t shift) const;
  CLongChunkData* CopyTo(CStaff* staff, CEditTransaction& transaction, CPasteAssociationsMap& map,
                         int32_t shift) const override {
    return CreateFromSelection(staff, transaction, map, shift);
  }

  // The span's side of a chord's registration.
  void AddChord(CStemChunk* chord);
  void RemoveChord(const CStemChunk* chord);
  void ReleaseChords();
  // The chords of the span's voice (every voice for -1) in the time columns
  // from the start marker up to the end marker; rests are passed over.
  void CollectChords();
  CMidiCrescendo* GetMidiCrescendo() const;
  bool StartsAtColumn(const CVerticalEventChunk* column) const;
  bool EndsAtColumn(const CVerticalEventChunk* column) const;

  int32_t GetKind() const override { return m_kind; }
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
  bool ComesBackFromPayload() const override { return true; }

  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer) const override;
  void ResolveReference(CScoreObject* object) override;

 protected:
  // "Delete crescendo" for kind 1, else "Delete decrescendo".
  uint32_t DeleteLabel() const;

 private:
  void TellTwin(const CStemChunk* chord);

  int32_t m_kind;
  std::vector<CStemChunk*> m_chords;
  int32_t m_begin = 0;
  int32_t m_end = 0;
  int32_t m_voice = -1;
  int32_t m_basePitch = kDefaultBasePitch;
  std::unique_ptr<CMidiCrescendo> m_twin;
};

// The words "crescendo" or "decrescendo", or a name in their place.
class CCrescendoChunkData : public CDynamicsChunkData {
 public:
  static constexpr uint32_t kTag = MakeTag("cre-");

  CCrescendoChunkData(uint32_t id, int32_t kind);

  std::string GetName() const override { return m_name; }
  void SetName(const std::string& text) override { m_name = text; }
  // "crescendo" for kind 1, else "decrescendo".
  const char* GetWord() const;
  void CopyFrom(CEditTransaction& transaction, const CLongChunkData& other) override;
  // "Delete crescendo" or "Delete decrescendo": voice, visibility, height,
  // name and velocities come back with undo.
  bool DeleteUndoable(CEditTransaction& transaction, int32_t flag) override;

  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer) const override;

 protected:
  std::unique_ptr<CLongChunk> NewSegment(uint32_t id) override;

 private:
  std::string m_name;
};

// The wedge: closed at its start and open by the opening at its end for a
// crescendo, the other way round for a decrescendo.
class CHairpinChunkData : public CDynamicsChunkData {
 public:
  static constexpr uint32_t kTag = MakeTag("dyn-");
  static constexpr int32_t kDefaultOpening = 512;
  static constexpr int32_t kHairpinBasePitch = 0x8801300;
  // The opening a handle drag leaves at least.
  static constexpr int32_t kLeastOpening = 128;

  CHairpinChunkData(uint32_t id, int32_t kind);

  bool HasProperty0() const override { return true; }
  int32_t GetProperty0() const override { return m_opening; }
  void SetProperty0(int32_t value) override { m_opening = value; }
  // Property 0, as the undoable property change reaches it, is the opening.
  int32_t GetProperty(int32_t index) const override { return index == 0 ? m_opening : 0; }
  void SetProperty(int32_t index, int32_t value) override {
    if (index == 0) m_opening = value;
  }
  // A handle of a segment dragged to (x, y): bit 8 the opening, bit 4 the
  // height, bit 2 the end marker, else bit 1 the start marker.
  void DragHandle(const CPageLine* line, int32_t code, int32_t offset, int32_t x, int32_t y,
                  CEditTransaction& transaction);
  void CopyFrom(CEditTransaction& transaction, const CLongChunkData& other) override;
  bool DeleteUndoable(CEditTransaction& transaction, int32_t flag) override;

  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer) const override;

 protected:
  std::unique_ptr<CLongChunk> NewSegment(uint32_t id) override;

 private:
  int32_t m_opening = kDefaultOpening;
};

class CCrescendoChunk : public CLongChunk {
 public:
  CCrescendoChunk(uint32_t id, CCrescendoChunkData* span);
  CCrescendoChunkData* GetData() const;
  // 16506 for kind 1, else 16507.
  uint32_t GetToolId() const override;
  bool HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const override;
  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;
};

// A hairpin's segment ('dyn~').
class CHarpinChunk : public CLongChunk {
 public:
  CHarpinChunk(uint32_t id, CHairpinChunkData* span);
  CHairpinChunkData* GetData() const;
  // 16505 for kind 2, else 16504.
  uint32_t GetToolId() const override;
  bool HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const override;
  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;
};

CCrescendoChunkData* CreateCrescendoSpan(CEditTransaction& transaction, CMeasure* startMeasure, int32_t startPosition,
                                         CMeasure* endMeasure, int32_t endPosition, int32_t kind);
CHairpinChunkData* CreateHairpinSpan(CEditTransaction& transaction, CMeasure* startMeasure, int32_t startPosition,
                                     CMeasure* endMeasure, int32_t endPosition, int32_t kind);
