#pragma once
// An octave line ('al8-'): the chords under it sound an octave higher (kind
// 5, ottava alta) or lower (any other kind).

#include <cstdint>
#include <vector>

#include "notation/LongChunk.h"
#include "notation/LongChunkData.h"
#include "score/model/Tags.h"

class CMeasure;
class CPasteAssociationsMap;
class CStaff;
class CStemChunk;

class CAll8ChunkData : public CLongChunkData {
 public:
  static constexpr uint32_t kTag = MakeTag("al8-");
  static constexpr uint32_t kStartTag = MakeTag("al8[");
  static constexpr uint32_t kEndTag = MakeTag("al8]");
  static constexpr int32_t kOttavaAlta = 5;
  static constexpr int32_t kOttavaBassa = 6;

  // Kind 6 lies below the staff, every other kind above it.
  CAll8ChunkData(uint32_t id, int32_t kind)
      : CLongChunkData(kTag, id), m_kind(kind), m_basePitch(kind == kOttavaBassa ? kBelowBasePitch : kDefaultBasePitch) {}
  // The chords under the line forget it.
  ~CAll8ChunkData() override;

  static constexpr int32_t kDefaultBasePitch = 0x8801000;
  static constexpr int32_t kBelowBasePitch = 0x87ffa00;
  // A voice that looks at no slot.
  static constexpr int32_t kNoVoice = 0x7fffffff;

  int32_t GetKind() const override { return m_kind; }
  // The base pitch stays where it is.
  virtual void SetKind(int32_t kind) { m_kind = kind; }
  // -1: every voice.
  int32_t GetVoice() const override { return m_voice; }
  // Only -1, 0 to 3 and kNoVoice address voice slots that exist; any other
  // voice reads as -1.
  void SetVoice(int32_t voice) override;
  // The line stands at a height of its own, so its segments are laid out
  // and drawn.
  bool HasBasePitch() const override { return true; }
  int32_t GetBasePitch() const override { return m_basePitch; }
  void SetBasePitch(int32_t pitch) override { m_basePitch = pitch; }
  // +1 for ottava alta, -1 for any other kind.
  int32_t GetOctaveShift() const { return m_kind == kOttavaAlta ? 1 : -1; }

  // The chords' side of their lists.
  void RegisterChord(CStemChunk* chord);
  void UnregisterChord(const CStemChunk* chord);
  const std::vector<CStemChunk*>& GetChords() const { return m_chords; }

  // The chords of the line's voice (every voice for -1) in the time columns
  // from the start marker up to the end marker (or the staff's end); rests
  // are passed over. Their notes sound shifted from then on.
  void CollectChords();
  void RelinkAnchors() override { CollectChords(); }
  bool LinksMarkers() const override { return true; }
  int32_t GetEndOffset(int32_t spacing) const override { return spacing * 9 / 8; }
  CAll8ChunkData* CreateFromSelection(CStaff* staff, CEditTransaction& transaction, CPasteAssociationsMap& map,
                                      int32_t shift) const;
  CLongChunkData* CopyTo(CStaff* staff, CEditTransaction& transaction, CPasteAssociationsMap& map,
                         int32_t shift) const override {
    return CreateFromSelection(staff, transaction, map, shift);
  }
  // "Delete ottava alto" (kind 5) or "Delete ottava baso": voice, visibility
  // and base pitch come back with undo.
  bool DeleteUndoable(CEditTransaction& transaction, int32_t flag) override;
  bool ComesBackFromPayload() const override { return true; }

  // The span part, then kind, voice and base pitch.
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer) const override;
  void ResolveReference(CScoreObject* object) override;

 protected:
  std::unique_ptr<CLongChunk> NewSegment(uint32_t id) override;

 private:
  int32_t m_kind;
  int32_t m_voice = -1;
  int32_t m_basePitch;
  std::vector<CStemChunk*> m_chords;
};

// The part of an octave line in one measure ('al8~').
class CAll8Chunk : public CLongChunk {
 public:

  CAll8Chunk(uint32_t id, CAll8ChunkData* span);
  CAll8ChunkData* GetData() const;
  // 16546 for kind 5, else 16547.
  uint32_t GetToolId() const override;
  bool HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const override;
  // "8va" or "8vb" on the first segment and the dashed line.
  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;
};

// A new octave line of the kind from (startMeasure, startPosition) to
// (endMeasure, endPosition) on the start measure's staff, for the importers.
CAll8ChunkData* CreateOctaveLineSpan(CEditTransaction& transaction, CMeasure* startMeasure, int32_t startPosition,
                                     CMeasure* endMeasure, int32_t endPosition, int32_t kind);
