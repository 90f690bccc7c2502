// The floating tool windows beside a score: where a palette goes when
// something is in its way, the palettes in front of the main window once it
// shows, and the playback console in a corner of the documents, where it
// stays when it is made again, below a dialog that is up; a dialog that
// waits for its answer comes back in front when the main window comes up,
// and so does the question whether to save a score, a message box of the
// toolkit's own, over the console.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/docview.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <string>
#include <vector>

#include "app/ui/FloatingPlaces.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MidiConsole.h"
#include "app/ui/ScoreDocument.h"
#include "editing/undo/CommandIds.h"
#include "platform/strings/StringTable.h"
#include "support/RunningApp.h"
#include "support/WindowActions.h"

// Last: the X headers define words as macros.
#include <X11/Xlib.h>

namespace {

TEST(FloatingPlacesTest, TheConsoleOpensBesideThePageInViewWhereTheScreenHasRoom) {
  const TFloatingArea area =
      ArrangeFloatingArea({0, 0, 1000, 800}, {0, 0, 1000, 800}, {40, 100, 1000, 780}, {66, 126, 980, 760}, 60, {150, 100});
  const TGfxPoint corner{980 - 100 - kFloatingGap, 760 - 100 - kFloatingGap};
  const std::vector<TGfxRect> palettes = {{900, 130, 960, 400}};
  struct TCase {
    const char* what;
    TGfxRect page;
    TGfxPoint place;
  };
  const TCase cases[] = {
      {"a narrow page leaves the corner free", {66, 126, 700, 760}, corner},
      {"the corner is over the page: right of it", {66, 126, 880, 760}, {880 + kFloatingGap, corner.y}},
      {"no room right of it: left of it", {300, 126, 950, 760}, {300 - kFloatingGap - 100, corner.y}},
      // Room nowhere: the corner, over the page.
      {"a page as wide as the documents", {40, 126, 1000, 760}, corner},
  };
  for (const TCase& c : cases) EXPECT_EQ(ConsolePlaceBeside(area, {100, 100}, c.page, palettes), c.place) << c.what;
}

TEST(FloatingPlacesTest, AWindowInTheWayOfTheBarsOrAnotherMovesToTheNearestFreePlace) {
  // A main window filling a 1000 x 800 screen, its menus and tool boxes 100
  // high, a navigator 40 wide on the left and a status bar 20 high.
  const TFloatingArea area =
      ArrangeFloatingArea({0, 0, 1000, 800}, {0, 0, 1000, 800}, {40, 100, 1000, 780}, {66, 126, 980, 760}, 60, {150, 100});
  // No room beside the main window: the palettes stand at the pages' right,
  // above the console's corner.
  EXPECT_TRUE(area.fromRight);
  EXPECT_EQ(area.palettes, (TGfxRect{66, 126, 980, 760 - 100 - kFloatingGap}));
  EXPECT_EQ(ConsolePlace(area, {150, 100}), (TGfxPoint{980 - 150 - kFloatingGap, 760 - 100 - kFloatingGap}));
  const std::vector<TGfxRect> taken = {{500, 300, 560, 400}};
  struct TCase {
    const char* what;
    TGfxRect rect;
    TGfxPoint place;
  };
  const TCase cases[] = {
      {"in the open", {300, 300, 360, 400}, {300, 300}},
      {"over the tool boxes", {300, 50, 360, 150}, {300, 100 + kFloatingGap}},
      {"over the menus and the navigator", {0, 0, 60, 100}, {40 + kFloatingGap, 100}},
      {"over another palette, a little right of it", {520, 320, 580, 420}, {560 + kFloatingGap, 320}},
      {"over the status bar", {300, 760, 360, 800}, {300, 780 - 40 - kFloatingGap}},
  };
  for (const TCase& c : cases) EXPECT_EQ(FreePlaceFor(c.rect, taken, area), c.place) << c.what;
  // Wider than the screen: nowhere is free, the window stays.
  EXPECT_EQ(FreePlaceFor({10, 10, 1100, 50}, taken, area), (TGfxPoint{10, 10}));
  // With room left of the main window the palettes stand there, down its
  // edge; what does not fit in the strip goes on into the window.
  const TFloatingArea strip =
      ArrangeFloatingArea({0, 0, 1000, 800}, {70, 0, 1000, 800}, {110, 100, 1000, 780}, {136, 126, 980, 760}, 60, {150, 100});
  EXPECT_EQ(strip.palettes, (TGfxRect{0, 0, 70, 800}));
  EXPECT_EQ(StackDownColumns(strip, {{60, 500}, {60, 200}, {60, 200}}),
            (std::vector<TGfxPoint>{{10, 0}, {10, 500 + kFloatingGap}, {70 + kFloatingGap, 0}}));
  // Inside the pages, further columns go left of the first.
  EXPECT_EQ(StackDownColumns(area, {{60, 500}, {50, 200}}),
            (std::vector<TGfxPoint>{{920, 126}, {920 - kFloatingGap - 50, 126}}));
}

// The stacking of the top-level windows of those titles, bottom first, as
// the X server has it; -1 for a title it does not show.
std::vector<int> StackingOf(const std::vector<std::string>& titles) {
  std::vector<int> order(titles.size(), -1);
  Display* display = XOpenDisplay(nullptr);
  if (!display) return order;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes{};
      if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
      char* name = nullptr;
      if (!XFetchName(display, children[i], &name) || !name) continue;
      for (size_t t = 0; t < titles.size(); ++t) {
        if (titles[t] == name) order[t] = static_cast<int>(i);
      }
      XFree(name);
    }
    if (children) XFree(children);
  }
  XCloseDisplay(display);
  return order;
}

// Whether the dialog stands above the window of that title.
bool IsInFront(const wxDialog& dialog, const std::string& below) {
  const std::vector<int> order = StackingOf({below, dialog.GetTitle().utf8_string()});
  return order[0] >= 0 && order[1] > order[0];
}

class FloatingWindowsTest : public RunningAppTest {
 protected:
  CMainFrame& Frame() { return *App().GetMainFrame(); }
  // The part of the main window the documents' pages show in.
  wxRect Documents() { return Frame().GetActiveChild()->GetScreenRect(); }
  CMidiConsole* OpenConsole() {
    PostCommand(&Frame(), cmd::kPlaybackConsole);
    Settle();
    CMidiConsole* console = CMidiConsole::GetInstance();
    if (console) {
      EXPECT_TRUE(WaitShown(*console));
    }
    return console;
  }
};

TEST_F(FloatingWindowsTest, ThePalettesStandInFrontOfTheMainWindowOnceItShows) {
  ASSERT_TRUE(Start(SampleScore()));
  const std::string main = Frame().GetTitle().utf8_string();
  const std::vector<std::string> titles = {main, LoadString(16384), LoadString(16387)};
  ASSERT_TRUE(PumpUntil([&] {
    const std::vector<int> order = StackingOf(titles);
    return order[0] >= 0 && order[1] > order[0] && order[2] > order[0];
  })) << "a palette is behind the main window";
}

TEST_F(FloatingWindowsTest, TheConsoleStandsInACornerOfTheDocumentsAndStaysThere) {
  ASSERT_TRUE(Start(SampleScore()));
  CMidiConsole* console = OpenConsole();
  ASSERT_NE(console, nullptr);
  const wxRect documents = Documents();
  const wxRect placed = console->GetScreenRect();
  // In the bottom right corner of the documents, not over the page in their
  // middle, nor over a palette.
  EXPECT_TRUE(documents.Contains(placed)) << "console at " << placed.x << "," << placed.y << " " << placed.width << "x" << placed.height << " in " << documents.x << "," << documents.y << " " << documents.width << "x" << documents.height;
  EXPECT_GT(placed.GetLeft(), documents.GetLeft() + documents.GetWidth() / 2);
  EXPECT_GT(placed.GetTop(), documents.GetTop() + documents.GetHeight() / 2);
  for (int i = 0; i < CPaletteBar::kPaletteCount; ++i) {
    const wxWindow* palette = Frame().GetPaletteBar().GetPaletteWindow(i);
    if (palette && palette->IsShown()) {
      EXPECT_FALSE(palette->GetScreenRect().Intersects(placed)) << i;
    }
  }

  // Made again for another score, the console comes back where it stood.
  console->OnCloseConsole();
  Settle();
  auto* score = dynamic_cast<CScoreDocument*>(App().GetDocManager()->GetCurrentDocument());
  ASSERT_NE(score, nullptr);
  score->ShowPlaybackConsole(true);
  Settle();
  console = CMidiConsole::GetInstance();
  ASSERT_NE(console, nullptr);
  EXPECT_EQ(console->GetScreenRect().GetPosition(), placed.GetPosition());

  // Moved by the user, it is made again where the user left it.
  const wxPoint chosen = placed.GetPosition() - wxPoint(200, 150);
  console->Move(chosen);
  Settle();
  console->OnCloseConsole();
  Settle();
  score->ShowPlaybackConsole(true);
  Settle();
  ASSERT_NE(CMidiConsole::GetInstance(), nullptr);
  EXPECT_EQ(CMidiConsole::GetInstance()->GetPosition(), chosen);
}

TEST_F(FloatingWindowsTest, AConsoleShownWhileADialogIsUpStaysBelowIt) {
  ASSERT_TRUE(Start(SampleScore()));
  CMidiConsole* console = OpenConsole();
  ASSERT_NE(console, nullptr);
  console->Hide();
  Settle();
  bool checked = false;
  wxDialog dialog(&Frame(), wxID_ANY, "Questions of a dialog");
  new wxStaticText(&dialog, wxID_ANY, "A dialog that waits for an answer", wxPoint(10, 10));
  dialog.SetSize(400, 200);
  dialog.CentreOnParent();
  // The hook would answer the dialog before it shows.
  m_dialogs.drive = [&](wxDialog* shown) { return shown == &dialog; };
  dialog.CallAfter([&] {
    EXPECT_TRUE(WaitShown(dialog));
    // What a score's update does to the console while the dialog is up.
    console->Show();
    Settle();
    const std::vector<int> order = StackingOf({"Questions of a dialog", "Playback Console"});
    EXPECT_GE(order[1], 0);
    EXPECT_GT(order[0], order[1]) << "the console covers the dialog";
    EXPECT_FALSE(console->GetScreenRect().Intersects(dialog.GetScreenRect()));
    checked = true;
    dialog.EndModal(wxID_CANCEL);
  });
  (void)dialog.ShowModal();
  m_dialogs.drive = nullptr;
  EXPECT_TRUE(checked);
}

TEST_F(FloatingWindowsTest, ADialogComesBackInFrontWhenTheMainWindowIsBroughtUp) {
  ASSERT_TRUE(Start(""));
  const std::string main = Frame().GetTitle().utf8_string();
  bool inFront = false;
  bool activated = false;
  Frame().Bind(wxEVT_ACTIVATE, [&](wxActivateEvent& event) {
    event.Skip();
    if (event.GetActive()) activated = true;
  });
  wxDialog dialog(&Frame(), wxID_ANY, "Questions of a dialog");
  new wxStaticText(&dialog, wxID_ANY, "A dialog that waits for an answer", wxPoint(10, 10));
  dialog.SetSize(400, 200);
  dialog.CentreOnParent();
  m_dialogs.drive = [&](wxDialog* shown) { return shown == &dialog; };
  dialog.CallAfter([&] {
    EXPECT_TRUE(WaitShown(dialog));
    // What a window manager does with a click on the main window when it
    // does not know the dialog as the main window's (an about box shown at
    // the start, before the manager took the main window on): the main
    // window comes to the front with the focus.
    activated = false;
    Frame().Raise();
    EXPECT_TRUE(PumpUntil([&] { return activated; }));
    inFront = PumpUntil([&] { return IsInFront(dialog, main); });
    dialog.EndModal(wxID_CANCEL);
  });
  (void)dialog.ShowModal();
  m_dialogs.drive = nullptr;
  EXPECT_TRUE(inFront) << "the dialog stays behind the main window";
}

TEST_F(FloatingWindowsTest, TheSaveQuestionStaysInFrontOfTheConsoleWhenTheMainWindowComesUp) {
  ASSERT_TRUE(Start(SampleScore()));
  CMidiConsole* console = OpenConsole();
  ASSERT_NE(console, nullptr);
  // Over the middle of the documents, where the question comes.
  console->CentreOnScreen();
  Settle();
  const wxDocVector documents = App().GetDocManager()->GetDocumentsVector();
  ASSERT_EQ(documents.size(), 1u);
  wxDocument& document = *documents[0];
  document.Modify(true);
  // The console has the keys, as when Ctrl+Q is pressed on it.
  console->Raise();
  ASSERT_TRUE(PumpUntil([&] { return console->IsActive(); }));
  // The toolkit's own box: answered through the toolkit once checked.
  using TRespond = void (*)(void*, int);
  const auto respond = reinterpret_cast<TRespond>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
  ASSERT_NE(respond, nullptr);
  constexpr int kResponseCancel = -6;
  wxDialog* question = nullptr;
  m_dialogs.drive = [&](wxDialog* shown) {
    if (!dynamic_cast<wxMessageDialog*>(shown)) return false;
    question = shown;
    return true;
  };
  // Steps on a clock, as the box runs a loop of its own: once the question
  // is on the screen the main window is handed the focus, as a window
  // manager does on a click on it or when the console lets the focus go;
  // then the question must stand in front of the main window and the
  // console.
  bool activated = false;
  bool inFront = false;
  std::vector<int> seen;
  int ticks = 0;
  wxTimer steps;
  steps.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    ++ticks;
    if (!question || !question->GetHandle()) return;
    const std::string title = question->GetTitle().utf8_string();
    seen = StackingOf({"Playback Console", Frame().GetTitle().utf8_string(), title});
    if (!activated) {
      if (seen[2] < 0 && ticks < 100) return;
      wxActivateEvent activate(wxEVT_ACTIVATE, true, Frame().GetId());
      activate.SetEventObject(&Frame());
      (void)Frame().ProcessWindowEvent(activate);
      activated = true;
      return;
    }
    inFront = seen[0] >= 0 && seen[2] > seen[0] && seen[2] > seen[1];
    if (!inFront && ticks < 100) return;
    steps.Stop();
    respond(question->GetHandle(), kResponseCancel);
  });
  steps.Start(50);
  EXPECT_FALSE(document.OnSaveModified()) << "cancelled";
  steps.Stop();
  m_dialogs.drive = nullptr;
  ASSERT_NE(question, nullptr);
  EXPECT_TRUE(activated);
  EXPECT_TRUE(inFront) << "the console or the main window covers the question; the stacking of the console, the "
                          "main window and the question: "
                       << ::testing::PrintToString(seen);
  document.Modify(false);
}

}  // namespace
