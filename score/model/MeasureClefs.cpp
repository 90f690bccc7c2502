// Clefs, key signatures and dynamic marks in force along a measure.

#include <vector>

#include "app/settings/PropertiesOwner.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/KeySignatureOperations.h"
#include "editing/undo/OperationSupport.h"
#include "midi/MidiMeasure.h"
#include "notation/ClefChunk.h"
#include "notation/DynaSymbolChunk.h"
#include "notation/KeySignatureChunk.h"
#include "score/chunks/MeasureChunk.h"
#include "score/chunks/VeBaseChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/chunks/VisitingVe.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

// Document option: 1 shows clefs in the first system only.
constexpr int32_t kOptionShowClefs = 8254;
constexpr int32_t kClefsInFirstSystemOnly = 1;
// Stands for "up to the end" in SetClefRange, which turns a `to` of -1 into it. The range excludes
// its end, so clefs at positions below this value count as inside.
constexpr int32_t kMeasureEnd = 0x8000;

int32_t KindOr(const CClefChunk* clef, int32_t fallback) { return clef ? clef->GetKind() : fallback; }

// Does nothing for a null measure or one without a MIDI twin, so callers can pass a neighbour that
// may not exist.
void QueueMidiUpdate(const CMeasure* measure) {
  if (CMidiMeasure* twin = measure ? measure->GetMidiMeasure() : nullptr) twin->SetModified(false);
}

}  // namespace

// ---- recomputation ----

CClefChunk* CMeasure::SetStartClef(CClefChunk* clef) {
  // The clef passed in is only the starting assumption, since the measure's own clefs override it.
  // Given a treble, with an own bass at 0 and an own treble at 480, the start link ends on the
  // bass and the end link on the treble at 480. With no own clefs, both links hold the clef passed
  // in.
  SetStartClefLink(clef);
  CClefChunk* last = clef;
  for (CMeasureChunk* chunk : m_chunks) {
    auto* own = DynCast<CClefChunk>(chunk);
    if (!own) continue;
    last = own;
    if (own->GetPosition() == 0) SetStartClefLink(own);
  }
  SetEndClefLink(last);
  PropagateClefs();
  return m_endClef;
}

void CMeasure::PropagateClefs() {
  // A batch of spelling propagates once, when it ends.
  if (m_spellingBatch) return;
  // Both passes rely on the list order: a column gets the last clef that stands before it in the
  // list, or the start clef if there is none.
  CClefChunk* current = m_startClef;
  for (CMeasureChunk* chunk : m_chunks) {
    if (auto* clef = DynCast<CClefChunk>(chunk)) {
      current = clef;
    } else if (auto* column = DynCast<CVeBaseChunk>(chunk)) {
      // Every column names its clef, so that a clef knows all the columns it
      // governs and a change of its kind reaches them.
      column->SetClef(current);
    }
  }
  // The table starts from the key signature, or zeroed without one, and the same table is then
  // handed to the columns in list order.
  TAccidentalTable running{};
  if (m_keySignature) {
    TAlterationTable key{};
    m_keySignature->FillAlterations(key);
    // The flat key table is cut into rows of seven: entry 16 lands in running[2][2].
    for (size_t i = 0; i < key.size(); ++i) running[i / 7][i % 7] = key[i];
  }
  for (CMeasureChunk* chunk : m_chunks) {
    if (auto* column = DynCast<CVeBaseChunk>(chunk)) column->ApplyAccidentalState(running);
  }
  QueueSoundUpdates();
}

void CMeasure::QueueSoundUpdates() {
  QueueMidiUpdate(this);
  bool visitedFromAbove = false;
  bool visitedFromBelow = false;
  for (const CMeasureChunk* chunk : m_chunks) {
    // The tag check has to come before the static_cast, which verifies nothing itself.
    if (chunk->GetTag() != tags::kVisitingVertical) continue;
    const auto* visiting = static_cast<const CVisitingVe*>(chunk);
    if (visiting->GetSide() == CVeBaseChunk::kSideAbove) visitedFromAbove = true;
    if (visiting->GetSide() == CVeBaseChunk::kSideBelow) visitedFromBelow = true;
  }
  // Notes written on this staff sound in the neighbour's track.
  if (visitedFromAbove) QueueMidiUpdate(GetMeasureAbove(false));
  if (visitedFromBelow) QueueMidiUpdate(GetMeasureBelow(false));
}

CDynaSymbolChunk* CMeasure::SetStartDynamic(CDynaSymbolChunk* dynamic) {
  // Unlike SetStartClef, an own mark at position 0 does not replace the start link;
  // PropagateDynamics switches to that mark when it reaches it.
  SetStartDynamicLink(dynamic);
  CDynaSymbolChunk* last = DynCast<CDynaSymbolChunk>(FindLastChunk(tags::kDynamics));
  SetEndDynamicLink(last ? last : dynamic);
  PropagateDynamics();
  return m_endDynamic;
}

void CMeasure::PropagateDynamics() {
  CDynaSymbolChunk* current = m_startDynamic;
  for (CMeasureChunk* chunk : m_chunks) {
    if (auto* mark = DynCast<CDynaSymbolChunk>(chunk)) {
      current = mark;
    } else if (auto* column = DynCast<CVerticalEventChunk>(chunk)) {
      column->SetDynamic(current);
    }
  }
  QueueMidiUpdate(this);
}

// ---- queries ----

CClefChunk* CMeasure::GetClefAt(int32_t position) const {
  CClefChunk* clef = m_startClef;
  for (CMeasureChunk* chunk : m_chunks) {
    // A clef exactly at the position already counts as in force. Stopping at the first later chunk
    // requires the list to be sorted by position.
    if (chunk->GetPosition() > position) break;
    if (auto* own = DynCast<CClefChunk>(chunk)) clef = own;
  }
  return clef;
}

// Finds only a clef the measure holds itself at position 0, whereas m_startClef may belong to an
// earlier measure. Null means the measure has none of its own there.
CClefChunk* CMeasure::FindStartClefChunk() const {
  for (CMeasureChunk* chunk : m_chunks) {
    auto* clef = DynCast<CClefChunk>(chunk);
    if (clef && clef->GetPosition() == 0) return clef;
  }
  return nullptr;
}

int32_t CMeasure::GetClefWidth(int32_t space) const {
  if (!m_startClef) return 0;
  const IPropertiesOwner* options = GetDocumentProperties();
  // Under this option an inherited clef takes no room, while a measure that holds its start clef
  // still reserves the width.
  if (options && options->GetPropInt(kOptionShowClefs) == kClefsInFirstSystemOnly &&
      m_startClef->GetMeasure() != this) {
    return 0;
  }
  return m_startClef->GetWidth(space, false);
}

int32_t CMeasure::GetKeySignatureWidth(int32_t space, bool atLineStart) const {
  if (!m_keySignature) return 0;
  // At a line start even an inherited key takes up room; elsewhere only a key the measure owns
  // does.
  if (atLineStart) return m_keySignature->GetWidth(space, false);
  return OwnsKeySignature() ? m_keySignature->GetWidth(space, true) : 0;
}

// ---- editing ----

CClefChunk* CMeasure::ChangeStartClefKind(CEditTransaction& transaction, int32_t kind) {
  if (m_startClef && m_startClef->GetKind() == kind) return m_startClef;
  CClefChunk* clef = m_startClef;
  const CMeasure* previous = GetPrevMeasureInStaff();
  if (!clef || (previous && previous->GetEndClef() != clef)) {
    const uint32_t id = NewObjectId(transaction);
    // Without an id the method gives up before anything has been inserted or changed.
    if (id == 0) return nullptr;
    clef = InsertClef(transaction, this, 0, id);
  }
  if (clef) clef->SetClefType(transaction, kind);
  return clef;
}

CClefChunk* CMeasure::SetClefRange(CEditTransaction& transaction, int32_t kind, int32_t from, int32_t to) {
  if (from == -1) from = 0;
  CMeasure* next = GetNextMeasureInStaff();
  // The kind to return to after the range must be read before the deletions below. Setting bass
  // from 480 to 960 in a treble measure remembers treble, inserts bass at 480 and treble again at
  // 960. Where no clef is found, treble is assumed.
  int32_t restore = 0;
  if (to == -1 || to == kMeasureEnd) {
    to = kMeasureEnd;
    const CClefChunk* nextClef = next ? next->GetClefAt(0) : nullptr;
    restore = KindOr(nextClef ? nextClef : GetClefAt(kMeasureEnd), CClefChunk::kTreble);
  } else {
    restore = KindOr(GetClefAt(to), CClefChunk::kTreble);
  }
  // Iterates over a copy because Delete can change m_chunks during the loop.
  const std::vector<CMeasureChunk*> chunks = m_chunks;
  for (CMeasureChunk* chunk : chunks) {
    if (chunk->GetTag() == tags::kClef && chunk->GetPosition() >= from && chunk->GetPosition() < to) {
      chunk->Delete(transaction, 0);
    }
  }
  CClefChunk* inserted = nullptr;
  const CClefChunk* atFrom = GetClefAt(from);
  // A direct transaction hands out no ids here: the clefs stay as they are.
  const bool makesClefs = ResolvesIdPaths(transaction);
  if (makesClefs && (!atFrom || atFrom->GetKind() != kind)) {
    inserted = InsertClef(transaction, this, from, NewObjectId(transaction));
    if (inserted) inserted->SetClefType(transaction, kind);
  }
  if (makesClefs && KindOr(GetClefAt(to), CClefChunk::kTreble) != restore) {
    CMeasure* target = to == kMeasureEnd ? next : this;
    const int32_t position = to == kMeasureEnd ? 0 : to;
    CClefChunk* back = target ? InsertClef(transaction, target, position, NewObjectId(transaction)) : nullptr;
    if (back) back->SetClefType(transaction, restore);
  }
  // Null also results when the wanted kind was already in force at `from`, so it does not by
  // itself mean failure.
  return inserted;
}

void CMeasure::RemoveUselessClefs(CEditTransaction& transaction) {
  const CMeasure* previous = GetPrevMeasureInStaff();
  bool deleted = true;
  // Each deletion ends the pass and starts a new one, because the list may have changed under the
  // iterator.
  while (deleted) {
    deleted = false;
    CClefChunk* inForce = previous ? previous->GetEndClef() : nullptr;
    for (CMeasureChunk* chunk : m_chunks) {
      auto* clef = DynCast<CClefChunk>(chunk);
      if (!clef) continue;
      // Only a clef at position 0 that repeats the previous measure's closing kind is removed; a
      // repeat later in the measure stays.
      if (inForce && inForce != clef && inForce->GetKind() == clef->GetKind() && clef->GetPosition() == 0) {
        clef->Delete(transaction, 0);
        deleted = true;
        break;
      }
      inForce = clef;
    }
    // Once a pass deletes nothing, inForce is the last own clef or, without one, the previous
    // measure's end clef.
    if (!deleted) SetEndClefLink(inForce);
  }
}

CClefChunk* CMeasure::CreateStartClef(const CClefChunk& templateClef, uint32_t id) {
  // Only the kind is taken from the template. The measure's list receives ownership, and the
  // returned pointer is a borrowed one.
  auto made = std::make_unique<CClefChunk>(id, templateClef.GetKind());
  made->SetPosition(0);
  CClefChunk* clef = AddChunk(std::move(made));
  SetStartClefLink(clef);
  SetStartClef(clef);
  return clef;
}

CKeySignatureChunk* CMeasure::SetKeySignature(CEditTransaction& transaction, int32_t count, int32_t kind,
                                               bool keepNext) {
  if (m_keySignature && m_keySignature->GetCount() == count && m_keySignature->GetKind() == kind) {
    return m_keySignature;
  }
  // The next measure's count and kind are copied before the change, since it may share this key
  // and change with it. If it shared a count of 2 and this measure goes to 3, it is set back to 2.
  CMeasure* next = keepNext ? GetNextMeasureInStaff() : nullptr;
  const CKeySignatureChunk* nextKey = next ? next->GetKeySignature() : nullptr;
  const int32_t nextCount = nextKey ? nextKey->GetCount() : 0;
  const int32_t nextKind = nextKey ? nextKey->GetKind() : 0;
  // A borrowed key must first be replaced by an own one, otherwise ChangeKey would alter the
  // measure it came from as well.
  if (!OwnsKeySignature()) {
    const uint32_t id = NewObjectId(transaction);
    if (id == 0) return m_keySignature;
    InsertKeySignature(transaction, id, this);
  }
  if (!OwnsKeySignature()) return m_keySignature;
  m_keySignature->ChangeKey(transaction, count, kind, 1);
  const CKeySignatureChunk* nowNext = next ? next->GetKeySignature() : nullptr;
  if (nextKey && nowNext && (nowNext->GetCount() != nextCount || nowNext->GetKind() != nextKind)) {
    // Passing false stops the restoration here instead of running on through the staff.
    next->SetKeySignature(transaction, nextCount, nextKind, false);
  }
  return m_keySignature;
}

void CMeasure::SetKeySignatureLink(CKeySignatureChunk* keySignature) {
  // The old key is told to drop this measure only when another key replaces it; passing null just
  // clears the link.
  if (m_keySignature && keySignature && keySignature != m_keySignature) {
    m_keySignature->RemoveMeasure(this, false, nullptr);
  }
  m_keySignature = keySignature;
}
