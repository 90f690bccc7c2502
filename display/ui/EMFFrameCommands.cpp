// The score window's own commands: how the window is split, and how much
// of it the scanned page takes.

#include <wx/event.h>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "app/ui/CheckedMessageBox.h"
#include "display/ui/EMFFrame.h"
#include "display/ui/EMFSplitter.h"
#include "editing/undo/CommandIds.h"

namespace {
constexpr long kOverlayCaption = 22507;
constexpr long kOverlayQuestion = 22504;
constexpr long kKeepOverlay = 22505;
constexpr long kSplitScreen = 22506;
constexpr long kDontShowAgain = 63051;
constexpr int32_t kOverlayDefaultOption = 73;
constexpr int32_t kOverlayQuestionSetting = 1809;
// Stacked, "Show only scanned image" leaves the score this strip.
constexpr int kScoreStrip = 40;
// Side by side it leaves the score this column.
constexpr int kScoreColumn = 20;
// The first pane's share below which it counts as closed, and above which
// as all of the window.
constexpr double kSmallShare = 0.2;
constexpr double kLargeShare = 0.8;
}  // namespace

void CEMFFrame::BindFrameCommands() {
  const auto bind = [this](int id, void (CEMFFrame::*handler)()) {
    Bind(wxEVT_MENU, [this, handler](wxCommandEvent&) { (this->*handler)(); }, id);
    Bind(wxEVT_UPDATE_UI, &CEMFFrame::OnUpdateSplitCommand, this, id);
  };
  bind(cmd::kSplitStacked, &CEMFFrame::OnSplitStacked);
  bind(cmd::kSplitSideBySide, &CEMFFrame::OnSplitSideBySide);
  bind(cmd::kCloseOverlay, &CEMFFrame::OnCloseOverlay);
  bind(cmd::kSplitEvenly, &CEMFFrame::OnSplitEvenly);
  bind(cmd::kShowOnlyImage, &CEMFFrame::OnShowOnlyImage);
  bind(cmd::kShowOnlyScore, &CEMFFrame::OnShowOnlyScore);
}

void CEMFFrame::OnSplitStacked() { m_splitter->MakeRows(); }

void CEMFFrame::OnSplitSideBySide() { m_splitter->MakeColumns(); }

void CEMFFrame::OnCloseOverlay() {
  IPropertiesOwner* settings = GetAppSettings();
  if (settings && settings->GetSettingBool(kOverlayQuestionSetting)) {
    CCheckedMessageBox box(this);
    const int answer =
        box.RunWithButtonIds(kOverlayCaption, kOverlayQuestion, kDontShowAgain, kKeepOverlay, kSplitScreen, 0, 0, 0);
    // A store that cannot keep the choice asks again next time.
    if (answer == IDYES || answer == IDNO) (void)settings->SetPropBool(kOverlayDefaultOption, answer == IDYES);
    if (box.GetCheck()) (void)settings->SetSettingBool(kOverlayQuestionSetting, false);
  }
  m_splitter->MakeRows();
}

void CEMFFrame::OnSplitEvenly() {
  m_splitter->RemoveImagePane();
  const wxSize client = m_splitter->GetClientSize();
  (void)m_splitter->SplitAt(m_splitter->GetOrientation() == CEMFSplitter::kSideBySide ? client.x / 2 : client.y / 2);
}

void CEMFFrame::OnShowOnlyImage() {
  m_splitter->RemoveImagePane();
  const wxSize client = m_splitter->GetClientSize();
  (void)m_splitter->SplitAt(m_splitter->GetOrientation() == CEMFSplitter::kSideBySide ? kScoreColumn
                                                                                       : client.y - kScoreStrip);
}

void CEMFFrame::OnShowOnlyScore() { m_splitter->RemoveImagePane(); }

void CEMFFrame::OnUpdateSplitCommand(wxUpdateUIEvent& event) {
  event.Enable(true);
  const bool split = m_splitter->IsSplit();
  const bool stacked = m_splitter->GetOrientation() == CEMFSplitter::kStacked;
  const double share = m_splitter->GetFirstPaneShare();
  switch (event.GetId()) {
    case cmd::kSplitStacked: event.Check(stacked); break;
    case cmd::kSplitSideBySide: event.Check(!stacked); break;
    case cmd::kSplitEvenly: event.Check(split && share > kSmallShare && share < kLargeShare); break;
    case cmd::kShowOnlyImage: event.Check(split && (stacked ? share > kLargeShare : share < kSmallShare)); break;
    case cmd::kShowOnlyScore: event.Check(!split || (stacked ? share < kSmallShare : share > kLargeShare)); break;
    default: break;
  }
}
