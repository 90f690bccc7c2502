// Staff Properties and the percussion map: the dialog is asked first, and
// after OK the work runs as a progress job while the document is busy.

#include <algorithm>

#include "app/progress/ProgressTask.h"
#include "editing/controller/EditController.h"
#include "editing/controller/ScoreCommandHost.h"
#include "editing/controller/StaffPropertiesJob.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"

namespace {

// The busy flag is set for the job's run and cleared on every way out.
class CBusyScope {
 public:
  explicit CBusyScope(IScoreCommandHost& host) : m_host(host) { m_host.SetBusy(true); }
  CBusyScope(const CBusyScope&) = delete;
  CBusyScope& operator=(const CBusyScope&) = delete;
  ~CBusyScope() { m_host.SetBusy(false); }

 private:
  IScoreCommandHost& m_host;
};

}  // namespace

bool CEditController::ShowStaffProperties(IScoreCommandHost& host, const TViewPoint& point) {
  int32_t x = 0;
  CStaffRow* row = PlaceCursorAt(point, x);
  return row && RunStaffProperties(host, row);
}

bool CEditController::RunStaffProperties(IScoreCommandHost& host, CStaffRow* row) {
  CPart* part = GetCurrentPart();
  if (!row || !part || !part->GetGrid()) return false;
  TStaffPropChoices choices;
  if (!host.RunStaffPropDlg(*row, choices)) return false;
  {
    CBusyScope busy(host);
    CStaffPropertiesJob job(m_transaction, *part, choices, row);
    CProgressTask task(&CStaffPropertiesJob::Work, &job, 0);
    (void)task.Run();  // the job reports nothing the command acts on
  }
  RelayoutAndResync();
  return true;
}

bool CEditController::EditDrumSet(IScoreCommandHost& host) {
  CPart* part = GetCurrentPart();
  const CSystemManager* grid = part ? part->GetGrid() : nullptr;
  if (!grid || !grid->HasPercussionStaff()) return false;
  const std::vector<CStaff*> staves = grid->GetStaves();
  const auto first =
      std::find_if(staves.begin(), staves.end(), [](const CStaff* staff) { return staff && staff->IsPercussionStaff(); });
  if (first == staves.end()) return false;
  TPercussionMaps maps = (*first)->GetPercussionMaps();
  const CMeasure* measure = (*first)->GetMeasure(0);
  const int32_t lines = measure ? measure->GetLineCount() : CMeasure::kDefaultLineCount;
  if (!host.RunDrumSetDlg(maps, lines)) return false;
  {
    CBusyScope busy(host);
    CPercussionMapJob job(m_transaction, *part, maps);
    CProgressTask task(&CPercussionMapJob::Work, &job, 0);
    (void)task.Run();  // the job reports nothing the command acts on
  }
  RelayoutAndResync();
  return true;
}
