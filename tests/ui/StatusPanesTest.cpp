// The status bar of the running program as the user reads it: each document
// window shows its own page, size and zoom and nothing of the window before
// it; the position pane holds a position of tens of inches; and the message
// pane says what the pointer is on, a menu item or a tool button.

#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/mdi.h>
#include <wx/menu.h>

#include <string>
#include <vector>

#include "app/ui/MainFrame.h"
#include "app/ui/ToolModes.h"
#include "app/ui/bars/StatusBar.h"
#include "app/ui/bars/ToolBox.h"
#include "app/ui/bars/ToolBoxBtn.h"
#include "editing/undo/CommandIds.h"
#include "support/RunningApp.h"
#include "support/WindowActions.h"

namespace {

class StatusPanesTest : public RunningAppTest {
 protected:
  CRVStatusBar& Bar() { return *dynamic_cast<CRVStatusBar*>(App().GetMainFrame()->GetStatusBar()); }
  std::string Pane(int id) {
    const int index = CRVStatusBar::IndexOfPane(id);
    return index >= 0 ? Bar().GetStatusText(index).utf8_string() : std::string("<none>");
  }
  // The page, position, recognised page and zoom panes.
  std::vector<std::string> TextPanes() { return {Pane(22), Pane(40000), Pane(18), Pane(16)}; }
  static void Activate(wxDocument& document) {
    if (auto* frame = dynamic_cast<wxMDIChildFrame*>(document.GetFirstView()->GetFrame())) frame->Activate();
    Settle();
  }
};

TEST_F(StatusPanesTest, EachWindowShowsItsOwnValuesAndNothingOfTheWindowBefore) {
  ASSERT_TRUE(Start(""));
  wxDocument* image = App().OpenDocumentFile(std::string(TEST_RESOURCE_DIR) + "/samples/Chorale.tif");
  ASSERT_NE(image, nullptr);
  Settle();
  const std::vector<std::string> imagePanes = TextPanes();
  EXPECT_FALSE(imagePanes[2].empty()) << "the image's size";
  wxDocument* score = App().OpenDocumentFile(SampleScore());
  ASSERT_NE(score, nullptr);
  Settle();
  const std::vector<std::string> scorePanes = TextPanes();
  EXPECT_NE(scorePanes, imagePanes);
  PostCommand(App().GetMainFrame(), cmd::kNewMidi);
  ASSERT_TRUE(PumpUntil([&] { return App().GetDocManager()->GetDocumentsVector().size() == 3; }));
  Settle();
  // A MIDI window has no pages, no page size and no zoom: nothing stays of
  // the score's.
  EXPECT_EQ(TextPanes(), std::vector<std::string>(4));

  struct TStep {
    wxDocument* window;
    std::vector<std::string> panes;
  };
  for (const TStep& step : {TStep{image, imagePanes}, TStep{score, scorePanes}, TStep{image, imagePanes}}) {
    Activate(*step.window);
    EXPECT_EQ(TextPanes(), step.panes);
  }
  // With every window closed nothing is left (a question about changes is
  // answered No).
  m_dialogs.answers.assign(3, wxID_NO);
  ASSERT_TRUE(App().GetDocManager()->CloseDocuments(false));
  Settle();
  EXPECT_EQ(TextPanes(), std::vector<std::string>(4));
}

TEST_F(StatusPanesTest, ThePositionPaneHoldsTensOfInchesAndTheZoomPaneFourDigits) {
  ASSERT_TRUE(Start(""));
  wxRect position;
  wxRect zoom;
  ASSERT_TRUE(Bar().GetFieldRect(CRVStatusBar::IndexOfPane(40000), position));
  ASSERT_TRUE(Bar().GetFieldRect(CRVStatusBar::IndexOfPane(16), zoom));
  EXPECT_GT(position.width, Bar().GetTextExtent(" 12.34,56.78 inches").x);
  EXPECT_GT(zoom.width, Bar().GetTextExtent("1600%").x);
}

TEST_F(StatusPanesTest, TheMessagePaneSaysWhatTheMenuItemOrToolButtonUnderThePointerDoes) {
  ASSERT_TRUE(Start(""));
  CMainFrame& frame = *App().GetMainFrame();
  EXPECT_EQ(Bar().GetStatusText(0), "Ready");
  // The item as the menu bar holds it (an id above the toolkit's range is
  // given a window id of its own).
  const int item = frame.GetMenuBar()->FindMenuItem("File", "New...");
  ASSERT_NE(item, wxNOT_FOUND);
  wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, item);
  highlight.SetEventObject(&frame);
  (void)frame.ProcessWindowEvent(highlight);
  EXPECT_EQ(Bar().GetStatusText(0), "Create a new Varentolio document");

  // A document's window, a tab with a menu bar of its own and no status bar,
  // shows the prompts of its items in the main window's.
  wxDocument* score = App().OpenDocumentFile(SampleScore());
  ASSERT_NE(score, nullptr);
  Settle();
  auto* tab = dynamic_cast<wxFrame*>(score->GetFirstView()->GetFrame());
  ASSERT_NE(tab, nullptr);
  wxMenuBar* menus = tab->GetMenuBar() ? tab->GetMenuBar() : frame.GetMenuBar();
  const int selectAll = menus->FindMenuItem("Edit", "Select All");
  ASSERT_NE(selectAll, wxNOT_FOUND);
  wxMenuEvent chosen(wxEVT_MENU_HIGHLIGHT, selectAll);
  chosen.SetEventObject(tab);
  (void)tab->ProcessWindowEvent(chosen);
  EXPECT_EQ(Bar().GetStatusText(0), "Select the entire document");

  auto* bar = dynamic_cast<CRVToolBox*>(frame.GetBarWindow(kBarMain));
  ASSERT_NE(bar, nullptr);
  auto* open = dynamic_cast<CRVToolBoxBtn*>(bar->FindControl(cmd::kOpen));
  ASSERT_NE(open, nullptr);
  Bar().SetStatusText("Ready", 0);
  open->OnMouseMove(false);
  EXPECT_EQ(Bar().GetStatusText(0), "Open an existing document");
  open->OnMouseLeave();
  EXPECT_EQ(Bar().GetStatusText(0), "Ready");
}

}  // namespace
