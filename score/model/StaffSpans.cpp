// The passes of a staff over its spans.

#include <string>
#include <vector>

#include "notation/DynamicsChunkData.h"
#include "notation/LongChunkData.h"
#include "notation/SlurChunkData.h"
#include "notation/TempoChunkData.h"
#include "notation/TupletChunkData.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"

// Runs one operation over the spans of a staff, choosing them by concrete type and then by kind or
// numbers where needed. The CSystemManager methods repeat a pass for each staff and pass over null
// ones. Passes that rebuild or delete spans walk a copy of the list, while the others walk m_spans
// itself, so the calls they make must not add or remove spans. After a change to the chords,
// segments are rebuilt before they are laid out, as MakeTablatureStaff does.
void CStaff::FixSpanLinks() {
  // A rebuild may not change the list, but a copy keeps the walk safe.
  const std::vector<CLongChunkData*> spans = m_spans;
  for (CLongChunkData* span : spans) span->RebuildSegments();
}

void CStaff::LayoutSpans() {
  for (CLongChunkData* span : m_spans) span->LayoutSegments();
}

void CStaff::DeleteEmptySpans(CEditTransaction& transaction) {
  const std::vector<CLongChunkData*> spans = m_spans;
  // If an earlier deletion in this pass has already taken a span off the staff, the lookup by id
  // no longer finds it, and it is not deleted twice.
  for (CLongChunkData* span : spans) {
    // The span is on this staff, so it goes.
    if (FindSpanById(span->GetId()) == span && !span->IsValid()) (void)span->DeleteUndoable(transaction, 0);
  }
}

void CStaff::SetSlurExtension(CEditTransaction& transaction, int32_t value, bool on) {
  for (CLongChunkData* span : m_spans) {
    // The step names a slur on this staff, so it applies.
    if (auto* slur = dynamic_cast<CSlurChunkData*>(span)) (void)slur->ChangeExtendDuration(transaction, value, on);
  }
}

namespace {

// Guards both velocity setters: with any other type they return before looking at a span.
bool IsDirection(int32_t type) {
  return type == CDynamicsChunkData::kCrescendo || type == CDynamicsChunkData::kDecrescendo;
}

}  // namespace

void CStaff::SetHairpinVelocities(CEditTransaction& transaction, int32_t begin, int32_t end, int32_t type) {
  if (!IsDirection(type)) return;
  for (CLongChunkData* span : m_spans) {
    auto* hairpin = dynamic_cast<CHairpinChunkData*>(span);
    // The step names a hairpin on this staff, so it applies.
    if (hairpin && hairpin->GetKind() == type) (void)hairpin->ChangeVelocities(transaction, begin, end);
  }
}

// Covers only CCrescendoChunkData spans. Hairpins are a separate class, so changing both takes a
// call to each setter.
void CStaff::SetCrescendoVelocities(CEditTransaction& transaction, int32_t begin, int32_t end, int32_t type) {
  if (!IsDirection(type)) return;
  for (CLongChunkData* span : m_spans) {
    auto* words = dynamic_cast<CCrescendoChunkData*>(span);
    // The step names a span on this staff, so it applies.
    if (words && words->GetKind() == type) (void)words->ChangeVelocities(transaction, begin, end);
  }
}

void CStaff::SetAccelerandoValues(CEditTransaction& transaction, int32_t begin, int32_t end, int32_t kind) {
  for (CLongChunkData* span : m_spans) {
    auto* line = dynamic_cast<CAccelerandoChunkData*>(span);
    // The step names a line on this staff, so it applies.
    if (line && line->GetKind() == kind) (void)line->ChangeValues(transaction, begin, end);
  }
}

void CStaff::SetTupletText(CEditTransaction& transaction, int32_t actual, int32_t normal, const std::string& text) {
  for (CLongChunkData* span : m_spans) {
    auto* tuplet = dynamic_cast<CTupletChunkData*>(span);
    // The numbers must match exactly, not just as a ratio: 3 and 2 leaves a 6 to 4 tuplet alone.
    // They are passed back unchanged, so only the text is new.
    if (tuplet && tuplet->GetActual() == actual && tuplet->GetNormal() == normal) {
      tuplet->ChangeNumbers(transaction, actual, normal, text);
    }
  }
}

void CStaff::RecomputeTrillsAndTuplets() {
  // All trills are snapped before the first tuplet is aligned.
  SnapTrillsToColumns();
  for (CLongChunkData* span : m_spans) {
    if (auto* tuplet = dynamic_cast<CTupletChunkData*>(span)) tuplet->AlignToBeams();
  }
}

void CStaff::UpdateSpanMidiTwins() {
  for (CLongChunkData* span : m_spans) span->UpdateMidiTwin();
}

void CSystemManager::FixAllSpanLinks() {
  for (int32_t i = 0; i < GetStaffCount(); ++i) {
    if (CStaff* staff = GetStaff(i)) staff->FixSpanLinks();
  }
}

// Only lays out the segments there are. After a change to the links, FixAllSpanLinks has to run
// first.
void CSystemManager::ResetAllSpanSegments() {
  for (int32_t i = 0; i < GetStaffCount(); ++i) {
    if (CStaff* staff = GetStaff(i)) staff->LayoutSpans();
  }
}

// The result of each staff's changes is not reported, so a score without slurs looks the same to
// the caller as one that was changed.
void CSystemManager::SetSlurExtension(CEditTransaction& transaction, int32_t value, bool on) {
  for (int32_t i = 0; i < GetStaffCount(); ++i) {
    if (CStaff* staff = GetStaff(i)) staff->SetSlurExtension(transaction, value, on);
  }
}

// The type is checked in each staff, so an unsuitable one visits every staff but changes none.
void CSystemManager::SetHairpinVelocities(CEditTransaction& transaction, int32_t begin, int32_t end, int32_t type) {
  for (int32_t i = 0; i < GetStaffCount(); ++i) {
    if (CStaff* staff = GetStaff(i)) staff->SetHairpinVelocities(transaction, begin, end, type);
  }
}

void CSystemManager::SetCrescendoVelocities(CEditTransaction& transaction, int32_t begin, int32_t end, int32_t type) {
  for (int32_t i = 0; i < GetStaffCount(); ++i) {
    if (CStaff* staff = GetStaff(i)) staff->SetCrescendoVelocities(transaction, begin, end, type);
  }
}

void CSystemManager::SetAccelerandoValues(CEditTransaction& transaction, int32_t begin, int32_t end, int32_t kind) {
  for (int32_t i = 0; i < GetStaffCount(); ++i) {
    if (CStaff* staff = GetStaff(i)) staff->SetAccelerandoValues(transaction, begin, end, kind);
  }
}
