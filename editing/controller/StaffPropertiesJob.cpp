/*
 * Carries out staff property choices and the change of percussion maps as progress jobs, each
 * started through a static Work that turns the data pointer back into the job and calls Run. The
 * staff job settles its staff and column range in the constructor; Run then applies spacing,
 * visibility, drum maps, staff type and bar widths in that order within one edit level, and
 * rebuilds the pages once at the end. The percussion job gives its maps to the percussion staves
 * and takes the line setup from the first of them.
 */
#include "editing/controller/StaffPropertiesJob.h"

#include <algorithm>
#include <optional>

#include "app/progress/ProgressTask.h"
#include "app/settings/PropertiesOwner.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/layout/SystemSizeKeeper.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

constexpr long kStatusProcessing = 268;            // "Processing.\nPlease wait..."
// Must equal the number of task.Step calls in CStaffPropertiesJob::Run, which steps even for
// choices that are off.
constexpr int32_t kStaffPropertySteps = 6;
// The document option that keeps the bar columns' shares of their lines.
constexpr int32_t kOptionKeepColumnWidths = 8251;
// Line spacings a staff takes when it becomes tablature or leaves it.
constexpr int32_t kTablatureLineSpacing = 914;
constexpr int32_t kFiveLineSpacing = 457;

// Without a grid the answer is -1, which together with a first column of 0 makes an empty range.
int32_t LastColumnOf(const CPart& part) {
  const CSystemManager* grid = part.GetGrid();
  return grid ? grid->GetSystemCount() - 1 : -1;
}

}  // namespace

// ---- staff properties ----

CStaffPropertiesJob::CStaffPropertiesJob(CEditTransaction& transaction, CPart& part, const TStaffPropChoices& choices,
                                         const CStaffRow* row)
    : m_transaction(transaction), m_part(part), m_choices(choices), m_lastColumn(LastColumnOf(part)) {
  // Without a row the range stays the whole part and m_rowStaff stays null, so Run then works for
  // scope 0 alone.
  if (!row) return;
  m_rowStaff = row->GetStaff();
  if (const CMeasure* measure = row->GetFirstMeasure()) m_rowSpacing = measure->GetParam(CMeasure::kParamLineDistance);
  const CPageLine* line = row->GetLine();
  if (!line) return;
  // Scopes 0 and 1 keep all columns, 2 begins at the row's line and 3 also ends with it. For a
  // line of columns 8 to 11 in a part of 40 columns, scope 2 gives 8 to 39 and scope 3 gives 8 to
  // 11.
  if (m_choices.scope > 1 && line->GetFirstSystem()) m_firstColumn = line->GetFirstSystem()->GetIndex();
  if (m_choices.scope == 3 && line->GetLastSystem()) m_lastColumn = line->GetLastSystem()->GetIndex();
}

int32_t CStaffPropertiesJob::Work(CProgressTask& task, void* data) {
  return static_cast<CStaffPropertiesJob*>(data)->Run(task);
}

// Scope 0 takes in every staff of the part, the other scopes only the row's staff; a null staff is
// never in range.
bool CStaffPropertiesJob::InRange(const CStaff* staff) const {
  return staff && (m_choices.scope == 0 || staff == m_rowStaff);
}

int32_t CStaffPropertiesJob::Run(CProgressTask& task) {
  // Scopes past the whole part need the row's staff.
  if (m_choices.scope > 0 && !m_rowStaff) return 0;
  task.BeginStage(kStaffPropertySteps);
  // The keeper steps no task of its own: the job's six steps stay as they are.
  std::optional<CSystemSizeKeeper> keeper;
  const IPropertiesOwner* options = m_part.GetDocumentProperties();
  if (options && options->GetPropBool(kOptionKeepColumnWidths)) {
    // The snapshot has to come before the first edit, because Restore further down works from the
    // state before the changes.
    keeper.emplace(nullptr, &m_part);
    keeper->Snapshot(false);
  }
  CEditLevel level(m_transaction, cmd::kStepStaffProperties);
  // The spacing to hand out was read from the row, so without a row staff there is none to apply.
  if (m_choices.spacing && m_rowStaff) ApplySpacing();
  task.Step();
  if (m_choices.visibility) ApplyVisibility();
  task.Step();
  if (m_choices.drumSet) ApplyDrumSet();
  task.Step();
  if (m_choices.staffType) ApplyStaffType(task);
  task.Step();
  // The record count is of no use here.
  if (keeper) (void)keeper->Restore(m_transaction);
  // Comes after Restore so that the equal widths chosen here are not overwritten by the kept ones.
  if (m_choices.equalWidths) ApplyEqualWidths();
  task.Step();
  m_part.RebuildPages();
  level.End();
  task.Step();
  task.EndStage();
  return 1;
}

void CStaffPropertiesJob::ApplySpacing() {
  for (CStaff* staff : m_part.GetGrid()->GetStaves()) {
    if (InRange(staff) && !staff->IsOssia()) {
      staff->SetLineSpacing(m_transaction, m_rowSpacing, m_firstColumn, m_lastColumn);
    }
  }
}

void CStaffPropertiesJob::ApplyVisibility() {
  if (m_choices.showMeasures) {
    for (CStaff* staff : m_part.GetGrid()->GetStaves()) {
      if (InRange(staff) && !staff->IsOssia()) staff->ShowMeasures(m_transaction, m_firstColumn, m_lastColumn);
    }
    return;
  }
  // Hiding touches only the row's staff, and scope 0 takes neither branch below, so nothing is
  // removed for it.
  if (!m_rowStaff) return;
  if (m_choices.scope == 3) {
    // The row is found again: the steps before may have laid the part out.
    const CSystem* first = m_part.GetGrid()->GetSystem(m_firstColumn);
    const CPageLine* line = first ? m_part.FindLineOfColumn(first) : nullptr;
    CStaffRow* row = line ? line->FindRowOfStaff(m_rowStaff) : nullptr;
    if (row) row->DeleteStaffOnLine(m_transaction);
  } else if (m_choices.scope == 1 || m_choices.scope == 2) {
    // For scope 1 the first column is 0; for scope 2 it is where the row's line begins.
    m_part.DeleteStaffFrom(m_transaction, m_rowStaff, m_firstColumn);
  }
}

void CStaffPropertiesJob::ApplyDrumSet() {
  for (CStaff* staff : m_part.GetGrid()->GetStaves()) {
    // Unlike spacing and visibility, the maps go to ossia staves as well.
    if (InRange(staff)) staff->SetPercussionMaps(m_transaction, m_choices.percussionMaps);
  }
}

void CStaffPropertiesJob::ApplyStaffType(CProgressTask& task) {
  int32_t lines = 0;
  int32_t reference = 0;
  int32_t third = 0;
  int32_t kind = 0;
  m_choices.GetStaffTypeValues(lines, reference, third, kind);
  const bool ownTuning = m_choices.tuningKind == TStaffPropChoices::kOwnTuning;
  // The dialog's own count is held between 0 and kMaxStrings. Without an own tuning the line count
  // serves as the string count, and a null tuning is passed on.
  const int32_t strings = ownTuning ? std::clamp(m_choices.stringCount, 0, TStaffPropChoices::kMaxStrings) : lines;
  for (CStaff* staff : m_part.GetGrid()->GetStaves()) {
    if (!InRange(staff)) continue;
    // The index of the staff's last measure. The spacing changes below run from 0 to it, whatever
    // column range the scope chose, since the conversions take no range either.
    const int32_t allColumns = staff->GetMeasureCount() - 1;
    switch (kind) {
      case TStaffPropChoices::kPercussion:
        staff->MakePercussionStaff(m_transaction, &task);
        // The conversion above takes no column range, but this line setup covers only the job's
        // columns.
        staff->SetLineSetup(m_transaction, m_firstColumn, m_lastColumn, lines, reference, static_cast<uint32_t>(third));
        break;
      case TStaffPropChoices::kTablature:
        // The tablature spacing is set only when the conversion reports success, so a staff that
        // was not converted keeps its own.
        if (staff->MakeTablatureStaff(m_transaction, strings, ownTuning ? m_choices.tuning : nullptr, false, &task)) {
          staff->SetLineSpacing(m_transaction, kTablatureLineSpacing, 0, allColumns);
        }
        break;
      case TStaffPropChoices::kFiveLines: {
        // Converting rebuilds the clefs and drops the rests and chords, so a
        // staff that already has five plain lines keeps its music.
        const bool wasTablature = staff->IsTablatureStaff();
        if (!wasTablature && !staff->IsPercussionStaff()) break;
        staff->ConvertFromTablature(m_transaction, &task);
        // wasTablature was read before the conversion, so it still tells what the staff used to
        // be. A former percussion staff keeps its spacing.
        if (wasTablature) staff->SetLineSpacing(m_transaction, kFiveLineSpacing, 0, allColumns);
        break;
      }
      default:
        break;
    }
  }
}

void CStaffPropertiesJob::ApplyEqualWidths() {
  m_part.EqualizeBarWidths(m_transaction, m_firstColumn, m_lastColumn, m_choices.barsPerLine);
}

// ---- percussion map ----

CPercussionMapJob::CPercussionMapJob(CEditTransaction& transaction, CPart& part, const TPercussionMaps& maps)
    : m_transaction(transaction), m_part(part), m_maps(maps) {}

int32_t CPercussionMapJob::Work(CProgressTask& task, void* data) {
  return static_cast<CPercussionMapJob*>(data)->Run(task);
}

int32_t CPercussionMapJob::Run(CProgressTask& task) {
  task.SetStatusText(kStatusProcessing);
  const std::vector<CStaff*> staves = m_part.GetGrid()->GetStaves();
  task.BeginStage(static_cast<int32_t>(staves.size()));
  const auto isPercussion = [](const CStaff* staff) { return staff && staff->IsPercussionStaff(); };
  const auto found = std::find_if(staves.begin(), staves.end(), isPercussion);
  // Null only when no staff is a percussion staff, and then the branch in the loop that uses the
  // model is never entered.
  const CStaff* model = found == staves.end() ? nullptr : *found;
  // The whole map change is one step of the history.
  CEditLevel command(m_transaction, cmd::kStepStaffProperties);
  for (CStaff* staff : staves) {
    if (isPercussion(staff)) {
      CEditLevel level(m_transaction, cmd::kStepStaffProperties);
      const CMeasure* own = staff->GetMeasure(0);
      const CMeasure* first = model->GetMeasure(0);
      // The model compares equal with itself and so keeps its lines; other percussion staves take
      // its setup only when their first measure has a different line count.
      if (own && first && own->GetLineCount() != first->GetLineCount()) {
        staff->SetLineSetup(m_transaction, 0, staff->GetMeasureCount() - 1,
                            first->GetParam(CMeasure::kParamLineCount),
                            first->GetParam(CMeasure::kParamBottomLinePosition),
                            static_cast<uint32_t>(first->GetParam(CMeasure::kParamHiddenLines)));
      }
      staff->SetPercussionMaps(m_transaction, m_maps);
      m_part.RebuildPages();
    }
    // Steps for every staff, percussion or not, because the stage was opened with the number of
    // all staves.
    task.Step();
  }
  command.End();
  task.EndStage();
  return 1;
}
