/*
 * Implements a tablature note whose pitch is never set on its own but follows from string, fret
 * and the tuning of the chord's measure. Edits go through ChangeNoteParam or a change step on the
 * transaction, while SetParam stores the value and brings the cached pitch and the sounding twin
 * up to date. Moving a note to another voice may create a chord or delete the one left empty. On
 * loading, the note first keeps its chord's id, and ResolveReference turns it into a pointer once
 * the chord turns up.
 */
#include "notation/TabNoteChunk.h"

#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/NoteOperations.h"
#include "editing/undo/OperationSupport.h"
#include "midi/MidiBuilder.h"
#include "notation/TabulatureStemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"

namespace {

constexpr int32_t kTabVoices = 2;

}  // namespace

// The new note is looked up by its id after the insertion step, so a step that fails, like a
// missing chord or id, gives null. The string is a second change, made only once the note exists.
CTabulatureNoteChunk* CTabulatureNoteChunk::InsertTabNote(CEditTransaction& transaction, CTabulatureStemChunk* chord,
                                                          int32_t string) {
  if (!chord) return nullptr;
  const uint32_t id = NewObjectId(transaction);
  if (id == 0) return nullptr;
  CTabulatureNoteChunk* note = nullptr;
  if (TryChange<COpNoteIns>(transaction, chord, id)) {
    note = DynCast<CTabulatureNoteChunk>(chord->FindChildById(id));
  }
  if (note) note->ChangeNoteParam(transaction, kParamString, string);
  return note;
}

CTabulatureNoteChunk* CTabulatureNoteChunk::InsertTabNoteAtPosition(CEditTransaction& transaction,
                                                                    CTabulatureStemChunk* chord, int32_t position) {
  if (!chord) return nullptr;
  // Two position steps make one string, counted from the bottom line: 4 steps above it is string
  // 2, and 5 steps is also 2. Only the low 16 bits of both positions take part.
  const int32_t steps = (position & 0xFFFF) - (chord->GetBottomLine() & 0xFFFF);
  return InsertTabNote(transaction, chord, steps / 2);
}

CTabulatureNoteChunk::~CTabulatureNoteChunk() { ForgetHeadTwin(this); }

CStemChunk* CTabulatureNoteChunk::GetStem() const { return m_chord; }

// A stem that is not a tablature chord is stored as null, so m_chord has the right type whenever
// it is set.
void CTabulatureNoteChunk::SetStem(CStemChunk* chord) { m_chord = DynCast<CTabulatureStemChunk>(chord); }

int32_t CTabulatureNoteChunk::GetParam(int32_t index) const {
  if (index == kParamFret) return m_fret;
  if (index == kParamString) return m_string;
  return CNoteBaseChunk::GetParam(index);
}

void CTabulatureNoteChunk::SetParam(int32_t index, int32_t value) {
  if (index == kParamFret) {
    m_fret = value;
  } else if (index == kParamString) {
    m_string = value;
  } else {
    CNoteBaseChunk::SetParam(index, value);
    return;
  }
  // String and fret both determine the pitch, so either one needs this refresh; the base class
  // parameters return before it.
  RefreshPitchCache();
  // The chord sounds the new pitch at once.
  RefreshHeadTwin(this);
}

int32_t CTabulatureNoteChunk::LineCount() const { return m_chord ? m_chord->GetLineCount() : 0; }

int32_t CTabulatureNoteChunk::GetOpenPitch(int32_t string) const {
  const CMeasure* measure = m_chord ? m_chord->GetMeasure() : nullptr;
  // A note without a chord or measure falls back on the default tuning, so its pitch can be asked
  // for at any time.
  return measure ? measure->GetTabStringPitch(string, 0) : CMeasure::GetDefaultTabStringPitch(string, 0);
}

int32_t CTabulatureNoteChunk::GetMidiPitch(bool own) const {
  (void)own;
  return GetOpenPitch(m_string) + m_fret;
}

// Keeps the string while the fret stays within 0..24, otherwise walks to a neighbour that reaches
// the pitch. From a string open at 40, pitch 70 needs fret 30; the next string at 45 needs 25, and
// the one after at 50 takes it at fret 20.
void CTabulatureNoteChunk::SetMidiPitch(int32_t pitch, CEditTransaction& transaction) {
  int32_t string = m_string;
  int32_t open = GetOpenPitch(string);
  if (pitch - open < 0 || pitch - open > kFretReach) {
    // Strings lower down for a lower pitch, higher up for a higher one; the
    // walk stops once the previous string would have reached the pitch.
    const bool down = pitch < open;
    const int32_t lines = LineCount();
    int32_t found = -1;
    for (int32_t s = string + (down ? -1 : 1); down ? s >= 0 : s < lines; s += down ? -1 : 1) {
      const int32_t previous = open;
      // Past this point each further string would only be worse: going down the fret grows beyond
      // the reach, going up it falls below 0.
      if (down ? pitch >= previous : previous + kFretReach >= pitch) break;
      open = GetOpenPitch(s);
      if (pitch - open >= 0 && pitch - open <= kFretReach) {
        found = s;
        break;
      }
    }
    if (found < 0) {
      if (m_chord) m_chord->RelayoutWithTransaction(transaction);
      return;
    }
    string = found;
    ChangeNoteParam(transaction, kParamString, string);
  }
  // The walk has left the found string's open pitch in open, so the fret is counted from the new
  // string.
  ChangeNoteParam(transaction, kParamFret, pitch - open);
  // A string another note of the column holds already has the column
  // finger its notes anew.
  if (m_chord) m_chord->RelayoutWithTransaction(transaction);
}

bool CTabulatureNoteChunk::Delete(CEditTransaction& transaction, int32_t flag) {
  (void)flag;
  CEditLevel level(transaction, cmd::kStepDeleteNotehead);
  // Recorded as 0, so that undo gives the note back its string, fret and
  // velocity (a new note would take the default velocity).
  PrepareUndo(transaction, [&] {
    ChangeNoteParam(transaction, kParamString, 0);
    ChangeNoteParam(transaction, kParamFret, 0);
    ChangeNoteParam(transaction, kParamVelocity, 0);
  });
  // The step names this note in its chord, so it applies.
  Change<COpNoteDel>(transaction, this);
  return true;
}

void CTabulatureNoteChunk::TypeFretDigit(CEditTransaction& transaction, int32_t digit) {
  CEditLevel level(transaction, 0);
  // The modulo drops the oldest digit: fret 12 followed by 5 gives 125 % 100 = 25.
  const int32_t fret = m_freshEntry == 1 ? digit : (m_fret * 10 + digit) % kFretLimit;
  // The first digit replaced the number; the next ones extend it.
  m_freshEntry = 0;
  ChangeNoteParam(transaction, kParamFret, fret);
}

void CTabulatureNoteChunk::EraseFretDigit(CEditTransaction& transaction) {
  CEditLevel level(transaction, 0);
  // Integer division drops the last digit: 12 becomes 1, and 7 becomes 0.
  ChangeNoteParam(transaction, kParamFret, m_fret / 10);
}

void CTabulatureNoteChunk::ChangeVoice(CEditTransaction& transaction, int32_t voice) {
  voice %= kTabVoices;
  // The remainder of a negative number is negative in C++: voice -1 gives -1, which becomes 1
  // here.
  if (voice < 0) voice += kTabVoices;
  CTabulatureStemChunk* chord = m_chord;
  CVerticalEventChunk* column = chord ? chord->GetColumn() : nullptr;
  if (!column || voice == chord->GetVoice()) return;
  CDurationChunk* held = column->GetVoiceChunk(voice);
  // Anything but a tablature chord in the other voice, a rest included, blocks the move.
  if (held && !IsA<CTabulatureStemChunk>(held)) return;
  CEditLevel level(transaction, cmd::kStepChangeVoice);
  // With the voice free and no other note to leave behind, the whole chord can change voice, which
  // spares making a new one.
  if (!held && chord->GetNotes().size() == 1) {
    chord->ChangeVoice(transaction, voice);
    return;
  }
  auto* target = DynCast<CTabulatureStemChunk>(held);
  if (!target) {
    target = DynCast<CTabulatureStemChunk>(
        CTabulatureStemChunk::InsertTabChordInColumn(transaction, column, voice, chord->GetDurationCode()));
    if (!target) return;
    if (chord->GetDots() != 0) target->ChangeParam(transaction, kDurationParamDots, chord->GetDots());
  }
  ChangeStem(transaction, target);
  // Happens when a chord's only note joined a chord already in the other voice.
  if (chord->GetNotes().empty()) chord->Delete(transaction, 0);
}

void CTabulatureNoteChunk::PrepareReferences() {
  auto& lists = StoredReferences();
  lists.assign(2, {});
  lists[kChordList].assign(1, 0);
  lists[kLinkList].assign(kLinkCount, 0);
}

void CTabulatureNoteChunk::ReadPayload(CZidReader& reader, TZidLoadContext&) {
  // The lists must have their slots before the chord id is written into the first one.
  PrepareReferences();
  StoredList(kChordList)[0] = reader.ReadU32();
  m_string = reader.ReadU8();
  m_fret = reader.ReadU8();
  if (reader.GetVersion() >= kVelocityVersion) {
    SetVelocity(reader.ReadU8());
    SetCachedMidiPitch(static_cast<int8_t>(reader.ReadU8()));
  }
}

void CTabulatureNoteChunk::WritePayload(CZidWriter& writer, bool copyMarkedOnly) const {
  (void)copyMarkedOnly;
  // A note whose chord has not been resolved writes back the id it was read with. Velocity and
  // pitch are written unconditionally, so ReadPayload takes them back only from a file marked
  // kVelocityVersion or later.
  writer.WriteU32(m_chord ? m_chord->GetId() : StoredId(kChordList));
  writer.WriteU8(static_cast<uint8_t>(m_string));
  writer.WriteU8(static_cast<uint8_t>(m_fret));
  writer.WriteU8(static_cast<uint8_t>(GetStoredVelocity()));
  writer.WriteU8(static_cast<uint8_t>(GetMidiPitch(false)));
}

void CTabulatureNoteChunk::ResolveReference(CScoreObject* object) {
  // Sets only the note's side of the link; the chord enters the note in its own list in its own
  // ResolveReference.
  if (object->GetTag() == tags::kTabStem && !m_chord && object->GetId() == StoredId(kChordList)) {
    m_chord = Cast<CTabulatureStemChunk>(object);
  }
}
