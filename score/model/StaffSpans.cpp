// The passes of a staff over its spans.

#include <string>
#include <vector>

#include "notation/LongChunkData.h"
#include "notation/SlurChunkData.h"
#include "notation/TupletChunkData.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"

void CStaff::FixSpanLinks() {
  // A rebuild may not change the list, but a copy keeps the walk safe.
  const std::vector<CLongChunkData*> spans = m_spans;
  for (CLongChunkData* span : spans) span->RebuildSegments();
}

void CStaff::LayoutSpans() {
  for (CLongChunkData* span : m_spans) span->LayoutSegments();
}

void CStaff::DeleteEmptySpans(CEditTransaction* transaction) {
  const std::vector<CLongChunkData*> spans = m_spans;
  for (CLongChunkData* span : spans) {
    if (FindSpanById(span->GetId()) == span && !span->IsValid()) (void)span->DeleteUndoable(transaction, 0);
  }
}

void CStaff::SetSlurExtension(CEditTransaction* transaction, int32_t value, bool on) {
  for (CLongChunkData* span : m_spans) {
    if (auto* slur = dynamic_cast<CSlurChunkData*>(span)) (void)slur->ChangeExtendDuration(transaction, value, on);
  }
}

void CStaff::SetTupletText(CEditTransaction* transaction, int32_t actual, int32_t normal, const std::string& text) {
  for (CLongChunkData* span : m_spans) {
    auto* tuplet = dynamic_cast<CTupletChunkData*>(span);
    if (tuplet && tuplet->GetActual() == actual && tuplet->GetNormal() == normal) {
      tuplet->ChangeNumbers(transaction, actual, normal, text);
    }
  }
}

void CStaff::RecomputeTrillsAndTuplets() {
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

void CSystemManager::ResetAllSpanSegments() {
  for (int32_t i = 0; i < GetStaffCount(); ++i) {
    if (CStaff* staff = GetStaff(i)) staff->LayoutSpans();
  }
}

void CSystemManager::SetSlurExtension(CEditTransaction* transaction, int32_t value, bool on) {
  for (int32_t i = 0; i < GetStaffCount(); ++i) {
    if (CStaff* staff = GetStaff(i)) staff->SetSlurExtension(transaction, value, on);
  }
}
