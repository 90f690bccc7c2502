// The page set-up dialogs in the running program: the Page Margins dialog
// with its preview, the Document Page Setup dialog with the user's presets
// file, and the score view's Page Setup command that opens it.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "editing/controller/EditController.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/UndoHistory.h"
#include "formatting/pages/PagePresets.h"
#include "formatting/ui/DialogDocumentPageSetup.h"
#include "formatting/ui/PagePreviewWnd.h"
#include "formatting/ui/PageTemplateSettings.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "support/OpenScoreView.h"
#include "support/ScreenShot.h"

namespace {

// ASSERT_NE returns from this helper alone, so after a null window the test is marked failed but
// the caller goes on to its next step.
void Click(wxWindow* window, wxPoint at = wxDefaultPosition) {
  ASSERT_NE(window, nullptr);
  ClickOn(*window, at);
  Settle();
}

// The click gives the field the focus and Ctrl+A selects what it holds, so the typed text replaces
// the old value instead of joining it. The keys arrive one by one, so the dialog sees the value
// change as a user would make it.
void Type(wxWindow* field, const std::string& text) {
  Click(field);
  wxUIActionSimulator keys;
  keys.Char('a', wxMOD_CONTROL);
  keys.Text(text.c_str());
  Settle();
}

// A combo entry chosen as the toolkit reports a choice.
void Choose(wxWindow* window, int entry) {
  // The cast gives null both for a missing window and for one that is no wxChoice, so one check
  // covers both.
  auto* choice = dynamic_cast<wxChoice*>(window);
  ASSERT_NE(choice, nullptr);
  choice->SetSelection(entry);
  // SetSelection() changes the shown entry without sending an event, so the event is built by
  // hand. As a command event it also travels up to the parent windows, where the dialog can handle
  // it.
  wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
  event.SetInt(entry);
  event.SetEventObject(choice);
  choice->ProcessWindowEvent(event);
  Settle();
}

// Takes the base class that wxChoice and wxListBox share, so one helper reads both kinds of list.
std::vector<std::string> Entries(const wxItemContainerImmutable& items) {
  std::vector<std::string> entries;
  for (unsigned i = 0; i < items.GetCount(); ++i) entries.push_back(items.GetString(i).utf8_string());
  return entries;
}

// Binary mode keeps the bytes free of newline translation, which a byte-for-byte comparison needs.
// A file that can't be opened gives an empty vector.
std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The first entry clicked, then the arrow key down to the entry.
void SelectEntry(wxListBox* list, int entry) {
  // The point has to fall on the first row, since the key presses below count from there: entry 4
  // takes four presses of the down arrow.
  Click(list, wxPoint(30, 8));
  wxUIActionSimulator keys;
  for (int i = 0; i < entry; ++i) keys.Char(WXK_DOWN);
  Settle();
}

// The cast is unchecked: the window must exist and be a wxTextCtrl.
std::string Text(wxWindow* window) { return static_cast<wxTextCtrl*>(window)->GetValue().utf8_string(); }

}  // namespace

// Each test starts from an opened sample score with an empty undo history and picks its units
// before it builds a dialog. Lengths are held in units of 9144 to the inch, which is 3600 to the
// centimetre, whatever the fields show.
class PageSetupDialogsTest : public OpenScoreViewTest {
 protected:
  void SetUp() override {
    OpenSample(false);
    // A fatal failure inside OpenSample() ends only that call, so it is checked here before the
    // document is used.
    if (HasFatalFailure()) return;
    // Tests compare the whole list of undo labels, so nothing from opening the score may remain in
    // it.
    m_document->GetDoc().GetUndoHistory().DeleteAll();
  }
  // Property 48 picks the units of the fields: with 0 a height of 100584 reads "11.0" (inches),
  // with 1 a typed "1" becomes 3600 (one centimetre).
  static void SetUnits(int metric) { ASSERT_TRUE(GetAppSettings()->SetPropInt(48, metric)); }
  wxWindow* Frame() { return App().GetMainFrame(); }
};

TEST_F(PageSetupDialogsTest, MarginsFollowPaperAndOrientationAndSpinsKeepTheirRange) {
  SetUnits(0);
  CPageTemplateSettings dialog(Frame());
  dialog.m_setup.PaperKind = kPaperLetter;
  dialog.m_setup.Orientation = kPortrait;
  // The size is worked out from the paper kind and the orientation, so both are set first. Letter
  // upright gives a height of 11 x 9144 = 100584.
  dialog.ApplyPaperSize();
  // The blanks around the name are there to be trimmed: the field has to show "Mine".
  dialog.m_setup.Name = "  Mine ";
  // ShowModal() blocks until the dialog closes, so the checks stand in the second function, which
  // works on the open dialog. Its last click, on OK, is what lets ShowModal() return wxID_OK.
  EXPECT_TRUE(DriveDialog<CPageTemplateSettings>([&] { EXPECT_EQ(dialog.ShowModal(), wxID_OK); },
                                                 [&](CPageTemplateSettings& shown) {
    EXPECT_EQ(Text(shown.FindWindow(CPageTemplateSettings::kIdHeight)), "11.0");
    EXPECT_EQ(Text(shown.FindWindow(CPageTemplateSettings::kIdName)), "Mine");
    // A named paper fixes the size, so the size fields are locked. Choosing the custom paper
    // further down unlocks them.
    EXPECT_FALSE(shown.FindWindow(CPageTemplateSettings::kIdHeight)->IsEnabled());
    // 11.0 in. lies above the size spin's 9.6: a step either way is refused.
    for (wxEventType type : {wxEVT_SPIN_DOWN, wxEVT_SPIN_UP}) {
      // A field's spin button has the field's id plus 16. The event is sent straight to it so that
      // the answer can be read back: a refused step is vetoed and IsAllowed() turns false.
      wxSpinEvent step(type, CPageTemplateSettings::kIdHeight + 16);
      step.SetEventObject(shown.FindWindow(CPageTemplateSettings::kIdHeight + 16));
      shown.FindWindow(CPageTemplateSettings::kIdHeight + 16)->ProcessWindowEvent(step);
      EXPECT_FALSE(step.IsAllowed());
      EXPECT_EQ(shown.m_setup.Height, 100584);
      EXPECT_EQ(Text(shown.FindWindow(CPageTemplateSettings::kIdHeight)), "11.0");
    }
    // A margin's step within its range moves it by a tenth of an inch.
    wxSpinEvent up(wxEVT_SPIN_UP, CPageTemplateSettings::kIdLeft + 16);
    shown.FindWindow(CPageTemplateSettings::kIdLeft + 16)->ProcessWindowEvent(up);
    EXPECT_EQ(Text(shown.FindWindow(CPageTemplateSettings::kIdLeft)), "0.6");
    // 0.6 x 9144 is 5486.4, held as the whole number 5486.
    EXPECT_EQ(shown.m_setup.LeftMargin, 5486);
    // A click on the toolkit's own up arrow (its right half) steps once.
    wxWindow* leftSpin = shown.FindWindow(CPageTemplateSettings::kIdLeft + 16);
    Click(leftSpin, wxPoint(leftSpin->GetClientSize().x * 3 / 4, leftSpin->GetClientSize().y / 2));
    EXPECT_EQ(Text(shown.FindWindow(CPageTemplateSettings::kIdLeft)), "0.7");
    // 0.7 x 9144 is 6400.8, held as 6400: the fraction is dropped, not rounded.
    EXPECT_EQ(shown.m_setup.LeftMargin, 6400);

    // Legal is 8.5 by 14 inches: 8.5 x 9144 = 77724 and 14 x 9144 = 128016. Landscape then swaps
    // the two.
    Choose(shown.FindWindow(CPageTemplateSettings::kIdPaper), kPaperLegal);
    EXPECT_EQ(shown.m_setup.Width, 77724);
    EXPECT_EQ(shown.m_setup.Height, 128016);
    Choose(shown.FindWindow(CPageTemplateSettings::kIdOrientation), kLandscape);
    EXPECT_EQ(shown.m_setup.Width, 128016);
    EXPECT_EQ(shown.m_setup.Height, 77724);
    EXPECT_EQ(Text(shown.FindWindow(CPageTemplateSettings::kIdWidth)), "14.0");
    // The custom paper has no size of its own, so the landscape Legal size stays and becomes
    // editable.
    Choose(shown.FindWindow(CPageTemplateSettings::kIdPaper), kPaperCustom);
    EXPECT_EQ(shown.m_setup.Width, 128016);
    EXPECT_EQ(shown.m_setup.Height, 77724);
    EXPECT_TRUE(shown.FindWindow(CPageTemplateSettings::kIdWidth)->IsEnabled());
    EXPECT_TRUE(shown.FindWindow(CPageTemplateSettings::kIdHeight + 16)->IsEnabled());
    // A width of no paper is not taken while typed: the set-up and its
    // preview keep the page (OK names the field).
    Type(shown.FindWindow(CPageTemplateSettings::kIdWidth), "0");
    EXPECT_EQ(shown.m_setup.Width, 128016);
    EXPECT_TRUE(shown.GetPreview().GetGeometry().HasPage());
    // Eight inches is a usable width and is taken at once as 73152. The height stays 77724, so the
    // page is now taller than wide.
    Type(shown.FindWindow(CPageTemplateSettings::kIdWidth), "8");
    Type(shown.FindWindow(CPageTemplateSettings::kIdName), "Wide");
    Click(shown.FindWindow(wxID_OK));
  }));
  EXPECT_EQ(dialog.m_name, "Wide");
  EXPECT_EQ(dialog.m_setup.Name, "Wide");
  EXPECT_EQ(dialog.m_setup.Width, 8 * 9144);
  EXPECT_EQ(dialog.m_setup.PaperKind, kPaperCustom);
  // The orientation stays as chosen even though the typed width made the page upright: it isn't
  // derived again from a custom size.
  EXPECT_EQ(dialog.m_setup.Orientation, kLandscape);
}

TEST_F(PageSetupDialogsTest, TypedAndDraggedMarginsMoveThePreviewLines) {
  SetUnits(1);
  CPageTemplateSettings dialog(Frame());
  dialog.m_setup.PaperKind = kPaperA4;
  dialog.m_setup.Orientation = kPortrait;
  dialog.ApplyPaperSize();
  EXPECT_TRUE(DriveDialog<CPageTemplateSettings>([&] { (void)dialog.ShowModal(); }, [&](CPageTemplateSettings& shown) {
    CPagePreviewWnd& preview = shown.GetPreview();
    // A copy taken before any change. It stays valid throughout the test because only margins
    // change, not the paper size that the page rectangle and scale are checked against.
    const CPagePreviewGeometry geometry = preview.GetGeometry();
    ASSERT_TRUE(geometry.HasPage());
    const TGfxRect page = geometry.GetPageRect();
    // Gives the pixel row of a top margin: the page's top edge plus the margin times the scale,
    // cut to a whole pixel.
    const auto lineY = [&](int32_t margin) { return page.top + static_cast<int>(geometry.GetScale() * margin); };
    const wxImage before = ScreenShotOf(preview, "page-preview-before.png");

    Type(shown.FindWindow(CPageTemplateSettings::kIdTop), "1");
    EXPECT_EQ(shown.m_setup.TopMargin, 3600);
    EXPECT_EQ(preview.GetPage().margins.top, 3600);
    // Repaints the preview now, so the picture below shows the new margin and not the old pixels.
    preview.Update();
    Settle();
    const wxImage after = ScreenShotOf(preview, "page-preview-top-1cm.png");
    // The middle of the page keeps the sampled column away from the left and right margin lines,
    // so the top line is what it crosses.
    const int x = (page.left + page.right) / 2;
    // 4572 is the top margin before typing, half an inch or 1.27 cm.
    const int oldY = lineY(4572);
    const int newY = lineY(3600);
    // The margins differ by 972 units. On a very small preview both could fall on one pixel row,
    // and the comparisons below would then prove nothing.
    ASSERT_NE(oldY, newY);
    // The line left its old row for the new one.
    EXPECT_EQ(before.GetRed(x, oldY), after.GetRed(x, newY));
    EXPECT_NE(after.GetRed(x, oldY), after.GetRed(x, newY));
    EXPECT_EQ(after.GetRed(x, oldY), 255);

    // From the corner of the left and top lines, both move.
    const wxPoint corner(page.left + static_cast<int>(geometry.GetScale() * shown.m_setup.LeftMargin), newY);
    wxUIActionSimulator mouse;
    // The pointer first rests on the corner without a button down, because the edges to drag are
    // already known while hovering. They are flags, so a corner is the sum of its two edges.
    mouse.MouseMove(preview.ClientToScreen(corner));
    Settle();
    EXPECT_EQ(shown.GetDragEdges(), kEdgeLeft + kEdgeTop);
    mouse.MouseDown();
    Settle();
    mouse.MouseMove(preview.ClientToScreen(corner + wxPoint(20, 30)));
    Settle();
    mouse.MouseUp();
    Settle();
    TGfxPoint dropped;
    // The expected margins come from turning the drop point back into page units with the same
    // geometry. Measured from the page's corner, its x is the left margin and its y the top
    // margin.
    ASSERT_TRUE(geometry.ClientToPage({corner.x + 20, corner.y + 30}, dropped));
    EXPECT_EQ(shown.m_setup.LeftMargin, dropped.x);
    EXPECT_EQ(shown.m_setup.TopMargin, dropped.y);
    EXPECT_EQ(Text(shown.FindWindow(CPageTemplateSettings::kIdTop)), wxString::Format("%.1f", dropped.y / 3600.0));
    preview.Update();
    Settle();
    (void)ScreenShotOf(preview, "page-preview-dragged.png");
  }));
}

TEST_F(PageSetupDialogsTest, PresetsAreListedAddedAndWrittenOnlyOnApply) {
  SetUnits(0);
  const std::string path = GetPagePresetsPath(true);
  CPagePresetList builtIn;
  builtIn.SetDefaultPresets();
  // The presets file starts out with known content, the built-in presets, so both runs below can
  // be measured against it.
  ASSERT_TRUE(builtIn.Save(path));
  const std::vector<uint8_t> saved = FileBytes(path);

  // Runs inside the page set-up dialog's own drive: the click on Add opens the margins dialog on
  // top, and that one has to be closed with OK before the outer checks go on.
  const auto addOne = [&](CDialogDocumentPageSetup& shown) {
    EXPECT_TRUE(DriveDialog<CPageTemplateSettings>([&] { Click(shown.FindWindow(CDialogDocumentPageSetup::kIdAdd)); },
                                                   [&](CPageTemplateSettings& margins) {
      // The new preset takes the paper chosen in the dialog that opened it.
      EXPECT_EQ(margins.m_setup.PaperKind, kPaperLetter);
      EXPECT_EQ(Text(margins.FindWindow(CPageTemplateSettings::kIdName)), "New Layout");
      Type(margins.FindWindow(CPageTemplateSettings::kIdName), "Wide margins");
      Click(margins.FindWindow(wxID_OK));
    }));
  };
  TPageLayout letter;
  letter.Mode = kLayoutLooseLeaf;
  letter.PaperKind = kPaperLetter;
  letter.Orientation = kPortrait;

  CDialogDocumentPageSetup cancelled(Frame());
  cancelled.m_layout = letter;
  EXPECT_TRUE(DriveDialog<CDialogDocumentPageSetup>([&] { EXPECT_EQ(cancelled.ShowModal(), wxID_CANCEL); },
                                                    [&](CDialogDocumentPageSetup& shown) {
    // A new score's layout: only the loose-leaf and facing kinds.
    EXPECT_EQ(Entries(*static_cast<wxChoice*>(shown.FindWindow(CDialogDocumentPageSetup::kIdKind))),
              (std::vector<std::string>{"Loose Leaf", "Loose Leaf with Header Page", "Facing", "Facing with Header Page"}));
    EXPECT_FALSE(shown.FindWindow(CDialogDocumentPageSetup::kIdAllParts)->IsShown());
    auto* list = static_cast<wxListBox*>(shown.FindWindow(CDialogDocumentPageSetup::kIdList));
    // The list is narrowed to the chosen paper and orientation: four of the 24 built-in presets
    // are for upright Letter.
    EXPECT_EQ(Entries(*list), (std::vector<std::string>{
                                  "Default Header Page (Letter, Portrait)", "Default Centered (Letter, Portrait)",
                                  "Default Left (Letter, Portrait)", "Default Right (Letter, Portrait)"}));
    EXPECT_EQ(static_cast<wxChoice*>(shown.FindWindow(CDialogDocumentPageSetup::kIdCentred))->GetStringSelection(),
              "Default Centered (Letter, Portrait)");
    SelectEntry(list, 1);
    EXPECT_EQ(list->GetSelection(), 1);
    // Built-in presets can be neither edited nor removed. The preset added below can be both.
    EXPECT_FALSE(shown.FindWindow(CDialogDocumentPageSetup::kIdEdit)->IsEnabled());
    EXPECT_FALSE(shown.FindWindow(CDialogDocumentPageSetup::kIdRemove)->IsEnabled());
    addOne(shown);
    // Fatal on purpose, as the next lines read and select entry 4.
    ASSERT_EQ(list->GetCount(), 5u);
    EXPECT_EQ(list->GetString(4), "Wide margins (Letter, Portrait)");
    SelectEntry(list, 4);
    EXPECT_EQ(list->GetSelection(), 4);
    EXPECT_TRUE(shown.FindWindow(CDialogDocumentPageSetup::kIdEdit)->IsEnabled());
    EXPECT_TRUE(shown.FindWindow(CDialogDocumentPageSetup::kIdRemove)->IsEnabled());
    Click(shown.FindWindow(wxID_CANCEL));
  }));
  // Adding changed the list in the dialog, but after Cancel the file still has the same bytes.
  EXPECT_EQ(FileBytes(path), saved);

  CDialogDocumentPageSetup applied(Frame());
  applied.m_layout = letter;
  // With two parts the dialog offers the "all parts" box, which the first run, without this
  // setting, kept hidden.
  applied.m_partCount = 2;
  EXPECT_TRUE(DriveDialog<CDialogDocumentPageSetup>([&] {
    EXPECT_EQ(applied.ShowModal(), CDialogDocumentPageSetup::kApply);
  }, [&](CDialogDocumentPageSetup& shown) {
    EXPECT_TRUE(shown.FindWindow(CDialogDocumentPageSetup::kIdAllParts)->IsShown());
    addOne(shown);
    Click(shown.FindWindow(CDialogDocumentPageSetup::kIdApply));
  }));
  CPagePresetList written;
  ASSERT_EQ(written.Load(path), CPagePresetList::ELoad::kRead);
  // The whole list is saved, not just the presets on show: 24 built-in ones and the added one. A
  // 26th would mean that the preset of the cancelled run had survived.
  ASSERT_EQ(written.GetCount(), 25u);
  EXPECT_EQ(written.GetPresets().back().Name, "Wide margins");
}

TEST_F(PageSetupDialogsTest, TheSeparatorSelectsFromRecognition) {
  SetUnits(0);
  TPageLayout recognised;
  // Unlike the new score's layout above, this one has a set-up appended and a mode outside the
  // loose-leaf and facing kinds. The kind list then holds seven entries instead of four.
  recognised.AppendSetup(TPageSetup());
  recognised.Mode = kLayoutCenterOnPage;
  CDialogDocumentPageSetup dialog(Frame());
  dialog.m_layout = recognised;
  EXPECT_TRUE(DriveDialog<CDialogDocumentPageSetup>([&] { (void)dialog.ShowModal(); }, [&](CDialogDocumentPageSetup& shown) {
    auto* kind = static_cast<wxChoice*>(shown.FindWindow(CDialogDocumentPageSetup::kIdKind));
    ASSERT_EQ(kind->GetCount(), 7u);
    EXPECT_EQ(kind->GetStringSelection(), "Center on Page");
    EXPECT_EQ(static_cast<wxChoice*>(shown.FindWindow(CDialogDocumentPageSetup::kIdPaper))->GetCount(), 3u);
    // Entry 2 is the separator, which can't stay selected: choosing it falls to entry 0. That
    // choice leaves no paper to pick, so the paper list is emptied, the presets are disabled and
    // the centred choice is hidden.
    Choose(kind, 2);
    EXPECT_EQ(kind->GetSelection(), 0);
    EXPECT_EQ(static_cast<wxChoice*>(shown.FindWindow(CDialogDocumentPageSetup::kIdPaper))->GetCount(), 0u);
    EXPECT_FALSE(shown.FindWindow(CDialogDocumentPageSetup::kIdList)->IsEnabled());
    EXPECT_FALSE(shown.FindWindow(CDialogDocumentPageSetup::kIdCentred)->IsShown());
  }));
}

TEST_F(PageSetupDialogsTest, PageSetupCommandGivesTheChosenPresetsToThePartInOneStep) {
  SetUnits(0);
  ASSERT_NE(m_view->GetController()->GetCurrentPart(), nullptr);
  CPart& part = *m_view->GetController()->GetCurrentPart();
  // A copy, since the command changes the part's own layout and Undo is later compared with the
  // old state.
  const TPageLayout before = part.GetLayout();

  EXPECT_TRUE(DriveDialog<CDialogDocumentPageSetup>([&] { PostCommand(Frame(), cmd::kPageSetup); Settle(); },
                                                    [&](CDialogDocumentPageSetup& shown) {
    auto* kind = static_cast<wxChoice*>(shown.FindWindow(CDialogDocumentPageSetup::kIdKind));
    // FindString() matches the whole text, with case, so this can't pick "Facing with Header
    // Page".
    Choose(kind, kind->FindString("Facing", true));
    Choose(shown.FindWindow(CDialogDocumentPageSetup::kIdPaper), 1);  // Letter
    Choose(shown.FindWindow(CDialogDocumentPageSetup::kIdOrientation), kPortrait);
    EXPECT_TRUE(shown.FindWindow(CDialogDocumentPageSetup::kIdLeft)->IsShown());
    EXPECT_FALSE(shown.FindWindow(CDialogDocumentPageSetup::kIdCentred)->IsShown());
    (void)ScreenShotOf(shown, "page-setup-facing.png");
    Click(shown.FindWindow(wxID_OK));
  }));
  const TPageLayout& after = part.GetLayout();
  EXPECT_EQ(after.Mode, kLayoutFacing);
  EXPECT_EQ(after.PaperKind, kPaperLetter);
  // Facing pages use two presets, one for each side, and both are stored in the part with their
  // role and the chosen paper.
  EXPECT_EQ(after.GetFixedSetup(kRoleLeft).Name, "Default Left");
  EXPECT_EQ(after.GetFixedSetup(kRoleLeft).Role, kRoleLeft);
  EXPECT_EQ(after.GetFixedSetup(kRoleLeft).PaperKind, kPaperLetter);
  EXPECT_EQ(after.GetFixedSetup(kRoleRight).Name, "Default Right");
  EXPECT_EQ(after.GetFixedSetup(kRoleRight).Role, kRoleRight);
  // 13716 is 1.5 inches: the right-hand page has its wide margin on the left, the mirror of the
  // left-hand page.
  EXPECT_EQ(after.GetFixedSetup(kRoleRight).LeftMargin, 13716);
  // Kind, paper and orientation were three choices in the dialog, yet they make one undo entry, so
  // a single Undo() restores the old layout.
  EXPECT_EQ(UndoLabels(), std::vector<std::string>{"Document Page Setup"});
  ASSERT_TRUE(m_document->GetDoc().GetUndoHistory().Undo());
  EXPECT_TRUE(part.GetLayout() == before);
}

TEST_F(PageSetupDialogsTest, AssigningAPresetKeepsTheBarsOfEveryLine) {
  SetUnits(0);
  CPart& part = *m_view->GetController()->GetCurrentPart();
  // Lists the column count of each line in page order, read afresh at each call. Page breaks leave
  // no mark in the list, so a line may move to another page without changing the result, but a bar
  // that moves to another line shows.
  const auto shape = [&part] {
    std::vector<int32_t> counts;
    for (int32_t p = 0; p < part.GetPageCount(); ++p) {
      for (int32_t l = 0; l < part.GetPage(p)->GetLineCount(); ++l) {
        counts.push_back(part.GetPage(p)->GetLine(l)->GetColumnCount());
      }
    }
    return counts;
  };
  const std::vector<int32_t> before = shape();
  // With a single line there would be no line break to keep.
  ASSERT_GE(before.size(), 2u);
  // A page of other margins: the left page's, wider on its right.
  EXPECT_TRUE(DriveDialog<CDialogDocumentPageSetup>([&] { PostCommand(Frame(), cmd::kPageSetup); Settle(); },
                                                    [&](CDialogDocumentPageSetup& shown) {
    auto* kind = static_cast<wxChoice*>(shown.FindWindow(CDialogDocumentPageSetup::kIdKind));
    Choose(kind, kind->FindString("Loose Leaf", true));
    Choose(shown.FindWindow(CDialogDocumentPageSetup::kIdPaper), 1);  // Letter
    Choose(shown.FindWindow(CDialogDocumentPageSetup::kIdOrientation), kPortrait);
    auto* centred = static_cast<wxChoice*>(shown.FindWindow(CDialogDocumentPageSetup::kIdCentred));
    // The "Left" preset is given to the centred role on purpose: its right margin of 1.5 inches
    // changes the line width, which could tempt the layout to break lines anew.
    const int left = centred->FindString("Default Left (Letter, Portrait)", true);
    // Stops here if the preset isn't offered. Choosing wxNOT_FOUND would merely clear the
    // selection.
    ASSERT_NE(left, wxNOT_FOUND);
    Choose(centred, left);
    Click(shown.FindWindow(wxID_OK));
  }));
  ASSERT_EQ(part.GetLayout().GetFixedSetup(kRoleCentered).RightMargin, 13716);
  EXPECT_EQ(shape(), before);
  // The lines are as wide as the new page lets them be.
  const TPageSetup& page = part.GetPage(0)->GetSetup();
  EXPECT_EQ(page.RightMargin, 13716);
  const CPageLine& second = *part.GetPage(0)->GetLine(1);
  // The line fills the space between the margins less its own indents: 77724 - 13716 leaves 64008
  // for Letter, from which the left margin and both indents are taken.
  EXPECT_EQ(second.GetWidth(), page.Width - page.LeftMargin - page.RightMargin - second.GetLeftIndent() -
                                   second.GetRightIndent());
  EXPECT_EQ(UndoLabels(), std::vector<std::string>{"Document Page Setup"});
  ASSERT_TRUE(m_document->GetDoc().GetUndoHistory().Undo());
  Settle();
  // Undo has to bring back the old page without moving bars between lines either.
  EXPECT_EQ(shape(), before);
}
