// The score view as one of the two panes of a split score window.

#include <wx/docview.h>
#include <wx/timer.h>

#include "display/ui/EMFFrame.h"
#include "display/ui/EMFSplitter.h"
#include "display/ui/ScoreViewWindow.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "score/model/Score.h"

CEMFSplitter* CVarentolio4View::GetSplitter() const {
  CEMFFrame* frame = GetScoreFrame();
  return frame ? frame->GetSplitter() : nullptr;
}

void CVarentolio4View::AttachWindow(CScoreViewWindow* window) {
  m_window = window;
  if (m_window) SetTimer(kAfterOpenTimer, kAfterOpenMilliseconds);
}

// Works for a view with no window, controller or timers left, so a second call finds nothing more
// to stop.
void CVarentolio4View::LeavePane() {
  for (auto& [id, timer] : m_timers) timer->Stop();
  m_timers.clear();
  // Teardown runs while m_controller still holds the controller, so a call back into the view
  // during it still finds one.
  if (m_controller) m_controller->Teardown();
  m_controller.reset();
  m_horzRuler.ClearMarkers();
  m_vertRuler.ClearMarkers();
  LeaveScanView();
  if (m_window) m_window->DetachView();
  m_window = nullptr;
  // With a count other than 2, IsScorePane answers true and GetScorePane gives this view itself
  // instead of looking for a sibling.
  m_paneCount = 0;
}

void CVarentolio4View::OnPaneFocus() {
  CEMFFrame* frame = GetScoreFrame();
  if (!frame) return;
  // The frame hands its commands to its view, the document manager to the
  // active one: both become this pane.
  if (frame->GetView() != this) frame->SetView(this);
  // Activation is skipped when this view is already the manager's current one, so repeated focus
  // events do not activate it again.
  wxDocManager* manager = GetDocumentManager();
  if (manager && manager->GetCurrentView() != this) Activate(true);
}

int CVarentolio4View::SharedScrollBar() const {
  const CEMFSplitter* splitter = GetSplitter();
  const bool sideBySide = splitter && splitter->GetOrientation() == CEMFSplitter::kSideBySide;
  // Without a frame or splitter the answer is the vertical bar.
  return sideBySide ? kHorzBar : kVertBar;
}

void CVarentolio4View::SplitForPageImages() {
  CScore* score = GetScore();
  CEMFSplitter* splitter = GetSplitter();
  if (m_paneCount == 2 || !score || !splitter || !score->HasPageImages()) return;
  // The split is asked for at half the client height, rounded down: 601 pixels give 300.
  splitter->RequestSplit(GetClientSize().cy / 2);
  CScoreViewHint hint(CScoreViewHint::kPageImages, nullptr);
  // A null sender leaves no view out, so this one gets the hint too; the hint can live on the
  // stack because the views are updated before the call returns.
  if (wxDocument* document = GetDocument()) document->UpdateAllViews(nullptr, &hint);
}
