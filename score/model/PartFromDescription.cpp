// A part built from the new-score dialog's description, on a part whose grid
// is a fresh one-by-one grid. Every step goes through the transaction, so a
// recording one makes the whole build undoable.

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "notation/ClefChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/PartDescription.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// Layout units are 1/360 mm; a point is 127 of them.
constexpr int32_t kUnitsPerPoint = 127;
constexpr int32_t kFirstLineIndent = 6705;
constexpr int32_t kPartNameOffset = -4572;
constexpr int32_t kKeySharps = 128;
constexpr int32_t kKeyFlats = 32;

void MakeColumns(CSystemManager& grid, CEditTransaction& transaction, const TPartInfo& info) {
  const int32_t count = std::max(1, info.lineCount) * std::max(1, info.barsPerLine);
  // The columns are looked up by index afterwards, so the new ones are not needed here.
  for (int32_t i = 1; i < count; ++i) (void)grid.InsertSystem(transaction, 1, 1);
  const int32_t lineSpace = (info.systemSpacing - info.staffSpacing) * kUnitsPerPoint / 2;
  for (int32_t c = 0; c < grid.GetSystemCount(); ++c) {
    CSystem* column = grid.GetSystem(c);
    column->SetFavParam(transaction, kSystemLeftIndent, c == 0 ? kFirstLineIndent : 0);
    column->SetFavParam(transaction, kSystemNameOffset, kPartNameOffset);
    column->SetFavParam(transaction, kSystemLineSpace, lineSpace);
  }
}

// The clef and key tables describe this many staves; more are cut off.
int32_t StaffCountOf(const TPartInfo& info) {
  return std::clamp(info.staffCount, 1, static_cast<int32_t>(TPartInfo::kTableSize));
}

void MakeStaves(CSystemManager& grid, CEditTransaction& transaction, const TPartInfo& info) {
  const int32_t count = StaffCountOf(info);
  for (int32_t i = 0; i < count; ++i) {
    CStaff* staff = i == 0 ? grid.GetStaff(0) : grid.InsertStaff(transaction, kRegularStaff, INT_MAX);
    if (!staff) continue;
    staff->CreateMeasures(transaction);
    staff->ShowAllMeasures(transaction);
    if (static_cast<size_t>(i) < std::min(info.staves.size(), TPartInfo::kMaxStaves)) {
      const TPartStaffEntry& entry = info.staves[static_cast<size_t>(i)];
      staff->SetBracketFlags(transaction, entry.bracketFlags);
      staff->SetStaffTemplate(transaction, entry.templateIndex);
    }
  }
}

void MakeCommonTime(CSystemManager& grid, CEditTransaction& transaction) {
  const uint32_t id = grid.NewId();
  CSystem* first = grid.GetFirstSystem();
  CTimeSignatureChunk* signature = InsertTimeSignature(transaction, first, id);
  if (signature) signature->ChangeSignature(transaction, 4, 0, 1);
}

// A new piano part plays its upper staff on the left and its lower one on
// the right, as a player sitting at it hears them.
void PanPianoStaves(CSystemManager& grid, CEditTransaction& transaction) {
  std::vector<CStaff*> regular;
  for (int32_t i = 0; i < grid.GetStaffCount(); ++i) {
    if (grid.GetStaff(i)->GetOssiaKind() == kRegularStaff) regular.push_back(grid.GetStaff(i));
  }
  if (regular.size() == 2) grid.SetPianoPans(transaction, regular[1], regular[0]);
}

}  // namespace

void CPart::InitFromDescription(CEditTransaction& transaction, const TPartInfo& info, const TPageLayout& layout) {
  if (!m_grid) return;
  ChangeParam(transaction, kPartShowTitle, info.showTitle != 0);
  ChangeParam(transaction, kPartShowComposer, info.showComposer != 0);
  SetName(transaction, info.partName);
  MakeColumns(*m_grid, transaction, info);
  MakeStaves(*m_grid, transaction, info);
  MakeCommonTime(*m_grid, transaction);
  // It answers 1 whatever it does.
  (void)InitClefsAndKeys(transaction, info);
  SetPageTemplates(transaction, layout);
  // It answers 1 whatever it does.
  if (m_score) (void)m_score->RebuildPages(this);
  // The bars of every line share the line's width equally.
  EqualizeBarWidths(transaction, 0, INT_MAX, info.barsPerLine);
  if (info.systemType == TPartInfo::kPianoSystem) PanPianoStaves(*m_grid, transaction);
}

int CPart::InitClefsAndKeys(CEditTransaction& transaction, const TPartInfo& info) {
  if (!m_grid) return 1;
  CEditTransaction& recording = transaction;
  const auto around = static_cast<int32_t>(info.staffSpacing * 0.5 / 10 * kUnitsPerPoint);
  const auto lines = static_cast<int32_t>(info.lineSpacing / 10.0 * kUnitsPerPoint);
  const bool sameClef = info.systemType == TPartInfo::kSameClefSystem;
  for (int32_t i = 0; i < m_grid->GetStaffCount(); ++i) {
    CStaff* staff = m_grid->GetStaff(i);
    for (int32_t c = 0; c < staff->GetMeasureCount(); ++c) {
      CMeasure* measure = staff->GetMeasure(c);
      if (!measure) continue;
      measure->SetParam(CMeasure::kParamTopDistance, around);
      measure->SetParam(CMeasure::kParamBottomDistance, around);
      measure->SetParam(CMeasure::kParamLineDistance, lines);
    }
    CMeasure* first = staff->GetFirstMeasure();
    const auto row = static_cast<size_t>(i);
    if (info.insertClefs != 0 && first && row < TPartInfo::kTableSize) {
      if (CClefChunk* clef = InsertClef(recording, first, 0, m_grid->NewId())) {
        clef->SetClefType(recording, sameClef ? info.clefs[1] : info.clefs[row]);
      }
      if (!sameClef) {
        const int32_t key = info.keys[row];
        if (CKeySignatureChunk* signature = InsertKeySignature(recording, m_grid->NewId(), first)) {
          signature->ChangeKey(recording, std::abs(key), key > 0 ? kKeySharps : kKeyFlats, 1);
        }
      }
    }
    staff->AfterLoad();
  }
  return 1;
}
