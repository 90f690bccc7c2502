// The splash window's place, picture and end, and the title line of the
// score view's context menu.

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/weakref.h>

#include "app/ui/Splash.h"
#include "app/ui/TitleMenu.h"
#include "app/ui/bars/ToolBitmaps.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/SystemMetrics.h"
#include "support/RunningApp.h"
#include "support/ScreenShot.h"
#include "support/WindowActions.h"

namespace {

// The box keeps a fixed size of 454 by 548 and each offset is half of what the area leaves over:
// (1920 - 454) / 2 = 733 across and (1200 - 548) / 2 = 326 down.
TEST(Splash, SitsWhereTheWorkAreaFormulaPutsIt) {
  EXPECT_EQ(CSplash::PlaceOn(wxRect(0, 0, 1920, 1200)), wxRect(733, 326, 454, 548));
  EXPECT_EQ(CSplash::PlaceOn(wxRect(0, 0, 1024, 740)), wxRect(285, 96, 454, 548));
  // The formula counts from the screen's corner, not the area's.
  EXPECT_EQ(CSplash::PlaceOn(wxRect(100, 30, 1000, 700)), wxRect(273, 76, 454, 548));
}

// The bitmap folder is program-wide state, so it is set before a test body builds its splash and
// replaced afterwards, or later tests in the process would inherit it.
class SplashTest : public ::testing::Test {
 protected:
  SplashTest() { SetToolBitmapFolder(std::string(TEST_RESOURCE_DIR) + "/bitmaps/"); }
  ~SplashTest() override { SetToolBitmapFolder(std::string()); }
};

TEST_F(SplashTest, ShowsItsPictureAndEndsAfterItsTime) {
  // The weak reference turns null when the window is destroyed, which lets the last check see the
  // deletion without touching a dead pointer.
  wxWeakRef<CSplash> splash(new CSplash(nullptr));
  splash->Show();
  ASSERT_TRUE(WaitShown(*splash));
  // The work area comes as four edges while wxRect takes a width and a height, hence the
  // subtractions.
  const TGfxRect area = GetDesktopWorkArea();
  EXPECT_EQ(splash->GetRect(), CSplash::PlaceOn(wxRect(area.left, area.top, area.right - area.left,
                                                      area.bottom - area.top)));
  EXPECT_TRUE(splash->IsTimerRunning());
  const wxImage shot = ScreenShotOf(*splash, "splash.png");
  ASSERT_TRUE(shot.IsOk());
  // The picture's dark blue top, not the dialog's grey.
  EXPECT_LT(shot.GetRed(200, 10), 60);
  EXPECT_GT(shot.GetBlue(200, 10), shot.GetRed(200, 10));
  splash->OnTimerTick(3);  // another timer: nothing
  EXPECT_FALSE(splash->IsEnded());
  // The tick is called by hand, so the test does not wait for the real timer. It ends and hides
  // the splash but leaves the object alive for the checks below.
  splash->OnTimerTick(CSplash::kTimer);  // three seconds later
  EXPECT_TRUE(splash->IsEnded());
  EXPECT_FALSE(splash->IsShown());
  EXPECT_EQ(splash->GetReturnCode(), wxID_OK);
  // Start-up ends after the timer: nothing more happens.
  splash->Close();
  // A closed top-level window is deleted only once the event loop runs, so the reference is tested
  // after this.
  Settle();
  EXPECT_FALSE(splash);
}

// The reverse order: Close comes before the tick. The second Close and the late tick reach an
// object that still awaits deletion, and must do no harm.
TEST_F(SplashTest, StartUpEndingFirstClosesItAndItsTimer) {
  wxWeakRef<CSplash> splash(new CSplash(nullptr));
  splash->Show();
  ASSERT_TRUE(splash->IsTimerRunning());
  splash->Close();
  EXPECT_FALSE(splash->IsTimerRunning());
  splash->Close();
  splash->OnTimerTick(CSplash::kTimer);
  Settle();
  EXPECT_FALSE(splash);
}

// Sees each splash window come up.
class SplashWatch : public wxEventFilter {
 public:
  // Event_Skip lets the event go on to its normal handlers, so watching does not alter start-up.
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_INIT_DIALOG && dynamic_cast<CSplash*>(event.GetEventObject())) ++shown;
    return Event_Skip;
  }
  int shown = 0;
};

class SplashAtStartupTest : public RunningAppTest {};

TEST_F(SplashAtStartupTest, StartUpShowsTheSplashAndEndsIt) {
  SplashWatch watch;
  wxEvtHandler::AddFilter(&watch);
  const bool started = Start(SampleScore());
  // Removed before any assertion can leave the test, since the filter list would otherwise keep a
  // pointer to a dead local.
  wxEvtHandler::RemoveFilter(&watch);
  ASSERT_TRUE(started);
  EXPECT_EQ(watch.shown, 1);
  for (wxWindow* window : wxTopLevelWindows) EXPECT_EQ(dynamic_cast<CSplash*>(window), nullptr);
}

TEST(TitleMenu, TheTitleIsADisabledPictureAtTheTop) {
  CTitleMenu menu;
  menu.Append(100, "Properties");
  menu.Append(101, "Delete");
  // Added last yet expected at position 0: AddTitle puts its line above the entries already there.
  menu.AddTitle(LoadString(24764));
  ASSERT_EQ(menu.GetMenuItemCount(), 3u);
  const wxMenuItem* title = menu.FindItemByPosition(0);
  EXPECT_FALSE(title->IsEnabled());
  EXPECT_TRUE(title->GetBitmap().IsOk());
  // Where the toolkit shows no picture in a menu, the line still reads.
  EXPECT_EQ(title->GetItemLabelText(), "Score Properties");
  EXPECT_EQ(menu.FindItemByPosition(1)->GetId(), 100);
  EXPECT_EQ(menu.GetTitleText(), "Score Properties");

  // A memory DC needs a bitmap selected before it can measure text; one pixel is enough because
  // nothing is drawn.
  wxBitmap probe(1, 1, 24);
  wxMemoryDC dc(probe);
  const wxSize size = menu.MeasureItem(dc);
  const wxSize text = dc.GetTextExtent("Score Properties");
  // A text of 100 by 15 with a check mark 16 wide would give 126 by 17.
  EXPECT_EQ(size, wxSize(GetSystemMetrics(SM_CXMENUCHECK) + text.x + 10, text.y + 2));
  EXPECT_EQ(title->GetBitmap().GetSize(), size);
}

TEST(TitleMenu, TheTitleRunsFromTheLeftColourToTheRightOne) {
  CTitleMenu menu;
  menu.SetColours(wxColour(200, 0, 0), wxColour(0, 0, 200), wxColour(255, 255, 255));
  menu.AddTitle("Score Properties");
  const wxImage gradient = menu.RenderTitle().ConvertToImage();
  const int right = gradient.GetWidth() - 2;
  EXPECT_GT(gradient.GetRed(0, 1), 190);
  EXPECT_GT(gradient.GetBlue(right, 1), 180);
  EXPECT_LT(gradient.GetRed(right, 1), 20);
  // White text somewhere after the check-mark room.
  bool text = false;
  // Both end colours have a green of 0, so a green above 200 can come only from the white text.
  for (int x = GetSystemMetrics(SM_CXMENUCHECK) + 8; x < right && !text; ++x) {
    for (int y = 0; y < gradient.GetHeight(); ++y) text = text || gradient.GetGreen(x, y) > 200;
  }
  EXPECT_TRUE(text);
  // Equal colours: one flat colour everywhere but the text.
  menu.SetColours(wxColour(0, 120, 0), wxColour(0, 120, 0), wxColour(0, 120, 0));
  // The text has the same colour too, and only the top row is compared, across the full width.
  const wxImage flat = menu.RenderTitle().ConvertToImage();
  for (int x = 0; x < flat.GetWidth(); ++x) {
    EXPECT_EQ(wxColour(flat.GetRed(x, 0), flat.GetGreen(x, 0), flat.GetBlue(x, 0)), wxColour(0, 120, 0));
  }
}

}  // namespace
