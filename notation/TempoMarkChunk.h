#pragma once
// A metronome mark ('temk'): a beat unit with its dots and a number of beats
// per minute. Marks made from a MIDI file's tempo events are not metronome
// marks: they carry the tempo only.

#include <cstdint>
#include <vector>

#include "score/chunks/MeasureSimplePosChunk.h"
#include "score/chunks/TempoChange.h"
#include "score/file/UnreadPayload.h"
#include "score/model/Tags.h"

class CTempoMarkChunk : public CMeasureSimplePosChunk, public ITempoChange {
 public:
  static bool classof(const CScoreObject* object) { return object->GetTag() == tags::kTempoMark; }
  // The selection-filter test that the display item's hit test asks.
  bool HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const override;
  // The position code measure symbols take.
  static constexpr int32_t kDefaultCode = 0x8800c00;
  // How far the mark's extent reaches above its code: six steps.
  static constexpr int32_t kExtentHeight = 1536;
  // The metronome flag arrived with this file version.
  static constexpr uint16_t kMetronomeFlagVersion = 522;

  explicit CTempoMarkChunk(uint32_t id) : CMeasureSimplePosChunk(id, tags::kTempoMark, kDefaultCode) {}

  void GetTempoValues(int32_t& unit, int32_t& dots, int32_t& beatsPerMinute) const;
  int32_t GetBeatsPerMinute() const { return m_beatsPerMinute; }
  bool IsMetronome() const { return m_metronome != 0; }
  // The direct form the undo step applies; the tempo event follows. A mark
  // that only carries a tempo (one made from a MIDI file's) may keep its
  // microseconds a quarter, which it plays (0 for none): its beats a minute
  // only round them.
  void SetTempo(int32_t unit, int32_t dots, int32_t beatsPerMinute, bool metronome,
                int32_t microsecondsPerQuarter = 0);
  int32_t GetExactMicroseconds() const { return m_microseconds; }
  int32_t GetMicrosecondsPerQuarter() const override;
  // Quarter notes per minute, converted from the unit and its dots.
  int32_t GetTempo() const override;
  // Undoable: the quarter tempo in beats per minute of the mark's unit.
  void SetTempo(CEditTransaction& transaction, int32_t quartersPerMinute) override;
  int32_t GetTime() const override { return CMeasureChunk::GetTime(); }
  void MoveToTime(CEditTransaction& transaction, CMidiSystem* bar, int32_t time) override;
  // Undoable; the metronome flag stays.
  void ChangeTempo(CEditTransaction& transaction, int32_t unit, int32_t dots, int32_t beatsPerMinute);

  void CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                          std::vector<int32_t>& newItems) override;
  // The beat unit's note with its dots, and the number of beats.
  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;
  // A new mark with this one's place, visibility, tempo and metronome flag.
  void CopyTo(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
              const TPasteOptions* options, int32_t offset) const override;
  // The simple-position part, then unit, dots, beats per minute, the hidden
  // flag again and the metronome flag; a mark that keeps an exact tempo then
  // its microseconds a quarter (32 bits), which a record without them lacks.
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer, bool copyMarkedOnly) const override;

 private:
  int32_t m_unit = 4;
  int32_t m_dots = 0;
  int32_t m_beatsPerMinute = 120;
  uint8_t m_metronome = 1;
  int32_t m_microseconds = 0;
  TUnreadPayload m_unread;
};

// A new metronome mark with the id at the position of the measure, made
// undoably; null when the measure already holds the id.
CTempoMarkChunk* InsertTempoMark(CEditTransaction& transaction, CMeasure* measure, int32_t position, uint32_t id);
// A hidden quarter-note tempo of the graphical tempo line with the id at the
// position, made undoably; null when the measure already holds the id.
CTempoMarkChunk* InsertLineTempo(CEditTransaction& transaction, CMeasure* measure, int32_t position, uint32_t id,
                                 int32_t quartersPerMinute);
