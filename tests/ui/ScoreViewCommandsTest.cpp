// The score view's commands of tools and tool modes, the clipboard, undo
// and the selection, the pages and the structure of the score, sent to an
// open score window as the menus, tool bars and palettes send them. Results
// are read from the palette's mode flags, the menu updates, the score and
// its undo history; a second pane of the same document stands in as the
// image pane of a split window.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/document/ToolTable.h"
#include "app/document/Varentolio4Doc.h"
#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PaletteBar.h"
#include "app/ui/bars/StatusBar.h"
#include "app/ui/dialogs/RelinkDlg.h"
#include "display/ui/ScoreViewToolCommands.h"
#include "display/ui/ScoreViewToolModes.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditModes.h"
#include "editing/controller/EditSelection.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/UndoHistory.h"
#include "formatting/ui/EMFSystemDlg.h"
#include "formatting/ui/ENFSpacingDlg.h"
#include "platform/hooks/ProgramHook.h"
#include "platform/ui/ProgramMessages.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/SystemManager.h"
#include "support/OpenScoreView.h"
#include "support/RichSampleScore.h"
#include "support/RunningApp.h"
#include "support/WindowActions.h"

namespace {

using namespace std::chrono_literals;

// The score's description without the staves' lines.
std::string MusicOf(const CScore& score) {
  std::istringstream lines(DescribeScore(score));
  std::string music;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("staff ", 0) != 0) music += line + "\n";
  }
  return music;
}

class ScoreViewCommandsTest : public OpenScoreViewTest {
 protected:
  void SetUp() override {
    OpenSample(false);
    if (HasFatalFailure()) return;
    m_document->GetDoc().GetUndoHistory().DeleteAll();
    SetPaletteToolMode(Palette(), TEditMode::kInsert);
  }

  static CPaletteBar& Palette() { return *GetScorePalette(); }
  static uint32_t ToolMode() { return Palette().ModifyFlags(0, 0) & kToolModeBits; }
  CScore& Score() { return *m_document->GetDoc().GetScore(); }
  CEditController& Controller() { return *m_view->GetController(); }
  int32_t BarColumns() { return Score().GetPartAt(0)->GetGrid()->GetSystemCount(); }

  // The command as a menu or button of the score window sends it.
  void Command(int id) {
    PostCommand(m_view->GetFrame(), id);
    Settle();
  }
  // What the command's menu item and button show.
  static wxUpdateUIEvent Update(wxEvtHandler& view, int id) {
    wxUpdateUIEvent event(id);
    (void)view.ProcessEvent(event);
    return event;
  }
};

TEST_F(ScoreViewCommandsTest, EachModeCommandSetsOrTogglesItsModeAndChecksItsButton) {
  struct TRow {
    int id;
    uint32_t mode;
  };
  const TRow rows[] = {{32836, TEditMode::kDelete},   {32834, TEditMode::kInsert},    {33207, TEditMode::kHand},
                       {33186, TEditMode::kProperties}, {32855, TEditMode::kSelect},  {375, TEditMode::kZoom},
                       {32957, TEditMode::kShapeEdit}};
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.id);
    SetPaletteToolMode(Palette(), TEditMode::kDelete);
    if (row.mode == TEditMode::kDelete) SetPaletteToolMode(Palette(), TEditMode::kInsert);
    EXPECT_FALSE(Update(*m_view, row.id).GetChecked());
    Command(row.id);
    // One mode at a time: the others are off, the flags outside them kept.
    EXPECT_EQ(ToolMode(), row.mode);
    EXPECT_TRUE(Update(*m_view, row.id).GetChecked());
  }
}

// The Auto-Spacing and Auto-Beaming buttons switch what edits do after
// them, each on its own, and show it; the tool mode stays.
TEST_F(ScoreViewCommandsTest, AutoSpacingAndAutoBeamingAreSwitchedByTheirButtons) {
  const struct {
    int id;
    uint32_t bit;
  } rows[] = {{cmd::kAutoSpacing, TEditMode::kAutoSpacing}, {cmd::kAutoBeaming, TEditMode::kAutoBeaming}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    const bool before = (Palette().ModifyFlags(0, 0) & row.bit) != 0;
    Command(row.id);
    EXPECT_EQ((Palette().ModifyFlags(0, 0) & row.bit) != 0, !before);
    EXPECT_EQ(Update(*m_view, row.id).GetChecked(), !before);
    EXPECT_EQ(ToolMode(), TEditMode::kInsert);
    Command(row.id);
    EXPECT_EQ((Palette().ModifyFlags(0, 0) & row.bit) != 0, before);
  }
}

TEST_F(ScoreViewCommandsTest, NudgePressedTwiceReturnsToTheModeBefore) {
  Command(32836);
  Command(32957);
  EXPECT_EQ(ToolMode(), TEditMode::kShapeEdit);
  Command(32957);
  EXPECT_EQ(ToolMode(), TEditMode::kDelete);

  // One remembered mode serves every toggle: Select on top of Nudge
  // remembers Nudge, so that Nudge toggled off after Select returns to
  // Nudge itself, which then gives way to insert mode.
  Command(32957);
  Command(32855);
  EXPECT_EQ(ToolMode(), TEditMode::kSelect);
  Command(32855);
  EXPECT_EQ(ToolMode(), TEditMode::kShapeEdit);
  Command(32957);
  EXPECT_EQ(ToolMode(), TEditMode::kInsert);
}

TEST_F(ScoreViewCommandsTest, APaletteToolIsCheckedInInsertModeAndLyricsFollowTheirOption) {
  Palette().GetTools().UncheckTools(true);
  Command(32836);
  Command(cmd::kToolNote1_4);
  EXPECT_EQ(ToolMode(), TEditMode::kInsert);
  EXPECT_TRUE(Palette().IsToolCheckedAndEnabled(cmd::kToolNote1_4));
  EXPECT_TRUE(Update(*m_view, cmd::kToolNote1_4).GetChecked());
  EXPECT_TRUE(Update(*m_view, cmd::kToolNote1_4).GetEnabled());

  IPropertiesOwner& options = *m_document->GetDoc().GetProperties();
  ASSERT_TRUE(options.SetPropInt(8247, 0));
  EXPECT_TRUE(Update(*m_view, cmd::kToolLyric).GetEnabled());
  ASSERT_TRUE(options.SetPropInt(8247, 1));
  EXPECT_FALSE(Update(*m_view, cmd::kToolLyric).GetEnabled());
}

TEST_F(ScoreViewCommandsTest, HiddenSymbolsModeFlipsAndItsHintCanBeTurnedOff) {
  IPropertiesOwner& options = *GetAppSettings();
  ASSERT_TRUE(options.SetPropBool(1061, true));
  m_dialogs.tickCheckBoxes = true;
  Command(33159);
  EXPECT_TRUE(Palette().ModifyFlags(0, 0) & TEditMode::kHiddenSymbols);
  EXPECT_TRUE(Update(*m_view, 33159).GetChecked());
  ASSERT_EQ(m_dialogs.shown.size(), 1u);
  EXPECT_EQ(m_dialogs.shown[0].checkBox, "Do not display this dialog box in the future");
  EXPECT_NE(m_dialogs.shown[0].message.find("Hidden Symbols Mode"), std::string::npos);
  EXPECT_FALSE(options.GetPropBool(1061));
  // Off, and on again: the ticked box keeps the hint away.
  Command(33159);
  EXPECT_FALSE(Palette().ModifyFlags(0, 0) & TEditMode::kHiddenSymbols);
  Command(33159);
  EXPECT_TRUE(Palette().ModifyFlags(0, 0) & TEditMode::kHiddenSymbols);
  EXPECT_EQ(m_dialogs.shown.size(), 1u);
  Command(33159);
}

TEST_F(ScoreViewCommandsTest, PasteArmsThePasteModeOnceAndSelectAllThenCutIsOneUndoStep) {
  Command(57637);
  EXPECT_EQ(ToolMode(), TEditMode::kPasteInsert);
  Command(57637);
  EXPECT_EQ(ToolMode(), TEditMode::kPasteInsert);
  Command(57639);
  EXPECT_EQ(ToolMode(), TEditMode::kPasteReplace);

  Command(57642);
  EXPECT_FALSE(Controller().GetSelection().GetObjects().empty());
  // The selection marks are the score's too: undo brings them back. The
  // staves' playback channels are handed out again as notes come and go,
  // and are left out.
  const std::string before = MusicOf(Score());
  Command(57635);
  EXPECT_EQ(UndoLabels(), std::vector<std::string>{"Delete selection"});
  EXPECT_NE(MusicOf(Score()), before);
  Command(57643);
  EXPECT_EQ(MusicOf(Score()), before);
}

TEST_F(ScoreViewCommandsTest, StructureCommandsChangeTheScoreAsOneStepEach) {
  struct TRow {
    int id;
    int32_t columnsAdded;
    const char* label;
  };
  const TRow rows[] = {{32830, 1, "Insert system"}, {32827, 1, "Insert system"}, {32833, -1, "Delete system"}};
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.id);
    ASSERT_TRUE(Controller().RefreshCursor());
    const int32_t columns = BarColumns();
    const int32_t lineColumns = Controller().GetCurrentLine()->GetColumnCount();
    Command(row.id);
    EXPECT_EQ(BarColumns(), columns + (row.columnsAdded < 0 ? -lineColumns : row.columnsAdded));
    ASSERT_FALSE(UndoLabels().empty());
    EXPECT_EQ(UndoLabels().front(), row.label);
  }
  // Bracketing: the radio follows the current staff's group.
  Command(32953);
  EXPECT_EQ(Controller().GetBracketing(), CEditController::kGrandStaffGroup);
  EXPECT_TRUE(Update(*m_view, 32953).GetChecked());
  EXPECT_FALSE(Update(*m_view, 32951).GetChecked());
  Command(32951);
  EXPECT_EQ(Controller().GetBracketing(), CEditController::kNoGroup);
  EXPECT_TRUE(Update(*m_view, 32951).GetChecked());
  // One part: it cannot be removed.
  EXPECT_EQ(Update(*m_view, 32831).GetEnabled(), Score().GetPartCount() > 1);
}

TEST_F(ScoreViewCommandsTest, AnOssiaGoesWhereTheContextMenuWasOpened) {
  ASSERT_TRUE(Controller().RefreshCursor());
  CPageLine* line = Controller().GetCurrentLine();
  CStaffRow* row = line->GetRow(0);
  const int32_t rows = line->GetRowCount();
  // The press that opens the context menu, on the middle line of the first
  // staff, a little into its first bar; in properties mode it changes
  // nothing itself.
  SetPaletteToolMode(Palette(), TEditMode::kProperties);
  Controller().GetPainter().SetCurrentObject(row);
  const CPage* page = Controller().GetCurrentPage();
  CScorePainter& painter = Controller().GetPainter();
  const int32_t layoutX = painter.GetPageOrigin(page->GetScoreIndex()).x + page->GetSetup().LeftMargin +
                          line->GetLeftIndent() + 3000;
  const TGfxPoint scroll = m_view->GetScrollPosition();
  const TGfxPoint at{TruncToInt(layoutX * painter.GetZoom() / 100.0) - scroll.x + CVarentolio4View::kMargin,
                     painter.FinePositionToY(0x88004 << 8) - scroll.y + CVarentolio4View::kMargin};
  // The press opens the "Score Properties" menu; it is closed again with
  // Esc, and the menu's Insert Ossia command follows as the menu posts it.
  wxTimer escape;
  int ticks = 0;
  escape.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (++ticks < 3) return;
    escape.Stop();
    wxUIActionSimulator().Char(WXK_ESCAPE);
  });
  escape.Start(200);
  m_view->OnButtonDown(false, 0, at);
  m_view->OnButtonUp(false, at);
  escape.Stop();
  EXPECT_EQ(UndoLabels(), std::vector<std::string>{});
  Command(33213);
  EXPECT_EQ(UndoLabels(), std::vector<std::string>{"Insert ossia"});
  ASSERT_TRUE(Controller().RefreshCursor());
  EXPECT_EQ(Controller().GetCurrentLine()->GetRowCount(), rows + 1);
  // The ossia row is the current one now: it can be removed.
  EXPECT_TRUE(Update(*m_view, 33215).GetEnabled());
}

// The rich sample score, saved and opened as the user opens a file.
class RichScoreCommandsTest : public ScoreViewCommandsTest {
 protected:
  void SetUp() override { OpenRichSampleScore(); }
};

TEST_F(RichScoreCommandsTest, UndoAndRedoFromTheMainWindowRestoreEveryField) {
  const std::string before = DescribeScore(Score());
  wxWindow* main = App().GetMainFrame();
  wxUpdateUIEvent redoState(57644);
  (void)m_view->ProcessEvent(redoState);
  EXPECT_FALSE(redoState.GetEnabled());

  // Edits through the main window, as its menus send them.
  for (const int id : {32830, 32827, 32953}) {
    PostCommand(main, id);
    Settle();
  }
  const std::string after = DescribeScore(Score());
  ASSERT_NE(after, before);
  EXPECT_EQ(UndoLabels(), (std::vector<std::string>{"Change bracketing", "Insert system", "Insert system"}));

  for (int i = 0; i < 3; ++i) {
    PostCommand(main, 57643);
    Settle();
  }
  EXPECT_EQ(DescribeScore(Score()), before);
  wxUpdateUIEvent undoState(57643);
  (void)m_view->ProcessEvent(undoState);
  EXPECT_FALSE(undoState.GetEnabled());
  wxUpdateUIEvent redoNow(57644);
  (void)m_view->ProcessEvent(redoNow);
  EXPECT_TRUE(redoNow.GetEnabled());

  for (int i = 0; i < 3; ++i) {
    PostCommand(main, 57644);
    Settle();
  }
  EXPECT_EQ(DescribeScore(Score()), after);
}

TEST_F(RichScoreCommandsTest, NextAndPreviousPageMoveTheCursorAndPageModesLayOutThePages) {
  ASSERT_TRUE(Controller().RefreshCursor());
  ASSERT_GT(Score().GetPages().size(), 1u);
  EXPECT_FALSE(Update(*m_view, 32807).GetEnabled());
  EXPECT_TRUE(Update(*m_view, 32808).GetEnabled());
  Command(32808);
  EXPECT_EQ(Controller().GetPageIndex(), 1);
  EXPECT_TRUE(Update(*m_view, 32807).GetEnabled());
  Command(32807);
  EXPECT_EQ(Controller().GetPageIndex(), 0);

  struct TRow {
    int id;
    int32_t mode;
  };
  const TRow rows[] = {{904, 0}, {905, 1}, {903, 2}, {902, 3}};
  auto* status = dynamic_cast<CRVStatusBar*>(App().GetMainFrame()->GetStatusBar());
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.id);
    Command(row.id);
    EXPECT_EQ(Score().GetPageMode(), row.mode);
    EXPECT_TRUE(Update(*m_view, row.id).GetChecked());
    if (status) {
      EXPECT_EQ(status->GetPagingMode(), row.mode);
    }
    ASSERT_TRUE(Controller().RefreshCursor());
    const TGfxPoint first = Controller().GetPainter().GetPageOriginPixels(0);
    const TGfxPoint second = Controller().GetPainter().GetPageOriginPixels(1);
    // Side by side, stacked, two a row: the second page beside or under
    // the first.
    if (row.mode == 0 || row.mode == 2) {
      EXPECT_GT(second.x, first.x);
      EXPECT_EQ(second.y, first.y);
    } else {
      EXPECT_EQ(second.x, first.x);
      EXPECT_GT(second.y, first.y);
    }
  }
  // The long view lays each part out as one page.
  EXPECT_EQ(Score().GetPages().size(), static_cast<size_t>(Score().GetPartCount()));
  Command(905);
}

// A second view of the document in the same window, numbered as the
// splitter numbers its panes: the image pane first.
class ImagePaneCommandsTest : public ScoreViewCommandsTest {
 protected:
  void SetUp() override {
    ScoreViewCommandsTest::SetUp();
    if (HasFatalFailure()) return;
    m_image = new CVarentolio4View();
    m_image->SetDocument(m_document);
    m_image->SetFrame(m_view->GetFrame());
    m_image->SetPanes(0, 2);
    m_view->SetPanes(1, 2);
    BindScoreViewToolCommands(*m_image);
    m_image->OnUpdate(nullptr, nullptr);
    ASSERT_NE(m_image->GetController(), nullptr);
    ASSERT_NE(m_image->GetController(), m_view->GetController());
  }
  void TearDown() override {
    if (m_image) {
      m_view->SetPanes(0, 1);
      delete m_image;
    }
  }
  void ImageCommand(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    (void)m_image->ProcessEvent(event);
    Settle();
  }

  CVarentolio4View* m_image = nullptr;
};

TEST_F(ImagePaneCommandsTest, SystemManagerSpacingAndPartLinkingRunInTheScorePane) {
  ASSERT_EQ(m_image->GetScorePane(), m_view);
  std::vector<CEditController*> systemManagers;
  std::vector<bool> insertStaff;
  bool linkingShown = false;
  {
    CHookInstaller manager(CEMFSystemDlg::RunnerHook(), [&](CEMFSystemDlg& dialog) {
      systemManagers.push_back(dialog.GetEditController());
      insertStaff.push_back(dialog.IsInsertStaff());
      linkingShown = dialog.GetEditController()->IsPartLinkingOpen();
      return int{CEMFSystemDlg::kCancelled};
    });
    ImageCommand(32819);
    ImageCommand(32917);
  }
  EXPECT_EQ(systemManagers, (std::vector<CEditController*>{&Controller(), &Controller()}));
  EXPECT_EQ(insertStaff, (std::vector<bool>{false, true}));
  EXPECT_TRUE(linkingShown);
  EXPECT_FALSE(Controller().IsPartLinkingOpen());

  CEditController* spaced = nullptr;
  bool spacingShown = false;
  {
    CHookInstaller spacing(CENFSpacingDlg::RunnerHook(), [&](CENFSpacingDlg& dialog) {
      spaced = dialog.GetEditController();
      spacingShown = spaced->IsSpacingOpen();
      return int{CENFSpacingDlg::kOk};
    });
    ImageCommand(35025);
  }
  EXPECT_EQ(spaced, &Controller());
  EXPECT_TRUE(spacingShown);
  EXPECT_FALSE(Controller().IsSpacingOpen());

  CEditController* relinked = nullptr;
  m_dialogs.drive = [&](wxDialog* shown) {
    auto* dialog = dynamic_cast<CRelinkDlg*>(shown);
    if (!dialog) return false;
    relinked = dialog->GetEditController();
    dialog->CallAfter([dialog] { dialog->EndModal(wxID_CANCEL); });
    return true;
  };
  ImageCommand(32939);
  m_dialogs.drive = nullptr;
  EXPECT_EQ(relinked, &Controller());

  // The other commands act on the pane that received them.
  Controller().SetDialogsOpen(false, false);
  ImageCommand(32836);
  EXPECT_EQ(ToolMode(), TEditMode::kDelete);
}

TEST_F(ImagePaneCommandsTest, ApplyToNewOpensACopyOfTheScoreWithTheCollectedLayout) {
  const int partsBefore = Score().GetPartCount();
  bool applied = false;
  CHookInstaller manager(CEMFSystemDlg::RunnerHook(), [&](CEMFSystemDlg& dialog) {
    dialog.SetCollectedChanges([&](CScore& score, CEditTransaction&) { applied = &score != &Score(); });
    return int{CEMFSystemDlg::kApplyToNew};
  });
  ImageCommand(32819);
  const wxDocVector documents = App().GetDocManager()->GetDocumentsVector();
  ASSERT_EQ(documents.size(), 2u);
  auto* made = dynamic_cast<CScoreDocument*>(documents[1]);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(applied);
  EXPECT_EQ(made->GetDoc().GetScore()->GetPartCount(), partsBefore);
  EXPECT_EQ(DescribeScore(*made->GetDoc().GetScore()), DescribeScore(Score()));
}

}  // namespace
