// The Scan View window: its place on the work area, its flags in the
// profile, the page it holds, its clients, and what it shows and does when
// closed.

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/dc.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/ui/ZoomWnd.h"
#include "editing/undo/CommandIds.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageRec.h"
#include "platform/registry/ProfileValues.h"
#include "platform/registry/RegistryFile.h"
#include "platform/ui/DesktopServices.h"
#include "support/ScratchUserFolders.h"
#include "support/ScreenShot.h"
#include "support/WindowActions.h"

namespace {

TEST(ZoomWnd, PlacesARectangleOnTheWorkArea) {
  const TGfxRect area{10, 20, 1010, 720};
  struct TCase {
    TGfxRect stored;
    TGfxRect placed;
  };
  const TCase cases[] = {
      {{100, 100, 356, 356}, {100, 100, 356, 356}},        // inside: kept
      {{900, 100, 1156, 356}, {754, 100, 1010, 356}},      // off the right edge
      {{100, 600, 356, 856}, {100, 464, 356, 720}},        // off the bottom
      {{-50, -30, 206, 226}, {10, 20, 266, 276}},          // off the left and top
      {{900, 650, 1156, 906}, {754, 464, 1010, 720}},      // off the right and bottom
      {{0, 0, 1200, 900}, {10, 20, 1210, 920}},            // larger: ends at the left and top edges
      {{500, 300, 1700, 1100}, {10, 20, 1210, 820}},       // larger across, fits down
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(CZoomWnd::FitIntoWorkArea(c.stored, area), c.placed) << c.stored.left << "," << c.stored.top;
  }
}

class ZoomWndTest : public ::testing::Test {
 protected:
  ZoomWndTest() : m_profile(m_folders.Root() / "profile.ini") {
    m_main = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(200, 200));
  }
  ~ZoomWndTest() override {
    m_zoom.reset();
    m_main->Destroy();
    Settle();
  }

  // A page file as the scanner writes it.
  std::string WritePage(const std::string& name) const {
    const std::string path = (m_folders.Root() / name).string();
    TImageRecPtr page(ImageNewBilevel(40, 64));
    std::memset(ImageGetBits(page.get()), 0, static_cast<size_t>(ImageGetStride(page.get())) * 40);
    EXPECT_EQ(WriteTiffFile(path.c_str(), page.get(), 1), 0);
    return path;
  }

  ScratchUserFolders m_folders;
  CRegistryFile m_profile;
  wxFrame* m_main;
  std::unique_ptr<CZoomWnd> m_zoom = std::make_unique<CZoomWnd>(&m_profile);
};

TEST_F(ZoomWndTest, FlagsAndPlaceComeFromTheProfileAndGoBack) {
  EXPECT_EQ(m_zoom->GetFlags(), CZoomWnd::kInitialFlags);
  EXPECT_EQ(m_zoom->GetZoomPercent(), 50);
  ASSERT_TRUE(m_zoom->Create(m_main));
  EXPECT_EQ(m_zoom->GetFlags(), 65796u);  // nothing stored
  EXPECT_EQ(m_zoom->GetZoomPercent(), 25);
  const TGfxRect area = GetDesktopWorkArea();
  const wxRect placed = m_zoom->GetWindow()->GetScreenRect();
  EXPECT_EQ(placed.GetRight() + 1, area.right);
  EXPECT_EQ(placed.y, area.top + 140);
  EXPECT_FALSE(m_zoom->IsVisible());

  EXPECT_EQ(m_zoom->SetZoomMode(1), 1);
  m_zoom->DestroyWindow();
  Settle();
  EXPECT_EQ(m_zoom->GetWindow(), nullptr);
  EXPECT_EQ(GetProfileIntById(m_profile, kProfileZoomWndFlags), 0x10102);
  TGfxRect saved;
  ASSERT_TRUE(GetProfileRectById(m_profile, kProfileZoomWndRect, saved));
  EXPECT_EQ(saved.left, placed.x);
  EXPECT_EQ(saved.top, placed.y);

  // A stored place partly off the work area comes back onto it.
  ASSERT_TRUE(WriteProfileRectByResource(m_profile, kProfileZoomWndRect,
                                         {area.right - 100, area.top + 50, area.right + 156, area.top + 306}));
  ASSERT_TRUE(m_zoom->Create(m_main));
  const wxRect back = m_zoom->GetWindow()->GetScreenRect();
  EXPECT_EQ(back.x, area.right - 256);
  EXPECT_EQ(back.y, area.top + 50);
  EXPECT_EQ(m_zoom->GetZoomPercent(), 50);
}

TEST_F(ZoomWndTest, ZoomEntriesAndCommands) {
  struct TCase {
    int entry;
    int answer;
    int percent;
  };
  const TCase cases[] = {{0, 0, 100}, {1, 1, 50}, {2, 2, 25}, {3, 3, 25}, {4, -1, 25}, {-1, -1, 25}};
  for (const TCase& c : cases) {
    EXPECT_EQ(m_zoom->SetZoomMode(c.entry), c.answer) << c.entry;
    EXPECT_EQ(m_zoom->GetZoomPercent(), c.percent) << c.entry;
  }
  EXPECT_EQ(m_zoom->GetFlags(), 0x10104u);  // the other bits kept
  EXPECT_NE(m_zoom->IsZoomModeOn(2), 0u);
  EXPECT_EQ(m_zoom->IsZoomModeOn(0), 0u);
  EXPECT_EQ(m_zoom->IsZoomModeOn(3), 0u);
  EXPECT_EQ(CZoomWnd::IndexOfZoomCommand(285), 0);
  EXPECT_EQ(CZoomWnd::IndexOfZoomCommand(287), 2);
  EXPECT_EQ(CZoomWnd::IndexOfZoomCommand(288), -1);
  EXPECT_EQ(CZoomWnd::IndexOfZoomCommand(0), -1);

  // The context menu: the entries with the current one ticked, a separator.
  const std::unique_ptr<wxMenu> menu = m_zoom->MakeZoomMenu();
  ASSERT_EQ(menu->GetMenuItemCount(), 4u);
  EXPECT_EQ(menu->FindItemByPosition(0)->GetId(), 0x300);
  EXPECT_EQ(menu->FindItemByPosition(1)->GetItemLabelText(), "Zoom 50%");
  EXPECT_TRUE(menu->FindItemByPosition(2)->IsChecked());
  EXPECT_FALSE(menu->FindItemByPosition(0)->IsChecked());
  EXPECT_TRUE(menu->FindItemByPosition(3)->IsSeparator());

  // Choosing an entry of it sets that zoom.
  ASSERT_TRUE(m_zoom->Create(m_main));
  wxCommandEvent choose(wxEVT_MENU, 0x400);
  m_zoom->GetWindow()->GetEventHandler()->ProcessEvent(choose);
  EXPECT_EQ(m_zoom->GetZoomPercent(), 50);
}

TEST_F(ZoomWndTest, SamePageInOtherLetterCaseIsNotLoadedAgain) {
  const std::string page = WritePage("Page.tif");
  EXPECT_TRUE(m_zoom->SetImage(page.c_str(), 1));
  const TImageRec* held = m_zoom->GetGear().GetImage();
  ASSERT_NE(held, nullptr);
  std::string upper = page;
  upper.replace(upper.size() - 8, 8, "PAGE.TIF");
  EXPECT_FALSE(m_zoom->SetImage(upper.c_str(), 1));
  EXPECT_EQ(m_zoom->GetGear().GetImage(), held);
  EXPECT_EQ(m_zoom->GetImagePath(), page);

  // Another file whose name differs only in case is another page.
  const std::string other = WritePage("PAGE.tif");
  EXPECT_TRUE(m_zoom->SetImage(other.c_str(), 1));
  EXPECT_EQ(m_zoom->GetImagePath(), other);
  // Another page of the same file is loaded (and here does not exist).
  EXPECT_FALSE(m_zoom->SetImage(other.c_str(), 2));
  EXPECT_EQ(m_zoom->GetGear().GetImage(), nullptr);
  EXPECT_TRUE(m_zoom->SetImage(other.c_str(), 1));

  EXPECT_FALSE(m_zoom->SetImage(nullptr, 3));
  EXPECT_EQ(m_zoom->GetImagePath(), "");
  EXPECT_EQ(m_zoom->GetImagePage(), 0);
  EXPECT_EQ(m_zoom->GetGear().GetImage(), nullptr);
  EXPECT_FALSE(m_zoom->SetImage((m_folders.Root() / "missing.tif").c_str(), 1));
}

TEST_F(ZoomWndTest, ClientListKeepsTheMostRecentFirst) {
  std::vector<wxWindow*> views;
  for (int i = 0; i < 9; ++i) views.push_back(new wxWindow(m_main, wxID_ANY));
  EXPECT_EQ(m_zoom->AddClient(views[0]), 1);
  EXPECT_EQ(m_zoom->AddClient(views[0]), 1);  // already first
  EXPECT_EQ(m_zoom->AddClient(views[1]), 2);
  EXPECT_EQ(m_zoom->GetFirstClient(), views[1]);
  EXPECT_EQ(m_zoom->RaiseClient(views[0]), 2);
  EXPECT_EQ(m_zoom->GetFirstClient(), views[0]);
  for (int i = 2; i < 9; ++i) (void)m_zoom->AddClient(views[static_cast<size_t>(i)]);
  EXPECT_EQ(m_zoom->GetFirstClient(), views[8]);
  // Eight slots: the last one, views[1], fell off the end.
  EXPECT_EQ(m_zoom->RemoveClient(views[1]), 7);
  EXPECT_EQ(m_zoom->AddClient(views[1]), 8);
  // A window not in the list still clears the last slot.
  wxWindow* stranger = new wxWindow(m_main, wxID_ANY);
  EXPECT_EQ(m_zoom->RemoveClient(stranger), 7);
  EXPECT_EQ(m_zoom->RaiseClient(views[2]), 7);  // it was in the cleared slot
  // A client that went away ends the leading live ones, and is passed over.
  views[8]->Destroy();
  EXPECT_EQ(m_zoom->RaiseClient(stranger), 1);
  EXPECT_EQ(m_zoom->GetFirstClient(), views[1]);
  views[1]->Destroy();
  EXPECT_EQ(m_zoom->GetFirstClient(), views[7]);
}

// A score view that paints the left half of the window red, leaves the
// background to the window, and notes the commands it gets.
class CPaintingView : public wxWindow {
 public:
  explicit CPaintingView(wxWindow* parent) : wxWindow(parent, wxID_ANY) {
    Bind(EVT_ZOOM_WND_PAINT, [this](CZoomWndEvent& event) {
      values.push_back(event.GetValue());
      const wxSize size = event.GetDC().GetSize();
      event.GetDC().SetBrush(*wxRED_BRUSH);
      event.GetDC().SetPen(*wxRED_PEN);
      event.GetDC().DrawRectangle(0, 0, size.x / 2, size.y);
    });
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { commands.push_back(event.GetId()); });
  }
  std::vector<intptr_t> values;
  std::vector<int> commands;
};

TEST_F(ZoomWndTest, ItsClientPaintsItAndClosingGoesToTheClient) {
  ASSERT_TRUE(m_zoom->Create(m_main));
  wxFrame& window = *m_zoom->GetWindow();
  EXPECT_FALSE(m_zoom->Refresh(TGfxPoint{1, 2}, 7, true));  // hidden
  auto* view = new CPaintingView(m_main);
  (void)m_zoom->AddClient(view);
  window.Show();
  ASSERT_TRUE(WaitShown(window));
  EXPECT_TRUE(m_zoom->Refresh(TGfxPoint{3, 4}, 42, true));
  Settle();
  EXPECT_EQ(m_zoom->GetLastPoint(), (TGfxPoint{3, 4}));
  ASSERT_FALSE(view->values.empty());
  EXPECT_EQ(view->values.back(), 42);
  const wxImage shot = ScreenShotOf(window, "zoom-wnd-client.png");
  ASSERT_TRUE(shot.IsOk());
  const int y = shot.GetHeight() / 2;
  EXPECT_EQ(wxColour(shot.GetRed(4, y), shot.GetGreen(4, y), shot.GetBlue(4, y)), *wxRED);
  const int right = shot.GetWidth() - 4;
  EXPECT_EQ(wxColour(shot.GetRed(right, y), shot.GetGreen(right, y), shot.GetBlue(right, y)),
            wxGREY_BRUSH->GetColour());

  // The skip flag makes one refresh a no-op.
  m_zoom->SetFlags(m_zoom->GetFlags() | CZoomWnd::kSkipRefresh);
  EXPECT_FALSE(m_zoom->Refresh(std::nullopt, 5, false));
  EXPECT_TRUE(m_zoom->Refresh(std::nullopt, 5, false));
  EXPECT_EQ(m_zoom->GetLastPoint(), (TGfxPoint{3, 4}));

  // The close box asks the view to switch the window off.
  window.Close();
  Settle();
  EXPECT_EQ(view->commands, std::vector<int>{cmd::kShowHideScanView});
  EXPECT_TRUE(m_zoom->IsVisible());
  // Without a live client it hides.
  view->Destroy();
  Settle();
  window.Close();
  Settle();
  EXPECT_FALSE(m_zoom->IsVisible());
  EXPECT_NE(m_zoom->GetWindow(), nullptr);
}

}  // namespace
