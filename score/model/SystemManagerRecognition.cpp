// The grid pass that completes a freshly recognised part: staves whose line
// counts say so become percussion or tablature staves, unread ending numbers
// are filled in, and the signature chains, voices and stems are rebuilt.

#include <cstdint>
#include <map>

#include "app/progress/JobProgress.h"
#include "app/settings/AppSettings.h"
#include "notation/BarlineChunk.h"
#include "notation/ClefChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/Tags.h"

namespace {

// Off: a staff that reads both as percussion and as four-line tablature
// becomes tablature; on: percussion.
constexpr int kPercussionOverTablatureOption = 547;
constexpr uint32_t kUnreadEnding = 255;

struct TStaffForm {
  bool percussion = false;
  bool tablature = false;
  int32_t strings = 6;
};

CMeasure* FirstVisibleMeasure(const CStaff& staff) {
  for (int32_t i = 0; i < staff.GetMeasureCount(); ++i) {
    CMeasure* measure = staff.GetMeasure(i);
    if (measure && measure->IsVisible()) return measure;
  }
  return nullptr;
}

bool StartsWithPercussionClef(const CMeasure& measure) {
  const CClefChunk* clef = measure.GetStartClef();
  return clef && clef->GetKind() == CClefChunk::kPercussion;
}

// What the line counts of the staff's measures make of it. A staff that
// recognition left without any visible measure stays as it is.
TStaffForm ClassifyStaff(const CStaff& staff) {
  TStaffForm form;
  const CMeasure* first = FirstVisibleMeasure(staff);
  if (!first) return form;
  if (first->GetLineCount() <= 4) {
    form.percussion = true;
    for (int32_t i = 1; i < staff.GetMeasureCount(); ++i) {
      const CMeasure* measure = staff.GetMeasure(i);
      if (measure && measure->GetLineCount() >= 5) form.percussion = false;
    }
  }
  const CMeasure* start = staff.GetFirstMeasure();
  if (start && !start->GetStartClef()) {
    for (int32_t i = 0; i < staff.GetMeasureCount(); ++i) {
      const CMeasure* measure = staff.GetMeasure(i);
      if (measure && StartsWithPercussionClef(*measure)) form.percussion = true;
    }
  }
  int32_t m4 = 0;
  int32_t m5 = 0;
  int32_t m6 = 0;
  for (int32_t i = 0; i < staff.GetMeasureCount(); ++i) {
    const CMeasure* measure = staff.GetMeasure(i);
    if (!measure || !measure->IsVisible()) continue;
    m4 += measure->GetLineCount() == 4 ? 1 : 0;
    m5 += measure->GetLineCount() == 5 ? 1 : 0;
    m6 += measure->GetLineCount() == 6 ? 1 : 0;
  }
  form.tablature = m5 < m4 || m5 < m6;
  form.strings = m6 < m4 ? 4 : 6;
  if (form.percussion && form.tablature && m6 < m4) {
    if (GetAppPropBool(kPercussionOverTablatureOption)) {
      form.tablature = false;
    } else {
      form.percussion = false;
    }
  }
  return form;
}

// A run of unread endings is numbered first, second, third pass; a read
// ending sets the count the next unread one continues from.
void FillUnreadEndings(CSystemManager& grid, CEditTransaction& transaction) {
  const CSystem* first = grid.GetFirstSystem();
  uint32_t pass = first && first->GetLeftBarline() ? first->GetLeftBarline()->GetEndingNumbers() : 0;
  for (int32_t c = 0; c < grid.GetSystemCount(); ++c) {
    CBarlineChunk* right = grid.GetSystem(c)->GetRightBarline();
    if (!right) continue;
    const uint32_t mask = right->GetEndingNumbers();
    uint32_t carried = 0;
    if (right->GetEndingClose() && mask != 0) {
      pass = pass == 0 ? 1 : pass * 2;
      if (mask == kUnreadEnding) right->SetEndingNumbers(transaction, pass);
      carried = right->GetEndingNumbers();
    } else {
      if (mask == kUnreadEnding) {
        right->SetEndingNumbers(transaction, 1);
        pass = 1;
      } else if (mask != 0) {
        pass = mask;
      }
      carried = right->GetEndingClose() ? 0 : pass;
    }
    pass = carried;
  }
}

// The left barline of a clef column that takes in the repeat after it:
// the repeat starts there, keeping a double or final line before it.
int32_t RepeatStartKind(int32_t kind) {
  switch (kind) {
    case kBarlineDouble: return kBarlineRepeatStartDouble;
    case kBarlineFinal: return kBarlineRepeatStartFinal;
    case kBarlineRepeatEnd: return kBarlineDoubleRepeat;
    default: return kBarlineRepeatStart;
  }
}

}  // namespace

int32_t CSystemManager::MergeSignatureOnlyColumns(CEditTransaction& transaction) {
  if (GetSystemCount() <= 1) return 0;
  // Columns go as they are joined: the count is taken again at every step,
  // and the column that moves into c by a join is not looked at.
  for (int32_t c = 0; c < GetSystemCount() - 1; ++c) {
    CSystem* column = GetSystem(c);
    if (column->AnyRepeatLastMeasure() || (c > 0 && GetSystem(c - 1)->AnyRepeatLastMeasure())) continue;
    std::map<uint32_t, int32_t> counts;
    column->CountChunksByTag(counts);
    CBarlineChunk* left = column->GetLeftBarline();
    CBarlineChunk* right = column->GetRightBarline();
    const bool timed = counts[tags::kVertical] > 0;
    if (!timed && counts[tags::kClef] > 0) {
      // A clef before a repeat: the repeat starts at the clef column's left.
      if (right && right->GetParam(kBarlineKind) == kBarlineRepeatStart && right->JoinColumns(transaction) && left) {
        left->ChangeParam(transaction, kBarlineKind, RepeatStartKind(left->GetParam(kBarlineKind)));
      }
      continue;
    }
    if (c == 0 || timed || !left || !right) continue;
    CSystem* next = GetSystem(c + 1);
    const bool key = counts[tags::kKeySignature] > 0;
    const bool time = counts[tags::kTimeSignature] > 0;
    if (!key && !time) {
      std::map<uint32_t, int32_t> after;
      next->CountChunksByTag(after);
      if (after[tags::kKeySignature] == 0) continue;
    }
    if (key || !time) {
      next->ReapplyKeySignatures(transaction);
      column->ReapplyKeySignatures(transaction);
    }
    if (time) {
      next->ReapplyTimeSignature(transaction);
      column->ReapplyTimeSignature(transaction);
    }
    right->ChangeParam(transaction, kBarlineKind, left->GetParam(kBarlineKind));
    (void)left->JoinColumns(transaction);  // both columns exist: c > 0
  }
  return GetSystemCount() - 1;
}

void CSystemManager::FinishRecognition(CEditTransaction& transaction, uint32_t value, CJobProgress progress) {
  // The value is handed down by the caller and means nothing here.
  (void)value;
  for (CStaff* staff : GetStaves()) {
    staff->AfterLoad();
    const TStaffForm form = ClassifyStaff(*staff);
    if (form.percussion) {
      staff->MakePercussionStaff(transaction, progress);
    } else if (form.tablature) {
      // Two strings at least are always asked for, so this cannot refuse.
      (void)staff->MakeTablatureStaff(transaction, form.strings, nullptr, false, progress);
    }
  }
  FixAllSpanLinks();
  for (CSystem* column : GetSystems()) column->RefreshLayout(transaction);
  (void)MergeSignatureOnlyColumns(transaction);  // the count is for other callers
  FillUnreadEndings(*this, transaction);
  FixAllSpanLinks();
  for (CStaff* staff : GetStaves()) staff->RemoveRepeatedKeySignatures(transaction);
  LinkTimeSignatures();
  RebuildAllStartClefs();
  {
    CProgressStage stage(progress, GetStaffCount());
    ReorderFirstColumnVoices(transaction);
    for (CStaff* staff : GetStaves()) {
      staff->UpdateChordStems(transaction);
      staff->RecomputeTrillsAndTuplets();
      stage.Step();
    }
  }
  FixAllSpanLinks();
  UpdateAllPedalMarks();
  ReorderFirstColumnVoices(transaction);
  CopyRhythmToTablature();
}

void CSystemManager::ReorderFirstColumnVoices(CEditTransaction& transaction) {
  const CSystem* first = GetFirstSystem();
  if (!first) return;
  for (int32_t k = 0; k < first->GetMeasureCount(); ++k) {
    CMeasure* measure = first->GetMeasure(k);
    if (measure && measure->IsShownOnLine()) measure->ReorderVoices(transaction, false, false);
  }
}
