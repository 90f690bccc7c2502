// Staff note heads: ties and glissandi.

#include <cstdint>
#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/SpanOperations.h"
#include "midi/MidiBuilder.h"
#include "notation/GlissChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "notation/TieChunkData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"

namespace {

// A tie reaches at most two bar columns ahead, the second only up to the
// same place in its bar.
constexpr int64_t kTieReach = int64_t{2} << 32;

CStemChunk* AsChord(CDurationChunk* chunk) {
  return chunk && chunk->GetTag() == tags::kStem ? Cast<CStemChunk>(chunk) : nullptr;
}

// The chunk of the voice in the first later column that has one, through the
// following measures of the staff, no further than the limit key.
CDurationChunk* NextInVoice(const CVerticalEventChunk& column, int32_t voice, int64_t limit) {
  for (CVerticalEventChunk* c = column.GetNextColumn(false, false); c; c = c->GetNextColumn(false, false)) {
    if (c->GetColumnOrderKey() > limit) return nullptr;
    if (CDurationChunk* chunk = c->GetVoiceChunk(voice)) return chunk;
  }
  return nullptr;
}

}  // namespace

CNoteBaseChunk* CNoteChunk::GetTiedNext() const { return m_tieOut ? m_tieOut->GetSecondNote() : nullptr; }

CNoteBaseChunk* CNoteChunk::GetTiedPrevious() const { return m_tieIn ? m_tieIn->GetFirstNote() : nullptr; }

const CNoteChunk* CNoteChunk::GetChainFirst() const {
  const uint64_t epoch = s_chainEpoch.load(std::memory_order_relaxed);
  if (m_chainFirstEpoch == epoch) return m_chainFirst;
  auto previousOf = [](const CNoteChunk* note) { return Cast<CNoteChunk>(note->GetTiedPrevious()); };
  // Back to the first note, or to a note of an open chain whose first note
  // is known; a closed ring of ties stops where it began.
  const CNoteChunk* first = this;
  const CNoteChunk* stop = nullptr;
  for (const CNoteChunk* previous = previousOf(this); previous && previous != this; previous = previousOf(previous)) {
    if (previous->m_chainFirstEpoch == epoch && !previousOf(previous->m_chainFirst)) {
      first = previous->m_chainFirst;
      stop = previous;
      stop->m_chainPassed = true;
      break;
    }
    first = previous;
  }
  const bool ring = !stop && first != this && previousOf(first) == this;
  // Each note passed learns its answer: in an open chain the same first
  // note, in a ring the note tied from it.
  const CNoteChunk* answer = first;
  for (const CNoteChunk* note = this; note && note != stop;) {
    note->m_chainFirst = answer;
    note->m_chainFirstEpoch = epoch;
    note->m_chainPassed = ring || note != this;
    const CNoteChunk* previous = previousOf(note);
    if (ring) answer = note;
    if (previous == this) break;
    note = previous;
  }
  return m_chainFirst;
}

void CNoteChunk::TiedPreviousChanging() {
  const uint64_t epoch = s_chainEpoch.load(std::memory_order_relaxed);
  if (m_chainFirstEpoch != epoch) return;
  if (m_chainPassed) {
    s_chainEpoch.fetch_add(1, std::memory_order_relaxed);
  } else {
    m_chainFirstEpoch = 0;
  }
}

void CNoteChunk::SetTieLink(CTieChunkData* tie, bool incoming) {
  if (incoming) TiedPreviousChanging();
  CTieChunkData*& link = incoming ? m_tieIn : m_tieOut;
  CTieChunkData* old = link;
  link = tie;
  // A note is held by one tie at each end: a former one lets it go.
  if (old && old != tie) old->RemoveNote(this);
  // The MIDI notes of a tie sound as one chain.
  if (incoming && tie && tie->GetFirstNote()) {
    TieHeads(tie->GetFirstNote(), this);
  } else if (incoming && !tie) {
    ClearPreviousTie(this);
  }
}

void CNoteChunk::SetGlissandoLink(CGlissChunkData* glissando, bool incoming) {
  CGlissChunkData*& link = incoming ? m_glissandoIn : m_glissandoOut;
  CGlissChunkData* old = link;
  link = glissando;
  if (old && old != glissando) old->RemoveNote(this);
}

CNoteChunk* CNoteChunk::FindTieTarget() const {
  const CVerticalEventChunk* column = m_chord ? m_chord->GetColumn() : nullptr;
  if (!column) return nullptr;
  const int64_t limit = column->GetColumnOrderKey() + kTieReach;
  CNoteChunk* best = nullptr;
  int64_t bestKey = 0;
  const int32_t voices[] = {m_chord->GetVoice(), 0, 1, 2, 3};
  for (int32_t voice : voices) {
    if (voice < 0 || voice >= CVerticalEventChunk::kVoiceCount) continue;
    CStemChunk* chord = AsChord(NextInVoice(*column, voice, limit));
    CNoteChunk* candidate = chord ? chord->FindNoteAtPosition(m_position) : nullptr;
    if (!candidate) continue;
    const int64_t key = chord->GetColumn()->GetColumnOrderKey();
    if (!best || key < bestKey) {
      best = candidate;
      bestKey = key;
    }
  }
  if (!best || best->m_tieIn) return nullptr;
  return best;
}

CNoteChunk* CNoteChunk::FindTieSource() const {
  const CVerticalEventChunk* column = m_chord ? m_chord->GetColumn() : nullptr;
  const CVerticalEventChunk* previous = column ? column->GetPrevColumn(false, false) : nullptr;
  if (!previous) return nullptr;
  for (int32_t voice = 0; voice < CVerticalEventChunk::kVoiceCount; ++voice) {
    CStemChunk* chord = AsChord(previous->GetVoiceChunk(voice));
    CNoteChunk* head = chord ? chord->FindNoteAtPosition(m_position) : nullptr;
    if (head) return head->m_tieOut ? nullptr : head;
  }
  return nullptr;
}

bool CNoteChunk::CanTieForward() const { return !GetTiedNext() && FindTieTarget(); }

CTieChunkData* CNoteChunk::TieTo(CEditTransaction& transaction, CNoteBaseChunk* base, bool hidden, bool below) {
  auto* target = DynCast<CNoteChunk>(base);
  if (!target || target == this) return nullptr;
  if (GetTiedNext() || target->GetTiedPrevious()) return nullptr;
  CStaff* staff = GetChordStaff();
  if (!staff) return nullptr;
  CEditLevel level(transaction, cmd::kStepInsertTie);
  const uint32_t id = NewObjectId(transaction);
  if (id == 0 || !TryChange<COpLongChunkCreate>(transaction, staff, CTieChunkData::kTag, id, 0)) return nullptr;
  auto* tie = static_cast<CTieChunkData*>(staff->FindSpanById(id));
  // The new tie and two notes of the score: each step applies.
  Change<COpLongChunkAssociate>(transaction, tie, this);
  Change<COpLongChunkAssociate>(transaction, tie, target);
  Change<COpHideLongChunk>(transaction, tie, hidden);
  Change<COpLongChunkProperty>(transaction, tie, CTieChunkData::kPropertyBelow, below);
  return tie;
}

CTieChunkData* CNoteChunk::TieToDefault(CEditTransaction& transaction, CNoteBaseChunk* target, bool hidden) {
  return TieTo(transaction, target, hidden, (m_position & ~kStaffBits) <= kMiddleLine);
}

CTieChunkData* CNoteChunk::TieToNextNote(CEditTransaction& transaction, bool hidden, bool below) {
  CNoteChunk* target = FindTieTarget();
  return target ? TieTo(transaction, target, hidden, below) : nullptr;
}

CTieChunkData* CNoteChunk::TieToNextDefault(CEditTransaction& transaction, bool hidden) {
  CNoteChunk* target = FindTieTarget();
  return target ? TieToDefault(transaction, target, hidden) : nullptr;
}

void CNoteChunk::DeleteOutgoingTie(CEditTransaction& transaction) {
  if (m_tieOut) m_tieOut->DeleteUndoable(transaction, 0);
}

CNoteChunk* CNoteChunk::FindGlissandoTarget() const {
  const CVerticalEventChunk* column = m_chord ? m_chord->GetColumn() : nullptr;
  if (!column) return nullptr;
  CStemChunk* next = AsChord(NextInVoice(*column, m_chord->GetVoice(), INT64_MAX));
  return next ? next->HeadAt(m_chord->IndexOfHead(this)) : nullptr;
}

bool CNoteChunk::CanGlissando() const { return !m_glissandoOut && FindGlissandoTarget(); }

CGlissChunkData* CNoteChunk::InsertGlissando(CEditTransaction& transaction) {
  CNoteChunk* target = FindGlissandoTarget();
  CStaff* staff = GetChordStaff();
  if (!target || !staff || m_glissandoOut) return nullptr;
  CEditLevel level(transaction, cmd::kStepInsertGlissando);
  const uint32_t id = NewObjectId(transaction);
  if (id == 0 || !TryChange<COpLongChunkCreate>(transaction, staff, CGlissChunkData::kTag, id, 0)) return nullptr;
  auto* glissando = static_cast<CGlissChunkData*>(staff->FindSpanById(id));
  // The new glissando and two notes of the score: each step applies.
  Change<COpLongChunkAssociate>(transaction, glissando, this);
  Change<COpLongChunkAssociate>(transaction, glissando, target);
  return glissando;
}

void CNoteChunk::DeleteOutgoingGlissando(CEditTransaction& transaction) {
  if (m_glissandoOut) m_glissandoOut->DeleteUndoable(transaction, 0);
}
