// The status bar: its icon panes' states under the mouse and the paging
// mode, the commands a click on each pane posts, the request bits of the Go
// To dialog, and the zoom menu.

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "app/application/ProgramGlobals.h"
#include "app/application/Varentolio4App.h"
#include "app/ui/bars/StatusBar.h"
#include "app/ui/bars/ToolBitmaps.h"
#include "editing/undo/CommandIds.h"
#include "platform/registry/RegistryFile.h"
#include "support/ScratchUserFolders.h"
#include "support/ScreenShot.h"
#include "support/WindowActions.h"

namespace {

// A status bar whose zoom menu is kept instead of shown.
class TestStatusBar : public CRVStatusBar {
 public:
  using CRVStatusBar::CRVStatusBar;
  std::vector<int> shownItems;
  // The menu pops up on the screen as it does for the user.
  bool popUp = false;

 protected:
  bool TrackZoomMenu(wxMenu& menu, wxPoint point) override {
    if (popUp) return CRVStatusBar::TrackZoomMenu(menu, point);
    for (wxMenuItem* item : menu.GetMenuItems()) shownItems.push_back(item->GetId());
    return true;
  }
};

class StatusBarTest : public ::testing::Test {
 protected:
  StatusBarTest() : m_registry(m_folders.Root() / "settings.ini"), m_app(&m_registry) {
    SetToolBitmapFolder(std::string(TEST_RESOURCE_DIR) + "/bitmaps/");
    m_oldApp = g_pApp;
    g_pApp = &m_app;
    m_frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(1000, 300));
    m_frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
      if (event.GetId() == 32818 && !m_pageSetupHandled) {
        event.Skip();
        return;
      }
      m_commands.push_back(event.GetId());
    });
    m_bar = new TestStatusBar(m_frame);
    m_frame->SetStatusBar(m_bar);
    m_frame->Show();
    WaitShown(*m_frame);
  }
  ~StatusBarTest() override {
    m_frame->Destroy();
    Settle();
    g_pApp = m_oldApp;
    SetToolBitmapFolder(std::string());
  }
  wxPoint MiddleOf(int index) const {
    wxRect rect;
    EXPECT_TRUE(m_bar->GetFieldRect(index, rect));
    return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
  }
  std::vector<int> Posted() {
    Settle();
    std::vector<int> posted;
    posted.swap(m_commands);
    return posted;
  }
  std::vector<int> States() const {
    std::vector<int> states;
    for (int pane = 0; pane < CRVStatusBar::kIconPanes; ++pane) states.push_back(m_bar->GetIconState(pane));
    return states;
  }

  ScratchUserFolders m_folders;
  CRegistryFile m_registry;
  CVarentolio4App m_app;
  CVarentolio4App* m_oldApp = nullptr;
  wxFrame* m_frame = nullptr;
  TestStatusBar* m_bar = nullptr;
  std::vector<int> m_commands;
  bool m_pageSetupHandled = false;
};

TEST_F(StatusBarTest, IconPanesShowDisabledUntilEnabledAndKeepThePagingModeSelected) {
  EXPECT_EQ(m_bar->GetFieldsCount(), 10);
  EXPECT_GE(m_bar->GetMinSize().y, 22);
  EXPECT_EQ(States(), (std::vector<int>{3, 3, 3, 3, 3}));
  m_bar->SetIconPanesEnabled(true, true, false, true, true);
  EXPECT_EQ(States(), (std::vector<int>{0, 0, 3, 0, 0}));
  m_bar->SetPagingMode(CRVStatusBar::kFacingPages);
  EXPECT_EQ(States(), (std::vector<int>{0, 0, 3, 2, 0}));

  // Over the selected pane it stays selected; over another it turns hot and
  // back when the mouse leaves the bar.
  m_bar->OnMouseMove(MiddleOf(7));
  EXPECT_EQ(States(), (std::vector<int>{0, 0, 3, 2, 0}));
  m_bar->OnMouseMove(MiddleOf(8));
  EXPECT_EQ(States(), (std::vector<int>{0, 0, 3, 2, 1}));
  EXPECT_EQ(m_bar->GetToolTipText(), "Long View");
  m_bar->OnMouseMove(MiddleOf(4));
  EXPECT_EQ(States(), (std::vector<int>{1, 0, 3, 2, 0}));
  m_bar->OnMouseMove(wxPoint(-1, -1));
  EXPECT_EQ(States(), (std::vector<int>{0, 0, 3, 2, 0}));

  // A pane enabled again shows its normal icon; the selection moves with
  // the mode.
  m_bar->SetIconPanesEnabled(true, true, true, true, true);
  m_bar->SetPagingMode(CRVStatusBar::kHorizontalPaging);
  EXPECT_EQ(States(), (std::vector<int>{0, 2, 0, 0, 0}));
  m_bar->SetPagingMode(CRVStatusBar::kNoPaging);
  EXPECT_EQ(States(), (std::vector<int>{0, 0, 0, 0, 0}));
}

TEST_F(StatusBarTest, PanesDrawTheirTextsAndIcons) {
  m_bar->SetStatusText("Page 3 / 12", 1);
  m_bar->SetIconPanesEnabled(true, true, true, true, true);
  m_bar->SetPagingMode(CRVStatusBar::kLongView);
  m_bar->Refresh();
  Settle();
  const wxImage shot = ScreenShotOf(*m_bar, "status-bar.png");
  ASSERT_TRUE(shot.IsOk());
  const wxImage drawn = m_bar->RenderOffScreen().ConvertToImage();
  // The selected long-view icon has its tinted ground; no magenta shows.
  const wxPoint selected = MiddleOf(8);
  EXPECT_EQ(drawn.GetBlue(selected.x - 12, selected.y - 6), 240);
  for (int x = 0; x < drawn.GetWidth(); ++x) {
    for (int y = 0; y < drawn.GetHeight(); ++y) {
      ASSERT_FALSE(drawn.GetRed(x, y) == 255 && drawn.GetGreen(x, y) == 0 && drawn.GetBlue(x, y) == 255);
    }
  }
  // The text pane holds dark text pixels.
  wxRect page;
  ASSERT_TRUE(m_bar->GetFieldRect(1, page));
  int dark = 0;
  for (int x = page.x + 2; x < page.GetRight() - 2; ++x) {
    for (int y = page.y + 2; y < page.GetBottom() - 2; ++y) {
      if (drawn.GetRed(x, y) < 100) ++dark;
    }
  }
  EXPECT_GT(dark, 20);
}

// An image file opens with all its pages: the page pane is wide enough for
// the number of a file of the most pages read.
TEST_F(StatusBarTest, ThePagePaneHoldsTheNumbersOfTheLongestFile) {
  wxRect page;
  ASSERT_TRUE(m_bar->GetFieldRect(1, page));
  EXPECT_GE(page.width, m_bar->GetTextExtent(" Page 10000 / 10000").x) << page.width;
}

TEST_F(StatusBarTest, ClicksPostThePanesCommands) {
  m_bar->SetIconPanesEnabled(true, true, true, true, true);
  struct TCase {
    int index;
    int command;
  };
  const TCase cases[] = {{4, 906}, {5, 904}, {6, 905}, {7, 903}, {8, 902}};
  for (const TCase& c : cases) {
    EXPECT_TRUE(m_bar->OnLButtonDown(MiddleOf(c.index))) << c.index;
    EXPECT_EQ(Posted(), std::vector<int>{c.command}) << c.index;
  }
  // The page and position panes preset the Go To dialog.
  EXPECT_TRUE(m_bar->OnLButtonDown(MiddleOf(1)));
  EXPECT_EQ(Posted(), std::vector<int>{32876});
  EXPECT_EQ(m_app.m_nDocRequestFlags & 0x300u, 0x200u);
  m_app.m_nDocRequestFlags = 0;
  EXPECT_TRUE(m_bar->OnLButtonDown(MiddleOf(2)));
  EXPECT_EQ(Posted(), std::vector<int>{32876});
  EXPECT_EQ(m_app.m_nDocRequestFlags, 0x300u);
  // The message pane takes no click.
  EXPECT_FALSE(m_bar->OnLButtonDown(MiddleOf(0)));
  EXPECT_TRUE(Posted().empty());
}

TEST_F(StatusBarTest, AClickThroughTheServerReachesTheFrame) {
  m_bar->SetIconPanesEnabled(true, true, true, true, true);
  ClickOn(*m_bar, MiddleOf(6));
  EXPECT_EQ(Posted(), std::vector<int>{905});
}

TEST_F(StatusBarTest, ClicksOnDisabledPanesFallThrough) {
  m_bar->SetIconPanesEnabled(false, true, true, true, true);
  EXPECT_FALSE(m_bar->OnLButtonDown(MiddleOf(4)));
  m_bar->SetPaneDisabledStyle(1, true);
  EXPECT_FALSE(m_bar->OnLButtonDown(MiddleOf(1)));
  EXPECT_TRUE(Posted().empty());
  EXPECT_EQ(m_app.m_nDocRequestFlags, 0u);
  // A pane disabled by the updates: hovering leaves it alone.
  m_bar->SetPaneDisabledStyle(5, true);
  m_bar->OnMouseMove(MiddleOf(5));
  EXPECT_EQ(m_bar->GetIconState(1), CRVStatusBar::kIconNormal);
}

TEST_F(StatusBarTest, TheRecognisedPagePaneOpensPageSetupOrImageInformation) {
  // In an image window nobody handles Page Setup.
  EXPECT_TRUE(m_bar->OnLButtonDown(MiddleOf(3)));
  EXPECT_EQ(Posted(), std::vector<int>{32815});
  m_pageSetupHandled = true;
  EXPECT_TRUE(m_bar->OnLButtonDown(MiddleOf(3)));
  EXPECT_EQ(Posted(), std::vector<int>{32818});
}

TEST_F(StatusBarTest, TextPanesFollowTheirCommandUpdates) {
  m_frame->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& update) { update.Enable(false); }, 22);
  m_frame->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& update) { update.Enable(true); }, 16);
  m_bar->UpdateWindowUI();
  EXPECT_TRUE(m_bar->HasPaneDisabledStyle(1));
  EXPECT_FALSE(m_bar->HasPaneDisabledStyle(9));
  EXPECT_FALSE(m_bar->OnLButtonDown(MiddleOf(1)));
}

TEST_F(StatusBarTest, TheZoomPaneOpensTheMenuHoldingTheFirstZoomCommand) {
  const std::string file = (m_folders.Root() / "image.menu").string();
  std::ofstream(file) << "menu &View\nitem 902 Long View\nmenu &Zoom\nitem 40270 8%\nitem 40271 16%\n"
                         "separator\nitem 40284 Fit Page Width\nend\nend\n";
  m_bar->SetZoomMenuFile(file);
  EXPECT_TRUE(m_bar->OnLButtonDown(MiddleOf(9)));
  EXPECT_EQ(m_bar->shownItems.size(), 4u);  // the zoom submenu, not the View menu

  // The program's own file: the image window's Zoom menu, 40270 to 40285.
  m_bar->shownItems.clear();
  m_bar->SetZoomMenuFile((std::filesystem::path(TEST_RESOURCE_DIR).parent_path() / CRVStatusBar::kZoomMenuFile).string());
  EXPECT_TRUE(m_bar->OnLButtonDown(MiddleOf(9)));
  EXPECT_EQ(m_bar->shownItems.size(), 16u);
}

TEST_F(StatusBarTest, TheZoomMenuPopsUpReturnsAndPostsTheChosenZoom) {
  m_bar->popUp = true;
  m_bar->SetZoomMenuFile((std::filesystem::path(TEST_RESOURCE_DIR).parent_path() / CRVStatusBar::kZoomMenuFile).string());
  // Chosen with the keys while the menu is up: the first item, then Enter.
  wxTimer keys;
  int ticks = 0;
  keys.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    ++ticks;
    if (ticks == 3) wxUIActionSimulator().Char(WXK_DOWN);
    if (ticks == 5) {
      keys.Stop();
      wxUIActionSimulator().Char(WXK_RETURN);
    }
  });
  keys.Start(150);
  EXPECT_TRUE(m_bar->OnLButtonDown(MiddleOf(9)));
  keys.Stop();
  const std::vector<int> posted = Posted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_GE(posted[0], cmd::kZoom8Percent);
  EXPECT_LE(posted[0], cmd::kZoom8Percent + 15);
}

TEST(FindMenuWithCommand, SearchesSubmenusDepthFirst) {
  wxMenu top;
  top.Append(10, "ten");
  auto* sub = new wxMenu();
  auto* deeper = new wxMenu();
  deeper->Append(30, "thirty");
  sub->AppendSubMenu(deeper, "deeper");
  sub->Append(20, "twenty");
  top.AppendSubMenu(sub, "sub");
  top.AppendSeparator();
  EXPECT_EQ(FindMenuWithCommand(&top, 10), &top);
  EXPECT_EQ(FindMenuWithCommand(&top, 20), sub);
  EXPECT_EQ(FindMenuWithCommand(&top, 30), deeper);
  EXPECT_EQ(FindMenuWithCommand(&top, 40), nullptr);
  EXPECT_EQ(FindMenuWithCommand(nullptr, 10), nullptr);
  wxMenu empty;
  EXPECT_EQ(FindMenuWithCommand(&empty, 10), nullptr);
  // An item whose id stands for a higher command.
  wxMenu mapped;
  mapped.Append(30000, "zoom");
  EXPECT_EQ(FindMenuWithCommand(&mapped, 40270, {{30000, 40270}}), &mapped);
}

}  // namespace
