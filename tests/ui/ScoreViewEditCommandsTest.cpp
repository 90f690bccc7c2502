// The score view's notation edits, display options, voice colouring and
// graphical controllers, posted to the running program's main window as the
// menus and tool bars send them: each edit one undo step that undo takes
// back, each option stored with the value its command names, and commands of
// the score reaching the score pane from the image pane.

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/application/Varentolio4App.h"
#include "app/document/ToolTable.h"
#include "app/document/Varentolio4Doc.h"
#include "app/settings/PropertiesOwner.h"
#include "app/ui/DialogUndoRedo.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ScoreDocument.h"
#include "display/painter/Painter.h"
#include "display/ui/ScoreViewEditCommands.h"
#include "display/ui/Varentolio4View.h"
#include "display/ui/VoiceColorMenu.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditModes.h"
#include "editing/controller/EditSelection.h"
#include "editing/controller/TagText.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/UndoHistory.h"
#include "instruments/ui/TransposeSheet.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "notation/TempoMarkChunk.h"
#include "platform/strings/StringTable.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Selection.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "support/OpenScoreView.h"
#include "support/RichSampleScore.h"

namespace {

constexpr int32_t kVoiceColouring = 160;

class ScoreViewEditCommandsTest : public OpenScoreViewTest {
 protected:
  void SetUp() override { OpenSample(false); }

  // The rich sample score, saved and opened in the program.
  void OpenRichSample() {
    Stop();
    OpenRichSampleScore();
    m_dialogs.shown.clear();
  }

  // The command as a menu or tool bar sends it to the main window.
  void Post(int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    wxPostEvent(App().GetMainFrame(), command);
    Settle();
  }
  wxUpdateUIEvent Update(int id) {
    wxUpdateUIEvent update(id);
    (void)App().GetMainFrame()->ProcessWindowEvent(update);
    return update;
  }
  bool Checked(int id) { return Update(id).GetChecked(); }
  bool Enabled(int id) { return Update(id).GetEnabled(); }

  std::vector<uint8_t> Bytes() {
    CZidWriter writer;
    m_view->GetScore()->WriteZid(writer);
    return writer.GetBytes();
  }
  CEditController& Controller() { return *m_view->GetController(); }
  CVarentolio4Doc& Doc() { return m_document->GetDoc(); }
  IPropertiesOwner& DocOptions() { return *Doc().GetProperties(); }
  CVarentolio4App& Settings() { return *App().GetSettingsApp(); }
  size_t UndoCount() { return Doc().GetUndoHistory().GetUndoCount(); }
  // Port and channel of each voice that plays, part by part, staff by staff.
  std::string VoiceChannels() {
    std::string text;
    const CScore& score = *m_view->GetScore();
    for (int p = 0; p < score.GetPartCount(); ++p) {
      const CSystemManager& grid = *score.GetPartAt(p)->GetGrid();
      for (int s = 0; s < grid.GetStaffCount(); ++s) {
        for (int voice = 0; voice < 4; ++voice) {
          const CMidiInstrument* instrument = grid.GetStaff(s)->GetSlotInstrument(voice);
          if (!instrument || instrument->GetUseCount() == 0) continue;
          text += std::to_string(p) + "." + std::to_string(s) + "." + std::to_string(voice) + ":" +
                  std::to_string(instrument->GetPort()) + "/" + std::to_string(int{instrument->GetChannel()}) + " ";
        }
      }
    }
    return text;
  }
  CMeasure* FirstMeasure() {
    CPart* part = m_view->GetScore()->GetPartAt(0);
    CStaff* staff = part && part->GetGrid() ? part->GetGrid()->GetStaff(0) : nullptr;
    return staff ? staff->GetMeasure(0) : nullptr;
  }
};

struct TEditRow {
  int id;
  uint32_t label;
  // Whether the edit changes the sample score.
  bool changes;
};

TEST_F(ScoreViewEditCommandsTest, NotationEditsAreOneUndoStepEachThatUndoTakesBack) {
  OpenRichSample();
  const TEditRow rows[] = {
      {32837, 44092, true},   // Stem direction: "Flip selected stems"
      {32901, 44136, true},   // Vertical alignment
      {63502, 44155, true},   // key L: "Swap stems"
      {63547, 44197, true},   // key F: "Half-beam direction"
      {32900, 44199, true},   // "Delete selected articulations"
      {32776, 44016, true},   // "Beam notes"
      {32892, 44100, true},   // "Default voices"
      {63546, 44194, true},   // "Apply auto beams"
      {63545, 44195, true},   // "Apply auto space"
      {63594, 41745, false},  // "Align symbols": the guitar chords stand aligned
  };
  for (const TEditRow& row : rows) {
    SCOPED_TRACE(row.id);
    Controller().SelectObjects(-1, -1, CPart::kAllStaves);
    const std::vector<uint8_t> before = Bytes();
    const size_t steps = UndoCount();
    ASSERT_TRUE(Enabled(row.id));
    Post(row.id);
    ASSERT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(UndoLabels().front(), LoadString(row.label));
    EXPECT_EQ(Bytes() != before, row.changes);
    ASSERT_TRUE(Doc().GetUndoHistory().Undo());
    // The file keeps the selection marks, which the edit cleared.
    Controller().SelectObjects(-1, -1, CPart::kAllStaves);
    EXPECT_EQ(Bytes(), before);
  }
  EXPECT_TRUE(MessagesShown().empty()) << ::testing::PrintToString(MessagesShown());
}

// Erasing every note leaves the voices' instruments unused. Undo brings
// them back on the channels they had, not on ones chosen afresh, and takes
// back what the channel check that closed the erase moved (it moves the
// instruments still played once an output setting changed); redo gives the
// erased score again.
TEST_F(ScoreViewEditCommandsTest, SelectAllEraseThenUndoGivesBackTheScoreWithItsChannels) {
  for (const bool outputsChanged : {false, true}) {
    SCOPED_TRACE(outputsChanged ? "outputs changed" : "outputs as loaded");
    Controller().SelectObjects(-1, -1, CPart::kAllStaves);
    const std::vector<uint8_t> before = Bytes();
    const std::string channelsBefore = VoiceChannels();
    ASSERT_NE(channelsBefore, "");
    if (outputsChanged) Doc().GetInstrumentSet().MarkAllForCheck();
    Post(cmd::kSelectAll);
    Post(cmd::kErase);
    ASSERT_EQ(UndoLabels().front(), LoadString(44043));
    const std::vector<uint8_t> erased = Bytes();
    ASSERT_TRUE(Doc().GetUndoHistory().Undo());
    Settle();
    EXPECT_EQ(VoiceChannels(), channelsBefore);
    Controller().SelectObjects(-1, -1, CPart::kAllStaves);
    EXPECT_EQ(Bytes(), before);
    Controller().CancelRubberBand(true);
    ASSERT_TRUE(Doc().GetUndoHistory().Redo());
    Settle();
    EXPECT_EQ(Bytes(), erased);
    ASSERT_TRUE(Doc().GetUndoHistory().Undo());
    Settle();
  }
}

// An edit, its undo and its redo each leave the score unlike its file, so
// that closing it offers to save; a save, and a file opened, are unchanged.
TEST_F(ScoreViewEditCommandsTest, AnEditLeavesTheDocumentModifiedUntilItIsSaved) {
  ASSERT_FALSE(m_document->IsModified());
  Post(cmd::kSelectAll);
  EXPECT_FALSE(m_document->IsModified());
  Post(cmd::kErase);
  ASSERT_EQ(UndoLabels().front(), LoadString(44043));
  EXPECT_TRUE(m_document->IsModified());
  const wxString saved = wxString::FromUTF8(Folder("files") + "/Erased.zid");
  ASSERT_TRUE(m_document->wxDocument::OnSaveDocument(saved));
  EXPECT_FALSE(m_document->IsModified());
  ASSERT_TRUE(Doc().GetUndoHistory().Undo());
  Settle();
  EXPECT_TRUE(m_document->IsModified());
  m_document->Modify(false);
  ASSERT_TRUE(Doc().GetUndoHistory().Redo());
  Settle();
  EXPECT_TRUE(m_document->IsModified());
}

// The arrow beside Undo drops the list of what can be undone, as the one
// beside Redo drops what can be redone.
TEST_F(ScoreViewEditCommandsTest, TheArrowsBesideUndoAndRedoDropTheirLists) {
  Post(57642);
  Post(57632);
  ASSERT_TRUE(Enabled(cmd::kUndoList));
  EXPECT_FALSE(Enabled(cmd::kRedoList));
  const auto shownList = [] {
    for (wxWindow* window : wxTopLevelWindows) {
      auto* list = dynamic_cast<CDialogUndoRedo*>(window);
      if (list && list->IsShown()) return list;
    }
    return static_cast<CDialogUndoRedo*>(nullptr);
  };
  Post(cmd::kUndoList);
  CDialogUndoRedo* list = shownList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetCommand(), 57643);
  list->Hide();
  ASSERT_TRUE(Doc().GetUndoHistory().Undo());
  Settle();
  Post(cmd::kRedoList);
  list = shownList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetCommand(), 57644);
  list->Hide();
}

// What of the score still carries a selection flag, counted by kind:
// measures, and the symbols of every measure and bar column by their tags.
std::string SelectionFlagsLeft(const CScore& score) {
  std::set<const CScoreObject*> seen;
  std::map<std::string, int> left;
  for (int p = 0; p < score.GetPartCount(); ++p) {
    const CSystemManager* grid = score.GetPartAt(p)->GetGrid();
    for (const CSystem* column : grid ? grid->GetSystems() : std::vector<CSystem*>{}) {
      for (int32_t s = 0; s < column->GetMeasureCount(); ++s) {
        CMeasure* measure = column->GetMeasure(s);
        if (!measure) continue;
        left["measure"] += measure->IsMeasureSelected();
        CSelection all;
        measure->CollectAll(all);
        for (const CScoreObject* object : all.GetObjects()) {
          if (seen.insert(object).second) left[GetTagText(*object)] += object->IsSelected();
        }
      }
    }
  }
  std::string text;
  for (const auto& [kind, count] : left) {
    if (count > 0) text += kind + ":" + std::to_string(count) + " ";
  }
  return text;
}

// Pixels of the picture in the colours of selected symbols and measures.
int SelectionPixels(const wxImage& shot) {
  const auto rgb = [](int entry) {
    for (const CScorePainter::TColorOption& option : CScorePainter::GetColorOptions()) {
      if (option.entry == entry) return option.defaultColor;
    }
    return COLORREF{0};
  };
  const COLORREF colours[] = {rgb(CScorePainter::kSelected), rgb(CScorePainter::kSelectedMeasure)};
  int count = 0;
  for (int y = 0; y < shot.GetHeight(); ++y) {
    for (int x = 0; x < shot.GetWidth(); ++x) {
      const COLORREF pixel = shot.GetRed(x, y) | shot.GetGreen(x, y) << 8 | shot.GetBlue(x, y) << 16;
      for (const COLORREF colour : colours) count += pixel == colour;
    }
  }
  return count;
}

// Erasing drops the selection: nothing that stays, nor anything that undo or
// redo brings back, is selected or drawn so.
TEST_F(ScoreViewEditCommandsTest, EraseLeavesNothingSelectedAndUndoBringsNothingBackSelected) {
  const CScore& score = *m_view->GetScore();
  ASSERT_EQ(SelectionFlagsLeft(score), "");
  ASSERT_EQ(SelectionPixels(Shot("erase-before-select.png")), 0);
  Post(cmd::kSelectAll);
  ASSERT_NE(SelectionFlagsLeft(score), "");
  ASSERT_GT(SelectionPixels(Shot("erase-all-selected.png")), 0) << "the colours counted are those drawn";
  Post(cmd::kErase);
  ASSERT_EQ(UndoLabels().front(), LoadString(44043));
  EXPECT_EQ(SelectionFlagsLeft(score), "");
  EXPECT_EQ(SelectionPixels(Shot("erase-erased.png")), 0);
  Post(cmd::kUndo);
  EXPECT_EQ(SelectionFlagsLeft(score), "");
  EXPECT_EQ(SelectionPixels(Shot("erase-undone.png")), 0);
  EXPECT_TRUE(Controller().GetSelection().IsEmpty());
  Post(cmd::kRedo);
  EXPECT_EQ(SelectionFlagsLeft(score), "");
  EXPECT_EQ(SelectionPixels(Shot("erase-redone.png")), 0);
}

TEST_F(ScoreViewEditCommandsTest, StemDirectionWithoutSelectionFlipsThePalettesStemBits) {
  Controller().CancelRubberBand(true);
  const uint32_t before = TheToolTable().GetFlags();
  const size_t steps = UndoCount();
  Post(32837);
  EXPECT_EQ(TheToolTable().GetFlags() ^ before, TEditMode::kStemFlip | TEditMode::kStemHint);
  EXPECT_EQ(UndoCount(), steps);
}

TEST_F(ScoreViewEditCommandsTest, AutoBeamingWithoutSelectionAsksToSelectAllFirst) {
  Controller().CancelRubberBand(true);
  const std::vector<uint8_t> before = Bytes();
  Post(63546);
  EXPECT_EQ(MessagesShown(), std::vector<std::string>{LoadString(44196)});
  EXPECT_EQ(Bytes(), before);
}

TEST_F(ScoreViewEditCommandsTest, FormatScoreCancelledChangesNothing) {
  m_dialogs.answers.push_back(wxID_CANCEL);
  const std::vector<uint8_t> before = Bytes();
  const size_t steps = UndoCount();
  Post(32947);
  ASSERT_EQ(m_dialogs.shown.size(), 1u);
  EXPECT_EQ(m_dialogs.shown[0].title, "Format Score");
  EXPECT_EQ(UndoCount(), steps);
  EXPECT_EQ(Bytes(), before);
}

TEST_F(ScoreViewEditCommandsTest, UnifySignaturesRunsItsDialog) {
  m_dialogs.answers.push_back(wxID_CANCEL);
  const size_t steps = UndoCount();
  Post(32853);
  ASSERT_EQ(m_dialogs.shown.size(), 1u);
  EXPECT_EQ(m_dialogs.shown[0].title, "Unify Score");
  EXPECT_EQ(UndoCount(), steps);
}

struct TOptionRow {
  int id;
  int32_t option;
  int32_t value;
};

TEST_F(ScoreViewEditCommandsTest, DisplayOptionsStoreTheirValueAndCheckTheirItem) {
  const TOptionRow rows[] = {
      {63580, 8240, 0}, {63581, 8240, 1}, {63582, 8240, 2}, {63583, 8240, 4}, {63584, 8240, 5},
      {63585, 8240, 3}, {63544, 8247, 1}, {63543, 8247, 0},
  };
  for (const TOptionRow& row : rows) {
    SCOPED_TRACE(row.id);
    Post(row.id);
    EXPECT_EQ(DocOptions().GetPropInt(row.option), row.value);
    for (const TOptionRow& other : rows) {
      if (other.option != row.option) continue;
      EXPECT_EQ(Checked(other.id), other.id == row.id) << other.id;
    }
  }
}

TEST_F(ScoreViewEditCommandsTest, BarNumbersGoOffAndComeBackAsTheyWere) {
  ASSERT_TRUE(DocOptions().SetPropInt(8243, 1));
  EXPECT_TRUE(Checked(63591));
  Post(63591);
  EXPECT_EQ(DocOptions().GetPropInt(8243), 0);
  EXPECT_EQ(DocOptions().GetSettingInt(8299), 1);
  EXPECT_FALSE(Checked(63591));
  Post(63591);
  EXPECT_EQ(DocOptions().GetPropInt(8243), 1);
  EXPECT_TRUE(Checked(63591));
}

TEST_F(ScoreViewEditCommandsTest, TogglesOfTheDocumentAndTheProgramFlipTheirOption) {
  const int32_t written = DocOptions().GetPropInt(8321);
  Post(32770);
  EXPECT_EQ(DocOptions().GetPropInt(8321), written == 1 ? 0 : 1);
  EXPECT_EQ(Checked(32770), written != 1);
  Post(32770);
  EXPECT_EQ(DocOptions().GetPropInt(8321), written == 1 ? 1 : 0);

  const bool errors = DocOptions().GetPropBool(8252);
  Post(32960);
  EXPECT_EQ(DocOptions().GetPropBool(8252), !errors);
  EXPECT_EQ(Checked(32960), !errors);

  const bool activeStaff = Settings().GetPropBool(65);
  Post(32918);
  EXPECT_EQ(Settings().GetPropBool(65), !activeStaff);
  EXPECT_EQ(Checked(32918), !activeStaff);
}

TEST_F(ScoreViewEditCommandsTest, ColorByPartSetsTheLowBitsToTwoAndDisablesVoiceColor) {
  ASSERT_TRUE(Settings().SetSettingDword(kVoiceColouring, 0x40 | 1));
  EXPECT_TRUE(Enabled(32839));
  Post(117);
  EXPECT_EQ(Settings().GetSettingDword(kVoiceColouring), 0x40u | 2u);
  EXPECT_TRUE(Checked(117));
  EXPECT_FALSE(Checked(116));
  EXPECT_FALSE(Enabled(32839));
  // Voice Visibility: coloured voices go black, black ones get their colours.
  Post(33189);
  EXPECT_EQ(Settings().GetSettingDword(kVoiceColouring), 0x40u);
  EXPECT_TRUE(Checked(115));
  Post(33189);
  EXPECT_EQ(Settings().GetSettingDword(kVoiceColouring), 0x40u | 1u);
  EXPECT_TRUE(Enabled(32839));
}

TEST_F(ScoreViewEditCommandsTest, VoiceColorTurnsItsModeOnAndTheMenuChoosesTheVoice) {
  ASSERT_TRUE(Settings().SetSettingDword(kVoiceColouring, 1));
  Controller().SetCurrentVoice(2);
  std::vector<std::string> items;
  CHookInstaller tracker(CVoiceColorMenu::TrackerHook(), [&](wxWindow&, wxMenu& menu, wxPoint) {
    for (const wxMenuItem* item : menu.GetMenuItems()) items.push_back(item->GetItemLabelText().utf8_string());
    return 302;
  });
  Post(32839);
  EXPECT_EQ(items, (std::vector<std::string>{"Voice 1", "Voice 2", "Voice 3", "Voice 4"}));
  EXPECT_NE(TheToolTable().GetFlags() & TEditMode::kVoiceColor, 0u);
  EXPECT_TRUE(Checked(32839));
  EXPECT_EQ(Controller().GetCurrentVoice(), 3);
}

TEST_F(ScoreViewEditCommandsTest, GraphicalControllersShowAsTheirCommandsSay) {
  Post(32983);
  EXPECT_EQ(Controller().GetControllerMode(), 3);
  EXPECT_TRUE(Checked(32983));
  EXPECT_FALSE(Checked(32980));
  Post(32989);
  EXPECT_TRUE(Controller().IsTempoKind());
  EXPECT_TRUE(Checked(32989));
  EXPECT_FALSE(Checked(32988));
  Post(32980);
  EXPECT_EQ(Controller().GetControllerMode(), 0);
  EXPECT_FALSE(Checked(32989));
}

TEST_F(ScoreViewEditCommandsTest, NormalizeTempoBySixtyPercentMovesTempiBySixTenths) {
  CMeasure* measure = FirstMeasure();
  ASSERT_NE(measure, nullptr);
  auto addMark = [&](int32_t beats) {
    auto mark = std::make_unique<CTempoMarkChunk>(Doc().NewObjectId());
    mark->SetTempo(4, 0, beats, true);
    return measure->AddChunk(std::move(mark));
  };
  CTempoMarkChunk* slow = addMark(40);
  CTempoMarkChunk* fast = addMark(180);
  ASSERT_TRUE(slow && fast);
  Post(33146);
  const int32_t slowAfter = slow->GetBeatsPerMinute();
  const int32_t fastAfter = fast->GetBeatsPerMinute();
  EXPECT_GT(slowAfter, 40);
  EXPECT_LT(fastAfter, 180);
  ASSERT_TRUE(Doc().GetUndoHistory().Undo());
  ASSERT_EQ(slow->GetBeatsPerMinute(), 40);
  // The same marks moved by the model with each factor: only 0.6 gives
  // what the command gave.
  for (const double factor : {0.2, 0.4, 0.6, 0.8}) {
    {
      CEditLevel level(Doc().GetTransaction(), 1);
      ASSERT_TRUE(measure->CompressTempoMarks(Doc().GetTransaction(), factor));
    }
    EXPECT_EQ(slow->GetBeatsPerMinute() == slowAfter && fast->GetBeatsPerMinute() == fastAfter, factor == 0.6)
        << factor;
    ASSERT_TRUE(Doc().GetUndoHistory().Undo());
  }
}

TEST_F(ScoreViewEditCommandsTest, TransposeChosenInTheImagePaneRunsInTheScorePane) {
  // A second pane on the same document in the same window, above the score.
  auto* image = new CVarentolio4View();
  image->SetDocument(m_document);
  image->SetFrame(m_view->GetFrame());
  image->SetPanes(0, 2);
  m_view->SetPanes(1, 2);
  BindScoreViewEditCommands(*image);
  image->OnUpdate(nullptr, nullptr);
  ASSERT_NE(image->GetController(), nullptr);
  ASSERT_EQ(image->GetScorePane(), m_view);
  App().GetDocManager()->ActivateView(image);

  std::vector<CEditController*> asked;
  CHookInstaller runner(TransposeRunnerHook(), [&](CEditController& controller, CScoreSelection*) {
    asked.push_back(&controller);
    return ETransposeOutcome::kFailed;
  });
  Post(32851);
  EXPECT_EQ(asked, std::vector<CEditController*>{m_view->GetController()});
  EXPECT_EQ(MessagesShown(),
            std::vector<std::string>{"Transposition failed. Try to unify signatures first and then try again."});

  App().GetDocManager()->ActivateView(m_view);
  m_view->SetPanes(0, 1);
  delete image;
}

}  // namespace
