/*
 * Splits a score window into two views of one document and joins them again, while the score's
 * view stays alive. A split request ends in CreateView, which builds a view with its window, lets
 * the toolkit divide the space and numbers the panes; closing a pane, by command or by the user's
 * drag, ends in RetirePane and DropView. The code works directly on the base class's m_windowOne,
 * m_windowTwo and sash fields, so a swap needs SizeWindows before it shows.
 */
#include "display/ui/EMFSplitter.h"

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/log.h>

#include <algorithm>
#include <climits>
#include <new>
#include <utility>

#include "display/ui/EMFFrame.h"
#include "display/ui/ScoreViewWindow.h"
#include "display/ui/Varentolio4View.h"
#include "platform/strings/StringTable.h"

namespace {
constexpr long kNoMemoryForPane = 24612;
constexpr long kNoPaneWindow = 24611;
// A resized window keeps each pane at least this big.
constexpr int kMinimumResizedPane = 20;
}  // namespace

CEMFSplitter::CEMFSplitter(CEMFFrame& frame)
    : wxSplitterWindow(&frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxSP_3D | wxSP_LIVE_UPDATE | wxSP_PERMIT_UNSPLIT | wxSP_NO_XP_THEME),
      m_frame(frame) {
  // A minimum above zero would keep the user from dragging a pane shut; wxSP_PERMIT_UNSPLIT in the
  // style allows it all the same.
  SetMinimumPaneSize(kMinimumPane);
  Bind(wxEVT_SIZE, &CEMFSplitter::OnResize, this);
  Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, &CEMFSplitter::OnDrawSplitter, this);
}

CScoreViewWindow* CEMFSplitter::CreateFirstPane(CVarentolio4View& view) {
  auto* window = new CScoreViewWindow(this, view);
  Initialize(window);
  view.SetPanes(0, 1);
  return window;
}

CVarentolio4View* CEMFSplitter::ViewOf(wxWindow* window) {
  auto* pane = dynamic_cast<CScoreViewWindow*>(window);
  return pane ? pane->GetView() : nullptr;
}

wxWindow* CEMFSplitter::WindowAt(int position) const {
  if (position == 0) return m_windowOne;
  return position == 1 ? m_windowTwo : nullptr;
}

CVarentolio4View* CEMFSplitter::GetPaneView(int row, int column) const { return ViewOf(WindowAt(PositionOf(row, column))); }

CVarentolio4View* CEMFSplitter::GetImagePane() const {
  if (!IsSplit()) return nullptr;
  return ViewOf(m_orientation == kStacked ? m_windowOne : m_windowTwo);
}

CVarentolio4View* CEMFSplitter::GetScorePane() const {
  if (!IsSplit()) return ViewOf(m_windowOne);
  return ViewOf(m_orientation == kStacked ? m_windowTwo : m_windowOne);
}

// The index tells a view its role, not its place: 0 for the image, 1 for the score. Stacked,
// positions 0 and 1 give 0 and 1; side by side, count - 1 - position turns them into 1 and 0.
void CEMFSplitter::NumberPanes() {
  const int count = GetPaneCount();
  for (int position = 0; position < count; ++position) {
    CVarentolio4View* view = ViewOf(WindowAt(position));
    if (!view) continue;
    view->SetPanes(m_orientation == kStacked ? position : count - 1 - position, count);
  }
}

bool CEMFSplitter::CreateView(int row, int column) {
  CVarentolio4View* first = ViewOf(m_windowOne);
  wxDocument* document = first ? first->GetDocument() : nullptr;
  if (IsSplit() || !document) return false;
  CVarentolio4View* view = nullptr;
  try {
    view = new CVarentolio4View();
  } catch (const std::bad_alloc&) {
    wxLogDebug("%s", wxString::FromUTF8(LoadString(kNoMemoryForPane)));
    return false;
  }
  CScoreViewWindow* window = nullptr;
  try {
    window = new CScoreViewWindow(this, *view);
  } catch (const std::bad_alloc&) {
    wxLogDebug("%s", wxString::FromUTF8(LoadString(kNoPaneWindow)));
    // Neither a window nor the document holds the view yet, so it is deleted here.
    delete view;
    return false;
  }
  // The new view joins the document's views and shares this window's frame.
  view->SetDocument(document);
  view->SetFrame(&m_frame);
  (void)view->OnCreate(document, CVarentolio4View::kCreateAsPane);  // a pane's view always takes its window
  view->AttachWindow(window);
  // True when the new window goes second, as it does for position 1, which both split methods
  // pass.
  const bool first0 = PositionOf(row, column) != 0;
  wxWindow* one = first0 ? m_windowOne : window;
  wxWindow* two = first0 ? window : m_windowOne;
  if (m_orientation == kStacked)
    SplitHorizontally(one, two, m_splitPosition);
  else
    SplitVertically(one, two, m_splitPosition);
  // Stacked, the new window was put below; the swap moves it to the top while the bar stays, so
  // with m_splitPosition 200 the image gets the 200 and the score the rest. NumberPanes reads the
  // final places and has to come after.
  if (m_orientation == kStacked) (void)SwapPanes();
  NumberPanes();
  // Both panes take the zoom of the score and lay out for their size.
  for (wxWindow* pane : {m_windowOne, m_windowTwo}) {
    CVarentolio4View* paneView = ViewOf(pane);
    if (!paneView) continue;
    const wxSize size = pane->GetClientSize();
    paneView->OnWindowSize({size.x, size.y});
  }
  view->OnInitialUpdate();
  first->OnInitialUpdate();
  return true;
}

int CEMFSplitter::SwapPanes() {
  if (!IsSplit()) return 1;
  std::swap(m_windowOne, m_windowTwo);
  SizeWindows();
  return 2;
}

void CEMFSplitter::DeleteView(int row, int column) {
  if (!IsSplit()) return;
  const int position = PositionOf(row, column);
  CVarentolio4View* view = ViewOf(WindowAt(position));
  if (view && view->IsScorePane()) (void)SwapPanes();
  // Looked up again, because after a swap the same position holds the image's window.
  wxWindow* gone = WindowAt(position);
  // Unsplit calls OnUnsplit, which would retire the pane as well; the flag makes it stop after the
  // base class's part.
  m_unsplitting = true;
  (void)Unsplit(gone);
  m_unsplitting = false;
  if (CVarentolio4View* survivor = ViewOf(m_windowOne)) survivor->SetPanes(0, 1);
  RetirePane(gone);
}

void CEMFSplitter::OnUnsplit(wxWindow* removed) {
  wxSplitterWindow::OnUnsplit(removed);
  if (m_unsplitting) return;
  // The user closed a pane: the score's window stays whichever it was.
  wxWindow* image = removed;
  CVarentolio4View* view = ViewOf(removed);
  if (view && view->IsScorePane() && m_windowOne) {
    // The toolkit has already kept the image's window as the only one and hidden the score's. The
    // exchange puts the score's window back and leaves the image's to be retired.
    image = std::exchange(m_windowOne, removed);
    removed->Show();
    image->Hide();
  }
  if (CVarentolio4View* survivor = ViewOf(m_windowOne)) survivor->SetPanes(0, 1);
  RetirePane(image);
}

// Needs m_windowOne to be the survivor already. The frame and the document manager turn to the
// survivor before the view is dropped, so that neither keeps pointing to a view due for deletion.
void CEMFSplitter::RetirePane(wxWindow* window) {
  if (!window) return;
  CVarentolio4View* gone = ViewOf(window);
  CVarentolio4View* survivor = ViewOf(m_windowOne);
  if (gone) {
    if (m_frame.GetView() == gone) m_frame.SetView(survivor);
    wxDocManager* manager = gone->GetDocumentManager();
    if (manager && manager->GetCurrentView() == gone && survivor) survivor->Activate(true);
    DropView(*gone);
  }
  wxTheApp->ScheduleForDestruction(window);
}

// A view reaches its manager through its document, so the manager is told first and the document
// cleared last. With it cleared, the view's later destruction no longer touches the document.
void CEMFSplitter::DropView(CVarentolio4View& view) {
  if (wxDocManager* manager = view.GetDocumentManager()) manager->ActivateView(&view, false);
  view.LeavePane();
  if (wxDocument* document = view.GetDocument()) {
    (void)document->RemoveView(&view);  // the score's view keeps the document open
    view.SetDocument(nullptr);
  }
  // The view may be handling the command that removes it.
  wxTheApp->ScheduleForDestruction(&view);
}

void CEMFSplitter::ReleaseImagePane() {
  // The score's view is going with the window: it must not become active.
  if (CVarentolio4View* image = GetImagePane()) DropView(*image);
}

bool CEMFSplitter::SplitAt(int position) {
  return m_orientation == kStacked ? SplitRow(position) : SplitColumn(position);
}

bool CEMFSplitter::SplitRow(int heightBefore) {
  if (IsSplit()) return false;
  // wxSplitterWindow takes 0 as the middle and a negative value as the second pane's size; at
  // least 1 keeps the number a size of the first.
  m_splitPosition = std::max(heightBefore, 1);
  return CreateView(1, 0);
}

bool CEMFSplitter::SplitColumn(int widthBefore) {
  if (IsSplit()) return false;
  m_splitPosition = std::max(widthBefore, 1);
  return CreateView(0, 1);
}

void CEMFSplitter::OnDrawSplitter(wxSplitterEvent& event) {
  event.Skip();
  for (wxWindow* pane : {m_windowOne, m_windowTwo}) {
    CVarentolio4View* view = ViewOf(pane);
    if (!view) continue;
    const wxSize size = pane->GetClientSize();
    view->OnWindowSize({size.x, size.y});
  }
}

void CEMFSplitter::RequestSplit(int position) {
  CallAfter([this, position] {
    if (!IsSplit()) (void)SplitAt(position);
  });
}

// Unsplit, this only sets the direction of the next split. Split, the views keep their indices,
// since the swap takes the image to the side where NumberPanes would give it 0 as well.
void CEMFSplitter::Reorient(int orientation) {
  if (m_orientation == orientation) return;
  m_orientation = orientation;
  SetSplitMode(orientation == kStacked ? wxSPLIT_HORIZONTAL : wxSPLIT_VERTICAL);
  if (IsSplit()) {
    // The image pane goes on top or to the right: the first window becomes
    // the second.
    std::swap(m_windowOne, m_windowTwo);
    const wxSize client = GetClientSize();
    const int half = (orientation == kStacked ? client.y : client.x) / 2;
    // INT_MAX means that no sash position is waiting, so an earlier request cannot override the
    // half set next.
    m_requestedSashPosition = INT_MAX;
    m_sashPosition = AdjustSashPosition(std::max(half, kMinimumPane));
    SizeWindows();
  }
  Refresh();
}

void CEMFSplitter::MakeRows() { Reorient(kStacked); }

void CEMFSplitter::MakeColumns() { Reorient(kSideBySide); }

void CEMFSplitter::RemoveImagePane() {
  if (!IsSplit()) return;
  if (m_orientation == kSideBySide)
    DeleteView(0, 1);
  else
    DeleteView(0, 0);
}

double CEMFSplitter::GetFirstPaneShare() const {
  if (!IsSplit() || !m_windowOne) return 1.0;
  const wxSize client = GetClientSize();
  const wxSize first = m_windowOne->GetSize();
  const double whole = static_cast<double>(client.x) * client.y;
  // A share of the area: a pane of 800 by 150 in a client of 800 by 600 gives 120000 / 480000 =
  // 0.25.
  return whole > 0 ? static_cast<double>(first.x) * first.y / whole : 1.0;
}

void CEMFSplitter::OnResize(wxSizeEvent& event) {
  event.Skip();
  if (!IsSplit() || m_frame.IsIconized()) return;
  const wxSize size = event.GetSize();
  const int length = m_orientation == kStacked ? size.y : size.x;
  // Bound handlers run before the base class's own, so m_lastSize still holds the size before this
  // event; the skipped event then lets the base lay out the panes.
  const int last = m_orientation == kStacked ? m_lastSize.y : m_lastSize.x;
  if (length == last || last == 0) return;
  // A resized split window stays divided in the middle.
  m_requestedSashPosition = INT_MAX;
  // With a bar of 5 pixels, a length of 605 gives 300; a length of 30 gives 12, raised to 20.
  m_sashPosition = std::max((length - GetSashSize()) / 2, kMinimumResizedPane);
}
