// The score view's keys and pointer as the user works them through the X
// server: the one-key shortcuts and tool keys with Shift and Ctrl, the
// temporary Shift mode, the function keys' palettes, Esc; a press in the
// rulers' corner, the hand's drag, the zoom tool's right click, the
// "Score Properties" menu, and the clipboard keys of an open text editor.

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/document/ToolTable.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PaletteBar.h"
#include "app/ui/TitleMenu.h"
#include "display/ui/ScoreContextMenu.h"
#include "display/ui/ScoreViewWindow.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditModes.h"
#include "editing/controller/ScoreClipboard.h"
#include "editing/controller/TextEditor.h"
#include "editing/undo/CommandIds.h"
#include "platform/clipboard/Clipboard.h"
#include "score/layout/StaffRow.h"
#include "support/OpenScoreView.h"
#include "support/RunningApp.h"
#include "support/WindowActions.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t kToolModes = TEditMode::kExclusive;

// The menu commands that reach a handler, with the object they came from.
class CCommandRecorder : public wxEventFilter {
 public:
  std::vector<int> commands;
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_MENU) commands.push_back(event.GetId());
    return Event_Skip;
  }
  bool Saw(int id) const { return std::find(commands.begin(), commands.end(), id) != commands.end(); }
};

class ScoreViewInputTest : public OpenScoreViewTest {
 protected:
  void SetUp() override {
    OpenScoreViewTest::SetUp();
    if (HasFatalFailure()) return;
    TheToolTable().UncheckTools(true);
    TheToolTable().Live().modeFlags = TEditMode::kInsert;
    Focus();
  }
  void Focus() {
    m_view->GetWindow()->SetFocus();
    Settle();
  }
  static CPaletteBar& Palette() { return App().GetMainFrame()->GetPaletteBar(); }
  static int CheckedTool() { return TheToolTable().GetCheckedTool(); }
  static uint32_t ToolMode() { return TheToolTable().GetFlags() & kToolModes; }
  wxPoint Client(wxPoint at) { return m_view->GetWindow()->ClientToScreen(at); }
  // The window point on the middle line of the first staff, a little into
  // its first bar; the cursor is put on that staff.
  wxPoint IntoFirstStaff() {
    CEditController& c = *m_view->GetController();
    c.SetCursor(0, 0, 0);
    CStaffRow* row = c.GetCurrentRow();
    EXPECT_NE(row, nullptr);
    if (!row) return {};
    c.GetPainter().SetCurrentObject(row);
    const TGfxPoint scroll = m_view->GetScrollPosition();
    const int32_t x = TruncToInt((row->GetStartX() + 600) * c.GetZoom() / 100.0) - scroll.x + CVarentolio4View::kMargin;
    const int32_t y = c.GetPainter().FinePositionToY(0x88004 << 8) - scroll.y + CVarentolio4View::kMargin;
    return {x, y};
  }

  wxUIActionSimulator m_sim;
};

struct TKeyStep {
  const char* what;
  std::function<void(wxUIActionSimulator&)> keys;
  int tool;  // the checked tool after the keys
  // The tool-mode bits after them; none where the tool command decides.
  std::optional<uint32_t> mode;
  // A tool checked beside it, if any.
  int also = 0;
  // A palette shown after it, if any.
  int palette = 0;
};

TEST_F(ScoreViewInputTest, KeysChooseToolsModesAndPalettesAsTheShortcutTableSays) {
  const std::vector<TKeyStep> steps = {
      {"D: the Dot tool in insert mode", [](auto& k) { k.Char('d'); }, cmd::kToolDot, TEditMode::kInsert},
      {"D again: deleting dots", [](auto& k) { k.Char('d'); }, cmd::kToolDot, TEditMode::kDelete},
      {"D once more: inserting again", [](auto& k) { k.Char('d'); }, cmd::kToolDot, TEditMode::kInsert},
      {"Shift held: no tool, the shape tool for the time", [](auto& k) { k.KeyDown(WXK_SHIFT); }, 0,
       TEditMode::kShapeEdit | TEditMode::kTemporaryShape},
      {"Shift+3: Shift stays the temporary mode",
       [](auto& k) {
         k.KeyDown('3');
         k.KeyUp('3');
       },
       0, TEditMode::kShapeEdit | TEditMode::kTemporaryShape},
      {"Shift+7 does nothing",
       [](auto& k) {
         k.KeyDown('7');
         k.KeyUp('7');
       },
       0, TEditMode::kShapeEdit | TEditMode::kTemporaryShape},
      {"Shift up: the quarter rest chosen under it, inserting", [](auto& k) { k.KeyUp(WXK_SHIFT); }, cmd::kToolRest1_4,
       TEditMode::kInsert},
      {"Ctrl+1: Natural", [](auto& k) { k.Char('1', wxMOD_CONTROL); }, cmd::kToolNatural, TEditMode::kInsert},
      {"F4: its palette shows",
       [this](auto& k) {
         if (Palette().IsPaletteVisible(16386)) Palette().TogglePalette(16386, 0);
         ASSERT_FALSE(Palette().IsPaletteVisible(16386));
         Focus();
         k.Char(WXK_F4);
       },
       cmd::kToolNatural, TEditMode::kInsert, 0, 16386},
      {"F4 again: the palette stays", [](auto& k) { k.Char(WXK_F4); }, cmd::kToolNatural, TEditMode::kInsert, 0, 16386},
      {"Esc: the properties tool, no palette tool", [](auto& k) { k.Char(WXK_ESCAPE); }, 0,
       TEditMode::kProperties},
      {"X: delete by group type", [](auto& k) { k.Char('x'); }, 0, TEditMode::kDelete},
      {"4: Note 1/8", [](auto& k) { k.Char('4'); }, 16404, std::nullopt},
      {"A with a flagged note: the right beam", [](auto& k) { k.Char('a'); }, 16404, std::nullopt, 16410},
      {"A again: the middle beam", [](auto& k) { k.Char('a'); }, 16404, std::nullopt, 16411},
      {"Z: the cluster", [](auto& k) { k.Char('z'); }, 16409, std::nullopt},
      {"Z again: back to the eighth", [](auto& k) { k.Char('z'); }, 16404, std::nullopt},
      {"D: the Dot alone, inserting", [](auto& k) { k.Char('d'); }, cmd::kToolDot, TEditMode::kInsert},
      {"X: deleting dots", [](auto& k) { k.Char('x'); }, cmd::kToolDot, TEditMode::kDelete},
      {"X again: deleting by group type", [](auto& k) { k.Char('x'); }, 0, TEditMode::kDelete},
      {"X once more: the Dot back", [](auto& k) { k.Char('x'); }, cmd::kToolDot, TEditMode::kDelete},
  };
  for (const TKeyStep& step : steps) {
    step.keys(m_sim);
    Settle();
    EXPECT_EQ(CheckedTool(), step.tool) << step.what;
    if (step.mode) {
      EXPECT_EQ(ToolMode(), *step.mode) << step.what;
    }
    if (step.also) {
      EXPECT_TRUE(TheToolTable().IsChecked(step.also)) << step.what;
    }
    if (step.palette) {
      EXPECT_TRUE(Palette().IsPaletteVisible(step.palette)) << step.what;
    }
  }
}

TEST_F(ScoreViewInputTest, AfterShiftThreeAClickInsertsAQuarterRest) {
  m_sim.KeyDown(WXK_SHIFT);
  Settle();
  m_sim.KeyDown('3');
  m_sim.KeyUp('3');
  Settle();
  m_sim.KeyUp(WXK_SHIFT);
  Settle();
  ASSERT_EQ(CheckedTool(), cmd::kToolRest1_4);
  const wxPoint staff = IntoFirstStaff();
  ASSERT_FALSE(HasFailure());
  const size_t steps = m_document->GetDoc().GetUndoHistory().GetUndoCount();
  m_sim.MouseMove(Client(staff));
  Settle();
  m_sim.MouseClick();
  Settle();
  EXPECT_EQ(m_document->GetDoc().GetUndoHistory().GetUndoCount(), steps + 1);
  ASSERT_FALSE(UndoLabels().empty());
  EXPECT_EQ(UndoLabels().front(), "Insert rest");
}

// The image pane of a split window beside the score view in its frame. It
// has no window of its own: it draws nothing and keeps only its scroll
// position.
class CImagePane : public CVarentolio4View {
 public:
  explicit CImagePane(CVarentolio4View& score) : m_score(score) {
    SetDocument(score.GetDocument());
    SetFrame(score.GetFrame());
    SetPanes(0, 2);
    score.SetPanes(1, 2);
    SetClientSize(score.GetClientSize());
    SetScrollSizes(200000, 200000, 36, 36);
  }
  ~CImagePane() override { m_score.SetPanes(0, 0); }
  using CVarentolio4View::OnUpdate;
  void OnUpdate(wxView*, wxObject*) override {}

 private:
  CVarentolio4View& m_score;
};

TEST_F(ScoreViewInputTest, KeysInTheImagePaneActOnTheScorePane) {
  auto image = std::make_unique<CImagePane>(*m_view);
  ASSERT_EQ(image->GetSiblingPane(), m_view);
  ASSERT_EQ(m_view->GetSiblingPane(), image.get());
  EXPECT_EQ(image->HandleKeyDown('D', false, false), CVarentolio4View::EKeyResult::kHandled);
  Settle();
  EXPECT_EQ(CheckedTool(), cmd::kToolDot);
  EXPECT_EQ(image->HandleKeyDown(0x10, true, false), CVarentolio4View::EKeyResult::kHandled);
  EXPECT_EQ(ToolMode(), TEditMode::kShapeEdit | TEditMode::kTemporaryShape);
  EXPECT_TRUE(image->HandleKeyUp(0x10));
  EXPECT_EQ(CheckedTool(), cmd::kToolDot);
  EXPECT_EQ(ToolMode(), TEditMode::kInsert);
}

TEST_F(ScoreViewInputTest, APressInTheRulersCornerGoesToTheHorizontalRuler) {
  CEditController& c = *m_view->GetController();
  // Wide enough to scroll a handle into the corner.
  m_view->OnZoomCommand(40281);  // 400 %
  Settle();
  c.SetCursor(0, 0, 0);
  m_view->UpdateRulers();
  // The top ruler's handle nearest the page's left edge scrolled into the
  // corner.
  const TRulerMarker* handle = nullptr;
  for (const TRulerMarker& marker : m_view->GetHorzRuler().GetMarkers())
    if (!handle || marker.position < handle->position) handle = &marker;
  ASSERT_NE(handle, nullptr);
  const int32_t id = handle->id;
  const auto handleX = [&]() {
    return CViewRuler::kThickness + m_view->GetPageOrigin(true).x +
           static_cast<int32_t>(handle->position * m_view->GetZoom() / 100) - m_view->GetScrollPosition().x;
  };
  m_view->ScrollTo(m_view->GetScrollPosition().x + handleX() - 10, m_view->GetScrollPosition().y);
  Settle();
  m_view->UpdateRulers();
  handle = nullptr;
  for (const TRulerMarker& marker : m_view->GetHorzRuler().GetMarkers())
    if (marker.id == id) handle = &marker;
  ASSERT_NE(handle, nullptr);
  const int32_t x = handleX();
  ASSERT_GE(x, 2);
  ASSERT_LT(x, CVarentolio4View::kMargin - 2);

  // A handle of the top half is picked there, the others in the bottom half.
  m_sim.MouseMove(Client(wxPoint(x, handle->kind != 0 ? 5 : 15)));
  Settle();
  m_sim.MouseDown();
  Settle();
  EXPECT_TRUE(m_view->IsRulerDragging());
  EXPECT_EQ(m_view->GetHorzRuler().GetDraggedId(), id);
  m_sim.MouseUp();
  Settle();
  EXPECT_FALSE(m_view->IsRulerDragging());
}

TEST_F(ScoreViewInputTest, TheHandDragsTheScoreAlongInBothPanes) {
  TheToolTable().Live().modeFlags = TEditMode::kHand;
  m_view->OnZoomCommand(40280);  // 200 %: room to scroll both ways
  Settle();
  auto image = std::make_unique<CImagePane>(*m_view);
  // The panes show the same score: the same scroll steps.
  const TGfxSize extent = m_view->GetController()->GetScoreExtent();
  const TGfxSize client = m_view->GetClientSize();
  image->SetScrollSizes(extent.cx + client.cx / 4, extent.cy + client.cy / 4, 36, 36);
  ASSERT_EQ(image->GetUnits(), m_view->GetUnits());
  m_view->ScrollTo(300, 300);
  Settle();
  const TGfxPoint before = m_view->GetScrollPosition();
  const wxPoint from(400, 400);
  m_sim.MouseMove(Client(from));
  Settle();
  m_sim.MouseDown();
  Settle();
  const TGfxSize unit = m_view->GetUnits();
  // Each move has reached the view once the score has scrolled along with it.
  for (int step = 1; step <= 5; ++step) {
    m_sim.MouseMove(Client(from - wxSize(20 * step, 14 * step)));
    PumpUntil([&] {
      const TGfxPoint now = m_view->GetScrollPosition();
      return now.x - before.x >= 20 * step - unit.cx && now.y - before.y >= 14 * step - unit.cy;
    });
  }
  m_sim.MouseUp();
  Settle();
  const TGfxPoint after = m_view->GetScrollPosition();
  EXPECT_NEAR(after.x - before.x, 100, unit.cx);
  EXPECT_NEAR(after.y - before.y, 70, unit.cy);
  EXPECT_EQ(image->GetScrollPosition(), after) << "the image pane went along";
  EXPECT_EQ(CheckedTool(), 0);
}

TEST_F(ScoreViewInputTest, TheRulersShowTheArrowAndTheScoreTheToolsCursor) {
  TheToolTable().Live().modeFlags = TEditMode::kHand;
  Palette().RefreshCheckedTool(false, false, false);
  ASSERT_NE(Palette().GetCursorId(), 0) << "the hand's cursor";
  const auto cursorAt = [&](wxPoint at) {
    m_sim.MouseMove(Client(at));
    Settle();
    wxSetCursorEvent event(at.x, at.y);
    event.SetEventObject(m_view->GetWindow());
    (void)m_view->GetWindow()->GetEventHandler()->ProcessEvent(event);
    return event.GetCursor();
  };
  EXPECT_TRUE(cursorAt({300, 300}).IsSameAs(Palette().GetCursor()));
  for (const wxPoint strip : {wxPoint(300, 8), wxPoint(8, 300), wxPoint(8, 8)}) {
    const wxCursor cursor = cursorAt(strip);
    EXPECT_TRUE(cursor.IsOk());
    EXPECT_FALSE(cursor.IsSameAs(Palette().GetCursor())) << strip.x << "," << strip.y;
  }
}

TEST_F(ScoreViewInputTest, TheZoomToolsRightClickZoomsOutAboutThePoint) {
  TheToolTable().Live().modeFlags = TEditMode::kZoom;
  // Close enough that the page overflows the window both ways after the
  // zoom out, so that nothing holds the point from staying.
  m_view->OnZoomCommand(40282);  // 800 %
  m_view->ScrollTo(2000, 2000);
  Settle();
  const double zoom = m_view->GetZoom();
  const wxPoint at(300, 250);
  // The score's point under the pointer, in layout units.
  const auto underPointer = [&]() {
    const TGfxPoint scroll = m_view->GetScrollPosition();
    return std::pair<double, double>((scroll.x + at.x - CVarentolio4View::kMargin) * 100 / m_view->GetZoom(),
                                     (scroll.y + at.y - CVarentolio4View::kMargin) * 100 / m_view->GetZoom());
  };
  const auto point = underPointer();
  m_sim.MouseMove(Client(at));
  Settle();
  m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
  Settle();
  EXPECT_NEAR(m_view->GetZoom(), zoom * 0.7071067811865475, 1e-6);
  const auto now = underPointer();
  EXPECT_NEAR(now.first, point.first, 4 * 100 / m_view->GetZoom());
  EXPECT_NEAR(now.second, point.second, 4 * 100 / m_view->GetZoom());
}

TEST_F(ScoreViewInputTest, TheScorePropertiesMenuHasItsTitleAndItems) {
  TMenuCommandMap commands;
  std::unique_ptr<CTitleMenu> menu = MakeScoreContextMenu(commands);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetTitleText(), "Score Properties");
  std::vector<int> ids;
  std::function<void(const wxMenu&)> collect = [&](const wxMenu& from) {
    for (const wxMenuItem* item : from.GetMenuItems()) {
      if (item->GetSubMenu()) collect(*item->GetSubMenu());
      else if (!item->IsSeparator() && item->IsEnabled()) {
        const auto mapped = commands.find(item->GetId());
        ids.push_back(mapped != commands.end() ? mapped->second : item->GetId());
      }
    }
  };
  collect(*menu);
  EXPECT_EQ(ids, (std::vector<int>{35025, 35027, 22446, 32951, 32952, 32953, 32819, 32939, 906, 32827, 32830, 32833,
                                   32917, 32921, 33213, 33214, 33215, 32876}));
  ReleaseScoreContextMenuIds(commands);
}

TEST_F(ScoreViewInputTest, ARightClickWithThePropertiesToolOpensTheMenuAndItsChoiceReachesTheView) {
  TheToolTable().Live().modeFlags = TEditMode::kProperties;
  CCommandRecorder recorder;
  wxEvtHandler::AddFilter(&recorder);
  // The first item ("Line/Staff Spacing") chosen with the keys once the menu
  // is up.
  wxTimer keys;
  int ticks = 0;
  keys.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (++ticks < 3) return;
    keys.Stop();
    wxUIActionSimulator press;
    press.Char(WXK_DOWN);
    press.Char(WXK_RETURN);
  });
  m_sim.MouseMove(Client(wxPoint(300, 300)));
  Settle();
  keys.Start(200);
  m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
  PumpUntil([&] { return recorder.Saw(35025); });
  Settle();
  wxEvtHandler::RemoveFilter(&recorder);
  EXPECT_TRUE(recorder.Saw(35025));
  // Nothing was zoomed or inserted by the click itself.
  EXPECT_EQ(ToolMode(), TEditMode::kProperties);
}

TEST_F(ScoreViewInputTest, CtrlCInTheTextToolsEditorCopiesTheEditorsText) {
  CEditController& c = *m_view->GetController();
  ASSERT_TRUE(SetClipboardText("before"));
  // The Text tool's click on the first staff opens a new text.
  PostCommand(App().GetMainFrame(), cmd::kToolText);
  Settle();
  ASSERT_EQ(CheckedTool(), cmd::kToolText);
  const wxPoint staff = IntoFirstStaff();
  ASSERT_FALSE(HasFailure());
  m_sim.MouseMove(Client(staff));
  Settle();
  m_sim.MouseClick();
  Settle();
  ASSERT_NE(c.GetTextEditor(), nullptr);
  Focus();
  m_sim.Text("Allegro");
  Settle();
  // The last three letters selected, then copied.
  for (int i = 0; i < 3; ++i) m_sim.Char(WXK_LEFT, wxMOD_SHIFT);
  Settle();
  m_sim.Char('c', wxMOD_CONTROL);
  Settle();
  EXPECT_EQ(GetClipboardText(), "gro");
  ASSERT_NE(c.GetTextEditor(), nullptr);
  EXPECT_EQ(c.GetTextEditor()->GetText().GetLines(), std::vector<std::string>{"Allegro"}) << "nothing typed by the copy";
}

}  // namespace
