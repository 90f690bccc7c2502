// The main window's bars: the layout of each document kind, the layout a
// mode is left in, reset, documents opened and closed, and the window's and
// palettes' places kept in the settings file.

#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/panel.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/application/Varentolio4App.h"
#include "app/ui/ControlBarFactory.h"
#include "app/ui/DialogUndoRedo.h"
#include "app/ui/DocTemplates.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ScoreDocument.h"
#include "app/document/Varentolio4Doc.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/MultiOperation.h"
#include "editing/undo/UndoHistory.h"
#include "app/ui/ToolModes.h"
#include "app/ui/bars/MiniConsole.h"
#include "app/ui/bars/StatusBar.h"
#include "app/ui/bars/ToolBitmaps.h"
#include "app/ui/bars/ToolBox.h"
#include "app/ui/bars/ToolBoxBtn.h"
#include "platform/registry/RegistryFile.h"
#include "platform/registry/RegistryLocation.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/ProgramMessages.h"
#include "support/RunningApp.h"

// Last: the X headers define words as macros.
#include "support/ScreenShot.h"
#include <X11/Xatom.h>

namespace {

// Starts the real program in each test, drives its main window by commands, mode changes and
// opened documents, and checks which bars show, what state commands report and what the settings
// file holds. Command acts on the window, Update asks for a command's state without running it,
// and Shown sums up six bars for comparison with kDefaultBars. Stored places have to be written
// before Start, because the window takes them up while starting, and saved ones are read after
// CloseFrame. The fakes near the end record their calls in variables owned by the test, to which
// they hold references.
constexpr int kOptionPluginsForAll = 1825;

// One flag per bar, compared as a whole, so a bar shown by mistake fails a check just as a missing
// one does. The order of the fields must match the initialiser in Shown and the rows of
// kDefaultBars: all are bool, so a changed order would still compile and mix up the bars.
struct TBarsShown {
  bool navigator, main, zid, image, miniConsole, printPreview;
  bool operator==(const TBarsShown&) const = default;
};

// GoogleTest prints a failed comparison through this operator, naming each bar; without it the
// message would show raw bytes.
std::ostream& operator<<(std::ostream& out, const TBarsShown& bars) {
  return out << "navigator " << bars.navigator << ", main " << bars.main << ", zid " << bars.zid << ", image "
             << bars.image << ", mini console " << bars.miniConsole << ", print preview " << bars.printPreview;
}

class MainFrameTest : public RunningAppTest {
 protected:
  // Looks the window up at each call instead of keeping a pointer. It must not be called after
  // CloseFrame, which leaves no main window to dereference.
  CMainFrame& Frame() { return *App().GetMainFrame(); }
  // The status bar is not among the six flags; the mode test asks its dock pane directly.
  TBarsShown Shown() {
    CMainFrame& frame = Frame();
    return {frame.IsBarShown(kBarNavigator), frame.IsBarShown(kBarMain),        frame.IsBarShown(kBarZid),
            frame.IsBarShown(kBarImage),     frame.IsBarShown(kBarMiniConsole), frame.IsBarShown(kBarPrintPreview)};
  }
  // A command as a menu or a button sends it.
  void Command(int id) {
    PostCommand(App().GetMainFrame(), id);
    // Pending events run before the caller checks the outcome, so a test can read the new state on
    // its next line.
    Settle();
  }
  // The state a menu item or a button of the command would take.
  wxUpdateUIEvent Update(int id) {
    wxUpdateUIEvent update(id);
    update.SetEventObject(&Frame());
    // The event is handled at once, not queued, so the returned copy already carries what the
    // handlers set.
    Frame().ProcessWindowEvent(update);
    return update;
  }
  // A new object at each call, so no read is answered by one made before the window wrote its
  // values.
  static CRegistryFile Settings() { return CRegistryFile(GetRegistryFilePath(kCompanyName, kApplicationName)); }
  // A missing value and an empty one look the same to the caller, so the tests compare with full
  // bytes or check the size first.
  static std::vector<uint8_t> Stored(const std::string& section, const std::string& name) {
    std::vector<uint8_t> bytes;
    (void)Settings().GetBinary(section, name, bytes);  // nothing stored: empty
    return bytes;
  }
  // Returns nothing because ASSERT_TRUE leaves the function it stands in with a plain return. A
  // failed write therefore ends only this helper, and the calling test runs on, marked as failed.
  static void Store(const std::string& section, const std::string& name, const std::vector<uint8_t>& bytes) {
    CRegistryFile registry(GetRegistryFilePath(kCompanyName, kApplicationName));
    ASSERT_TRUE(registry.WriteBinary(section, name, bytes.data(), bytes.size()));
  }
  // Packs each edge as two bytes, low byte first, eight bytes in all: 700 is 0x02BC and becomes BC
  // 02. Bits above the low sixteen are dropped. Right and bottom are exclusive edges, one past the
  // last pixel.
  static std::vector<uint8_t> RectBytes(int left, int top, int right, int bottom) {
    std::vector<uint8_t> bytes;
    for (int v : {left, top, right, bottom}) {
      bytes.push_back(static_cast<uint8_t>(v & 0xff));
      bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
    }
    return bytes;
  }
  void CloseFrame() {
    ASSERT_TRUE(App().GetMainFrame()->Close());
    // wxWidgets deletes a closed top-level window later, from its event loop, so the main window
    // is gone only after events have run.
    Settle();
    ASSERT_EQ(App().GetMainFrame(), nullptr);
  }
  void CloseDocument(wxDocument* document) {
    // Close asks the document whether it may go, and DeleteAllViews then removes its views. A
    // wxDocument is deleted along with its last view, so the caller's pointer is dead after this.
    ASSERT_TRUE(document->Close());
    ASSERT_TRUE(document->DeleteAllViews());
    Settle();
  }
};

// By mode 0 to 5: navigator, main, ZID, image, mini console, print preview.
const std::map<int, TBarsShown> kDefaultBars = {
    {0, {true, true, true, false, false, false}},  {1, {true, true, true, false, true, false}},
    {2, {true, true, false, false, true, false}},  {3, {true, true, false, true, false, false}},
    {4, {false, false, false, false, false, true}}, {5, {true, true, true, false, true, false}},
};

TEST_F(MainFrameTest, EachModeShowsItsBarsAndTheConsolePlaysOnlyScoresAndMidi) {
  ASSERT_TRUE(Start(""));
  EXPECT_EQ(Frame().GetToolMode(), 0);
  EXPECT_EQ(Shown(), kDefaultBars.at(0));
  EXPECT_FALSE(Frame().IsMiniConsoleEnabled());
  // The modes are forced and the round ends in 0, the mode that the check of an unknown mode below
  // expects to find unchanged.
  for (int mode : {1, 2, 3, 5, 4, 0}) {
    Frame().SetToolMode(mode, true);
    Settle();
    EXPECT_EQ(Frame().GetToolMode(), mode);
    EXPECT_EQ(Shown(), kDefaultBars.at(mode)) << "mode " << mode;
    // These are the three modes whose row in kDefaultBars shows the mini console. Being enabled is
    // a state of its own, apart from being shown, so it is checked separately.
    EXPECT_EQ(Frame().IsMiniConsoleEnabled(), mode == 1 || mode == 2 || mode == 5) << "mode " << mode;
    EXPECT_TRUE(Frame().GetDockManager().GetPane(Frame().GetBarWindow(kBarStatus)).IsShown()) << "mode " << mode;
    // The console sits just right of the ZID tool box.
    const wxAuiPaneInfo& zid = Frame().GetDockManager().GetPane(Frame().GetBarWindow(kBarZid));
    const wxAuiPaneInfo& console = Frame().GetDockManager().GetPane(Frame().GetBarWindow(kBarMiniConsole));
    // Compared in the modes that hide one or both bars too: a hidden pane has to keep its
    // direction, row and position.
    EXPECT_EQ(console.dock_direction, zid.dock_direction);
    EXPECT_EQ(console.dock_row, zid.dock_row);
    EXPECT_GT(console.dock_pos, zid.dock_pos);
  }
  // Modes beyond the table change nothing.
  Frame().SetToolMode(6, true);
  // The table ends at 5, so 6 is the first number past it; even with force it must neither change
  // the mode nor touch the bars.
  EXPECT_EQ(Frame().GetToolMode(), 0);
  EXPECT_EQ(Shown(), kDefaultBars.at(0));
}

TEST_F(MainFrameTest, PrintPreviewIsLeftForAScoreOnlyWithForce) {
  ASSERT_TRUE(Start(""));
  Frame().SetToolMode(4, false);
  for (int score : {1, 5}) {
    // The flag is false in the first round and true in the second. Both forms of the request for a
    // score must leave mode 4 in place.
    SetMainFrameToolMode(kDocumentKindScore, score == 5);
    EXPECT_EQ(Frame().GetToolMode(), 4);
    EXPECT_EQ(Shown(), kDefaultBars.at(4));
    // A score asked for without force leaves the console off too.
    EXPECT_FALSE(Frame().IsMiniConsoleEnabled());
  }
  // The toggle of the print preview bar is enabled while mode 4 holds and disabled again once mode
  // 1 is reached at the end.
  EXPECT_TRUE(Update(cmd::kTogglePrintPreviewToolbar).GetEnabled());
  // Other kinds leave print preview without force.
  Frame().SetToolMode(3, false);
  EXPECT_EQ(Frame().GetToolMode(), 3);
  // Back to print preview first, since a forced change that started from mode 3 would say nothing
  // about leaving mode 4.
  Frame().SetToolMode(4, false);
  Frame().SetToolMode(1, true);
  EXPECT_EQ(Frame().GetToolMode(), 1);
  EXPECT_EQ(Shown(), kDefaultBars.at(1));
  EXPECT_FALSE(Update(cmd::kTogglePrintPreviewToolbar).GetEnabled());
}

TEST_F(MainFrameTest, AModeReturnsAsLeftUntilResetShowsEveryDefault) {
  ASSERT_TRUE(Start(""));
  Frame().SetToolMode(1, false);
  // Both bars show by default in mode 1, so one toggle hides each.
  Command(cmd::kToggleZidToolbar);
  Command(cmd::kToggleNavigatorWindow);
  EXPECT_FALSE(Update(cmd::kToggleZidToolbar).GetChecked());
  // The navigator moved to the right edge by the user.
  Frame().GetDockManager().GetPane(Frame().GetBarWindow(kBarNavigator)).Right();
  // The second toggle shows the navigator again, now at the right edge. Only the ZID box is
  // missing from the layout that the mode is left in.
  Command(cmd::kToggleNavigatorWindow);
  TBarsShown left = kDefaultBars.at(1);
  left.zid = false;
  EXPECT_EQ(Shown(), left);

  Frame().SetToolMode(3, false);
  EXPECT_EQ(Shown(), kDefaultBars.at(3));
  // Changes mode 3 as well, to show that each mode keeps a layout of its own: mode 1 must return
  // without a trace of this, and mode 3 must return with it.
  Command(cmd::kToggleImageToolbar);
  Frame().SetToolMode(1, false);
  EXPECT_EQ(Shown(), left);
  // Visibility alone is not enough; the edge the navigator was moved to has to return as well.
  EXPECT_EQ(Frame().GetDockManager().GetPane(Frame().GetBarWindow(kBarNavigator)).dock_direction, wxAUI_DOCK_RIGHT);
  EXPECT_TRUE(Frame().IsMiniConsoleEnabled());
  TBarsShown imageLeft = kDefaultBars.at(3);
  imageLeft.image = false;
  Frame().SetToolMode(3, false);
  EXPECT_EQ(Shown(), imageLeft);
  EXPECT_FALSE(Frame().IsMiniConsoleEnabled());

  // Reset runs in mode 3, yet mode 1 is checked after it too: the layouts remembered for the modes
  // not in use must be dropped along with the current one.
  Command(cmd::kResetToolsAndPalettes);
  EXPECT_EQ(Frame().GetToolMode(), 3);
  EXPECT_EQ(Shown(), kDefaultBars.at(3));
  Frame().SetToolMode(1, false);
  EXPECT_EQ(Shown(), kDefaultBars.at(1));
  EXPECT_EQ(Frame().GetDockManager().GetPane(Frame().GetBarWindow(kBarNavigator)).dock_direction, wxAUI_DOCK_LEFT);
  // The layout the bars were made in is kept for reset at every start.
  EXPECT_TRUE(Settings().GetString("ControlBars\\DefaultToolBar", "Perspective").has_value());
}

TEST_F(MainFrameTest, PalettesTakeNoPartInAModesLayout) {
  ASSERT_TRUE(Start(""));
  wxAuiManager& dock = Frame().GetDockManager();
  // A plain panel plays the palette, with an id counted from kFirstPaletteId as the palettes' ids
  // are.
  auto* palette = new wxPanel(&Frame(), CPaletteBar::kFirstPaletteId + 2, wxDefaultPosition, wxSize(80, 200));
  ASSERT_TRUE(dock.AddPane(palette, wxAuiPaneInfo().Name("palette").Float().Show()));
  dock.Update();
  // Entering mode 1 and leaving it for 3 records the score layout while the palette is showing,
  // the state that must not come back later.
  Frame().SetToolMode(1, false);
  Frame().SetToolMode(3, false);
  // Hidden in the image mode, it stays hidden when the score's layout, made
  // while it showed, comes back.
  dock.GetPane(palette).Hide();
  dock.Update();
  Frame().SetToolMode(1, false);
  EXPECT_FALSE(dock.GetPane(palette).IsShown());
  EXPECT_EQ(Shown(), kDefaultBars.at(1));
  dock.GetPane(palette).Show();
  dock.Update();
  Command(cmd::kResetToolsAndPalettes);
  // Reset restores the bars' defaults but must leave a palette as it stands, here shown.
  EXPECT_TRUE(dock.GetPane(palette).IsShown());
  // The pane leaves the manager before its window is destroyed, so the manager never holds a
  // pointer to a dead window.
  dock.DetachPane(palette);
  palette->Destroy();
}

TEST_F(MainFrameTest, DocumentsSwitchTheBarsAndTheLastClosedLeavesNone) {
  const std::filesystem::path files = Folder("files");
  // The program opens this copy, not the sample in the resource folder.
  std::filesystem::copy_file(std::string(TEST_RESOURCE_DIR) + "/samples/Brevane.tif", files / "Brevane.tif");
  ASSERT_TRUE(Start(SampleScore()));
  wxDocument* score = App().GetDocManager()->GetCurrentDocument();
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(Frame().GetToolMode(), 1);
  EXPECT_EQ(Shown(), kDefaultBars.at(1));
  EXPECT_NE(Frame().GetCurrentScoreView(), nullptr);
  // The score's layout as the user leaves it.
  Command(cmd::kToggleNavigatorWindow);

  wxDocument* image = App().OpenDocumentFile((files / "Brevane.tif").string());
  ASSERT_NE(image, nullptr);
  Settle();
  EXPECT_EQ(Frame().GetToolMode(), 3);
  EXPECT_EQ(Shown(), kDefaultBars.at(3));
  EXPECT_TRUE(ScreenShotOf(Frame(), "main-frame-image-mode.png").IsOk());

  // One of two closed: a document is left, and its bars show.
  CloseDocument(image);
  // The remaining score becomes the active document again, and its layout returns as it was left,
  // without the navigator, rather than as the default.
  EXPECT_EQ(Frame().GetToolMode(), 1);
  TBarsShown left = kDefaultBars.at(1);
  left.navigator = false;
  EXPECT_EQ(Shown(), left);

  CloseDocument(score);
  EXPECT_TRUE(App().GetDocManager()->GetDocumentsVector().empty());
  // With no document left the window falls back to mode 0 and its default bars, and no score view
  // may be remembered.
  EXPECT_EQ(Frame().GetToolMode(), 0);
  EXPECT_EQ(Shown(), kDefaultBars.at(0));
  EXPECT_FALSE(Frame().IsMiniConsoleEnabled());
  EXPECT_EQ(Frame().GetCurrentScoreView(), nullptr);
}

TEST_F(MainFrameTest, StatusPanesFollowTheActiveViewAndPdfWritersStayDisabled) {
  ASSERT_TRUE(Start(""));
  // The panes are asked by id through the same update event as commands; 16, 40000 and 22 are also
  // ids that IndexOfPane takes.
  for (int pane : {16, 40000, 22, 18, 21}) EXPECT_FALSE(Update(pane).GetEnabled()) << pane;
  for (int command : {cmd::kPdfWriter1, cmd::kPdfWriter2, cmd::kPdfWriter3}) {
    EXPECT_FALSE(Update(command).GetEnabled()) << command;
  }
  ASSERT_NE(App().OpenDocumentFile(SampleScore()), nullptr);
  Settle();
  for (int pane : {16, 40000, 22, 18, 21}) EXPECT_TRUE(Update(pane).GetEnabled()) << pane;
  // Asked again with a score open, because an active view must not enable the PDF writers as it
  // does the panes.
  for (int command : {cmd::kPdfWriter1, cmd::kPdfWriter2, cmd::kPdfWriter3}) {
    EXPECT_FALSE(Update(command).GetEnabled()) << command;
  }
}

TEST_F(MainFrameTest, EditingButtonsAreDisabledUntilADocumentTakesThem) {
  ASSERT_TRUE(Start(""));
  const int edits[] = {cmd::kCut, cmd::kCopy, cmd::kPaste, cmd::kUndo, cmd::kUndoList, cmd::kRedo, cmd::kRedoList};
  for (int command : edits) {
    const wxUpdateUIEvent update = Update(command);
    // GetSetEnabled tells a command that a handler disabled from one that no handler answered;
    // GetEnabled alone could not.
    EXPECT_TRUE(update.GetSetEnabled()) << command;
    EXPECT_FALSE(update.GetEnabled()) << command;
  }
  ASSERT_NE(App().OpenDocumentFile(SampleScore()), nullptr);
  Settle();
  // The score's view cuts, copies and pastes; nothing was done to undo.
  for (int command : {cmd::kCut, cmd::kCopy, cmd::kPaste}) EXPECT_TRUE(Update(command).GetEnabled()) << command;
  EXPECT_FALSE(Update(cmd::kUndo).GetEnabled());
}

TEST_F(MainFrameTest, AMidiWindowShowsNoPagePlaceOrZoomOfAClosedScore) {
  const std::filesystem::path midi = std::filesystem::path(Folder("files")) / "Chords4.mid";
  std::filesystem::copy_file(std::filesystem::path(TEST_DATA_DIR) / "midi" / "varied-chords-four-tracks.mid", midi);
  ASSERT_TRUE(Start(SampleScore()));
  wxDocument* score = App().GetDocManager()->GetCurrentDocument();
  ASSERT_NE(score, nullptr);
  wxStatusBar* bar = Frame().GetStatusBar();
  ASSERT_NE(bar, nullptr);
  // The wxStatusBar calls take a field's index, so each pane id is turned into one first.
  const int page = CRVStatusBar::IndexOfPane(22);
  const int place = CRVStatusBar::IndexOfPane(40000);
  const int zoom = CRVStatusBar::IndexOfPane(16);
  // The view writes its page some time after the score opens. Without this wait the final check
  // could pass on a pane that had never been filled.
  EXPECT_TRUE(PumpUntil([&] { return bar->GetStatusText(page).StartsWith("Page "); }));
  // Where the mouse was over the score.
  bar->SetStatusText("0.34,0.37 inches", place);
  // The MIDI file opens before the score closes, so a document remains and the window does not go
  // through its state without any.
  ASSERT_NE(App().OpenDocumentFile(midi.string()), nullptr);
  Settle();
  CloseDocument(score);
  ASSERT_EQ(App().GetDocManager()->GetDocumentsVector().size(), 1u);
  // The three panes must be emptied, not left with the last text of the score that is gone.
  for (const int pane : {page, place, zoom}) EXPECT_EQ(bar->GetStatusText(pane), "") << pane;
}

TEST_F(MainFrameTest, ClosingKeepsTheWindowAndPalettePlaces) {
  ASSERT_TRUE(Start(""));
  const TGfxRect area = GetDesktopWorkArea();
  // The default window: the work area less a strip on the left.
  const wxRect first = Frame().GetScreenRect();
  EXPECT_EQ(first.GetLeft(), area.left + 54);
  // Moves the window away from its default place, so that a saved default cannot pass for the
  // saved place.
  Frame().SetSize(wxRect(area.left + 100, area.top + 80, 900, 700));
  Settle();
  // The place is read back rather than taken from the request, as the system may set a window
  // differently from what was asked.
  const wxRect placed = Frame().GetScreenRect();
  CloseFrame();
  const std::vector<uint8_t> rect = Stored("Settings", "WindowRect");
  // GetRight and GetBottom of a wxRect are the last pixels inside it, so one is added: a window at
  // 100 that is 900 wide has its right at 999 and is stored with 1000.
  EXPECT_EQ(rect, RectBytes(placed.GetLeft(), placed.GetTop(), placed.GetRight() + 1, placed.GetBottom() + 1));
  // No score was open: the palettes' places are written as they were loaded,
  // the defaults.
  const std::vector<uint8_t> palettes = Stored("ControlBars", "Palettes");
  // Each palette takes four bytes, so 28 bytes hold seven of them.
  ASSERT_EQ(palettes.size(), 28u);
  // Put together low byte first. The fourth byte is cast because it would otherwise be promoted to
  // a signed int and could be shifted into the sign bit.
  const uint32_t first_palette = palettes[0] | (palettes[1] << 8) | (palettes[2] << 16) |
                                 (static_cast<uint32_t>(palettes[3]) << 24);
  // By default the first palette sits in the top left corner of the work area.
  EXPECT_EQ(first_palette, CPaletteBar::PackPosition(area.left, area.top, true));
}

TEST_F(MainFrameTest, StoredPlacesComeBackAndAStartWritesThemAgain) {
  const TGfxRect area = GetDesktopWorkArea();
  Store("Settings", "WindowRect", RectBytes(area.left + 200, area.top + 150, area.left + 1000, area.top + 750));
  // Palette 0 somewhere else, palette 4 shown; a value cut short keeps the
  // defaults of the palettes it does not hold.
  std::vector<uint8_t> palettes;
  // Two whole words, written low byte first, fill the first eight bytes for palettes 0 and 1.
  for (uint32_t word : {CPaletteBar::PackPosition(300, 400, false), CPaletteBar::PackPosition(12, 34, true)}) {
    for (int b = 0; b < 4; ++b) palettes.push_back(static_cast<uint8_t>(word >> (8 * b)));
  }
  // A ninth byte starts a third word that is never finished. Palette 2 must keep its default
  // instead of taking a place made from this one byte.
  palettes.push_back(0xff);
  Store("ControlBars", "Palettes", palettes);
  ASSERT_TRUE(Start(""));
  EXPECT_EQ(Frame().GetScreenRect().GetPosition(), wxPoint(area.left + 200, area.top + 150));
  EXPECT_EQ(Frame().GetPaletteBar().GetPositions()[0], CPaletteBar::PackPosition(300, 400, false));
  EXPECT_EQ(Frame().GetPaletteBar().GetPositions()[1], CPaletteBar::PackPosition(12, 34, true));
  // The default of palette 2 lies 140 below that of palette 0, at the same left edge.
  EXPECT_EQ(Frame().GetPaletteBar().GetPositions()[2],
            CPaletteBar::PackPosition(area.left, area.top + 140, true));
  CloseFrame();
  std::vector<uint8_t> written = Stored("ControlBars", "Palettes");
  // Closing writes the full seven palettes, although the stored value held only two and a
  // fragment.
  ASSERT_EQ(written.size(), 28u);
  // Both sides are cut to the eight bytes of palettes 0 and 1: this drops the defaults written
  // after them on one side and the stray ninth byte on the other.
  written.resize(8);
  palettes.resize(8);
  EXPECT_EQ(written, palettes);
}

TEST_F(MainFrameTest, AWindowPlaceOffTheScreenIsCutToIt) {
  const TGfxRect area = GetDesktopWorkArea();
  // 800 wide, with 300 inside the work area and 500 beyond its right edge.
  Store("Settings", "WindowRect", RectBytes(area.right - 300, area.top + 100, area.right + 500, area.top + 600));
  ASSERT_TRUE(Start(""));
  const wxRect rect = Frame().GetScreenRect();
  // The left edge stays where it was stored; the window is made narrower, not moved back.
  EXPECT_EQ(rect.GetLeft(), area.right - 300);
  EXPECT_LE(rect.GetRight() + 1, area.right);
}

// The top-level window of that title marked maximised in its window
// manager state.
void MarkMaximised(const std::string& title) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  Window found = 0;
  // Lists the direct children of the root window. The program's window is among them because no
  // window manager has put a frame of its own around it.
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; ++i) {
      char* name = nullptr;
      // The name is allocated by Xlib, so it goes back through XFree whether or not it matched.
      if (XFetchName(display, children[i], &name) && name) {
        if (title == name) found = children[i];
        XFree(name);
      }
    }
    if (children) XFree(children);
  }
  ASSERT_NE(found, 0u) << "no window titled " << title;
  // The window manager standard keeps the two directions as separate states, so both are needed
  // for a window that is maximised in full.
  Atom states[] = {XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                   XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)};
  // Xlib takes data of format 32 as an array of C longs, whatever their size, and Atom is such a
  // type, so the array goes in as it is. PropModeReplace drops any states set before.
  XChangeProperty(display, found, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(states), 2);
  XFlush(display);
  XCloseDisplay(display);
}

TEST_F(MainFrameTest, ClosingMaximisedKeepsTheStoredPlace) {
  const std::vector<uint8_t> stored = RectBytes(100, 90, 700, 500);
  Store("Settings", "WindowRect", stored);
  ASSERT_TRUE(Start(""));
  // The test display has no window manager: the test fills the work area
  // with the window and says it is maximised, as a window manager would.
  const TGfxRect area = GetDesktopWorkArea();
  Frame().SetSize(wxRect(area.left, area.top, area.Width(), area.Height()));
  MarkMaximised(Frame().GetTitle().utf8_string());
  // The window learns of the changed property by an event, which has to be handled before
  // IsMaximized can report it.
  Settle();
  // Without this the last check could fail for the wrong reason, a window that was simply never
  // taken as maximised.
  ASSERT_TRUE(Frame().IsMaximized());
  CloseFrame();
  // The window now covers the work area, so writing its current place would have replaced these
  // bytes.
  EXPECT_EQ(Stored("Settings", "WindowRect"), stored);
}

// What the fakes below were asked.
struct TServiceCalls {
  int setups = 0;
  // What RunSetup returns: false stands for a set-up that was cancelled, true for one ended with
  // OK.
  bool setupAnswer = false;
  int dialogs = 0;
  int raised = 0;
  int floatingShown = 0;
  // The command ids of the transport calls, in the order they came.
  std::vector<int> transport;
  // The fake editor's own state: showing sets it, hiding clears it, and the check mark of the menu
  // command follows it.
  bool editorVisible = false;
  // One entry per call that shows the editor, empty when no top was given.
  std::vector<std::optional<int>> editorShown;
};

// Flips the check box on every run, whatever it answers, so a test can see whether the option is
// saved after a cancelled set-up too.
class CFakePluginSetup : public IPluginSetup {
 public:
  explicit CFakePluginSetup(TServiceCalls& calls) : m_calls(calls) {}
  bool RunSetup(wxWindow*, bool& useForAll) override {
    ++m_calls.setups;
    useForAll = !useForAll;
    return m_calls.setupAnswer;
  }
  TServiceCalls& m_calls;
};

// The first dialog counts as cancelled and later ones as accepted, since the counter is raised
// before it is compared: 1 > 1 is false, 2 > 1 is true. A floating window exists from the first
// time it is shown.
class CFakeJukebox : public IJukeboxWindows {
 public:
  explicit CFakeJukebox(TServiceCalls& calls) : m_calls(calls) {}
  bool HasFloatingWindow() const override { return m_calls.floatingShown > 0; }
  void RaiseFloatingWindow() override { ++m_calls.raised; }
  bool RunDialog(wxWindow*) override { return ++m_calls.dialogs > 1; }
  void ShowFloatingWindow() override { ++m_calls.floatingShown; }
  TServiceCalls& m_calls;
};

// Records each call as a number equal to the console command behind it, so the test can compare
// the list with command names: a play is noted as 1173. CanRecord and HasMidi answer true, which
// lets the record command be enabled.
class CFakeTransport : public IDocumentTransport {
 public:
  explicit CFakeTransport(TServiceCalls& calls) : m_calls(calls) {}
  void OnRewind() override { m_calls.transport.push_back(1171); }
  void OnStop() override { m_calls.transport.push_back(1172); }
  void OnPlay() override { m_calls.transport.push_back(1173); }
  void OnRecord() override { m_calls.transport.push_back(1174); }
  bool CanRecord() const override { return true; }
  bool HasMidi() const override { return true; }
  bool IsPlaying() const override { return false; }
  bool IsRecording() const override { return false; }
  TServiceCalls& m_calls;
};

// Remembers whether the editor is open, so the window's choice between showing and hiding has a
// real state to go by.
class CFakePluginEditor : public IPluginEditor {
 public:
  explicit CFakePluginEditor(TServiceCalls& calls) : m_calls(calls) {}
  bool HasSoundHost() const override { return true; }
  bool IsEditorVisible(int) const override { return m_calls.editorVisible; }
  void ShowEditor(int, std::optional<int> top) override {
    m_calls.editorShown.push_back(top);
    m_calls.editorVisible = true;
  }
  void HideEditor(int) override { m_calls.editorVisible = false; }
  TServiceCalls& m_calls;
};

TEST_F(MainFrameTest, CommandsReachThePluginJukeboxAndTransportWindows) {
  ASSERT_TRUE(Start(""));
  TServiceCalls calls;
  TMainFrameServices services;
  services.pluginSetup = std::make_unique<CFakePluginSetup>(calls);
  services.jukebox = std::make_unique<CFakeJukebox>(calls);
  CFakeTransport transport(calls);
  // Returns a reference to a local variable of this test, so the function must be replaced before
  // the test ends.
  services.transportOf = [&transport](wxDocument&) -> IDocumentTransport& { return transport; };
  services.pluginEditor = std::make_unique<CFakePluginEditor>(calls);
  Frame().SetServices(std::move(services));
  CVarentolio4App& settings = *App().GetSettingsApp();

  // The option follows the check box whichever button ends the set-up.
  const bool before = settings.GetSettingBool(kOptionPluginsForAll);
  Command(cmd::kPluginsSetup);
  // The answer is still false here: a cancelled set-up has to save the flipped box all the same.
  EXPECT_EQ(settings.GetSettingBool(kOptionPluginsForAll), !before);
  calls.setupAnswer = true;
  Command(cmd::kPluginsSetup);
  EXPECT_EQ(settings.GetSettingBool(kOptionPluginsForAll), before);
  EXPECT_EQ(calls.setups, 2);

  // Cancelled, then OK and shown, then brought up.
  for (int i = 0; i < 3; ++i) Command(cmd::kJukebox);
  // Of the three commands, the first runs the dialog and is cancelled, the second runs it, gets OK
  // and shows the floating window, and the third finds that window and raises it without a dialog.
  EXPECT_EQ(calls.dialogs, 2);
  EXPECT_EQ(calls.floatingShown, 1);
  EXPECT_EQ(calls.raised, 1);

  // The editor opens and closes; the view's show keeps an open one.
  Command(cmd::kVstPluginEditor);
  EXPECT_TRUE(Update(cmd::kVstPluginEditor).GetChecked());
  // The editor is already open, so this must not show it again; the list checked below would
  // otherwise have a third entry.
  Frame().ShowVstEditor(120);
  Command(cmd::kVstPluginEditor);
  EXPECT_FALSE(calls.editorVisible);
  Frame().ShowVstEditor(120);
  Frame().HideVstEditor();
  // The menu command opens the editor without a top, the view's call with 120.
  EXPECT_EQ(calls.editorShown, (std::vector<std::optional<int>>{std::nullopt, 120}));

  // Without a score nothing plays; with one the command reaches it.
  Command(cmd::kConsolePlayPause);
  EXPECT_FALSE(Update(cmd::kConsolePlayPause).GetEnabled());
  ASSERT_NE(App().OpenDocumentFile(SampleScore()), nullptr);
  Settle();
  for (int command : {cmd::kConsolePlayPause, cmd::kConsoleStop, cmd::kConsoleToBeginning, cmd::kConsoleRecord}) Command(command);
  // The list begins with the play sent after the score was opened, which proves that the play sent
  // before it reached no transport.
  EXPECT_EQ(calls.transport, (std::vector<int>{cmd::kConsolePlayPause, cmd::kConsoleStop, cmd::kConsoleToBeginning, cmd::kConsoleRecord}));
  EXPECT_TRUE(Update(cmd::kConsoleRecord).GetEnabled());
  // The mini console's buttons ask the same transport.
  auto* console = dynamic_cast<CRVMiniConsole*>(Frame().GetBarWindow(kBarMiniConsole));
  ASSERT_NE(console, nullptr);
  console->OnTransportCommand(cmd::kConsoleStop);
  // The last entry before this was the record command, so a stop at the end can only come from the
  // console's own call.
  EXPECT_EQ(calls.transport.back(), cmd::kConsoleStop);
  // The fake goes with this test.
  TMainFrameServices absent;
  absent.transportOf = [](wxDocument&) -> IDocumentTransport& { return AbsentDocumentTransport(); };
  // The old services are released here, while the transport and the call record they refer to
  // still exist.
  Frame().SetServices(std::move(absent));
}

// What the undo list was asked to show.
class CFakeUndoRedoList : public IUndoRedoList {
 public:
  // One request to show the list, with the lines copied so that they can be compared after the
  // call.
  struct TShown {
    int command;
    std::vector<std::string> lines;
    std::size_t count;
    wxRect button;
  };
  explicit CFakeUndoRedoList(std::vector<TShown>& shown) : m_shown(shown) {}
  void ShowList(int command, const std::vector<std::string>& lines, std::size_t count, const wxRect& button) override {
    m_shown.push_back({command, lines, count, button});
  }
  // Counts as shown from the first request on, as nothing here ever closes it.
  bool IsListShown() const override { return !m_shown.empty(); }
  std::vector<TShown>& m_shown;
};

TEST_F(MainFrameTest, VoiceButtonsAndTheUndoList) {
  ASSERT_TRUE(Start(SampleScore()));
  Frame().SetVoiceButtons(3, false);
  EXPECT_EQ(Frame().GetVoiceColorFaces(), (CMainFrame::TButtonFaces{637, 639, 638, 636}));
  EXPECT_EQ(Frame().GetVoiceVisibilityFaces(), (CMainFrame::TButtonFaces{649, 651, 650, 648}));
  Frame().SetVoiceButtons(7, true);
  EXPECT_EQ(Frame().GetVoiceColorFaces(), (CMainFrame::TButtonFaces{637, 639, 638, 636}));
  // Going from (3, false) to (7, true) keeps the colour faces and lowers each visibility face by
  // four: 649 to 645, 651 to 647, 650 to 646 and 648 to 644.
  EXPECT_EQ(Frame().GetVoiceVisibilityFaces(), (CMainFrame::TButtonFaces{645, 647, 646, 644}));
  // The ZID tool box's buttons take the faces.
  auto* zid = dynamic_cast<CRVToolBox*>(Frame().GetBarWindow(kBarZid));
  ASSERT_NE(zid, nullptr);
  EXPECT_EQ(Frame().GetVoiceColorButtonRect(), zid->GetButtonScreenRect(32839));
  // Two empty rectangles would be equal as well, so the comparison above counts only together with
  // this.
  EXPECT_FALSE(Frame().GetVoiceColorButtonRect().IsEmpty());
  auto* colour = dynamic_cast<CRVToolBoxBtn*>(zid->FindControl(32839));
  auto* visibility = dynamic_cast<CRVToolBoxBtn*>(zid->FindControl(33189));
  ASSERT_TRUE(colour && visibility);
  EXPECT_EQ(colour->GetFaces(), Frame().GetVoiceColorFaces());
  EXPECT_EQ(visibility->GetFaces(), Frame().GetVoiceVisibilityFaces());

  wxView* view = App().GetDocManager()->GetCurrentView();
  ASSERT_NE(view, nullptr);
  CUndoHistory& history = dynamic_cast<CScoreDocument&>(*view->GetDocument()).GetDoc().GetUndoHistory();
  for (uint32_t label : {44101u, 44102u, 44101u}) history.Add(std::make_unique<CMultiOperation>(label));
  // The program's own list: the drop-down under the Undo button.
  EXPECT_EQ(Frame().ShowUndoRedoList(cmd::kUndo, view), 3);
  Settle();
  CDialogUndoRedo* dropDown = nullptr;
  // The drop-down is a top-level window of its own, so it is looked for by type in the program's
  // list of such windows.
  for (wxWindow* window : wxTopLevelWindows) {
    if (auto* found = dynamic_cast<CDialogUndoRedo*>(window)) dropDown = found;
  }
  ASSERT_NE(dropDown, nullptr);
  EXPECT_TRUE(dropDown->IsShown());
  EXPECT_EQ(dropDown->GetCommand(), cmd::kUndo);
  auto* main = dynamic_cast<CRVToolBox*>(Frame().GetBarWindow(kBarMain));
  ASSERT_NE(main, nullptr);
  // GetBottom is the last row inside the button, so the list starts on the row just below it.
  EXPECT_EQ(dropDown->GetPosition().y, main->GetButtonScreenRect(cmd::kUndo).GetBottom() + 1);
  dropDown->Hide();

  std::vector<CFakeUndoRedoList::TShown> shown;
  TMainFrameServices services;
  services.undoRedoList = std::make_unique<CFakeUndoRedoList>(shown);
  Frame().SetServices(std::move(services));
  // Without a view there is no history to list: the answer is 0 and the list is not asked to show.
  EXPECT_EQ(Frame().ShowUndoRedoList(cmd::kUndo, nullptr), 0);
  EXPECT_TRUE(shown.empty());
  // Moves the newest of the three operations over to redo, which leaves two to undo and one to
  // redo.
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(Frame().ShowUndoRedoList(cmd::kUndo, view), 2);
  EXPECT_EQ(Frame().ShowUndoRedoList(cmd::kRedo, view), 1);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].command, cmd::kUndo);
  // The newest comes first. What is left to undo is 44101 and then 44102, so 44102 gives "Relink
  // parts" and the older 44101 "Merge systems", the same text as the undone 44101 in the redo
  // list.
  EXPECT_EQ(shown[0].lines, (std::vector<std::string>{"Relink parts", "Merge systems"}));
  EXPECT_EQ(shown[1].lines, (std::vector<std::string>{"Merge systems"}));
  // The list hangs from its button; without the main tool box shown, from
  // the bar's place.
  EXPECT_EQ(shown[0].button, main->GetButtonScreenRect(cmd::kUndo));
  EXPECT_EQ(shown[1].button, main->GetButtonScreenRect(cmd::kRedo));
  Frame().ShowBar(kBarMain, false);
  Settle();
  EXPECT_EQ(Frame().ShowUndoRedoList(cmd::kUndo, view), 2);
  // With the tool box hidden the list is still offered, with the whole bar's rectangle in place of
  // the button's.
  EXPECT_EQ(shown.back().button, main->GetScreenRect());
}

// Counts the pixels in the area that stand out from its top left pixel,
// the bar's background where a face is transparent: what a face or a pane
// draws.
int CountMainFrameDrawnPixels(const wxImage& shot, const wxRect& area) {
  // Cut to the picture, since pixels outside it must not be read. An area entirely outside counts
  // as 0, which fails the callers' checks.
  const wxRect inside = area.Intersect(wxRect(0, 0, shot.GetWidth(), shot.GetHeight()));
  if (inside.IsEmpty()) return 0;
  const int red = shot.GetRed(inside.x, inside.y);
  const int green = shot.GetGreen(inside.x, inside.y);
  const int blue = shot.GetBlue(inside.x, inside.y);
  int drawn = 0;
  for (int y = inside.GetTop(); y <= inside.GetBottom(); ++y) {
    for (int x = inside.GetLeft(); x <= inside.GetRight(); ++x) {
      const int distance = std::abs(shot.GetRed(x, y) - red) + std::abs(shot.GetGreen(x, y) - green) +
                           std::abs(shot.GetBlue(x, y) - blue);
      // The distance adds up the three channels. On a background of 240 grey, a pixel of 210
      // differs by 90 and is not counted, while one of 209 differs by 93 and is.
      if (distance > 90) ++drawn;
    }
  }
  return drawn;
}

TEST_F(MainFrameTest, AScoreWindowShowsTheRealToolBoxesMiniConsoleAndStatusBar) {
  // Every button of every tool box has its four faces, of the bar's size.
  for (int barId : {kBarMain, kBarZid, kBarImage, kBarNavigator, kBarPrintPreview}) {
    const std::vector<int>& commands = ControlBarButtons(barId);
    const TControlBarSpec& spec = *FindControlBarSpec(barId);
    for (size_t index = 0; index < commands.size(); ++index) {
      // A 0 in the list has no button and so no faces. The index still counts it, because the
      // faces are looked up by place in the whole list.
      if (commands[index] == 0) continue;
      for (int face : ControlBarButtonFaces(barId, static_cast<int>(index))) {
        const wxBitmap bitmap = LoadToolBitmap(face);
        ASSERT_TRUE(bitmap.IsOk()) << barId << " " << commands[index] << " face " << face;
        EXPECT_EQ(bitmap.GetSize(), wxSize(spec.buttonWidth, spec.buttonHeight)) << face;
      }
    }
  }

  ASSERT_TRUE(Start(SampleScore()));
  Frame().SetSize(1280, 900);
  Settle();
  ASSERT_EQ(Frame().GetToolMode(), 1);
  // The view writes its page to the status bar once the score has opened,
  // which on a busy machine may come after start-up has settled.
  auto* statusBar = dynamic_cast<CRVStatusBar*>(Frame().GetBarWindow(kBarStatus));
  ASSERT_NE(statusBar, nullptr);
  ASSERT_TRUE(PumpUntil(
      [&] { return statusBar->GetStatusText(CRVStatusBar::IndexOfPane(22)).StartsWith("Page 1 / "); }));
  Settle();
  const wxImage shot = ScreenShotOf(Frame(), "main-window-score.png");
  ASSERT_TRUE(shot.IsOk());
  const wxPoint origin = Frame().ClientToScreen(wxPoint(0, 0));
  // The picture begins at the corner of the frame's client area, so screen places are shifted by
  // it: with the corner at (54, 20), a button at (64, 50) is found at (10, 30).
  auto inShot = [&origin](wxRect screen) { return wxRect(screen.GetPosition() - origin, screen.GetSize()); };

  for (int barId : {kBarMain, kBarZid, kBarNavigator}) {
    auto* box = dynamic_cast<CRVToolBox*>(Frame().GetBarWindow(barId));
    ASSERT_NE(box, nullptr) << barId;
    EXPECT_TRUE(box->IsShownOnScreen()) << barId;
    int buttons = 0;
    for (int command : ControlBarButtons(barId)) {
      if (command == 0) continue;
      ++buttons;
      const wxRect button = box->GetButtonScreenRect(command);
      ASSERT_FALSE(button.IsEmpty()) << barId << " " << command;
      // The face is drawn: its label or glyph inside the button.
      EXPECT_GT(CountMainFrameDrawnPixels(shot, inShot(button)), 5) << barId << " " << command;
    }
    // The tool box holds a control for each 0 in the list as well, so these are taken off before
    // the count is compared with the buttons.
    EXPECT_EQ(box->GetControls().size() - std::count(ControlBarButtons(barId).begin(), ControlBarButtons(barId).end(), 0),
              static_cast<size_t>(buttons));
  }
  EXPECT_FALSE(Frame().IsBarShown(kBarImage));

  auto* console = dynamic_cast<CRVMiniConsole*>(Frame().GetBarWindow(kBarMiniConsole));
  ASSERT_NE(console, nullptr);
  EXPECT_TRUE(console->IsShownOnScreen());
  EXPECT_TRUE(Frame().IsMiniConsoleEnabled());
  EXPECT_EQ(console->GetSize(), wxSize(CRVMiniConsole::kWidth, CRVMiniConsole::kHeight));
  // Play shows its enabled face, dark. Record is there too, without a MIDI
  // input device: the computer keyboard records.
  const auto middleOf = [&](int command) {
    const wxRect button = inShot(console->GetButton(command)->GetScreenRect());
    return button.GetPosition() + wxPoint(button.width / 2, button.height / 2);
  };
  const wxPoint play = middleOf(cmd::kConsolePlayPause);
  // Reads the middle of the button, where the play glyph lies; a disabled face would be lighter
  // there.
  EXPECT_LT(shot.GetRed(play.x, play.y), 80);
  // Waited for rather than read once, as the button takes its state from a later update.
  // IsThisEnabled asks the button alone, whatever the state of its parents.
  EXPECT_TRUE(PumpUntil([&] { return console->GetButton(cmd::kConsoleRecord)->IsThisEnabled(); }));

  auto* status = dynamic_cast<CRVStatusBar*>(Frame().GetBarWindow(kBarStatus));
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(status->IsShownOnScreen());
  // The frame's own status bar has to be this very window, or text sent through wxFrame would end
  // up elsewhere.
  EXPECT_EQ(Frame().GetStatusBar(), status);
  // The score view writes its page and zoom to this bar.
  const int pagePane = CRVStatusBar::IndexOfPane(22);
  EXPECT_TRUE(status->GetStatusText(pagePane).StartsWith("Page 1 / ")) << status->GetStatusText(pagePane);
  EXPECT_TRUE(status->GetStatusText(CRVStatusBar::IndexOfPane(16)).EndsWith("%"));
  wxRect pane;
  // The field's rectangle is relative to the status bar, so it is turned into screen places and
  // then into places in the picture.
  ASSERT_TRUE(status->GetFieldRect(pagePane, pane));
  // Shows that the page text is painted, not merely set.
  EXPECT_GT(CountMainFrameDrawnPixels(shot, inShot(wxRect(status->ClientToScreen(pane.GetPosition()), pane.GetSize()))),
            20);
}

}  // namespace
