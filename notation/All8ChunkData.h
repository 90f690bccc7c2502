#pragma once
// An octave line ('al8-'): the chords under it sound an octave higher (kind
// 5, ottava alta) or lower (any other kind).

#include <cstdint>
#include <vector>

#include "notation/LongChunkData.h"
#include "score/model/Tags.h"

class CMeasure;
class CStemChunk;

class CAll8ChunkData : public CLongChunkData {
 public:
  static constexpr uint32_t kTag = MakeTag("al8-");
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
  // -1: every voice.
  int32_t GetVoice() const override { return m_voice; }
  // Only -1, 0 to 3 and kNoVoice address voice slots that exist; any other
  // voice reads as -1.
  void SetVoice(int32_t voice) override;
  int32_t GetBasePitch() const override { return m_basePitch; }
  void SetBasePitch(int32_t pitch) override { m_basePitch = pitch; }
  // +1 for ottava alta, -1 for any other kind.
  int32_t GetOctaveShift() const { return m_kind == kOttavaAlta ? 1 : -1; }

  // The chords' side of their lists.
  void RegisterChord(CStemChunk* chord);
  void UnregisterChord(const CStemChunk* chord);
  const std::vector<CStemChunk*>& GetChords() const { return m_chords; }

  bool DeleteUndoable(CEditTransaction* transaction, int32_t flag) override;
  bool ComesBackFromPayload() const override { return true; }

  // The span part, then kind, voice and base pitch.
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer) const override;

 private:
  int32_t m_kind;
  int32_t m_voice = -1;
  int32_t m_basePitch;
  std::vector<CStemChunk*> m_chords;
};

// A new octave line of the kind from (startMeasure, startPosition) to
// (endMeasure, endPosition) on the start measure's staff, for the importers.
CAll8ChunkData* CreateOctaveLineSpan(CEditTransaction* transaction, CMeasure* startMeasure, int32_t startPosition,
                                     CMeasure* endMeasure, int32_t endPosition, int32_t kind);
