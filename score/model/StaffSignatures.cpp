// Clean-ups of the clefs and key signatures of a whole staff.

#include <vector>

#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "notation/ClefChunk.h"
#include "notation/KeySignatureChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"

namespace {

// Deletes, resets, thins out and moves the clefs and key signatures of a staff. A reset copies the
// values in force at the first visible measure, deletes everything and inserts one new signature
// at the start. The removal of repeats compares each signature with the last one kept. Since
// measures link to signatures that began earlier, passes that remove or move single ones put these
// links right before they end.
constexpr int32_t kSharps = 0x80;

// Returns a list of its own, so callers can delete or move clefs while they walk it without
// touching the measure's chunk list.
std::vector<CClefChunk*> ClefsOf(const CMeasure& measure) {
  std::vector<CClefChunk*> clefs;
  for (CMeasureChunk* chunk : measure.GetChunks()) {
    if (auto* clef = DynCast<CClefChunk>(chunk)) clefs.push_back(clef);
  }
  return clefs;
}

}  // namespace

void CStaff::DeleteAllClefs(CEditTransaction& transaction, bool force) {
  for (CMeasure* measure : m_measures) {
    if (!measure) continue;
    // The clef is in its measure, so it goes.
    for (CClefChunk* clef : ClefsOf(*measure)) (void)clef->Delete(transaction, force ? 1 : 0);
  }
}

void CStaff::ResetClef(CEditTransaction& transaction, bool force) {
  const CMeasure* visible = GetFirstVisibleMeasure();
  const CClefChunk* start = visible ? visible->GetStartClef() : nullptr;
  // The kind is copied out now because the next call deletes the clef it comes from. With no
  // visible measure or no start clef, treble is used.
  const int32_t kind = start ? start->GetKind() : CClefChunk::kTreble;
  DeleteAllClefs(transaction, force);
  InsertStartClef(transaction, kind);
}

void CStaff::RemoveRedundantClefs(CEditTransaction& transaction) {
  // The chain stays off while clefs are being deleted; the loop sets the end link of each measure
  // itself.
  DisableClefChain();
  CClefChunk* inForce = nullptr;
  for (CMeasure* measure : m_measures) {
    if (!measure) continue;
    for (CClefChunk* clef : ClefsOf(*measure)) {
      // Only a clef at position 0 can go; a repeat further into the measure stays and becomes the
      // one in force. For treble, treble, bass, treble at measure starts, only the second is
      // deleted.
      if (clef->GetPosition() == 0 && inForce && clef != inForce && clef->GetKind() == inForce->GetKind()) {
        // The clef is in its measure, so it goes.
        (void)clef->Delete(transaction, 0);
      } else {
        inForce = clef;
      }
    }
    // A measure without clefs gets the link too, so the clef in force is carried on through it.
    measure->SetEndClefLink(inForce);
  }
  EnableClefChain();
}

void CStaff::DeleteAllKeySignatures(CEditTransaction& transaction) {
  for (CMeasure* measure : m_measures) {
    // The key signature is the measure's own, so it goes.
    if (measure && measure->OwnsKeySignature()) (void)measure->GetKeySignature()->Delete(transaction, 0);
  }
}

void CStaff::ResetKeySignature(CEditTransaction& transaction) {
  const CMeasure* visible = GetFirstVisibleMeasure();
  const CKeySignatureChunk* key = visible ? visible->GetKeySignature() : nullptr;
  // Count and kind are copied before the deletion below. Without a key signature to copy, the new
  // one has a count of 0.
  const int32_t count = key ? key->GetCount() : 0;
  const int32_t kind = key ? key->GetKind() : kSharps;
  DeleteAllKeySignatures(transaction);
  CMeasure* first = GetFirstMeasure();
  const uint32_t id = NewObjectId(transaction, m_manager ? m_manager->GetIdCounter() : nullptr);
  if (!first || id == 0) return;
  if (CKeySignatureChunk* inserted = InsertKeySignature(transaction, id, first)) {
    inserted->ChangeKey(transaction, count, kind, 1);
  }
}

void CStaff::RemoveRepeatedKeySignatures(CEditTransaction& transaction) {
  const CKeySignatureChunk* previous = nullptr;
  for (CMeasure* measure : m_measures) {
    // Only the measure that starts a key signature can repeat the one before.
    if (!measure || !measure->OwnsKeySignature()) continue;
    CKeySignatureChunk* key = measure->GetKeySignature();
    if (key == previous) continue;
    // The previous one moves on only when a signature is kept, so in a run of three equal ones the
    // second and third are both measured against the first and go.
    if (previous && previous->GetCount() == key->GetCount() && previous->GetKind() == key->GetKind()) {
      // The key signature is in its measure, so it goes.
      (void)key->Delete(transaction, 0);
    } else {
      previous = key;
    }
  }
  // Measures that shared a deleted key signature have to be linked to the one still in force.
  RelinkKeySignatures();
}

void CStaff::PullSignaturesToFirstMeasure(CEditTransaction& transaction) {
  CMeasure* first = GetMeasure(0);
  // Only a hidden first measure needs this.
  if (!first || first->IsVisible()) return;
  CEditLevel level(transaction, 0);
  if (!first->GetStartClef()) {
    for (int32_t i = 1; i < GetMeasureCount(); ++i) {
      CMeasure* measure = GetMeasure(i);
      if (!measure) continue;
      if (CClefChunk* clef = measure->GetStartClef()) {
        // The clef is moved only if it stands at the very start and belongs to this measure, not
        // if it is carried over from an earlier one. The search ends either way.
        if (clef->GetPosition() == 0 && clef->GetMeasure() == measure) clef->ChangeMeasure(transaction, first);
        break;
      }
      // The first visible measure is still searched, but nothing beyond it, since a later
      // signature does not apply at the start.
      if (measure->IsVisible()) break;
    }
  }
  if (!first->GetKeySignature()) {
    for (int32_t i = 1; i < GetMeasureCount(); ++i) {
      CMeasure* measure = GetMeasure(i);
      if (!measure) continue;
      // The search does not stop at the first find. If hidden measure 1 has two sharps and visible
      // measure 2 has one flat, the first measure takes the sharps, then the flat, and both
      // originals are deleted.
      if (measure->OwnsKeySignature()) {
        CKeySignatureChunk* found = measure->GetKeySignature();
        const int32_t count = found->GetCount();
        const int32_t kind = found->GetKind();
        const int32_t courtesy = found->GetCourtesy();
        // On a second find the key signature inserted earlier is used again and only its values
        // change.
        CKeySignatureChunk* key = first->OwnsKeySignature() ? first->GetKeySignature() : nullptr;
        const uint32_t id = NewObjectId(transaction, m_manager ? m_manager->GetIdCounter() : nullptr);
        if (!key && id != 0) key = InsertKeySignature(transaction, id, first);
        if (key) key->ChangeKey(transaction, count, kind, courtesy);
        // The key signature is in its measure, so it goes.
        (void)found->Delete(transaction, 0);
      }
      if (measure->IsVisible()) break;
    }
  }
  // A clef may have moved to another measure, so a chain in use is built anew; one that is off
  // stays off.
  if (IsClefChainOn()) {
    ClearClefChain();
    BuildClefChain();
  }
  RelinkKeySignatures();
}
