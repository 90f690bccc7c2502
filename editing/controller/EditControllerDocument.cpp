// The score view's commands on the document as a whole: the header, unifying
// signatures, formatting the score and the automatic drum track.

#include <algorithm>
#include <cmath>

#include "app/document/Varentolio4Doc.h"
#include "app/progress/ProgressTask.h"
#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "editing/controller/DocumentDialogs.h"
#include "editing/controller/EditController.h"
#include "editing/controller/ScoreViewServices.h"
#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/ScoreOperations.h"
#include "formatting/styles/ETextStyleMgr.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// Runs the dialogs that change the score or its current part as a whole: the header, unified
// signatures, formatting and the drum track. A command fills its dialog from the score, shows it,
// and applies the answers inside an undo level if they were confirmed. Unifying and formatting
// pack pointers into a job struct and hand it to RunDocumentJob, which keeps the document busy
// while a progress task runs the job function. Their result is the number of steps counted.
// Header, unify and format then rebuild the pages and resync the cursor.
constexpr int kTitleStyle = 2;
constexpr int kMetricUnitsOption = 48;
constexpr int kUnifyAfterRecognitionOption = 530;
constexpr int32_t kCentimetre = 3600;
// Both units count the same base length: 9144 / 3600 is 2.54.
constexpr int32_t kInch = 9144;
constexpr long kCentimetreText = 52001;
constexpr long kInchText = 52000;
// This and kFormatSteps must equal the number of step() calls in their job functions, or the
// progress stage will not end at its total.
constexpr int kUnifySteps = 6;
constexpr int kFormatSteps = 5;
constexpr int32_t kMinimumScale = 10;

// The document is busy for the life of the scope, however the job ends.
class CDocumentBusyScope {
 public:
  explicit CDocumentBusyScope(CVarentolio4Doc* document) : m_document(document) {
    if (m_document) m_document->SetBusy(true);
  }
  // Copying is ruled out because the copy's destructor would end the busy state while the job was
  // still running.
  CDocumentBusyScope(const CDocumentBusyScope&) = delete;
  CDocumentBusyScope& operator=(const CDocumentBusyScope&) = delete;
  ~CDocumentBusyScope() {
    if (m_document) m_document->SetBusy(false);
  }

 private:
  CVarentolio4Doc* m_document;
};

int32_t RunDocumentJob(CScore& score, CProgressTask::JobFunction job, void* data) {
  // Declared before the task and so destroyed after it: the document stays busy until the task is
  // gone. The data pointer refers to a struct on the caller's stack and must not be kept beyond
  // Run.
  CDocumentBusyScope busy(score.GetDocument());
  CProgressTask task(job, data, 0);
  return task.Run();
}

// A length shown in the unit, to three decimals.
double ToDialogUnit(int32_t value, int32_t unit) {
  // Adding 0.5 before cutting rounds positive lengths to the nearest thousandth: 1000 in
  // centimetres is 0.2777..., which becomes 278.27, then 278, and is shown as 0.278.
  return std::trunc(static_cast<double>(value) / unit * 1000.0 + 0.5) / 1000.0;
}

// The fraction is cut off, so 0.278 cm gives 1000.8 and returns 1000. Because of the three
// decimals a length can shift slightly on the way: 1003 is shown as 0.279 and comes back as 1004.
int32_t FromDialogUnit(double value, int32_t unit) { return static_cast<int32_t>(value * unit); }

// Holds borrowed pointers for the length of one job. Only activeModel may be null, when the cursor
// has no line.
struct TUnifyJob {
  CEditTransaction* transaction;
  CPart* part;
  const CUnifyScoreDlg* choices;
  const CSystem* activeModel;
};

int32_t RunUnifyJob(CProgressTask& task, void* data) {
  const TUnifyJob& job = *static_cast<const TUnifyJob*>(data);
  CEditTransaction& transaction = *job.transaction;
  CPart& part = *job.part;
  const CUnifyScoreDlg& choices = *job.choices;
  int32_t steps = 0;
  // Called after each stage even when its choice is switched off, so the progress and the returned
  // count always reach 6.
  const auto step = [&] {
    // The job has no way to stop part-way: each step is counted.
    (void)task.Step();
    ++steps;
  };
  CProgressStage stage(&task, kUnifySteps);
  // One level spans all the stages, so a single undo takes back the whole job.
  CEditLevel level(transaction, cmd::kStepUnifyScore);
  part.RelinkAllKeySignatures(transaction, nullptr);
  step();
  part.UpdateAllStaves(transaction, nullptr);
  step();
  if (choices.unifyKeys) {
    if (choices.keyBase == CUnifyScoreDlg::kBasedOnFirstMeasure) {
      part.UnifyKeySignaturesByColumn(transaction);
    } else {
      part.UnifyKeySignaturesByStaff(transaction);
    }
  }
  step();
  if (choices.unifyTimes) part.UnifyTimeSignatures(transaction);
  step();
  if (choices.unifyClefs) part.UnifyClefs(transaction, choices.parseClefChanges);
  step();
  if (choices.unifySpacing) {
    // The active system serves as model if it was chosen and exists; otherwise the grid's first
    // system does. The grid itself is not checked here, so the caller must make sure that the part
    // has one.
    const CSystem* model = choices.spacingBase == CUnifyScoreDlg::kBasedOnActiveSystem && job.activeModel
                               ? job.activeModel
                               : part.GetGrid()->GetFirstSystem();
    if (model) part.UnifyColumnFormat(transaction, *model);
  }
  step();
  return steps;
}

struct TFormatJob {
  CEditTransaction* transaction;
  CScore* score;
  CPart* part;
  const CFormatScoreDlg* choices;
  // The unit the dialog was filled in, carried along so that its lengths are converted back with
  // the same factor.
  int32_t unit;
};

int32_t RunFormatJob(CProgressTask& task, void* data) {
  const TFormatJob& job = *static_cast<const TFormatJob*>(data);
  CEditTransaction& transaction = *job.transaction;
  const CFormatScoreDlg& choices = *job.choices;
  int32_t steps = 0;
  const auto step = [&] {
    (void)task.Step();  // the job has no way to stop part-way
    ++steps;
  };
  const int32_t indent = FromDialogUnit(choices.firstSystemIndent, job.unit);
  const int32_t between = FromDialogUnit(choices.betweenSystems, job.unit);
  const int32_t over = FromDialogUnit(choices.overStaff, job.unit);
  const int32_t below = FromDialogUnit(choices.belowStaff, job.unit);
  task.SetStatusText(cmd::kStepFormatScore);
  CProgressStage stage(&task, kFormatSteps);
  CEditLevel level(transaction, cmd::kStepFormatScore);
  if (choices.setIndents) job.part->SetLineIndents(transaction, indent);
  step();
  if (choices.setMeasures) job.part->EqualizeBarWidths(transaction, 0, 0x7fffffff, choices.measuresPerSystem);
  step();
  if (choices.setSpacing) job.part->SetAllBarParams(transaction, between, over, below);
  step();
  // Scales under 10 percent are raised to 10, so an entry of 0 cannot shrink the text styles to
  // nothing.
  if (choices.scaleScore) job.score->ScaleTextStyles(transaction, std::max(choices.scale, kMinimumScale));
  step();
  if (choices.applyPunctuation) job.part->ApplyPunctuation(transaction);
  step();
  // Stays inside the level, so undo restores the parameter along with the formatting. A value
  // already 0 records no change.
  if (job.score->GetParam(0) != 0) job.score->SetParam(transaction, 0, 0);
  return steps;
}

// The proposed scale: the largest page content of the score fitted into a
// 6,840,000 / 9,144,000 frame, in percent.
int32_t ProposedScale(const CScore& score) {
  int32_t widest = 0;
  int32_t tallest = 0;
  for (const CPage* page : score.GetPages()) {
    const TPageSetup& setup = page->GetSetup();
    // Width and height are maximised separately, so the two values may come from different pages.
    widest = std::max(widest, setup.Width - setup.LeftMargin - setup.RightMargin);
    tallest = std::max(tallest, setup.Height - setup.TopMargin - setup.BottomMargin);
  }
  // Covers a score without pages and margins that leave no content, and keeps the divisions below
  // from dividing by zero.
  if (widest <= 0 || tallest <= 0) return 100;
  // The tighter direction decides: content 85500 wide and 101600 tall gives 80 and 90, so 80 is
  // proposed. Small pages can give more than 100.
  return std::min(6840000 / widest, 9144000 / tallest);
}

}  // namespace

void CEditController::OnTitleComposer(CFirstPageDlg& dialog) {
  if (!m_score) return;
  CPart* part = GetCurrentPart();
  // A working copy: the dialog's fonts and colours go into it, and the score's own list stays
  // unchanged until the recorded step replaces it. Indexes 2 and 3 are used, so at least four
  // styles are needed.
  CETextStyleMgr styles = m_score->GetTextStyles();
  // Without the title and composer styles there is no header to edit.
  if (styles.GetSize() <= kTitleStyle + 1) {
    (void)m_score->RebuildPages(part);  // the layout counter is read on the next entry
    return;
  }
  dialog.title = m_score->GetTitle();
  dialog.composer = m_score->GetComposer();
  dialog.partName = part ? part->GetName() : std::string();
  dialog.firstFlag = part && part->GetParam(kPartShowTitle) != 0 ? 1 : 0;
  dialog.secondFlag = part && part->GetParam(kPartShowComposer) != 0 ? 1 : 0;
  for (int k = 0; k < 2; ++k) {
    dialog.fonts[static_cast<size_t>(k)] = styles.GetAt(kTitleStyle + k).lf;
    dialog.colors[static_cast<size_t>(k)] = styles.GetAt(kTitleStyle + k).crColor;
  }
  // Cancelling leaves before the undo level opens, so no step is recorded.
  if (!dialog.DoModal()) return;
  {
    CEditLevel level(m_transaction, cmd::kStepChangeHeader);
    Change<COpScoreTitleComposer>(m_transaction, m_score, dialog.title, dialog.composer);
    if (part) {
      part->SetName(m_transaction, dialog.partName);
      part->ChangeParam(m_transaction, kPartShowComposer, dialog.secondFlag != 0 ? 1 : 0);
      part->ChangeParam(m_transaction, kPartShowTitle, dialog.firstFlag != 0 ? 1 : 0);
    }
    for (int k = 0; k < 2; ++k) {
      tagETextStyle& style = styles.ElementAt(kTitleStyle + k);
      style.lf = dialog.fonts[static_cast<size_t>(k)];
      style.crColor = dialog.colors[static_cast<size_t>(k)];
    }
    // The step names the score's style list, so it applies.
    Change<COpScoreTextStylesChange>(m_transaction, &m_score->GetTextStyles(), styles);
  }
  if (m_view) m_view->Invalidate();
  (void)m_score->RebuildPages(part);  // the layout counter is read on the next entry
  (void)ResyncCursor();  // a score without pages leaves the cursor empty
}

int CEditController::OnUnifySignatures(CUnifyScoreDlg& dialog) {
  if (!m_score) return 0;
  int32_t most = 0;
  for (int p = 0; p < m_score->GetPartCount(); ++p) {
    const CSystemManager* grid = m_score->GetPartAt(p)->GetGrid();
    if (grid) most = std::max(most, grid->GetStaffCount());
  }
  // The largest staff count among all parts decides, not the current part's: 5 staves give false,
  // 6 give true.
  dialog.orchestral = most > 5;
  // The dialog's box means the opposite of the stored option, so it is inverted here and again
  // when it is saved.
  dialog.dontLaunch = !GetAppPropBool(kUnifyAfterRecognitionOption);
  const bool ok = dialog.DoModal();
  // The box is kept whatever the answer.
  if (IPropertiesOwner* settings = GetAppSettings()) {
    (void)settings->SetPropBool(kUnifyAfterRecognitionOption, !dialog.dontLaunch);  // an undeclared option stays so
  }
  CPart* part = GetCurrentPart();
  // The job functions use the part and its grid without checking them, so both are tested before
  // the job starts.
  if (!ok || !part || !part->GetGrid()) return 0;
  const CPageLine* line = GetCurrentLine();
  TUnifyJob job{&m_transaction, part, &dialog, line ? line->GetFirstSystem() : nullptr};
  const int32_t steps = RunDocumentJob(*m_score, RunUnifyJob, &job);
  (void)m_score->RebuildPages(part);  // the layout counter is read on the next entry
  (void)ResyncCursor();  // a score without pages leaves the cursor empty
  return steps;
}

int CEditController::OnFormatScore(CFormatScoreDlg& dialog) {
  if (!m_score) return 0;
  const bool metric = GetAppPropBool(kMetricUnitsOption);
  const int32_t unit = metric ? kCentimetre : kInch;
  dialog.unitTextId = metric ? kCentimetreText : kInchText;
  CPart* part = GetCurrentPart();
  const CPageLine* line = GetCurrentLine();
  const CStaffRow* row = GetCurrentRow();
  dialog.measuresPerSystem = line ? line->GetColumnCount() : 0;
  const CPage* firstPage = part ? part->GetFirstPage() : nullptr;
  // The indent comes from the first line of the part's first page, while the gap and the staff
  // spaces come from the line and row at the cursor. Where one is missing, 0 is shown.
  const CPageLine* firstLine = firstPage && firstPage->GetLineCount() > 0 ? firstPage->GetLine(0) : nullptr;
  dialog.firstSystemIndent = ToDialogUnit(firstLine ? firstLine->GetLeftIndent() : 0, unit);
  dialog.betweenSystems = ToDialogUnit(line ? line->GetVerticalGap() : 0, unit);
  dialog.overStaff = ToDialogUnit(row ? row->GetSpaceAbove() : 0, unit);
  dialog.belowStaff = ToDialogUnit(row ? row->GetSpaceBelow() : 0, unit);
  dialog.optimalScale = ProposedScale(*m_score);
  if (!dialog.DoModal() || !part || !part->GetGrid()) return 0;
  TFormatJob job{&m_transaction, m_score, part, &dialog, unit};
  const int32_t steps = RunDocumentJob(*m_score, RunFormatJob, &job);
  (void)m_score->RebuildPages(nullptr);  // the layout counter is read on the next entry
  (void)ResyncCursor();  // a score without pages leaves the cursor empty
  return steps;
}

int CEditController::OnDrumPattern(CSelectAutoDrumPtrn& dialog) {
  if (!m_score) return 0;
  dialog.style = m_score->GetAutoDrumTrack();
  // Without a drum part the first part is offered.
  dialog.partIndex = m_score->GetDrumPart() ? m_score->IndexOfPart(m_score->GetDrumPart()) : 0;
  dialog.partNames.clear();
  for (int i = 0; i < m_score->GetPartCount(); ++i) {
    const std::string& name = m_score->GetPartAt(i)->GetName();
    // Labels count from 1 while partIndex counts from 0: a first part named Drums is listed as "1:
    // Drums", an unnamed one as "1".
    dialog.partNames.push_back(std::to_string(i + 1) + (name.empty() ? std::string() : ": " + name));
  }
  const int result = dialog.DoModal();
  // Other results change nothing but are still returned, so the caller gets the dialog's answer
  // here and not a step count.
  if (result == CSelectAutoDrumPtrn::kOk) {
    CEditLevel level(m_transaction, cmd::kStepChangeDrumTrackPattern);
    Change<COpScoreDrumTrack>(m_transaction, m_score, dialog.style,
                              static_cast<const CPart*>(m_score->GetPartAt(dialog.partIndex)));
  }
  return result;
}
