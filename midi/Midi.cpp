/*
 * Implements the root of the MIDI model, which owns the parts in order and reaches ids,
 * instruments, undo and views through its document when it has one. Parts enter and leave through
 * InsertPart and RemovePart, which stop playback, renumber the parts from the change onward and
 * notify the views. The tempo event belongs to the root although it sits in a part's measure, so
 * RemovePartTwin detaches it before that part goes. AttachToScore takes over the score's document,
 * empties the root and then builds the parts from the score.
 */
#include "midi/Midi.h"

#include <algorithm>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/DirectTransaction.h"
#include "midi/MidiBuilder.h"
#include "midi/MidiHints.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiPart.h"
#include "midi/MidiStyles.h"
#include "midi/MidiTempo.h"
#include "midi/MidiTrack.h"
#include "midi/ports/MidiChannelAllocator.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "midi/ports/MidiPlayer.h"
#include "score/model/Score.h"

CMidi::CMidi() : CMidiRangeSelectionObject(0), m_styles(std::make_unique<CMidiStylesGroup>()) {
  m_channelTableA.fill(0xFFFF);
  m_channelTableB.fill(0xFFFF);
}

CMidi::~CMidi() {
  if (m_player) {
    // The member is emptied before DetachRoot runs, so a call back into this root finds no player;
    // the player itself is destroyed at the end of the block.
    std::unique_ptr<CMidiPlayer> player = std::move(m_player);
    player->DetachRoot(this);
  }
  if (IMidiPlaybackEngine* engine = GetMidiPlaybackEngine()) engine->ForgetInstrumentsOf(this);
  RemoveParts();
  // A part handed out of the root may still hold the root's tempo event.
  if (m_tempoEvent && m_tempoEvent->GetMeasure()) m_tempoEvent->DetachFromMeasure(m_tempoEvent->GetMeasure(), false);
  m_tempoEvent.reset();
}

// Without a document every new id is 0, so ids tell parts apart only once a document is set.
uint32_t CMidi::NewObjectId() { return m_document ? m_document->NewObjectId() : 0; }

uint32_t* CMidi::GetIdCounter() const { return m_document ? m_document->GetIdCounter() : nullptr; }

CMidiInstrumentSet* CMidi::GetInstrumentSet() const {
  // The root's own set is the fallback without a document and may be null, which callers here
  // check.
  return m_document ? &m_document->GetInstrumentSet() : m_ownInstrumentSet;
}

CMidiInstrument* CMidi::CreateInstrument() {
  CMidiInstrumentSet* set = GetInstrumentSet();
  return set ? set->CreateInstrument() : nullptr;
}

CMidiInstrument* CMidi::CreateChannelInstrument(uint8_t channel) {
  CMidiInstrument* instrument = CreateInstrument();
  if (!instrument) return nullptr;
  const CMidiChannelAllocator* allocator = GetMidiChannelAllocator();
  // With no device enabled the instrument still needs a real port.
  const int port = std::max(allocator ? allocator->FirstDevice() : 0, 0);
  instrument->SetProgram(0);
  instrument->SetTransposition(0);
  instrument->SetPort(port);
  instrument->SetChannel(channel);
  // Percussion is decided for the port just set, after the fallback to 0; without an allocator the
  // flag is 0.
  instrument->SetPercussion(allocator && allocator->IsPercussionChannel(port, channel) ? 1 : 0);
  instrument->SetNativePlayerFlag(1);
  return instrument;
}

CEditTransaction& CMidi::GetUndoManager() const {
  return m_document ? m_document->GetTransaction() : DirectTransaction();
}

// Gives null both when no score object is set and when the object is not a CScore.
CScore* CMidi::GetScore() const { return dynamic_cast<CScore*>(GetScoreObject()); }

bool CMidi::HasActiveMidiView() const { return m_document && m_document->HasActiveMidiView(); }

bool CMidi::CheckInstrumentChannels() {
  CMidiInstrumentSet* set = GetInstrumentSet();
  return set && set->CheckChannels();
}

CMidiPart* CMidi::GetPart(int index) const {
  if (index < 0 || index >= GetPartCount()) return nullptr;
  return m_parts[static_cast<size_t>(index)].get();
}

int CMidi::IndexOfPart(const CMidiPart* part) const {
  for (int i = 0; i < GetPartCount(); ++i) {
    if (m_parts[static_cast<size_t>(i)].get() == part) return i;
  }
  return -1;
}

CMidiPart* CMidi::FindPartById(uint32_t id) const {
  for (const auto& part : m_parts) {
    if (part->GetId() == id) return part.get();
  }
  return nullptr;
}

CMidiPart* CMidi::GetNextPart(const CMidiPart* part) const {
  // Null starts the walk at the first part, and a part that is not in this root ends it.
  // GetPrevPart mirrors this from the last part.
  if (!part) return GetPart(0);
  const int index = IndexOfPart(part);
  return index < 0 ? nullptr : GetPart(index + 1);
}

CMidiPart* CMidi::GetPrevPart(const CMidiPart* part) const {
  if (!part) return GetPart(GetPartCount() - 1);
  const int index = IndexOfPart(part);
  return index < 0 ? nullptr : GetPart(index - 1);
}

CMidiTrack* CMidi::GetFirstTrack() const {
  const CMidiPart* part = GetPart(0);
  return part ? part->GetFirstTrack() : nullptr;
}

CMidiTrack* CMidi::GetNextTrack(const CMidiTrack* track) const {
  if (!track) return GetFirstTrack();
  const CMidiPart* part = track->GetPart();
  const int index = part ? part->GetTrackIndex(track) : -1;
  if (index < 0) return nullptr;
  // Crosses into the next part after the last track: with parts of two and one tracks, track 1 of
  // part 0 is followed by track 0 of part 1.
  if (index + 1 < part->GetTrackCount()) return part->GetTrack(index + 1);
  const CMidiPart* next = GetNextPart(part);
  return next ? next->GetFirstTrack() : nullptr;
}

CMidiTrack* CMidi::GetPrevTrack(const CMidiTrack* track) const {
  // Null starts the backward walk at the last track of the last part.
  if (!track) {
    const CMidiPart* last = GetPart(GetPartCount() - 1);
    return last ? last->GetTrack(last->GetTrackCount() - 1) : nullptr;
  }
  const CMidiPart* part = track->GetPart();
  const int index = part ? part->GetTrackIndex(track) : -1;
  if (index < 0) return nullptr;
  if (index > 0) return part->GetTrack(index - 1);
  const CMidiPart* prev = GetPrevPart(part);
  return prev ? prev->GetTrack(prev->GetTrackCount() - 1) : nullptr;
}

// Parts before the given index keep their numbers, so pass the first position whose part has
// moved.
void CMidi::RenumberParts(int from) {
  for (int i = std::max(from, 0); i < GetPartCount(); ++i) m_parts[static_cast<size_t>(i)]->SetIndex(i);
}

void CMidi::NotifyViews(int code, CMidiUpdateHint* hint) {
  if (m_document) m_document->UpdateMidiViews(nullptr, code, hint);
}

bool CMidi::InsertPart(int index, std::unique_ptr<CMidiPart> part) {
  if (!part) return false;
  StopPlaybackForEdit();
  // An index out of range is pulled in: with three parts, 9 appends at 3 and -1 inserts at 0.
  index = std::clamp(index, 0, GetPartCount());
  CMidiPart* inserted = part.get();
  m_parts.insert(m_parts.begin() + index, std::move(part));
  RenumberParts(index);
  // The views hear of the part only after renumbering, so the indexes they read are already right.
  CMidiPartInsertHint hint(inserted);
  NotifyViews(kMidiUpdatePartInserted, &hint);
  return true;
}

CMidiPart* CMidi::CreatePart(int index) {
  auto part = std::make_unique<CMidiPart>(NewObjectId(), this);
  CMidiPart* created = part.get();
  InsertPart(index, std::move(part));
  // Reset runs once the part is in the root, so the insertion notice goes out before it.
  created->Reset();
  return created;
}

std::unique_ptr<CMidiPart> CMidi::RemovePart(CMidiPart* part, bool destroy) {
  const int index = IndexOfPart(part);
  if (index < 0) return nullptr;
  StopPlaybackForEdit();
  // The views are told twice: here while the part is still in the list, and again after it has
  // left and the rest are renumbered. The local owner keeps the object alive through the second
  // notice, so the hint's pointer stays valid.
  CMidiPartRemoveHint before(part, part->GetId());
  NotifyViews(kMidiUpdatePartRemoving, &before);
  std::unique_ptr<CMidiPart> removed = std::move(m_parts[static_cast<size_t>(index)]);
  m_parts.erase(m_parts.begin() + index);
  if (m_drumPart == part) m_drumPart = nullptr;
  RenumberParts(index);
  CMidiPartRemoveHint after(part, part->GetId());
  NotifyViews(kMidiUpdatePartRemoved, &after);
  // When destroying, the part is deleted on this return; otherwise ownership passes to the caller.
  if (destroy) return nullptr;
  return removed;
}

// Takes ownership of the raw pointer, so the caller must not delete the part afterwards.
bool CMidi::InsertPartTwin(int index, CMidiPart* part) { return InsertPart(index, std::unique_ptr<CMidiPart>(part)); }

std::unique_ptr<CMidiPart> CMidi::RemovePartTwin(CMidiPart* part, bool destroy) {
  // The tempo event is the root's: it outlives the part that opened with it
  // and moves on to the part that is first now.
  CMidiMeasure* holder = m_tempoEvent ? m_tempoEvent->GetMeasure() : nullptr;
  // This has to be settled before RemovePart, which may delete the part together with the measure
  // being asked about.
  const bool held = holder && holder->GetTrack() && holder->GetTrack()->GetPart() == part;
  if (held) m_tempoEvent->DetachFromMeasure(holder, false);
  std::unique_ptr<CMidiPart> removed = RemovePart(part, destroy);
  if (held) EnsureTempoEvent();
  return removed;
}

void CMidi::RemoveParts() {
  while (!m_parts.empty()) RemovePart(m_parts.front().get(), true);
}

void CMidi::RemoveAllParts() {
  RemoveParts();
  EnsureTempoEvent();
}

CMidiRangeSelectionObject* CMidi::GetRangeChild(int index) const { return GetPart(index); }

void CMidi::SetDrumPart(CMidiPart* part) {
  m_drumPart = part;
  SetDrumTrackPart(part);
}

void CMidi::SetDrumTrackPart(CMidiPart* part) {
  // The other parts lose their drum track before the chosen one gets its own. Null, or a part
  // outside this root, therefore leaves no part with one.
  for (const auto& other : m_parts) {
    if (other.get() != part) other->RemoveDrumTrack();
  }
  if (part && IndexOfPart(part) >= 0) part->GetOrCreateDrumTrack();
}

void CMidi::UpdateParts(bool apply) {
  for (const auto& part : m_parts) part->FlushPendingMeasures(apply);
}

void CMidi::SplitTracksByChannel(bool byChannel) {
  // The flag lets the split happen once; while it is set, a further call changes nothing, even
  // with a different byChannel.
  if (m_tracksSplit == 0) {
    for (const auto& part : m_parts) part->SplitFirstTrack(byChannel);
  }
  m_tracksSplit = 1;
}

void CMidi::AddStyle(CMidiStyle* style) {
  // The root's group and each present part receive the same style pointer.
  m_styles->AddStyle(style);
  for (const auto& part : m_parts) part->AddStyle(style);
}

bool CMidi::RemoveStyle(int32_t kind) {
  bool removed = m_styles->RemoveStyle(kind);
  for (const auto& part : m_parts) removed = part->RemoveStyle(kind);
  return removed;
}

void CMidi::RefreshStyles() {
  for (const auto& part : m_parts) part->RefreshStyles();
}

void CMidi::NotifyInstrumentUse() { NotifyViews(kMidiUpdateInstrumentUse, nullptr); }

void CMidi::RebuildScorePages() {
  if (CScore* score = GetScore()) score->RebuildPages(nullptr);
}

void CMidi::SetDocument(CVarentolio4Doc* document) {
  StopPlaybackForEdit();
  // The new document is stored before the parts are cleared, so the removal notices go to its
  // views, not to those of the previous one.
  m_document = document;
  RemoveAllParts();
  m_division = kDefaultDivision;
}

void CMidi::AttachToScore(CScore* score) {
  StopPlaybackForEdit();
  // Attaching the same score again only stops playback. A null score detaches but keeps the
  // document and the parts.
  if (GetScoreObject() == score) return;
  SetScoreObject(score);
  if (!score) return;
  // The document must be set before the build: it clears the old parts, and CreatePart draws its
  // ids from it.
  SetDocument(score->GetDocument());
  score->SetMidi(this, true);
  score->CopyChannelTablesTo(this);
  m_twinSync = true;
  // A score the build cannot take leaves the root without parts, with its
  // tempo event; the document still opens and plays nothing.
  (void)BuildMidiFromScore(score, this);
  const IMidiPlaybackEngine* engine = GetMidiPlaybackEngine();
  // Without an engine the native player mode is switched off.
  SetNativePlayerMode(engine && engine->IsNativeSoundsHost());
}
