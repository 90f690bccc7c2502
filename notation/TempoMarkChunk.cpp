/*
 * Holds a tempo mark as a note unit, dots and beats per minute, and for marks that do not show
 * their tempo also an exact length of the quarter in microseconds. Edits inside a measure go
 * through undoable operations, while the plain setter stores the fields and refreshes the tempo
 * event. Only marks with the metronome flag get a display item, and drawing depends on that item.
 * The insert functions at the end create marks in a measure and look them up again by id.
 */
#include "notation/TempoMarkChunk.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "editing/undo/Change.h"
#include "editing/undo/ChunkOperations.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "editing/undo/TempoOperations.h"
#include "midi/MidiTempo.h"
#include "notation/TempoChangeMoves.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/ItemPool.h"
#include "score/layout/ScorePainter.h"
#include "score/model/Measure.h"

namespace {

constexpr int32_t kQuarterUnit = 4;
constexpr int32_t kShortestUnit = 9;
constexpr int32_t kMostDots = 6;
// The mark's extent: eight spacing units wide, as high as the class says.
constexpr int32_t kExtentUnits = 8;
// A tempo event holds 24 bits of microseconds.
constexpr int32_t kMostMicroseconds = 0xFFFFFF;

// A damaged unit reads as a quarter and too many dots as the most there
// are, so that no tempo conversion divides by a zero length.
int32_t SoundUnit(int32_t unit) { return unit < 1 || unit > kShortestUnit ? kQuarterUnit : unit; }
// Only the upper end is checked, since the byte read from the file cannot be negative: 200 becomes
// 6.
int32_t SoundDots(int32_t dots) { return dots > kMostDots ? kMostDots : dots; }

}  // namespace

// The exact microseconds are not among these values, so they do not tell the whole tempo of a mark
// without the metronome flag.
void CTempoMarkChunk::GetTempoValues(int32_t& unit, int32_t& dots, int32_t& beatsPerMinute) const {
  unit = m_unit;
  dots = m_dots;
  beatsPerMinute = m_beatsPerMinute;
}

void CTempoMarkChunk::SetTempo(int32_t unit, int32_t dots, int32_t beatsPerMinute, bool metronome,
                               int32_t microsecondsPerQuarter) {
  m_unit = unit;
  m_dots = dots;
  m_beatsPerMinute = beatsPerMinute;
  m_metronome = metronome ? 1 : 0;
  // A mark that shows its tempo plays what it shows.
  m_microseconds = metronome ? 0 : std::clamp(microsecondsPerQuarter, 0, kMostMicroseconds);
  // Comes last, because the event takes its tempo from the fields set above.
  RefreshTempoTwin(this);
}

// Gives quarters per minute: a dotted quarter at 80 beats stands for 120.
int32_t CTempoMarkChunk::GetTempo() const { return DurationToTicks(m_unit, m_dots, m_beatsPerMinute); }

int32_t CTempoMarkChunk::GetMicrosecondsPerQuarter() const {
  // Zero means that no exact value is held, and the tempo then follows from the beats. The exact
  // value keeps tempos that whole beats cannot express: 470000 is about 127.66 quarters per
  // minute.
  return m_microseconds > 0 ? m_microseconds : ITempoChange::GetMicrosecondsPerQuarter();
}

void CTempoMarkChunk::SetTempo(CEditTransaction& transaction, int32_t quartersPerMinute) {
  // Unit and dots stay and only the beats are converted, so 120 quarters on a dotted quarter mark
  // become 80 beats.
  ChangeTempo(transaction, m_unit, m_dots, TicksToDuration(quartersPerMinute, m_unit, m_dots));
}

void CTempoMarkChunk::MoveToTime(CEditTransaction& transaction, CMidiSystem* bar, int32_t time) {
  MoveTempoChunkToTime(this, transaction, bar, time);
}

void CTempoMarkChunk::ChangeTempo(CEditTransaction& transaction, int32_t unit, int32_t dots, int32_t beatsPerMinute) {
  // Outside a measure an undo step could not name the mark, so the values are set directly.
  if (!GetMeasure()) {
    SetTempo(unit, dots, beatsPerMinute, IsMetronome());
    return;
  }
  CEditLevel level(transaction, cmd::kStepTempoMarkProperties);
  // The step names this tempo mark in its measure, so it applies.
  // A tempo set by hand is the one its beats give.
  Change<COpTempoMarkData>(transaction, this, TTempoMarkData{unit, dots, beatsPerMinute, IsMetronome(), 0});
}

void CTempoMarkChunk::CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                                         std::vector<int32_t>& newItems) {
  // A tempo read from a MIDI file's events carries the tempo only.
  if (!IsMetronome()) return;
  const int32_t x = GetX() + xOffset;
  const int32_t code = GetPitchPosition();
  const int32_t index = pool.Take();
  // With a space of 8 and x at 100 the item reaches from 96 to 164.
  pool.Get(index)->Set(this, x - space / 2, code, x + kExtentUnits * space, code + kExtentHeight, 0);
  newItems.push_back(index);
}

void CTempoMarkChunk::Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) {
  (void)item, (void)extra;
  // Returns before the colour is pushed, so that push and pop stay paired.
  if (!GetFirstDrawItem()) return;
  painter.PushColor(ColorFlags(flags), GetVoice(), 0);
  painter.DrawMetronomeMark(GetX(), GetPitchPosition(), m_unit, m_dots, m_beatsPerMinute);
  painter.PopColor(1);
}

void CTempoMarkChunk::CopyTo(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
                             const TPasteOptions* options, int32_t offset) const {
  (void)options;
  const uint32_t id = NewObjectId(transaction);
  // An id of 0 means there is none to give, and nothing is inserted.
  if (id == 0) return;
  CTempoMarkChunk* copy = InsertTempoMark(transaction, target, GetPosition() + offset, id);
  if (!copy) return;
  map.Associate(GetId(), copy);
  copy->SetPitchPosition(transaction, GetPitchPosition());
  // The argument true hides the copy.
  if (IsHidden()) copy->SetVisibility(transaction, true);
  // The step names the copy in its measure, so it applies.
  transaction.Perform(
      std::make_unique<COpTempoMarkData>(copy, TTempoMarkData{m_unit, m_dots, m_beatsPerMinute, IsMetronome(), m_microseconds}));
}

void CTempoMarkChunk::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CMeasureSimplePosChunk::ReadPayload(reader, context);
  m_unit = SoundUnit(reader.ReadU8());
  m_dots = SoundDots(reader.ReadU8());
  m_beatsPerMinute = reader.ReadU16();
  SetHidden(reader.ReadU8() != 0);
  m_metronome = reader.GetVersion() >= kMetronomeFlagVersion ? (reader.ReadU8() != 0 ? 1 : 0) : 1;
  // Cleared first, so that a mark without the optional field keeps no earlier value.
  m_microseconds = 0;
  // The field is there only for a mark without the metronome flag that had an exact value when
  // written, hence the look at the remaining bytes.
  if (m_metronome == 0 && reader.Remaining() >= 4) {
    m_microseconds = std::clamp(reader.ReadI32(), 0, kMostMicroseconds);
  }
  m_unread.Read(reader);
}

void CTempoMarkChunk::WritePayload(CZidWriter& writer, bool copyMarkedOnly) const {
  CMeasureSimplePosChunk::WritePayload(writer, copyMarkedOnly);
  writer.WriteU8(static_cast<uint8_t>(m_unit));
  writer.WriteU8(static_cast<uint8_t>(m_dots));
  writer.WriteU16(static_cast<uint16_t>(m_beatsPerMinute));
  writer.WriteU8(IsHidden() ? 1 : 0);
  writer.WriteU8(m_metronome);
  // Must keep the same condition on the flag as ReadPayload, or the bytes after it would be read
  // wrongly.
  if (m_metronome == 0 && m_microseconds > 0) writer.WriteU32(static_cast<uint32_t>(m_microseconds));
  m_unread.Write(writer);
}

CTempoMarkChunk* InsertTempoMark(CEditTransaction& transaction, CMeasure* measure, int32_t position, uint32_t id) {
  if (!ResolvesIdPaths(transaction) || !measure) return nullptr;
  auto insert = std::make_unique<COpMeasureChunkIns>(measure, tags::kTempoMark, position, id);
  if (!transaction.Execute(std::move(insert))) return nullptr;
  // The operation creates the mark itself, so it is fetched by its id.
  return dynamic_cast<CTempoMarkChunk*>(measure->FindChunkById(id));
}

CTempoMarkChunk* InsertLineTempo(CEditTransaction& transaction, CMeasure* measure, int32_t position, uint32_t id,
                                 int32_t quartersPerMinute) {
  // An id already used in the measure is refused, as the lookup below could otherwise return the
  // older chunk.
  if (!measure || measure->FindChunkById(id)) return nullptr;
  transaction.Perform(std::make_unique<COpMeasureChunkIns>(measure, tags::kTempoMark, position, id));
  auto* mark = dynamic_cast<CTempoMarkChunk*>(measure->FindChunkById(id));
  if (!mark) return nullptr;
  // With a plain quarter as unit the beats equal the quarters per minute, and no conversion is
  // needed. The false flag keeps the mark from getting a display item.
  transaction.Perform(std::make_unique<COpTempoMarkData>(mark, TTempoMarkData{kQuarterUnit, 0, quartersPerMinute, false}));
  mark->SetVisibility(transaction, true);
  return mark;
}
