#include "import/midi/MidiMeasureWriter.h"

#include <algorithm>
#include <cstdlib>

#include "midi/Midi.h"
#include "midi/MidiDurationEvent.h"
#include "midi/MidiEventOrder.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "notation/ChordLayoutQueue.h"
#include "notation/KeySignatureChunk.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"

namespace {

constexpr int32_t kWholeLength = 512;
constexpr int32_t kQuarterLength = 128;
constexpr int32_t kMetaStatus = 0xFF;
constexpr int32_t kMaxKeys = 7;
constexpr int32_t kKeyFlats = 0x20;
constexpr int32_t kKeySharps = 0x80;
constexpr int32_t kHighestKey = 127;

CMidiNote* AsNoteOn(CMidiTrackEvent* event) {
  return event->GetStatusField() == kMidiNoteOn ? dynamic_cast<CMidiNote*>(event) : nullptr;
}

CMidiNote* AsNoteOff(CMidiTrackEvent* event) {
  auto* end = dynamic_cast<CMidiDurationEndEvent*>(event);
  return end ? dynamic_cast<CMidiNote*>(end->GetStart()) : nullptr;
}

int32_t TopBit(int32_t value) {
  int32_t bit = 1;
  while (bit <= value / 2) bit <<= 1;
  return bit;
}

}  // namespace

TMidiNotesWritten& TMidiNotesWritten::operator+=(const TMidiNotesWritten& other) {
  written += other.written;
  noVoice += other.noVoice;
  noPlace += other.noPlace;
  noLength += other.noLength;
  return *this;
}

bool IsWritableLength(int32_t length) {
  if (length == 0) return true;
  if (length < 0) return false;
  while ((length & 1) == 0) length >>= 1;
  return (length & (length + 1)) == 0;
}

CMidiMeasureWriter::CMidiMeasureWriter(CEditTransaction& transaction, TFlags flags, int32_t transposition)
    : m_transaction(transaction), m_flags(flags), m_transposition(transposition) {}

int32_t CMidiMeasureWriter::Position(int64_t ticks) const {
  return static_cast<int32_t>(std::max<int64_t>(m_unit * ticks / m_division, 0));
}

int32_t CMidiMeasureWriter::Length(int64_t ticks) const {
  // A quarter is 128 in every metre: an eighth of a 6/8 bar is an eighth.
  return static_cast<int32_t>(std::max<int64_t>(ticks * kQuarterLength / m_division, 0));
}

double CMidiMeasureWriter::Fraction(int32_t position) const {
  return static_cast<double>(m_division) / m_barTicks * (static_cast<double>(position) / m_unit);
}

CMeasure* CMidiMeasureWriter::ConvertMeasure(CMidiMeasure& source, CMeasure& target) {
  m_source = &source;
  m_target = &target;
  const CMidiTrack* track = source.GetTrack();
  const CMidi* midi = track && track->GetPart() ? track->GetPart()->GetMidi() : nullptr;
  // No bar length, division or denominator of 0 ever divides.
  m_division = std::max(midi ? midi->GetDivision() : 0, 1);
  int32_t numerator = 4;
  int32_t click = 0;
  int32_t thirtySeconds = 0;
  source.GetMetre(numerator, m_denominator, click, thirtySeconds);
  m_denominator = std::max(m_denominator, 1);
  m_barTicks = std::max(source.GetLengthTicks(), 1);
  // Positions share the lengths' scale, so that a note's end meets the
  // split points of its voice in every metre.
  m_unit = kQuarterLength;

  WriteKeySignature();
  const bool hasNotes = WriteVoices(source, target);
  // Written under a hold of the bar's timing, the voices are timed here:
  // beams and the voice order follow the times.
  if (target.IsColumnTimesDue()) target.UpdateColumnTimesNow(false);
  PostProcess();
  target.SetVisible(m_transaction, hasNotes);
  return &target;
}

bool CMidiMeasureWriter::WriteVoices(CMidiMeasure& source, CMeasure& target) {
  // A chord gains its heads one by one and is respelled once the bar is
  // written: it is laid out once, when the bar's notes stand.
  CChordLayoutDeferral chordLayouts;
  // The bar's notes are spelled together once its voices are written.
  target.BeginSpellingBatch();
  std::vector<CMidiTrackEvent*> events = source.GetEvents();
  std::stable_sort(events.begin(), events.end(), MidiEventGoesBefore);
  std::vector<CMidiTrackEvent*> voices[CVerticalEventChunk::kVoiceCount];
  bool used[CVerticalEventChunk::kVoiceCount] = {};
  bool hasNotes = false;
  for (CMidiTrackEvent* event : events) {
    if (CMidiNote* note = AsNoteOn(event)) {
      const int voice = note->GetVoice();
      // Notes that the model generates (from marks of the notation) are
      // written by those marks, not as notes.
      if (note->GetGenerator()) continue;
      if (voice < 0 || voice >= CVerticalEventChunk::kVoiceCount) {
        if (!note->GetPrevTied()) ++m_written.noVoice;
        continue;
      }
      voices[voice].push_back(event);
      used[voice] = true;
      hasNotes = true;
    } else if (CMidiNote* ended = AsNoteOff(event)) {
      const int voice = ended->GetVoice();
      if (ended->GetGenerator() || voice < 0 || voice >= CVerticalEventChunk::kVoiceCount) continue;
      voices[voice].push_back(event);
    } else if (event->GetStatusField() == kMetaStatus) {
      voices[0].push_back(event);
    }
  }
  if (hasNotes) {
    for (int voice = 0; voice < CVerticalEventChunk::kVoiceCount; ++voice) {
      if (used[voice]) LayoutVoice(voices[voice], voice);
    }
  } else {
    LayoutVoice(voices[0], 0);
  }
  target.EndSpellingBatch(m_transaction);
  return hasNotes;
}

// The key-signature event of the measure, else of the first track's measure
// of the bar, where the conductor chunk of a file puts the keys. Only the bar
// is searched, so the work per bar does not grow with the file.
static const CMidiMetaKeySignature* FindKeySignature(const CMidiMeasure& measure) {
  const CMidiSystem* bar = measure.GetSystem();
  const CMidiMeasure* places[] = {&measure, bar ? bar->GetTrackMeasureAt(0) : nullptr};
  for (const CMidiMeasure* place : places) {
    if (!place) continue;
    for (const CMidiTrackEvent* event : place->GetEvents()) {
      if (event->GetStatusField() != kMetaStatus || event->GetMetaType() != kMidiMetaKeySignature) continue;
      if (const auto* key = dynamic_cast<const CMidiMetaKeySignature*>(event)) return key;
    }
  }
  return nullptr;
}

void CMidiMeasureWriter::WriteKeySignature() {
  const CMidiMetaKeySignature* key = FindKeySignature(*m_source);
  if (!key) return;
  int32_t count = key->GetKey();
  if (std::abs(count) > kMaxKeys) count = count < 0 ? -(-count % 8) : count % 8;
  const int32_t kind = count == 0 ? 0 : count < 0 ? kKeyFlats : kKeySharps;
  // The key in force stays unwritten: a signature in every bar says nothing.
  const CKeySignatureChunk* current = m_target->GetKeySignature();
  const int32_t currentCount = current ? current->GetCount() : 0;
  const int32_t currentKind = current && currentCount != 0 ? current->GetKind() : 0;
  if (currentCount == std::abs(count) && currentKind == kind) return;
  (void)m_target->SetKeySignature(m_transaction, std::abs(count), kind, false);  // the key in force is not needed
}

void CMidiMeasureWriter::LayoutVoice(const std::vector<CMidiTrackEvent*>& events, int voice) {
  m_voice = voice;
  m_splits.clear();
  for (CMidiTrackEvent* event : events) {
    if (!AsNoteOn(event) && !AsNoteOff(event)) continue;
    const int32_t point = Position(event->GetTick());
    if (m_splits.empty() || m_splits.back() != point) m_splits.push_back(point);
  }
  int32_t cursor = 0;
  for (CMidiTrackEvent* event : events) {
    if (const CMidiNote* note = AsNoteOn(event)) {
      const int32_t t = event->GetTick();
      if (cursor < t) FillRests(Position(cursor), Length(t - cursor), kWholeLength);
      cursor = t;
      WriteNote(*note);
      // A note that goes on into the next bar ends there, not here: its
      // span up to the bar end is not a gap. Notes that share the voice
      // overlap: the gap starts after the last of them.
      const CMidiDurationEndEvent* end = note->GetEndEvent();
      const int32_t ends = end && end->GetMeasure() == m_source
                               ? end->GetTick()
                               : static_cast<int32_t>(std::min<int64_t>(int64_t{t} + note->GetLength(), m_barTicks));
      cursor = std::max(cursor, ends);
    } else if (AsNoteOff(event) && event->GetTick() >= cursor) {
      cursor = event->GetTick();
    }
  }
  if (cursor != 0 || !m_splits.empty()) {
    if (cursor < m_barTicks) FillRests(Position(cursor), Length(m_barTicks - cursor), kWholeLength);
  } else {
    (void)m_target->InsertWholeBarRest(m_transaction);  // a slot already taken keeps what it holds
  }
}

void CMidiMeasureWriter::WriteNote(const CMidiNote& note) {
  m_key = std::clamp(note.GetPitch() - m_transposition, 0, kHighestKey);
  m_velocity = std::clamp(note.GetVelocity(), 1, kHighestKey);
  const int32_t start = Position(note.GetTick());
  // Nothing is written past the bar end.
  const int64_t ticks = std::min<int64_t>(note.GetLength(), int64_t{m_barTicks} - note.GetTick());
  const int32_t length = Length(std::max<int64_t>(ticks, 0));
  const int32_t grid = std::max(kWholeLength / m_denominator, 1);
  // The note is cut first where other notes of its voice start or end, so
  // that notes sharing the voice get the same pieces there and stand as one
  // chord; each cut piece is then written in writable values.
  std::vector<int32_t> bounds = CutsInside(start, start + length, true);
  bounds.push_back(start + length);
  TPieces pieces;
  int32_t from = start;
  for (int32_t to : bounds) {
    const int32_t piece = to - from;
    pieces = Join(pieces, IsWritableLength(piece) ? Place(from, piece, grid, false) : SplitAtGrid(from, piece, grid, false));
    from = to;
  }
  TieFromPrevious(note, pieces);
  if (note.GetNextTied() && pieces.last) m_openTies[&note] = pieces.last;
  if (m_keepPieces && pieces.first) m_pieces[&note] = pieces;
  Count(note, pieces, length);
}

CMidiMeasureWriter::TPieces CMidiMeasureWriter::PiecesOf(const CMidiNote& note) const {
  const auto found = m_pieces.find(&note);
  return found != m_pieces.end() ? found->second : TPieces{};
}

void CMidiMeasureWriter::TieFromPrevious(const CMidiNote& note, const TPieces& pieces) {
  const CMidiNote* previous = note.GetPrevTied();
  if (!previous) return;
  const auto open = m_openTies.find(previous);
  if (open == m_openTies.end()) return;
  if (pieces.first) (void)open->second->TieToDefault(m_transaction, pieces.first, false);  // a tie may already be there
  m_openTies.erase(open);
}

void CMidiMeasureWriter::Count(const CMidiNote& note, const TPieces& pieces, int32_t length) {
  if (note.GetPrevTied()) return;
  if (pieces.first) {
    ++m_written.written;
  } else if (length <= 0) {
    ++m_written.noLength;
  } else {
    ++m_written.noPlace;
  }
}

CMidiMeasureWriter::TPieces CMidiMeasureWriter::Join(TPieces a, TPieces b) {
  // A tie may already be there; the tie itself is not needed here.
  if (a.last && b.first && a.last != b.first) (void)a.last->TieToDefault(m_transaction, b.first, false);
  return TPieces{a.first ? a.first : b.first, b.last ? b.last : a.last};
}

CMidiMeasureWriter::TPieces CMidiMeasureWriter::Place(int32_t start, int32_t length, int32_t grid, bool withSplits) {
  if (length <= 0) return {};
  if (grid < 1) return PlaceFree(start, length);
  if (IsWritableLength(length)) return PlacePieces(start, length, grid, withSplits);
  return SplitAtGrid(start, length, grid / 2, false);
}

CMidiMeasureWriter::TPieces CMidiMeasureWriter::SplitAtGrid(int32_t start, int32_t length, int32_t grid,
                                                            bool withSplits) {
  if (length <= 0) return {};
  // Halving has run out of grid lines: the value is written in the largest
  // pieces that fit rather than lost.
  if (grid < 1) return PlaceFree(start, length);
  const int32_t end = start + length;
  const int32_t s = start - start % grid;
  const int32_t e = end - end % grid;
  if (s == e) return Place(start, length, grid, withSplits);
  if (e == s + grid) {
    const TPieces head = Place(start, e - start, grid, withSplits);
    return Join(head, Place(e, end - e, grid, withSplits));
  }
  const int32_t g = s == start ? start : s + grid;
  const TPieces head = Place(start, g - start, grid, withSplits);
  const TPieces middle = Place(g, e - g, grid, withSplits);
  return Join(Join(head, middle), Place(e, end - e, grid, withSplits));
}

std::vector<int32_t> CMidiMeasureWriter::CutsInside(int32_t start, int32_t end, bool withSplits) const {
  std::vector<int32_t> cuts;
  if (!withSplits) return cuts;
  for (int32_t point : m_splits) {
    if (point > start && point < end && (cuts.empty() || cuts.back() < point)) cuts.push_back(point);
  }
  return cuts;
}

CMidiMeasureWriter::TPieces CMidiMeasureWriter::PlacePieces(int32_t start, int32_t length, int32_t grid,
                                                            bool withSplits) {
  std::vector<int32_t> bounds = CutsInside(start, start + length, withSplits);
  bounds.push_back(start + length);
  TPieces pieces;
  int32_t from = start;
  for (int32_t to : bounds) {
    const int32_t piece = to - from;
    if (IsWritableLength(piece)) {
      CNoteChunk* head = WritePiece(from, piece);
      pieces = Join(pieces, TPieces{head, head});
    } else {
      pieces = Join(pieces, SplitAtGrid(from, piece, grid, false));
    }
    from = to;
  }
  return pieces;
}

CMidiMeasureWriter::TPieces CMidiMeasureWriter::PlaceFree(int32_t start, int32_t length) {
  TPieces pieces;
  while (length > 0) {
    const int32_t piece = TopBit(length);
    CNoteChunk* head = WritePiece(start, piece);
    pieces = Join(pieces, TPieces{head, head});
    start += piece;
    length -= piece;
  }
  return pieces;
}

CNoteChunk* CMidiMeasureWriter::WritePiece(int32_t start, int32_t length) {
  // A slot that holds another value or a rest takes no piece; the tie chain
  // passes over it.
  CNoteChunk* head = m_target->InsertNoteAt(m_transaction, m_key, Fraction(start), length, m_voice);
  // Each piece plays as loud as the file's note, not at a new head's
  // velocity. The head was made in this step: undoing the step takes it
  // away with its velocity.
  if (head && head->GetStoredVelocity() != m_velocity) head->SetVelocity(m_velocity);
  return head;
}

void CMidiMeasureWriter::FillRests(int32_t start, int32_t length, int32_t grid) {
  if (length <= 0) return;
  if (grid < 1) {
    while (length > 0) {
      const int32_t piece = TopBit(length);
      (void)m_target->InsertRestAt(m_transaction, Fraction(start), piece, m_voice);  // a taken slot stays
      start += piece;
      length -= piece;
    }
    return;
  }
  const int32_t end = start + length;
  const int32_t s = start - start % grid;
  const int32_t e = end - end % grid;
  if (s == e) {
    WriteOrFillRest(start, length, grid);
  } else if (e == s + grid) {
    WriteOrFillRest(start, e - start, grid);
    WriteOrFillRest(e, end - e, grid);
  } else {
    const int32_t g = s == start ? start : s + grid;
    WriteOrFillRest(start, g - start, grid);
    WriteOrFillRest(g, e - g, grid);
    WriteOrFillRest(e, end - e, grid);
  }
}

void CMidiMeasureWriter::WriteOrFillRest(int32_t start, int32_t length, int32_t grid) {
  if (length <= 0) return;
  if (IsWritableLength(length)) {
    WriteRestPieces(start, length, grid);
  } else {
    FillRests(start, length, grid / 2);
  }
}

void CMidiMeasureWriter::WriteRestPieces(int32_t start, int32_t length, int32_t grid) {
  std::vector<int32_t> bounds = CutsInside(start, start + length, true);
  bounds.push_back(start + length);
  int32_t from = start;
  for (int32_t to : bounds) {
    const int32_t piece = to - from;
    if (IsWritableLength(piece)) {
      (void)m_target->InsertRestAt(m_transaction, Fraction(from), piece, m_voice);  // a taken slot stays
    } else {
      FillRests(from, piece, grid / 2);
    }
    from = to;
  }
}

void CMidiMeasureWriter::PostProcess() {
  if (m_flags.reorderVoices) m_target->ReorderVoicesHere(m_transaction);
  if (m_flags.stemsDown) {
    std::vector<CVerticalEventChunk*> columns;
    m_target->CollectColumns(columns);
    for (CVerticalEventChunk* column : columns) {
      for (int voice : {1, 3}) {
        if (auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(voice))) chord->TurnStemDown(m_transaction);
      }
    }
  }
  if (m_flags.groupBeams) m_target->AutoBeam(m_transaction);
}
