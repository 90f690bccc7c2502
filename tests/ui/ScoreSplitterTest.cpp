// The split score window: the scanned page in one pane and the score in the
// other, stacked or side by side, the score's view surviving every unsplit,
// both panes zoomed and scrolled together, and the steps a score window
// takes once its document is ready.

#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/splitter.h>

#include <algorithm>
#include <filesystem>
#include <chrono>
#include <string>

#include "app/application/StartupPlan.h"
#include "app/application/Varentolio4App.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MidiConsole.h"
#include "app/ui/ZoomWnd.h"
#include "app/ui/ScanView.h"
#include "app/ui/dialogs/MidiPlayRangeDialog.h"
#include "app/ui/dialogs/SummaryAfterRecogDlg.h"
#include "display/ui/EMFFrame.h"
#include "display/ui/EMFSplitter.h"
#include "display/ui/ScoreViewAfterOpen.h"
#include "display/ui/SynchronizeHint.h"
#include "editing/undo/CommandIds.h"
#include "images/ImageFixtures.h"
#include "images/library/ImageFiles.h"
#include "platform/gfx/GfxTypes.h"
#include "score/model/Score.h"
#include "support/OpenScoreView.h"
#include "support/WindowActions.h"

namespace {

constexpr int32_t kReportAfterRecognitionOption = 8249;
constexpr int32_t kUnifyAfterRecognitionOption = 530;
constexpr int32_t kShowConsoleOption = 83;
constexpr int32_t kPresetsHintSetting = 546;
constexpr int32_t kOverlayQuestionSetting = 1809;
constexpr int32_t kOverlayDefaultOption = 73;

class ScoreSplitterTest : public OpenScoreViewTest {
 protected:
  CEMFFrame& Frame() { return *m_view->GetScoreFrame(); }
  CEMFSplitter& Splitter() { return *Frame().GetSplitter(); }
  CVarentolio4App& Settings() { return *App().GetSettingsApp(); }

  // A scan whose top half is ink, for the first page of the score; the
  // image pane shows it over the page.
  void AttachScan(int slots = 1) {
    const std::string path = Folder("scans") + "/half.tif";
    fixtures::RecordPtr page = fixtures::MakeRecord(400, 560, kPixelBilevel, 0);
    for (int y = 0; y < 280; ++y)
      for (int x = 0; x < 400; ++x) fixtures::SetBit(page.get(), x, y);
    const TImageRec* records[] = {page.get()};
    ASSERT_EQ(SaveImages(path.c_str(), records, 1, kFormatTiffGroup4), 0);
    for (int slot = 0; slot < slots; ++slot) m_document->GetScore()->SetPartPageImage(0, slot, path, 1);
    ASSERT_TRUE(m_document->GetScore()->HasPageImages());
  }

  void Post(int command) {
    PostCommand(App().GetMainFrame(), command);
    Settle();
  }
  // Waits for the view's after-open timer to fire and what it set off to be
  // handled.
  void AfterOpenTimerFired() {
    PumpUntil([&] { return !m_view->IsTimerRunning(CVarentolio4View::kAfterOpenTimer); });
    Settle();
  }

  CVarentolio4View* ImagePane() { return Splitter().GetImagePane(); }

  int ScoreViewCount() {
    int count = 0;
    for (wxView* view : m_document->GetViewsVector()) count += dynamic_cast<CVarentolio4View*>(view) != nullptr;
    return count;
  }

  // The share of a pane's window that is ink black.
  double InkShare(CVarentolio4View& pane, const std::string& name) {
    pane.GetWindow()->Refresh(false);
    pane.GetWindow()->Update();
    Settle();
    const wxImage shot = ScreenShotOf(*pane.GetWindow(), name);
    if (!shot.IsOk()) return -1;
    long ink = 0;
    for (int y = 0; y < shot.GetHeight(); ++y)
      for (int x = 0; x < shot.GetWidth(); ++x) ink += shot.GetRed(x, y) < 40 && shot.GetBlue(x, y) < 40;
    return static_cast<double>(ink) / (static_cast<double>(shot.GetWidth()) * shot.GetHeight());
  }

  bool Checked(int id) {
    wxUpdateUIEvent update(id);
    update.SetEventObject(&Frame());
    (void)Frame().ProcessWindowEvent(update);
    return update.GetChecked();
  }
};

// The whole way: the scanned page linked, "split evenly" from the menu puts
// the image on top and keeps the score's view below; each pane draws its
// own picture.
TEST_F(ScoreSplitterTest, SplittingPutsTheScanOnTopAndKeepsTheScoresView) {
  AttachScan();
  Post(cmd::kSplitEvenly);
  ASSERT_TRUE(Splitter().IsSplit());
  EXPECT_EQ(Splitter().GetOrientation(), CEMFSplitter::kStacked);
  CVarentolio4View* image = ImagePane();
  ASSERT_NE(image, nullptr);
  ASSERT_NE(image, m_view);
  EXPECT_EQ(Splitter().GetWindow1(), image->GetWindow());
  EXPECT_EQ(Splitter().GetWindow2(), m_view->GetWindow());
  EXPECT_EQ(image->GetPaneIndex(), 0);
  EXPECT_EQ(image->GetPaneCount(), 2);
  EXPECT_FALSE(image->IsScorePane());
  EXPECT_TRUE(m_view->IsScorePane());
  EXPECT_EQ(m_view->GetPaneIndex(), 1);
  EXPECT_EQ(image->GetSiblingPane(), m_view);
  EXPECT_EQ(image->GetScorePane(), m_view);
  EXPECT_EQ(ScoreViewCount(), 2);
  EXPECT_TRUE(Checked(cmd::kSplitEvenly));
  EXPECT_FALSE(Checked(cmd::kShowOnlyScore));
  EXPECT_TRUE(Checked(cmd::kSplitStacked));

  // The top half of the scan is ink over the page; the score is mostly
  // paper.
  const double scanInk = InkShare(*image, "split-image-pane.png");
  const double scoreInk = InkShare(*m_view, "split-score-pane.png");
  EXPECT_GT(scanInk, 0.15) << scoreInk;
  EXPECT_LT(scoreInk, 0.1) << scanInk;
}

TEST_F(ScoreSplitterTest, ScannedPagesSplitANewWindowOfTheScore) {
  AttachScan();
  Post(cmd::kNewWindow);
  Settle();
  // The new window's first update found the scan and asked for the split.
  CEMFFrame* second = nullptr;
  for (wxView* view : m_document->GetViewsVector()) {
    auto* frame = dynamic_cast<CEMFFrame*>(view->GetFrame());
    if (frame && frame != &Frame()) second = frame;
  }
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(second->GetSplitter()->IsSplit());
  EXPECT_FALSE(second->GetSplitter()->GetImagePane()->IsScorePane());
  EXPECT_FALSE(Splitter().IsSplit());
  EXPECT_EQ(ScoreViewCount(), 3);
}

TEST_F(ScoreSplitterTest, SwitchingOrientationKeepsEachViewAndItsPlace) {
  AttachScan();
  Post(cmd::kSplitEvenly);
  CVarentolio4View* image = ImagePane();
  ASSERT_NE(image, nullptr);
  image->SetZoom(image->GetZoom() * 1.25, 0, 0);
  const double imageZoom = image->GetZoom();
  const double scoreZoom = m_view->GetZoom();
  ASSERT_NE(imageZoom, scoreZoom);
  Post(cmd::kSplitSideBySide);
  EXPECT_EQ(Splitter().GetOrientation(), CEMFSplitter::kSideBySide);
  EXPECT_EQ(Splitter().GetSplitMode(), wxSPLIT_VERTICAL);
  // The image on the right, the score on the left: the same two views.
  EXPECT_EQ(Splitter().GetWindow2(), image->GetWindow());
  EXPECT_EQ(Splitter().GetWindow1(), m_view->GetWindow());
  EXPECT_EQ(ImagePane(), image);
  EXPECT_EQ(image->GetPaneIndex(), 0);
  EXPECT_EQ(m_view->GetPaneIndex(), 1);
  EXPECT_DOUBLE_EQ(image->GetZoom(), imageZoom);
  EXPECT_DOUBLE_EQ(m_view->GetZoom(), scoreZoom);
  EXPECT_TRUE(Checked(cmd::kSplitSideBySide));
  EXPECT_FALSE(Checked(cmd::kSplitStacked));
  EXPECT_EQ(ScoreViewCount(), 2);

  Post(cmd::kSplitStacked);
  EXPECT_EQ(Splitter().GetSplitMode(), wxSPLIT_HORIZONTAL);
  EXPECT_EQ(Splitter().GetWindow1(), image->GetWindow());
  EXPECT_EQ(Splitter().GetWindow2(), m_view->GetWindow());
  // Side by side, "Show only scanned image" leaves the score a column.
  Post(cmd::kSplitSideBySide);
  Post(cmd::kShowOnlyImage);
  ASSERT_TRUE(Splitter().IsSplit());
  EXPECT_EQ(Splitter().GetWindow1(), m_view->GetWindow());
  EXPECT_LE(m_view->GetWindow()->GetSize().x, 20);
  EXPECT_TRUE(Checked(cmd::kShowOnlyImage));
}

// Whichever pane closes, by command or by the user dragging the bar away,
// the window keeps the score's view as its only pane.
TEST_F(ScoreSplitterTest, ClosingEitherPaneKeepsTheScoresView) {
  AttachScan();
  struct TCase {
    const char* name;
    bool closeScorePane;
    bool byUser;
  };
  for (const TCase c : {TCase{"score pane", true, false}, TCase{"image pane", false, false},
                        TCase{"score pane by the user", true, true}, TCase{"image pane by the user", false, true}}) {
    Post(cmd::kSplitEvenly);
    ASSERT_TRUE(Splitter().IsSplit()) << c.name;
    CVarentolio4View* image = ImagePane();
    // The image pane has the keyboard: the window's commands go to it.
    image->GetWindow()->SetFocus();
    Settle();
    image->OnPaneFocus();
    EXPECT_EQ(App().GetDocManager()->GetCurrentView(), image) << c.name;
    EXPECT_EQ(Frame().GetView(), image) << c.name;
    wxWindow* closing = c.closeScorePane ? m_view->GetWindow() : image->GetWindow();
    if (c.byUser)
      ASSERT_TRUE(Splitter().Unsplit(closing)) << c.name;
    else
      Splitter().DeleteView(c.closeScorePane ? 1 : 0, 0);
    Settle();
    EXPECT_FALSE(Splitter().IsSplit()) << c.name;
    EXPECT_EQ(Splitter().GetWindow1(), m_view->GetWindow()) << c.name;
    EXPECT_TRUE(m_view->GetWindow()->IsShown()) << c.name;
    EXPECT_EQ(m_view->GetPaneCount(), 1) << c.name;
    EXPECT_TRUE(m_view->IsScorePane()) << c.name;
    EXPECT_EQ(ScoreViewCount(), 1) << c.name;
    EXPECT_EQ(Frame().GetView(), m_view) << c.name;
    EXPECT_NE(App().GetDocManager()->GetCurrentView(), image) << c.name;
    ASSERT_NE(m_view->GetController(), nullptr) << c.name;
  }
  // The score's window still draws the score.
  EXPECT_LT(InkShare(*m_view, "unsplit-score.png"), 0.1);
}

// The split window closes as one: both views go and the document with
// them.
TEST_F(ScoreSplitterTest, ClosingASplitWindowClosesItsDocument) {
  AttachScan();
  Post(cmd::kSplitEvenly);
  ASSERT_TRUE(Splitter().IsSplit());
  ImagePane()->OnPaneFocus();
  m_document->Modify(false);
  const size_t before = App().GetDocManager()->GetDocumentsVector().size();
  ASSERT_TRUE(Frame().Close());
  Settle();
  EXPECT_EQ(App().GetDocManager()->GetDocumentsVector().size(), before - 1);
  EXPECT_EQ(App().GetDocManager()->GetCurrentView(), nullptr);
}

TEST_F(ScoreSplitterTest, AResizeKeepsTheBarInTheMiddleAndTheImageTakesAllButAStrip) {
  AttachScan();
  Post(cmd::kShowOnlyImage);
  ASSERT_TRUE(Splitter().IsSplit());
  const int height = Splitter().GetClientSize().y;
  EXPECT_EQ(Splitter().GetWindow1(), ImagePane()->GetWindow());
  EXPECT_EQ(Splitter().GetSashPosition(), height - 40);
  EXPECT_EQ(ImagePane()->GetWindow()->GetSize().y, height - 40);
  EXPECT_TRUE(Checked(cmd::kShowOnlyImage));
  EXPECT_FALSE(Checked(cmd::kSplitEvenly));

  wxFrame* main = App().GetMainFrame();
  main->SetSize(main->GetSize() - wxSize(0, 120));
  PumpUntil([&] { return Splitter().GetClientSize().y != height; });
  Settle();
  ASSERT_NE(Splitter().GetClientSize().y, height);
  const int top = Splitter().GetWindow1()->GetSize().y;
  const int bottom = Splitter().GetWindow2()->GetSize().y;
  EXPECT_LE(std::abs(top - bottom), 1) << top << " " << bottom;
  EXPECT_TRUE(Checked(cmd::kSplitEvenly));

  Post(cmd::kShowOnlyScore);
  EXPECT_FALSE(Splitter().IsSplit());
  EXPECT_TRUE(Checked(cmd::kShowOnlyScore));
}

TEST_F(ScoreSplitterTest, StackedPanesZoomTogetherAndScrollTogetherUpAndDown) {
  AttachScan();
  Post(cmd::kSplitEvenly);
  CVarentolio4View* image = ImagePane();
  ASSERT_NE(image, nullptr);
  EXPECT_DOUBLE_EQ(image->GetZoom(), m_view->GetZoom());
  image->OnZoomCommand(cmd::kZoom50Percent);
  Settle();
  EXPECT_NEAR(m_view->GetZoomPercent(), 50.0, 1.0);
  EXPECT_DOUBLE_EQ(image->GetZoom(), m_view->GetZoom());

  image->OnBarScroll(CScrView::kVertBar, CScrView::kLineDown, 0);
  EXPECT_GT(image->GetScrollPosition().y, 0);
  EXPECT_EQ(m_view->GetScrollPosition().y, image->GetScrollPosition().y);
  // Across, each stacked pane scrolls alone.
  const int32_t scoreX = m_view->GetScrollPosition().x;
  image->OnBarScroll(CScrView::kHorzBar, CScrView::kLineDown, 0);
  EXPECT_EQ(m_view->GetScrollPosition().x, scoreX);
}

// The recognised score's window reports once it is ready, once: the
// report's "Open Image Editor" opens each scanned file once, and the unify
// option unifies the signatures.
TEST_F(ScoreSplitterTest, ARecognisedScoreReportsOnceWhenReady) {
  AttachScan(2);
  ASSERT_TRUE(Settings().SetPropBool(kReportAfterRecognitionOption, true));
  ASSERT_TRUE(Settings().SetPropBool(kUnifyAfterRecognitionOption, true));
  int unified = 0;
  m_view->Bind(wxEVT_MENU, [&unified](wxCommandEvent&) { ++unified; }, cmd::kUnifySignatures);
  m_document->m_bMadeByRecognition = 1;
  m_document->m_bAfterRecognitionDone = 0;
  const size_t documents = App().GetDocManager()->GetDocumentsVector().size();
  m_dialogs.shown.clear();
  m_dialogs.answers = {CSummaryAfterRecogDlg::kOpenImageEditor};
  for (int tick = 0; tick < 2; ++tick) {
    m_view->SetTimer(CVarentolio4View::kAfterOpenTimer, CVarentolio4View::kAfterOpenMilliseconds);
    AfterOpenTimerFired();
    EXPECT_FALSE(m_view->IsTimerRunning(CVarentolio4View::kAfterOpenTimer));
  }
  ASSERT_EQ(m_dialogs.shown.size(), 1u);
  EXPECT_EQ(m_dialogs.shown[0].title, "System Report");
  EXPECT_EQ(m_document->m_bAfterRecognitionDone, 1);
  EXPECT_EQ(unified, 1);
  // The two pages' one file opened once, as an image document.
  EXPECT_EQ(App().GetDocManager()->GetDocumentsVector().size(), documents + 1);
}

TEST_F(ScoreSplitterTest, ARecoveredScoreAsksForTheNextRecoveryFileInstead) {
  ASSERT_TRUE(Settings().SetPropBool(kReportAfterRecognitionOption, true));
  m_document->m_bMadeByRecognition = 1;
  m_document->m_bOpenedFromRecovery = 1;
  m_posted.posted.clear();
  m_dialogs.shown.clear();
  m_view->SetTimer(CVarentolio4View::kAfterOpenTimer, CVarentolio4View::kAfterOpenMilliseconds);
  AfterOpenTimerFired();
  EXPECT_EQ(std::count(m_posted.posted.begin(), m_posted.posted.end(), static_cast<int>(kMsgOfferRecovery)), 1);
  EXPECT_EQ(m_document->m_bOpenedFromRecovery, 0);
  EXPECT_TRUE(m_dialogs.shown.empty());
  EXPECT_EQ(m_document->m_bAfterRecognitionDone, 0);
}

// Option 83 with the built-in player: the console in a corner of the
// documents, the player's panel below it, and the presets hint, whose
// Cancel closes both again.
TEST_F(ScoreSplitterTest, TheConsoleAndThePresetsHintFollowTheOpening) {
  ASSERT_TRUE(Settings().SetPropBool(kShowConsoleOption, true));
  ASSERT_TRUE(Settings().SetSettingBool(kPresetsHintSetting, true));
  std::vector<TGfxRect> panels;
  int hidden = 0;
  int hints = 0;
  bool hintAnswer = true;
  TAfterOpenServices services;
  services.isNativePlayer = [] { return true; };
  services.showSoundsPanel = [&panels](const TGfxRect& at) { panels.push_back(at); };
  services.hideSoundsPanel = [&hidden] { ++hidden; };
  services.runPresetHint = [&](wxWindow*, CVarentolio4App&) {
    ++hints;
    return hintAnswer;
  };
  CHookInstaller installed(AfterOpenServicesHook(), services);
  for (const bool answer : {true, false}) {
    hintAnswer = answer;
    m_view->SetTimer(CVarentolio4View::kAfterOpenTimer, CVarentolio4View::kAfterOpenMilliseconds);
    AfterOpenTimerFired();
    CMidiConsole* console = CMidiConsole::GetInstance();
    if (answer) {
      ASSERT_NE(console, nullptr);
      EXPECT_EQ(console->GetMidi(), m_document->GetMidi());
      // In the documents' bottom right corner, clear of the score.
      const wxRect documents = App().GetMainFrame()->GetActiveChild()->GetScreenRect();
      EXPECT_TRUE(documents.Contains(console->GetScreenRect()));
      EXPECT_GT(console->GetScreenRect().GetLeft(), documents.GetLeft() + documents.GetWidth() / 2);
      ASSERT_EQ(panels.size(), 1u);
      EXPECT_EQ(panels[0].top, console->GetScreenRect().GetBottom() + 1);
      EXPECT_EQ(hidden, 0);
    } else {
      EXPECT_EQ(console, nullptr);
      EXPECT_EQ(hidden, 1);
    }
  }
  EXPECT_EQ(hints, 2);
}

TEST_F(ScoreSplitterTest, CloseOverlayAsksOnceThenStacks) {
  ASSERT_TRUE(Settings().SetSettingBool(kOverlayQuestionSetting, true));
  AttachScan();
  Post(cmd::kSplitEvenly);
  Post(cmd::kSplitSideBySide);
  m_dialogs.shown.clear();
  m_dialogs.tickCheckBoxes = true;
  m_dialogs.answers = {wxID_NO};
  Post(cmd::kCloseOverlay);
  ASSERT_EQ(m_dialogs.shown.size(), 1u);
  EXPECT_EQ(m_dialogs.shown[0].title, "Overlay");
  EXPECT_EQ(m_dialogs.shown[0].checkBox, "Don't show this window again");
  EXPECT_FALSE(Settings().GetPropBool(kOverlayDefaultOption));
  EXPECT_FALSE(Settings().GetSettingBool(kOverlayQuestionSetting));
  EXPECT_EQ(Splitter().GetOrientation(), CEMFSplitter::kStacked);
  EXPECT_EQ(Splitter().GetWindow1(), ImagePane()->GetWindow());
  Post(cmd::kCloseOverlay);
  EXPECT_EQ(m_dialogs.shown.size(), 1u);
}

// A Scan View preset chosen in the image pane acts for the score pane: the
// scanned page moves from the pane into the Scan View window.
TEST_F(ScoreSplitterTest, AScanViewPresetTakesThePageOutOfThePane) {
  AttachScan();
  Post(cmd::kSplitEvenly);
  CVarentolio4View* image = ImagePane();
  ASSERT_NE(image, nullptr);
  image->OnPaneFocus();
  CZoomWnd* scanView = GetScanView();
  ASSERT_NE(scanView, nullptr);
  ASSERT_FALSE(scanView->IsVisible());
  Post(286);
  EXPECT_EQ(scanView->GetZoomPercent(), 50);
  EXPECT_TRUE(scanView->IsVisible());
  EXPECT_FALSE(Splitter().IsSplit());
  EXPECT_EQ(ScoreViewCount(), 1);
  EXPECT_EQ(App().GetDocManager()->GetCurrentView(), m_view);
  wxUpdateUIEvent update(287);
  (void)m_view->ProcessEvent(update);
  EXPECT_FALSE(update.GetChecked());
  wxUpdateUIEvent shown(286);
  (void)m_view->ProcessEvent(shown);
  EXPECT_TRUE(shown.GetChecked());
  // Shown already, a preset only zooms.
  Post(cmd::kSplitEvenly);
  Post(285);
  EXPECT_EQ(scanView->GetZoomPercent(), 100);
  EXPECT_TRUE(Splitter().IsSplit());
  scanView->GetWindow()->Hide();
}

TEST_F(ScoreSplitterTest, ReturnToMainViewRestoresTheSavedState) {
  AttachScan();
  auto state = std::make_unique<CVarentolio4View::TMainViewState>();
  state->splitPosition = 150;
  state->zoom = m_view->GetZoom() * 1.5;
  state->scrollY = 200;
  m_view->SetSavedMainView(std::move(state));
  const double zoom = m_view->GetZoom() * 1.5;
  Post(33199);
  EXPECT_EQ(m_view->GetSavedMainView(), nullptr);
  EXPECT_DOUBLE_EQ(m_view->GetZoom(), zoom);
  EXPECT_EQ(m_view->GetScrollPosition().y, 200);
  ASSERT_TRUE(Splitter().IsSplit());
  EXPECT_EQ(Splitter().GetSashPosition(), 150);
  // Without a saved state nothing more happens.
  Post(33199);
  EXPECT_TRUE(Splitter().IsSplit());
}

// Activating another score's window binds the open console and the range
// dialog to that score.
TEST_F(ScoreSplitterTest, ActivatingAnotherScoreRebindsTheConsoleAndTheRangeDialog) {
  const std::string copy = Folder("scores") + "/Other.zid";
  std::filesystem::copy_file(SampleScore(), copy);
  auto* other = dynamic_cast<CScoreDocument*>(App().OpenDocumentFile(copy));
  ASSERT_NE(other, nullptr);
  ASSERT_NE(other, m_document);
  Settle();
  auto activate = [](wxView* view) {
    wxActivateEvent event(wxEVT_ACTIVATE, true);
    event.SetEventObject(view->GetFrame());
    (void)view->GetFrame()->ProcessWindowEvent(event);
    Settle();
  };
  activate(m_view);
  m_document->OnPlaybackConsole();
  auto* range = new CMidiPlayRangeDialog(m_document->GetMidi(), App().GetMainFrame());
  ASSERT_EQ(CMidiConsole::GetInstance()->GetMidi(), m_document->GetMidi());
  activate(other->GetFirstView());
  ASSERT_NE(CMidiConsole::GetInstance(), nullptr);
  EXPECT_EQ(CMidiConsole::GetInstance()->GetMidi(), other->GetMidi());
  EXPECT_EQ(range->GetMidi(), other->GetMidi());
  activate(m_view);
  EXPECT_EQ(CMidiConsole::GetInstance()->GetMidi(), m_document->GetMidi());
  EXPECT_EQ(range->GetMidi(), m_document->GetMidi());
  range->Destroy();
}

TEST_F(ScoreSplitterTest, ASynchronizeHintLeavesTheScoreViewAsItWas) {
  Settle();
  const int renders = m_view->GetRenderCount();
  const TGfxPoint scroll = m_view->GetScrollPosition();
  CSynchronizeHint hint(3, 960);
  EXPECT_EQ(hint.GetKind(), 11);
  m_document->UpdateAllViews(nullptr, &hint);
  Settle();
  EXPECT_EQ(m_view->GetRenderCount(), renders);
  EXPECT_EQ(m_view->GetScrollPosition(), scroll);
}

}  // namespace
