#include "editing/undo/NoteOperations.h"

#include "editing/undo/MergeKinds.h"
#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiNote.h"
#include "midi/MidiTrack.h"
#include "notation/NoteBaseChunk.h"
#include "notation/StemChunk.h"
#include "notation/TabulatureStemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Score.h"
#include "score/model/TagCast.h"

namespace {

constexpr int kChordDepth = 2;
constexpr int kHeadDepth = 3;

// The value an inverse restores. The velocity is read as stored: the
// parameter's getter answers it scaled by the mark in force, and setting
// that back would scale it twice.
int32_t OldParam(const CNoteBaseChunk& head, int32_t index) {
  return index == CNoteBaseChunk::kParamVelocity ? head.GetStoredVelocity() : head.GetParam(index);
}

CStemChunk* AsChord(CDurationChunk* chunk) { return DynCast<CStemChunk>(chunk); }

// The first instrument of the sound's track, in the order of the document's
// set, that the built-in player does not play yet; it is marked. 0 when the
// player is not the output or every instrument is marked.
uint32_t FlagNativeInstrument(const CNoteBaseChunk& head) {
  CMidiNote* sound = head.GetMidiNote();
  CMidi* midi = sound ? sound->GetMidi() : nullptr;
  CMidiTrack* track = sound ? sound->GetTrack() : nullptr;
  CMidiInstrumentSet* set = midi ? midi->GetInstrumentSet() : nullptr;
  if (!track || !set || !midi->IsNativePlayerMode()) return 0;
  const auto& uses = track->GetNoteInstrumentUses();
  for (int i = 0; i < set->GetCount(); ++i) {
    CMidiInstrument* instrument = set->GetInstrument(i);
    const auto use = uses.find(instrument);
    if (use == uses.end() || use->second <= 0 || instrument->IsNativePlayer()) continue;
    instrument->SetNativePlayerFlag(1);
    return instrument->GetId();
  }
  return 0;
}

void ClearNativeInstrument(CScore* score, uint32_t id) {
  CMidi* midi = score && id ? score->GetMidi() : nullptr;
  CMidiInstrumentSet* set = midi ? midi->GetInstrumentSet() : nullptr;
  if (CMidiInstrument* instrument = set ? set->FindById(id) : nullptr) instrument->SetNativePlayerFlag(0);
}

}  // namespace

// ---- parameters ----

COpNoteParam::COpNoteParam(CNoteBaseChunk* head, int32_t index, int32_t value)
    : TValueChangeOperation(value, OldParam(*head, index), head), m_index(index) {
  SetMergeKind(kMergeNoteParam);
}

void COpNoteParam::Store(CNoteBaseChunk& head, int32_t value) { head.SetParam(m_index, value); }

// ---- inserting and deleting heads ----

COpNoteIns::COpNoteIns(CStemChunk* chord, uint32_t id) : CHeadAtomOperation(chord), m_id(id) {}

COpNoteIns::COpNoteIns(const TScorePathIds& chordIds, CScore* score, uint32_t id, int32_t index)
    : CHeadAtomOperation(chordIds, kChordDepth, score), m_id(id), m_index(index) {}

bool COpNoteIns::Apply() {
  CStemChunk* chord = AsChord(FindChord());
  if (!chord || chord->FindChildById(m_id)) return false;
  CNoteBaseChunk* head = chord->CreateHead(m_id);
  if (!head) return false;
  // A tablature chord keeps its notes in the order they came, which its
  // record stores.
  if (auto* tab = DynCast<CTabulatureStemChunk>(chord); tab && m_index >= 0) tab->MoveNoteTo(head, m_index);
  m_instrument = FlagNativeInstrument(*head);
  return true;
}

std::unique_ptr<COperation> COpNoteIns::CreateInverse() const {
  TScorePathIds ids = m_ids;
  ids[kPathGrandchild] = m_id;
  return std::make_unique<COpNoteDel>(ids, GetScore(), m_instrument);
}

COpNoteDel::COpNoteDel(CNoteBaseChunk* head) : CHeadAtomOperation(head) {}

COpNoteDel::COpNoteDel(const TScorePathIds& ids, CScore* score, uint32_t flaggedInstrument)
    : CHeadAtomOperation(ids, kHeadDepth, score), m_instrument(flaggedInstrument) {}

bool COpNoteDel::Apply() {
  CNoteBaseChunk* head = FindHead();
  if (!head) return false;
  const auto* tab = DynCast<CTabulatureStemChunk>(head->GetStem());
  m_index = tab ? tab->IndexOfNote(head) : -1;
  ClearNativeInstrument(GetScore(), m_instrument);
  head->Delete();
  return true;
}

std::unique_ptr<COperation> COpNoteDel::CreateInverse() const {
  TScorePathIds ids = m_ids;
  const uint32_t id = ids[kPathGrandchild];
  ids[kPathGrandchild] = 0;
  return std::make_unique<COpNoteIns>(ids, GetScore(), id, m_index);
}

// ---- moving a head to another chord ----

COpNoteHeadChgStem::COpNoteHeadChgStem(CNoteBaseChunk* head, CStemChunk* chord)
    : CHeadAtomOperation(head), m_target(chord->GetId()) {}

COpNoteHeadChgStem::COpNoteHeadChgStem(const TScorePathIds& ids, CScore* score, uint32_t target)
    : CHeadAtomOperation(ids, kHeadDepth, score), m_target(target) {}

bool COpNoteHeadChgStem::Apply() {
  CNoteBaseChunk* head = FindHead();
  CStemChunk* old = head ? head->GetStem() : nullptr;
  CVerticalEventChunk* column = old ? old->GetColumn() : nullptr;
  CStemChunk* target = column ? DynCast<CStemChunk>(column->FindChildById(m_target)) : nullptr;
  if (!target || target == old) return false;
  old->RemoveHead(head);
  head->MoveToStem(target);
  return true;
}

std::unique_ptr<COperation> COpNoteHeadChgStem::CreateInverse() const {
  TScorePathIds ids = m_ids;
  const uint32_t old = ids[kPathChild];
  ids[kPathChild] = m_target;
  return std::unique_ptr<COperation>(new COpNoteHeadChgStem(ids, GetScore(), old));
}

// ---- stem length ----

COpStemHeight::COpStemHeight(CStemChunk* chord, int32_t length)
    : TValueChangeOperation(length, chord->GetStoredStemLength(), chord) {
  SetMergeKind(kMergeStemHeight);
}

CStemChunk* COpStemHeight::FindTarget() { return AsChord(FindDurationChunk()); }

void COpStemHeight::Store(CStemChunk& chord, int32_t length) { chord.SetStemLength(length); }

void COpNoteDel::ApplyDirect(CNoteBaseChunk* head) { head->CNoteBaseChunk::Delete(); }

void COpNoteHeadChgStem::ApplyDirect(CNoteBaseChunk* head, CStemChunk* chord) {
  if (CStemChunk* old = head->GetStem()) old->RemoveHead(head);
  // False when the chord takes no head of this kind: the head stays without one.
  (void)head->MoveToStem(chord);
}

void COpNoteParam::ApplyDirect(CNoteBaseChunk* head, int32_t index, int32_t value) { head->SetParam(index, value); }
