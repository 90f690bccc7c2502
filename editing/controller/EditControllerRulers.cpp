// The handles on the score view's rulers: the current page line's indents,
// top and staff rows, and in the alternate view the page's margins. A handle
// dropped somewhere changes that layout value as one undo step.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "app/progress/ProgressTask.h"
#include "app/settings/PropertiesOwner.h"
#include "display/view/ViewRuler.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditModes.h"
#include "editing/controller/ScoreViewServices.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditTransaction.h"
#include "score/layout/Page.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/layout/SystemSizeKeeper.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/System.h"

namespace {

// A handle code is a kind in the high byte plus a row number in the low byte, so kRowTopHandle + 3
// is the top handle of the fourth row. BuildRulerHandles composes the codes, and DropRulerHandle
// and DropOnRows take them apart with these masks.
constexpr int32_t kKindMask = 0xFF00;
constexpr int32_t kRowMask = 0xFF;
// Document options: where the part name's handle shows, and whether the bar
// columns keep their proportions across a layout change.
constexpr int32_t kNameOffsetOption = 8240;
constexpr int32_t kKeepProportionsOption = 8251;
// One step for setting the indent and one for restoring the bar columns' sizes.
constexpr int kRulerJobSteps = 2;
// Line codes are compared with the row bit set, as the painter reads them.
constexpr int32_t kRowCodeBit = 0x80000;
// The lower bound in SpacingForDrop, reached when the handle is dropped at or above the row's top
// edge.
constexpr int32_t kSmallestSpacing = 2;
// A COLORREF holds red in its lowest byte, so the row handles are red and the spacing handles
// below, at 0xFF0000, are blue.
constexpr COLORREF kRowFill = 255;
constexpr COLORREF kRowShadow = 51;
constexpr COLORREF kRowHighlight = 0xCCCCFF;
constexpr COLORREF kSpacingFill = 0xFF0000;
constexpr COLORREF kSpacingShadow = 0x330000;
constexpr COLORREF kSpacingHighlight = 0xFFCCCC;

// A staff row's staff lines on the page, in layout units from its top edge.
struct TRowPlace {
  int32_t top = 0;
  int32_t height = 0;
};

// Walks down the line and records where each row's staff begins. BuildRulerHandles sets the
// handles from these places and DropOnRows measures the drop against them, so both must keep using
// this one calculation.
std::vector<TRowPlace> PlaceRows(const CPage& page, CPageLine& line) {
  std::vector<TRowPlace> places;
  // The sum runs in 64 bits and is clamped only when a place is stored, so large spacings can't
  // overflow it.
  int64_t y = int64_t{page.GetLineY(&line)} + line.GetExtraTop() + line.GetVerticalGap();
  for (int32_t i = 0; i < line.GetRowCount(); ++i) {
    const CStaffRow* row = line.GetRow(i);
    y += row->GetSpaceAbove();
    // With y at 1050 and 50 units above the row, the staff's top is 1100. A height of 80 and 60
    // below it then move y to 1240, where the next row's own space above begins.
    places.push_back({ClampToInt(y), row->GetStaffHeight()});
    y += int64_t{row->GetStaffHeight()} + row->GetSpaceBelow();
  }
  return places;
}

// Without a score or its document properties the answer is false, and the layout change goes ahead
// without a size snapshot.
bool KeepsProportions(const CScore* score) {
  const IPropertiesOwner* options = score ? score->GetDocumentProperties() : nullptr;
  return options && options->GetPropBool(kKeepProportionsOption);
}

// The line that now starts with the bar column, after the part was laid out
// again.
CPageLine* LineStartingWith(const CPart& part, const CSystem* column) {
  for (int32_t p = 0; p < part.GetPageCount(); ++p) {
    const CPage* page = part.GetPage(p);
    for (int32_t l = 0; page && l < page->GetLineCount(); ++l) {
      if (page->GetLine(l)->GetFirstSystem() == column) return page->GetLine(l);
    }
  }
  // No line starts with the column; RunIndentJob then sets no indent.
  return nullptr;
}

// An indent moved on the ruler, as a job over the part.
struct TIndentJob {
  CEditTransaction* transaction = nullptr;
  CPart* part = nullptr;
  // The line is identified by its first bar column, not by a page line pointer, so the job can
  // look it up in the layout as it stands when it runs.
  CSystem* firstColumn = nullptr;
  bool left = true;
  int32_t indent = 0;
  bool keep = false;
};

int32_t RunIndentJob(CProgressTask& task, void* data) {
  auto& job = *static_cast<TIndentJob*>(data);
  task.BeginStage(kRulerJobSteps);
  CSystemSizeKeeper keeper(&task, job.part);
  // The sizes must be recorded before the indent changes, since Restore below brings back what was
  // recorded here.
  if (job.keep) keeper.Snapshot(true);
  if (CPageLine* line = LineStartingWith(*job.part, job.firstColumn)) {
    if (job.left)
      line->SetLeftIndent(*job.transaction, job.indent);
    else
      line->SetRightIndent(*job.transaction, job.indent);
  }
  (void)task.Step();
  if (job.keep) {
    (void)keeper.Restore(*job.transaction);
    (void)task.Step();
  }
  task.EndStage();
  return 1;
}

// The document is busy while the job runs, however it ends.
class CRulerJobBusy {
 public:
  // The document may be null, in which case nothing is flagged. Copying is deleted because a
  // second object would clear the flag while the job still ran.
  explicit CRulerJobBusy(CVarentolio4Doc* document) : m_document(document) {
    if (m_document) m_document->SetBusy(true);
  }
  CRulerJobBusy(const CRulerJobBusy&) = delete;
  CRulerJobBusy& operator=(const CRulerJobBusy&) = delete;
  ~CRulerJobBusy() {
    if (m_document) m_document->SetBusy(false);
  }

 private:
  CVarentolio4Doc* m_document;
};

}  // namespace

void CEditController::BuildRulerHandles(CViewRuler& vertical, CViewRuler& horizontal) {
  // A secondary pane leaves both rulers as they are; in the other cases the old markers go first,
  // so an early return below leaves the rulers empty.
  if (m_view && m_view->IsSecondaryPane()) return;
  vertical.ClearMarkers();
  horizontal.ClearMarkers();
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  CPage* page = m_cursor.GetPage();
  CPageLine* line = m_cursor.GetLine();
  CPart* part = page ? page->GetPart() : nullptr;
  if (!page || !part || m_allRowsActive) return;
  const TPageSetup& setup = page->GetSetup();
  const uint32_t mode = GetModeWord();
  const bool lineHandles = !IsAlternateViewMode() && !(mode & (TEditMode::kHand | TEditMode::kZoom)) && line;
  const bool marginHandles = IsAlternateViewMode() && part->GetLayout().Mode == kLayoutCenterOnPage;
  if (lineHandles) {
    const CSystem* first = line->GetFirstSystem();
    // A line without a bar column reads each of these values as 0, which puts its handles at the
    // margins.
    const auto param = [first](int index) { return first ? first->GetParam(index) : 0; };
    horizontal.AddGreenMarker(setup.LeftMargin + param(kSystemLeftIndent), kLeftIndentHandle, 1, 0);
    horizontal.AddGreenMarker(setup.Width - setup.RightMargin - param(kSystemRightIndent), kRightIndentHandle, 1, 0);
    const IPropertiesOwner* options = m_score ? m_score->GetDocumentProperties() : nullptr;
    // With no document properties the option becomes -1, which matches none of the cases below, so
    // the name handle isn't shown. Values 0, 2 and 4 show it on whichever line is current, 1 and 3
    // only on the part's first line.
    const int32_t nameOption = options ? options->GetPropInt(kNameOffsetOption) : -1;
    const bool firstLineOfPart = part->IsFirstPage(page) && page->GetLineIndex(line) == 0;
    if (nameOption == 0 || nameOption == 2 || nameOption == 4 ||
        ((nameOption == 1 || nameOption == 3) && firstLineOfPart))
      horizontal.AddGreenMarker(setup.LeftMargin + param(kSystemNameOffset), kNameOffsetHandle, 0, 0);
    if (page->GetTitleHeight() > 0)
      vertical.AddGreenMarker(setup.TopMargin + page->GetTitleHeight() + part->GetParam(kPartTitleOffset),
                              kFirstHeaderHandle, 0, 1);
    if (page->GetComposerHeight() > 0)
      vertical.AddGreenMarker(setup.TopMargin + page->GetTitleHeight() + page->GetComposerHeight() +
                                  part->GetParam(kPartComposerOffset),
                              kSecondHeaderHandle, 0, 1);
    vertical.AddGreenMarker(page->GetLineY(line) + param(kSystemSpaceAbove), kLineTopHandle, 1, 1);
    const std::vector<TRowPlace> rows = PlaceRows(*page, *line);
    for (size_t i = 0; i < rows.size(); ++i) {
      const auto index = static_cast<int32_t>(i);
      vertical.AddMarker(rows[i].top, kRowTopHandle + index, 1, 0, kRowFill, kRowShadow, kRowHighlight);
      vertical.AddMarker(rows[i].top + rows[i].height, kRowSpacingHandle + index, 0, 0, kSpacingFill, kSpacingShadow,
                         kSpacingHighlight);
      // Only the last row has a bottom handle. Between two rows the lower one's top handle governs
      // the whole gap.
      if (i + 1 == rows.size())
        vertical.AddMarker(rows[i].top + rows[i].height + line->GetRow(index)->GetSpaceBelow(),
                           kRowBottomHandle + index, 1, 0, kRowFill, kRowShadow, kRowHighlight);
    }
  }
  if (marginHandles) {
    vertical.AddGreenMarker(setup.TopMargin, kTopMarginHandle, 1, 0);
    vertical.AddGreenMarker(setup.Height - setup.BottomMargin, kBottomMarginHandle, 1, 0);
    horizontal.AddGreenMarker(setup.LeftMargin, kLeftMarginHandle, 1, 0);
    horizontal.AddGreenMarker(setup.Width - setup.RightMargin, kRightMarginHandle, 1, 0);
  }
}

// Turns the dropped staff height into a distance between lines. Two code steps make one space, so
// codes 8 and 0 with a height of 80 give 80 * 2 / 8 = 20. The row bit is set in both codes before
// they are subtracted, and equal codes return the old spacing, which also avoids dividing by zero.
int32_t CEditController::SpacingForDrop(int32_t height, int32_t topLine, int32_t bottomLine, int32_t spacing) {
  const int64_t steps = int64_t{topLine | kRowCodeBit} - (bottomLine | kRowCodeBit);
  // A one-line staff has no distance between lines to scale.
  if (steps <= 0) return spacing;
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{height} * 2 / steps, kSmallestSpacing, INT32_MAX));
}

void CEditController::ResetScoreLayoutFlag() {
  // The parameter is written only when it isn't 0 already, so a repeated call adds no change to
  // the transaction.
  if (m_score && m_score->GetParam(0) != 0) m_score->SetParam(m_transaction, 0, 0);
}

void CEditController::DropIndent(int32_t kind, int32_t position) {
  CPage* page = m_cursor.GetPage();
  CPageLine* line = m_cursor.GetLine();
  if (!page || !line || !page->GetPart() || !line->GetFirstSystem()) return;
  const TPageSetup& setup = page->GetSetup();
  TIndentJob job;
  job.transaction = &m_transaction;
  job.part = page->GetPart();
  job.firstColumn = line->GetFirstSystem();
  job.left = kind == kLeftIndentHandle;
  // Both indents are measured inwards from their margin. With a page width of 2100 and a right
  // margin of 100, a right handle dropped at 1900 gives 2100 - 100 - 1900 = 100.
  job.indent = job.left ? position - setup.LeftMargin : setup.Width - setup.RightMargin - position;
  job.keep = KeepsProportions(m_score);
  {
    CRulerJobBusy busy(m_score ? m_score->GetDocument() : nullptr);
    CProgressTask task(RunIndentJob, &job, 0);
    (void)task.Run();
  }
  // The cursor's page and line may be out of date after the job; DropRulerHandle reads them again
  // once the pages are rebuilt.
  m_cursor.Invalidate();
  if (!job.keep) ResetScoreLayoutFlag();
}

void CEditController::DropOnRows(int32_t code, int32_t position) {
  CPage* page = m_cursor.GetPage();
  CPageLine* line = m_cursor.GetLine();
  if (!page || !line) return;
  const int32_t i = code & kRowMask;
  CStaffRow* row = line->GetRow(i);
  if (!row) return;
  const std::vector<TRowPlace> places = PlaceRows(*page, *line);
  // PlaceRows returns one entry for each row in order, so the row's index is also the index of its
  // place.
  const TRowPlace& place = places[static_cast<size_t>(i)];
  int32_t above = row->GetSpaceAbove();
  int32_t below = row->GetSpaceBelow();
  int32_t spacing = row->GetStaffSpace();
  switch (code & kKindMask) {
    case kRowTopHandle: {
      CStaffRow* upper = line->GetRow(i - 1);
      // The gap is what lay between the two staves plus the distance dragged. With 30 below the
      // upper row, 20 above this one and a drop 11 units lower, it is 61, and each row gets 61 >>
      // 1 = 30.
      int32_t gap = position - place.top + above + (upper ? upper->GetSpaceBelow() : 0);
      if (gap < 1) gap = 0;
      if (upper) {
        // The rows share the gap; an odd one loses a unit.
        line->SetStaffSpacing(m_transaction, i - 1, upper->GetSpaceAbove(), gap >> 1, upper->GetStaffSpace(), false);
        above = gap >> 1;
      } else {
        // The top row has no neighbour to share with, so the whole gap becomes its own space
        // above.
        above = gap;
      }
      break;
    }
    case kRowSpacingHandle:
      spacing = SpacingForDrop(position - place.top, row->GetTopLine(), row->GetBottomLine(), spacing);
      break;
    // This is kRowBottomHandle, the one other kind that DropRulerHandle passes here. A drop inside
    // the staff gives no space below, not a negative one.
    default:
      below = position - place.top - place.height;
      if (below < 1) below = 0;
      break;
  }
  // All three values are written together; those the handle doesn't affect still hold what was
  // read from the row above.
  line->SetStaffSpacing(m_transaction, i, above, below, spacing, false);
  ResetScoreLayoutFlag();
}

void CEditController::DropOnMargins(int32_t kind, int32_t position) {
  CPage* page = m_cursor.GetPage();
  CPart* part = page ? page->GetPart() : nullptr;
  if (!part) return;
  const TPageSetup& setup = page->GetSetup();
  // The margins are changed in a copy, and the part receives them through SetPageTemplates with
  // the transaction.
  TPageLayout layout = part->GetLayout();
  const int32_t n = part->GetPageIndex(page);
  if (n < 0) return;
  // The page needs an entry of its own before an extra can be added. For page index 2 an empty
  // list is sized to 3 entries from the page's current setup.
  if (layout.Setups.empty()) layout.ResizeSetups(n + 1, setup);
  layout.EnsureSetup(n);
  switch (kind) {
    // What is added is the distance moved, not the new margin: a top margin of 100 dropped at 130
    // adds 30. The bottom and right cases count from the opposite edge, so moving inwards is
    // positive there too.
    case kTopMarginHandle: (void)layout.AddTopExtra(n, position - setup.TopMargin); break;
    case kBottomMarginHandle: (void)layout.AddBottomExtra(n, setup.Height - setup.BottomMargin - position); break;
    case kLeftMarginHandle: (void)layout.AddLeftExtra(n, position - setup.LeftMargin); break;
    default: (void)layout.AddRightExtra(n, setup.Width - setup.RightMargin - position); break;
  }
  // Top and bottom margins don't alter the width the bar columns share, so only the side margins
  // need their sizes kept.
  const bool keep = (kind == kLeftMarginHandle || kind == kRightMarginHandle) && KeepsProportions(m_score);
  CSystemSizeKeeper keeper(nullptr, part);
  if (keep) keeper.Snapshot(true);
  part->SetPageTemplates(m_transaction, layout);
  if (keep) (void)keeper.Restore(m_transaction);
  ResetScoreLayoutFlag();
}

void CEditController::DropRulerHandle(int32_t code, int32_t position) {
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  CPage* page = m_cursor.GetPage();
  CPageLine* line = m_cursor.GetLine();
  CPart* part = page ? page->GetPart() : nullptr;
  if (!part) return;
  const TPageSetup setup = page->GetSetup();
  const int32_t kind = code & kKindMask;
  // Begin comes after the last early return, so every path from here reaches End. The helpers may
  // give up on their own, but control still comes back to this method.
  m_transaction.Begin(cmd::kStepChangePosition);
  switch (kind) {
    case kLeftIndentHandle:
    case kRightIndentHandle:
      DropIndent(kind, position);
      break;
    case kNameOffsetHandle:
      if (line) line->SetNameOffset(m_transaction, position - setup.LeftMargin);
      break;
    case kLineTopHandle:
      if (line) {
        line->SetExtraTopAll(m_transaction, position - page->GetLineY(line));
        ResetScoreLayoutFlag();
      }
      break;
    case kRowTopHandle:
    case kRowSpacingHandle:
    case kRowBottomHandle:
      DropOnRows(code, position);
      break;
    case kFirstHeaderHandle:
      // Undoes the sum that placed the marker in BuildRulerHandles; the two must change together,
      // or a handle would jump when it is dropped.
      part->ChangeParam(m_transaction, kPartTitleOffset, position - page->GetTitleHeight() - setup.TopMargin);
      break;
    case kSecondHeaderHandle:
      part->ChangeParam(m_transaction, kPartComposerOffset,
                        position - page->GetComposerHeight() - page->GetTitleHeight() - setup.TopMargin);
      break;
    case kTopMarginHandle:
    case kBottomMarginHandle:
    case kLeftMarginHandle:
    case kRightMarginHandle:
      DropOnMargins(kind, position);
      break;
    default:
      break;
  }
  // The page and line pointers read earlier may be stale after this, so only the part and the view
  // are used from here on.
  part->RebuildPages();
  (void)ResyncCursor();  // the part laid out again
  m_transaction.End();
  if (m_view) m_view->UpdateAllViews();
}
