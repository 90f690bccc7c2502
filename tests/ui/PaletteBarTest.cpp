// The symbol palettes of a running program: buttons clicked choose tools,
// palettes show and take each other's places, the custom dialogs keep their
// numbers, and each score brings back its own tools and palette places.

#include <gtest/gtest.h>
#include <wx/dcscreen.h>
#include <wx/docview.h>
#include <wx/menu.h>
#include <wx/minifram.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/document/ToolTable.h"
#include "app/document/Varentolio4Doc.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PaletteBar.h"
#include "app/ui/PaletteDialogs.h"
#include "app/ui/bars/ToolBox.h"
#include "app/ui/bars/ToolBoxBtn.h"
#include "platform/registry/RegistryFile.h"
#include "platform/registry/RegistryLocation.h"
#include "platform/ui/DesktopServices.h"
#include "support/RunningApp.h"
#include "support/WindowActions.h"

// Last: the X headers define words as macros.
#include "editing/undo/CommandIds.h"
#include "support/ScreenShot.h"

namespace {

constexpr int kNotes = 16384, kArticulations = 16387, kDynamics = 16388, kTempo = 16389;
constexpr int kOptionRecycle = 64, kOptionDocumentPalettes = 68;

// Answers a palette dialog: the first field set to the value, then OK, or
// Cancel without a value.
class CPaletteDialogAnswer : public wxModalDialogHook {
 public:
  int value = 0;
  bool ok = true;
  int opened = 0;

 protected:
  int Enter(wxDialog* dialog) override {
    if (!dynamic_cast<CPalCustomDialog*>(dialog)) return wxID_NONE;
    ++opened;
    if (!ok) return wxID_CANCEL;
    if (auto* field = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(CPalCustomDialog::kIdFirst))) {
      field->SetValue(std::to_string(value));
    }
    return wxID_OK;
  }
  void Exit(wxDialog*) override {}
};

class PaletteBarTest : public RunningAppTest {
 protected:
  CMainFrame& Frame() { return *App().GetMainFrame(); }
  CPaletteBar& Palettes() { return Frame().GetPaletteBar(); }
  CToolTable& Tools() { return Palettes().GetTools(); }
  wxWindow& Window(int paletteId) { return *Palettes().GetPaletteWindow(paletteId - kNotes); }
  wxPoint At(int paletteId) { return Window(paletteId).GetPosition(); }
  static TGfxRect Area() { return GetDesktopWorkArea(); }
  // Palettes as wide as their titles differ in width: a column lines up
  // their outer edges, the left or the right one.
  bool InOneColumn(int paletteId, int otherId) {
    const wxRect a = Window(paletteId).GetRect();
    const wxRect b = Window(otherId).GetRect();
    return a.GetLeft() == b.GetLeft() || a.GetRight() == b.GetRight();
  }
  CRVToolBoxBtn* Button(int paletteId, int tool) {
    CRVToolBox* box = Palettes().GetPaletteBox(paletteId - kNotes);
    return box ? dynamic_cast<CRVToolBoxBtn*>(box->FindControl(tool)) : nullptr;
  }
  bool StartWithScore(const std::string& path) {
    if (!Start(path)) return false;
    Settle();
    return Palettes().GetAttachedState() != nullptr;
  }
  std::string CopyOfSample(const std::string& name) {
    const std::filesystem::path copy = std::filesystem::path(Folder("scores")) / name;
    std::filesystem::copy_file(SampleScore(), copy, std::filesystem::copy_options::overwrite_existing);
    return copy.string();
  }
  static void StorePalettes(const std::vector<uint8_t>& bytes) {
    CRegistryFile settings(GetRegistryFilePath(kCompanyName, kApplicationName));
    ASSERT_TRUE(settings.WriteBinary("ControlBars", "Palettes", bytes.data(), bytes.size()));
  }
  // An option of the options dialog, kept as an earlier run would have.
  static void PresetOption(int32_t id, bool value) {
    CRegistryFile registry(GetRegistryFilePath(kCompanyName, kApplicationName));
    CVarentolio4App options(&registry);
    options.DeclareOptions();
    ASSERT_TRUE(options.SetPropBool(id, value));
  }
  // The shown palettes cover none of each other, nor the menu bar, the tool
  // boxes and the tabs above the documents, and stand on the screen.
  void ExpectPalettesClear(const char* when) {
    wxMDIChildFrame* document = Frame().GetActiveChild();
    ASSERT_NE(document, nullptr) << when;
    const int documentsTop = document->GetScreenRect().GetTop();
    const TGfxRect area = Area();
    std::vector<wxRect> shown;
    for (int i = 0; i < CPaletteBar::kPaletteCount; ++i) {
      const wxWindow* palette = Palettes().GetPaletteWindow(i);
      if (!palette || !palette->IsShown()) continue;
      const wxRect rect = palette->GetScreenRect();
      EXPECT_GE(rect.GetTop(), documentsTop) << when << ", palette " << i;
      EXPECT_GE(rect.GetLeft(), area.left) << when << ", palette " << i;
      EXPECT_LE(rect.GetRight() + 1, area.right) << when << ", palette " << i;
      EXPECT_LE(rect.GetBottom() + 1, area.bottom) << when << ", palette " << i;
      for (const wxRect& other : shown) EXPECT_FALSE(rect.Intersects(other)) << when << ", palette " << i;
      shown.push_back(rect);
    }
  }
  static void Activate(wxDocument* document) {
    wxView* view = document->GetFirstView();
    ASSERT_NE(view, nullptr);
    view->Activate(true);
    Settle();
  }
};

TEST_F(PaletteBarTest, ClickedButtonsChooseToolsAndShowTheirChecks) {
  ASSERT_TRUE(StartWithScore(SampleScore()));
  wxWindow& notes = Window(kNotes);
  ASSERT_TRUE(WaitShown(notes));
  CRVToolBoxBtn* quarter = Button(kNotes, cmd::kToolNote1_4);
  CRVToolBoxBtn* dot = Button(kNotes, cmd::kToolDot);
  ASSERT_NE(quarter, nullptr);
  ASSERT_NE(dot, nullptr);

  ClickOn(*quarter);
  ClickOn(*dot);
  Settle();
  EXPECT_TRUE(Tools().IsChecked(cmd::kToolNote1_4));
  EXPECT_TRUE(Tools().IsChecked(cmd::kToolDot));
  EXPECT_TRUE(quarter->GetCheck());
  EXPECT_TRUE(dot->GetCheck());
  EXPECT_EQ(Palettes().GetCheckedTool(), cmd::kToolNote1_4);
  // The checked faces: the palette as the user sees it.
  const wxImage shot = ScreenShotOf(*Palettes().GetPaletteBox(0), "palette-notes-checked.png");
  ASSERT_TRUE(shot.IsOk());
  // A checked button shows its pressed face, whose ground is light blue.
  const wxPoint inside = quarter->GetPosition() + wxPoint(2, 2);
  EXPECT_GT(shot.GetBlue(inside.x, inside.y), shot.GetRed(inside.x, inside.y));

  ClickOn(*quarter);
  Settle();
  EXPECT_FALSE(Tools().IsChecked(cmd::kToolNote1_4));
  EXPECT_TRUE(Tools().IsChecked(cmd::kToolDot));
  EXPECT_FALSE(quarter->GetCheck());
  // The editing reads the tools the palettes chose.
  ASSERT_TRUE(Palettes().SelectTool(cmd::kToolNote1_8));
  Settle();
  EXPECT_EQ(Palettes().GetCheckedTool(), cmd::kToolNote1_8);
  EXPECT_FALSE(Tools().IsChecked(cmd::kToolDot));
  EXPECT_TRUE(Button(kNotes, 16410)->IsThisEnabled());
  EXPECT_EQ(TheToolTable().Live().checked[cmd::kToolNote1_8 - cmd::kTools.first], 1);
  // The notes' flyout floats beside its button, as large as its buttons.
  quarter->OpenFlyout();
  Settle();
  CRVToolBox* flyout = quarter->GetFlyout();
  ASSERT_NE(flyout, nullptr);
  EXPECT_TRUE(flyout->IsFlyoutShown());
  EXPECT_EQ(flyout->GetFloatingFrame()->GetClientSize(), flyout->GetLayoutSize());
  EXPECT_EQ(flyout->GetLayoutSize(), wxSize(4 + 9 * 23, 4 + 23));
  EXPECT_TRUE(ScreenShotOf(*flyout, "palette-notes-flyout.png").IsOk());
  // A tool chosen in a flyout becomes its opener's face and command.
  ASSERT_TRUE(Palettes().SelectTool(16427));
  CRVToolBox* box = Palettes().GetPaletteBox(0);
  EXPECT_NE(box->FindControl(16427), nullptr);
  EXPECT_EQ(box->GetControls()[2]->GetCommandId(), 16427);
}

// Every palette shows its whole title, also once it floated at its place;
// the View menu names it by that title; a flyout of a palette at the main
// window's right edge opens inside the main window.
TEST_F(PaletteBarTest, PalettesShowTheirTitlesWholeAndFlyoutsStayInTheMainWindow) {
  ASSERT_TRUE(StartWithScore(SampleScore()));
  Palettes().ShowAll(true);
  Settle();
  wxScreenDC measure;
  measure.SetFont(*wxSMALL_FONT);
  wxMenuBar* bar = Frame().GetMenuBar();
  ASSERT_NE(bar, nullptr);
  for (int i = 0; i < CPaletteBar::kPaletteCount; ++i) {
    wxWindow& palette = Window(kNotes + i);
    const wxString title = palette.GetLabel();
    EXPECT_GE(palette.GetClientSize().x, measure.GetTextExtent(title).x + 18) << title;
    const wxMenuItem* item = bar->FindItem(kNotes + i);
    ASSERT_NE(item, nullptr) << title;
    EXPECT_EQ(item->GetItemLabelText(), title);
  }

  // The articulations beside the main window's right edge; the eight-tool
  // flyout does not fit right of its button.
  wxWindow& articulations = Window(kArticulations);
  const wxRect main = Frame().GetScreenRect();
  articulations.Move(main.GetRight() + 1 - articulations.GetSize().x, main.GetTop() + 150);
  Settle();
  CRVToolBoxBtn* opener = Button(kArticulations, 16443);
  ASSERT_NE(opener, nullptr);
  opener->OpenFlyout();
  Settle();
  CRVToolBox* flyout = opener->GetFlyout();
  ASSERT_NE(flyout, nullptr);
  ASSERT_TRUE(flyout->IsFlyoutShown());
  const wxRect opened = flyout->GetFloatingFrame()->GetScreenRect();
  EXPECT_TRUE(main.Contains(opened)) << "flyout at " << opened.x << "," << opened.y << " " << opened.width << "x"
                                     << opened.height << ", main window " << main.x << "," << main.y << " "
                                     << main.width << "x" << main.height;
}

TEST_F(PaletteBarTest, ToolsShowTheirPaletteExceptTheDotAndOnlyToolIdsAreChosen) {
  ASSERT_TRUE(StartWithScore(SampleScore()));
  Palettes().TogglePalette(kNotes, 0);
  ASSERT_FALSE(Palettes().IsPaletteVisible(kNotes));
  EXPECT_TRUE(Palettes().SelectTool(cmd::kToolDot));
  EXPECT_FALSE(Palettes().IsPaletteVisible(kNotes));
  EXPECT_TRUE(Palettes().SelectTool(cmd::kToolRest1_4));
  EXPECT_TRUE(Palettes().IsPaletteVisible(kNotes));
  ASSERT_FALSE(Palettes().IsPaletteVisible(kTempo));
  EXPECT_TRUE(Palettes().SelectTool(16522));
  EXPECT_TRUE(Palettes().IsPaletteVisible(kTempo));

  const int checked = Palettes().GetCheckedTool();
  EXPECT_FALSE(Palettes().SelectTool(16574));
  EXPECT_EQ(Palettes().GetCheckedTool(), checked);
}

TEST_F(PaletteBarTest, APalettesMenuThatCannotBeFoundIsReported) {
  ASSERT_TRUE(StartWithScore(SampleScore()));
  WithdrawResource("menus");
  CRVToolBox* box = Palettes().GetPaletteBox(0);
  ASSERT_TRUE(CPaletteBar::IsPaletteWindow(box));
  ASSERT_TRUE(CPaletteBar::IsPaletteWindow(&Window(kNotes)));
  EXPECT_FALSE(CPaletteBar::IsPaletteWindow(&Frame()));
  Palettes().OnContextMenu(*box, box->GetScreenPosition());
  EXPECT_EQ(MessagesShown(), std::vector<std::string>{"Can't find menu."});
  // Not over a palette: nothing.
  Palettes().OnContextMenu(Frame(), Frame().GetScreenPosition());
  EXPECT_EQ(MessagesShown().size(), 1u);
}

TEST_F(PaletteBarTest, CursorsComeFromTheProgramsCursorImages) {
  ASSERT_TRUE(StartWithScore(SampleScore()));
  ASSERT_TRUE(Palettes().SelectTool(cmd::kToolNote1_4));
  EXPECT_EQ(Palettes().GetCursorId(), cmd::kToolNote1_4);
  EXPECT_TRUE(Palettes().GetCursor().IsOk());
  EXPECT_EQ(Tools().GetFlags() & CToolTable::kFlagArrowCursor, 0u);
  Palettes().ModifyFlags(0, 0x200000);
  Palettes().RefreshCheckedTool(false, false, true);
  EXPECT_EQ(Palettes().GetCursorId(), 343);
  Palettes().ModifyFlags(0x200000, 0);
  // A tool without a cursor image: the arrow.
  ASSERT_TRUE(Palettes().SelectTool(16500));
  EXPECT_EQ(Palettes().GetCursorId(), 0);
  EXPECT_NE(Tools().GetFlags() & CToolTable::kFlagArrowCursor, 0u);
}

TEST_F(PaletteBarTest, TheMultipleMeasureRestDialogKeepsItsCount) {
  CPaletteDialogAnswer answer;
  answer.Register();
  ASSERT_TRUE(StartWithScore(SampleScore()));
  // While a selection is restored no dialog opens.
  Palettes().ModifyFlags(0, CToolTable::kFlagRestoring);
  ASSERT_TRUE(Palettes().SelectTool(cmd::kToolMultipleMeasureRest));
  EXPECT_EQ(answer.opened, 0);
  Palettes().ModifyFlags(CToolTable::kFlagRestoring, 0);
  Tools().UncheckTools(true);

  answer.ok = false;
  answer.value = 9;
  ASSERT_TRUE(Palettes().SelectTool(cmd::kToolMultipleMeasureRest));
  EXPECT_EQ(answer.opened, 1);
  EXPECT_EQ(Tools().GetCustomValue(CToolTable::kMultiRestCount), 2);
  // Chosen again it is unchecked and asks nothing.
  ASSERT_TRUE(Palettes().SelectTool(cmd::kToolMultipleMeasureRest));
  EXPECT_EQ(answer.opened, 1);
  answer.ok = true;
  ASSERT_TRUE(Palettes().SelectTool(cmd::kToolMultipleMeasureRest));
  EXPECT_EQ(answer.opened, 2);
  EXPECT_EQ(Tools().GetCustomValue(CToolTable::kMultiRestCount), 9);
  answer.Unregister();
}

TEST_F(PaletteBarTest, RecycledPalettesTakeTheirPlaceAndOthersMoveAside) {
  ASSERT_TRUE(StartWithScore(SampleScore()));
  // The options dialog's recycle option starts on.
  int beeps = 0;
  Palettes().SetBeep([&] { ++beeps; });
  bool shiftAndCtrl = false;
  Palettes().SetKeySource([&](int) { return shiftAndCtrl; });
  // The defaults show palettes 0 to 3: Articulations is the highest.
  ASSERT_TRUE(Palettes().IsPaletteVisible(kArticulations));
  const wxPoint articulations = At(kArticulations);
  Palettes().TogglePalette(kDynamics, 0);
  EXPECT_FALSE(Palettes().IsPaletteVisible(kArticulations));
  EXPECT_TRUE(Palettes().IsPaletteVisible(kDynamics));
  EXPECT_EQ(At(kDynamics), articulations);

  shiftAndCtrl = true;
  const wxPoint tempo = At(kTempo);
  Palettes().TogglePalette(kTempo, 0);
  EXPECT_EQ(beeps, 1);
  EXPECT_TRUE(Palettes().IsPaletteVisible(kDynamics));
  EXPECT_TRUE(Palettes().IsPaletteVisible(kTempo));
  EXPECT_EQ(At(kTempo), tempo);

  // Without recycling, a palette shown on top of another moves beside it.
  // Switched off by the menu's command.
  PostCommand(&Frame(), cmd::kRecycleTools);
  Settle();
  ASSERT_FALSE(App().GetSettingsApp()->GetPropBool(kOptionRecycle));
  shiftAndCtrl = false;
  Palettes().TogglePalette(kTempo, 0);
  ASSERT_FALSE(Palettes().IsPaletteVisible(kTempo));
  Window(kTempo).Move(At(kDynamics));
  Palettes().TogglePalette(kTempo, 0);
  EXPECT_TRUE(Palettes().IsPaletteVisible(kDynamics));
  EXPECT_TRUE(Palettes().IsPaletteVisible(kTempo));
  EXPECT_NE(At(kTempo), At(kDynamics));
  ExpectPalettesClear("Tempo shown over Dynamics");
  EXPECT_EQ(beeps, 1);
}

TEST_F(PaletteBarTest, PlacesComeFromTheDefaultsAndTheStoredValueKeptOnTheScreen) {
  ASSERT_TRUE(StartWithScore(SampleScore()));
  // The defaults: the first four palettes shown, stacked down a column
  // beside the documents in the order of old (Notes, Clefs, Barlines,
  // Articulations), the others hidden.
  for (const int shown : {kNotes, 16385, 16386, kArticulations}) EXPECT_TRUE(Palettes().IsPaletteVisible(shown)) << shown;
  EXPECT_FALSE(Palettes().IsPaletteVisible(kDynamics));
  EXPECT_TRUE(InOneColumn(16386, kNotes));
  EXPECT_LT(At(kNotes).y, At(16386).y);
  EXPECT_LT(At(16386).y, At(16385).y);
  EXPECT_LT(At(16385).y, At(kArticulations).y);
  ExpectPalettesClear("by default");
  // Even all of them shown.
  PostCommand(&Frame(), cmd::kShowAllPalettes);
  Settle();
  ExpectPalettesClear("all shown");
  const TGfxRect area = Area();
  Stop();

  // Twelve bytes: palettes 0 to 2; palette 0 far right and low of this
  // screen, palette 1 over the menu bar.
  std::vector<uint8_t> stored;
  for (uint32_t word : {CPaletteBar::PackPosition(4000, 4000, true), CPaletteBar::PackPosition(40, 50, true),
                        CPaletteBar::PackPosition(60, 70, false)}) {
    for (int b = 0; b < 4; ++b) stored.push_back(static_cast<uint8_t>(word >> (8 * b)));
  }
  StorePalettes(stored);
  // The sample score's palettes would take their default places.
  PresetOption(kOptionDocumentPalettes, false);
  ASSERT_TRUE(StartWithScore(SampleScore()));
  EXPECT_EQ(Palettes().GetPositions()[1], CPaletteBar::PackPosition(40, 50, true));
  EXPECT_FALSE(Palettes().IsPaletteVisible(16386));
  EXPECT_TRUE(Palettes().IsPaletteVisible(kArticulations));
  const wxRect notes = Window(kNotes).GetScreenRect();
  EXPECT_LE(notes.GetRight() + 1, area.right);
  EXPECT_GE(notes.GetLeft(), area.left);
  EXPECT_LE(notes.GetTop() + notes.GetHeight() / 2, area.bottom);
  // Stored over the menus, the palette comes off them.
  ExpectPalettesClear("from the stored places");
}

TEST_F(PaletteBarTest, EachScoreBringsBackItsOwnToolsAndPlaces) {
  // Each score's own palettes: the option starts on.
  const std::string first = CopyOfSample("First.zid");
  const std::string second = CopyOfSample("Second.zid");
  ASSERT_TRUE(StartWithScore(first));
  wxDocument* firstDoc = App().GetDocManager()->GetCurrentDocument();
  ASSERT_TRUE(Palettes().SelectTool(cmd::kToolRest1_4));
  Tools().SetCustomValue(CToolTable::kTimeNumerator, 7);
  const TGfxRect area = Area();
  const wxPoint firstPlace(area.left + 300, area.top + 200);
  Window(16385).Move(firstPlace);

  wxDocument* secondDoc = App().OpenDocumentFile(second);
  ASSERT_NE(secondDoc, nullptr);
  Settle();
  // A score without a record of its own keeps what the palettes showed.
  EXPECT_EQ(Palettes().GetCheckedTool(), cmd::kToolRest1_4);
  ASSERT_TRUE(Palettes().SelectTool(cmd::kToolTrebleClef));
  Tools().SetCustomValue(CToolTable::kTimeNumerator, 3);
  Window(16385).Move(wxPoint(area.left + 500, area.top + 260));

  Activate(firstDoc);
  EXPECT_EQ(Palettes().GetCheckedTool(), cmd::kToolRest1_4);
  EXPECT_EQ(Tools().GetCustomValue(CToolTable::kTimeNumerator), 7);
  EXPECT_EQ(At(16385), firstPlace);
  Activate(secondDoc);
  EXPECT_EQ(Palettes().GetCheckedTool(), cmd::kToolTrebleClef);
  EXPECT_EQ(Tools().GetCustomValue(CToolTable::kTimeNumerator), 3);
  EXPECT_EQ(At(16385), wxPoint(area.left + 500, area.top + 260));

  // The record goes into the file and comes back with it.
  secondDoc->Modify(true);
  ASSERT_TRUE(secondDoc->Save());
  CVarentolio4Doc reread;
  ASSERT_TRUE(reread.OnOpenDocument(second));
  ASSERT_TRUE(reread.GetPaletteState().IsValid());
  EXPECT_EQ(reread.GetPaletteState().checked[cmd::kToolTrebleClef - cmd::kTools.first], 1);
  EXPECT_EQ(reread.GetPaletteState().customValues[CToolTable::kTimeNumerator], 3);
  EXPECT_EQ(reread.GetPaletteState().palettes[1].left, area.left + 500);

  // Switched off, the palettes stay as they are.
  ASSERT_TRUE(App().GetSettingsApp()->SetPropBool(kOptionDocumentPalettes, false));
  Activate(firstDoc);
  EXPECT_EQ(Palettes().GetCheckedTool(), cmd::kToolTrebleClef);
  EXPECT_EQ(At(16385), wxPoint(area.left + 500, area.top + 260));
}

// A score whose palette record holds 15 palettes where 7 belong: the
// record is stepped over and the palettes take their default places.
TEST_F(PaletteBarTest, AScoreWithAWrongPaletteRecordOpensWithTheDefaultPlaces) {
  const std::string path = CopyOfSample("Odd.zid");
  {
    CVarentolio4Doc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    CPaletteState& state = doc.GetPaletteState();
    state = CPaletteState();
    state.SetValid(true);
    state.palettes[0] = {1, 10, 20};
    ASSERT_TRUE(doc.OnSaveDocument(path));
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  // Seven palettes, the first shown at (10, 20): 19 bytes; fifteen hidden
  // ones take as many.
  const std::vector<uint8_t> seven = {0, 0, 0, 7, 1, 0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0};
  std::vector<uint8_t> fifteen(19, 0);
  fifteen[3] = 15;
  const auto at = std::search(bytes.begin(), bytes.end(), seven.begin(), seven.end());
  ASSERT_NE(at, bytes.end());
  std::copy(fifteen.begin(), fifteen.end(), at);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));

  ASSERT_TRUE(StartWithScore(path));
  EXPECT_FALSE(Palettes().GetAttachedState()->IsValid());
  // Not the record's place: the defaults, stacked down a column.
  EXPECT_NE(At(kNotes), wxPoint(10, 20));
  EXPECT_TRUE(InOneColumn(16385, kNotes));
  EXPECT_LT(At(kNotes).y, At(16385).y);
  EXPECT_FALSE(Palettes().IsPaletteVisible(kDynamics));
  ExpectPalettesClear("the default places");
}

}  // namespace
