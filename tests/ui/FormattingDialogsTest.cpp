// The header, text-style and expression dialogs in the running program: the
// header's boxes follow the first letter typed and OK is one undo step; the
// text styles are edited, deleted, copied to and imported from the user's
// library, and OK is one step; the expression tool offers the installed
// terms by language and inserts the expression in one step. Font dialogs are
// answered through the toolkit's modal hook.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/fontdlg.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/document/ToolTable.h"
#include "editing/controller/ClickTools.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditModes.h"
#include "editing/undo/CommandIds.h"
#include "formatting/expressions/ExpressionList.h"
#include "formatting/styles/ETextStyleLib.h"
#include "formatting/ui/ExpressionDialog.h"
#include "formatting/ui/FirstPageDialog.h"
#include "formatting/ui/StyleMessages.h"
#include "formatting/ui/TextStylesCommand.h"
#include "formatting/ui/TextStylesDlg.h"
#include "formatting/ui/TextStylesLibDialog.h"
#include "formatting/ui/TextStylesNewDlg.h"
#include "notation/TextChunk.h"
#include "platform/strings/StringTable.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/System.h"
#include "score/model/Tags.h"
#include "support/OpenScoreView.h"
#include "support/ScoreViewPoints.h"

namespace {

// Drives the real dialogs with simulated mouse and keyboard input and then checks the score, the
// undo history and the library file. A test first registers one callback per dialog class with
// Handle, then triggers the command; the callback runs inside the dialog's modal loop, and the
// test resumes once the dialog has closed. Callbacks and test share local variables by reference,
// so flags such as done show whether a callback reached its end. Font dialogs take a separate
// route: a modal hook answers them without showing them. Texts added by the fixture are kept as
// raw pointers, through which later checks read their style numbers.
constexpr uint32_t kExpressionTag = MakeTag("expr");
// The middle line of a five-line staff, as a fine position.
constexpr int32_t kMiddleLineFine = 0x88004 << 8;

// A failed assertion here only leaves this helper; the calling test goes on without the click.
void Click(wxWindow* window, wxPoint at = wxDefaultPosition) {
  ASSERT_NE(window, nullptr);
  ClickOn(*window, at);
  Settle();
}

// The field's whole text replaced by what is typed; empty text empties it.
void Type(wxWindow* field, const std::string& text) {
  Click(field);
  wxUIActionSimulator keys;
  keys.Char('a', wxMOD_CONTROL);
  // Typing an empty string would send no key and leave the selected text in place, so the
  // selection is removed with Backspace instead.
  if (text.empty())
    keys.Char(WXK_BACK);
  else
    keys.Text(text.c_str());
  Settle();
}

// Types into whatever has the focus and does not select anything first, so the field must have
// been clicked before. This is how the tests extend a text rather than replace it.
void TypeMore(const std::string& text) {
  wxUIActionSimulator keys;
  keys.Text(text.c_str());
  Settle();
}

// The first entry clicked, then the arrow key down to the entry.
void SelectEntry(wxWindow* list, int entry) {
  // The point lies in the top row, so the list must not be scrolled. Entry 0 needs the click
  // alone; entry 5 is the click and five arow-down keys.
  Click(list, wxPoint(30, 8));
  wxUIActionSimulator keys;
  for (int i = 0; i < entry; ++i) keys.Char(WXK_DOWN);
  Settle();
}

// A command of a disabled button, as the dialog would take it.
void Command(wxDialog& dialog, int id) {
  // A simulated click on a disabled button produces no command, so the event is handed to the
  // dialog directly. That reaches the dialog's own handler and shows whether it refuses by itself.
  wxCommandEvent event(wxEVT_BUTTON, id);
  event.SetEventObject(dialog.FindWindow(id));
  dialog.ProcessWindowEvent(event);
  Settle();
}

// Binary mode keeps every byte as stored, so two results can be compared for an untouched file. A
// file that cannot be opened gives an empty string.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

tagETextStyle NamedStyle(const std::string& name, int32_t height) {
  // Copied by value, because the manager is a temporary that is gone after this statement. Apart
  // from name and height, the styles made here match the default manager's first one.
  tagETextStyle style = CETextStyleMgr().GetAt(0);
  style.SetName(name);
  style.lf.SetNumber(TFontRecord::kHeight, height);
  return style;
}

// Answers every font dialog with the font and colour given, without showing
// it; Cancel when no font is given.
class CFontDialogAnswer : public wxModalDialogHook {
 public:
  // The hook is active exactly as long as the object lives, so a test declares it as a local
  // before the dialogs run.
  CFontDialogAnswer() { Register(); }
  ~CFontDialogAnswer() override { Unregister(); }
  wxFont font;
  wxColour colour;
  int runs = 0;

 protected:
  int Enter(wxDialog* dialog) override {
    auto* fonts = dynamic_cast<wxFontDialog*>(dialog);
    // wxID_NONE tells the toolkit to show the dialog as usual; any other value becomes the result
    // of ShowModal and the dialog never appears. Only font dialogs are therefore intercepted.
    if (!fonts) return wxID_NONE;
    ++runs;
    if (!font.IsOk()) return wxID_CANCEL;
    // The caller reads the choice from the dialog's font data after ShowModal returns, so both
    // values must be stored there before OK is reported.
    fonts->GetFontData().SetChosenFont(font);
    fonts->GetFontData().SetColour(colour);
    return wxID_OK;
  }
  void Exit(wxDialog*) override {}
};

class FormattingDialogsTest : public OpenScoreViewTest {
 protected:
  void SetUp() override {
    // The terms file is written before the sample opens. An "@" line starts a language and the
    // lines below it hold a term and its definition, parted by "|". The stream is a temporary, so
    // the file is closed and complete at the end of its statement.
    std::filesystem::create_directories(ProgramFolder() / "resources");
    std::ofstream(ProgramFolder() / "resources" / CExpressionList::kFileName)
        << "@Italian\nAllegro|Quick, lively\nLento|Slow\n@German\nLangsam|Slow\n@French\nVif|Lively\n";
    OpenSample(false);
  }
  // The drive callback captures this object and walks m_handlers, which is destroyed before the
  // base class. Clearing it keeps a dialog shown during the base's teardown from calling into dead
  // members.
  ~FormattingDialogsTest() override { m_dialogs.drive = nullptr; }

  // Every dialog of the class is shown and gets act in turn (then Cancel
  // when still open); dialogs of other classes are recorded and answered.
  template <typename Dialog>
  void Handle(std::function<void(Dialog&)> act) {
    // A handler claims a dialog by its class and returns false for others, so that the next one is
    // asked. CallAfter only queues the work: it runs once the dialog's modal loop is turning,
    // while the code that opened the dialog still waits in ShowModal. The final Cancel also closes
    // the dialog when an assertion made act return early, which would otherwise leave the test
    // hanging; it is skipped when act has already ended the dialog.
    m_handlers.push_back([act](wxDialog* shown) {
      auto* dialog = dynamic_cast<Dialog*>(shown);
      if (!dialog) return false;
      dialog->CallAfter([dialog, act] {
        WaitShown(*dialog);
        act(*dialog);
        Settle();
        if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
      });
      return true;
    });
    // The list is read when a dialog appears, not now, so handlers may be registered in any order
    // for nested dialogs. For two handlers of the same class the earlier one wins.
    m_dialogs.drive = [this](wxDialog* shown) {
      for (const auto& handler : m_handlers) {
        if (handler(shown)) return true;
      }
      return false;
    };
  }

  void Post(int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    // The event is queued and then handled while Settle pumps, so a dialog opened by the command
    // runs its whole course in there. Tests check their done flag right after this call.
    wxPostEvent(App().GetMainFrame(), command);
    Settle();
  }
  CScore& Score() { return *m_view->GetScore(); }
  CEditController& Controller() { return *m_view->GetController(); }
  size_t UndoCount() { return m_document->GetDoc().GetUndoHistory().GetUndoCount(); }
  bool Undo() { return m_document->GetDoc().GetUndoHistory().Undo(); }
  CMeasure* FirstMeasure() {
    CStaffRow* row = FirstViewRow(*m_view);
    return row ? row->GetMeasures().front() : nullptr;
  }
  CTextChunk* AddText(int style) {
    auto text = std::make_unique<CTextChunk>(m_document->GetDoc().NewObjectId());
    // Positions are spaced by the number of texts so far: the first goes to 0x1000, the second to
    // 0x2000, so no two coincide.
    text->SetPosition(0x1000 * static_cast<int32_t>(m_texts.size() + 1));
    text->SetTextData(CTextData({"t"}, style));
    // The measure takes ownership on the next line; this pointer stays usable only while the
    // measure keeps that same object. TextStyles reads through it even after an undo.
    CTextChunk* kept = text.get();
    FirstMeasure()->AddChunk(std::move(text));
    m_texts.push_back(kept);
    return kept;
  }
  std::vector<int> TextStyles() const {
    std::vector<int> styles;
    for (const CTextChunk* text : m_texts) styles.push_back(text->GetText().GetStyleIndex());
    return styles;
  }
  // The score's styles 5 to 7, and a text in each.
  void AddUserStyles() {
    // The manager grows with each pass, so the heights differ: with five standard styles present
    // they are -25, -26 and -27. The texts added afterwards stand in m_texts at 0, 1 and 2 for
    // styles 5, 6 and 7.
    for (const char* name : {"Five", "Six", "Seven"}) {
      (void)Score().GetTextStyles().Add(NamedStyle(name, -20 - Score().GetTextStyles().GetSize()));
    }
    for (int style : {5, 6, 7}) AddText(style);
  }
  static void WriteLibrary(const std::vector<tagETextStyle>& styles) {
    // Removing the old file first makes the library hold exactly the given styles; removing one
    // that does not exist is no error.
    std::filesystem::remove(CETextStyleLib::GetLibraryPath());
    CETextStyleLib library;
    for (const tagETextStyle& style : styles) (void)library.Add(style);
  }
  static std::vector<std::string> LibraryNames() {
    // A fresh object reads the library again, so the names come from what was stored and not from
    // a dialog's memory. Their order is part of what the tests compare.
    CETextStyleLib library;
    std::vector<std::string> names;
    for (int i = 0; i < library.GetSize(); ++i) names.push_back(library.GetAt(i).GetName());
    return names;
  }

  std::vector<std::function<bool(wxDialog*)>> m_handlers;
  std::vector<CTextChunk*> m_texts;
};

TEST_F(FormattingDialogsTest, TheHeaderTicksABoxOnTheFirstLetterAndOkIsOneStepThatUndoTakesBack) {
  CPart* part = Score().GetPartAt(0);
  ASSERT_NE(part, nullptr);
  const std::string title = Score().GetTitle();
  const std::string composer = Score().GetComposer();
  const std::string partName = part->GetName();
  // A copy, not a reference: it must keep the styles as they were, for the comparisons after OK
  // and after Undo.
  const CETextStyleMgr styles = Score().GetTextStyles();
  const size_t steps = UndoCount();
  CFontDialogAnswer fonts;
  fonts.font = wxFont(wxFontInfo(30.0).FaceName("Liberation Serif").Bold());  // 40 pixels
  fonts.colour = wxColour(255, 0, 0);
  bool done = false;
  Handle<CFirstPageDialog>([&](CFirstPageDialog& dialog) {
    auto* box = static_cast<wxCheckBox*>(dialog.FindWindow(CFirstPageDialog::kIdShowTitle));
    wxWindow* edit = dialog.FindWindow(CFirstPageDialog::kIdTitle);
    // Brings the dialog to a known start, an empty title with its box clear, whatever the sample
    // contained.
    Type(edit, "");
    if (box->GetValue()) Click(box);
    ASSERT_FALSE(box->GetValue());
    TypeMore("S");
    EXPECT_TRUE(box->GetValue());
    TypeMore("ym");
    EXPECT_TRUE(box->GetValue());
    // The user's own untick must last. The field already holds letters, so the ones typed next are
    // not the first and leave the box alone; only emptying the field and typing again ticks it.
    Click(box);
    Click(edit);
    TypeMore("phony");
    EXPECT_FALSE(box->GetValue());
    Type(edit, "");
    EXPECT_FALSE(box->GetValue());
    TypeMore("Song");
    EXPECT_TRUE(box->GetValue());
    Type(dialog.FindWindow(CFirstPageDialog::kIdComposer), "Anon");
    EXPECT_TRUE(static_cast<wxCheckBox*>(dialog.FindWindow(CFirstPageDialog::kIdShowComposer))->GetValue());
    Type(dialog.FindWindow(CFirstPageDialog::kIdPartName), "Flute");
    Click(dialog.FindWindow(CFirstPageDialog::kIdTitleFont));
    Click(dialog.FindWindow(wxID_OK));
    done = true;
  });
  Post(cmd::kTitleAndComposer);
  ASSERT_TRUE(done);
  EXPECT_EQ(fonts.runs, 1);
  EXPECT_EQ(Score().GetTitle(), "Song");
  EXPECT_EQ(Score().GetComposer(), "Anon");
  EXPECT_EQ(part->GetName(), "Flute");
  EXPECT_NE(part->GetParam(0), 0);
  EXPECT_NE(part->GetParam(1), 0);
  // Style 2 is the one the title's font button changes, while style 3 must come through untouched.
  // The 30 points are 30 * 96 / 72 = 40 pixels at 96 dpi, stored as a negative height.
  const tagETextStyle& titleStyle = Score().GetTextStyles().GetAt(2);
  EXPECT_EQ(titleStyle.lf.GetFaceName(), "Liberation Serif");
  EXPECT_EQ(titleStyle.lf.GetHeight(), -40);
  // Colours are stored with red in the lowest byte, so pure red is 0x0000ff; the green and blue of
  // later tests are 0x008000 and 0xff0000.
  EXPECT_EQ(titleStyle.crColor, 0x0000ffu);
  EXPECT_TRUE(StylesEqual(Score().GetTextStyles().GetAt(3), styles.GetAt(3)));
  // Title, composer, part name and title style all changed, yet the history may grow by one only.
  ASSERT_EQ(UndoCount(), steps + 1);
  EXPECT_EQ(UndoLabels().front(), "Change header");

  ASSERT_TRUE(Undo());
  EXPECT_EQ(Score().GetTitle(), title);
  EXPECT_EQ(Score().GetComposer(), composer);
  EXPECT_EQ(part->GetName(), partName);
  EXPECT_TRUE(StylesEqual(Score().GetTextStyles().GetAt(2), styles.GetAt(2)));
  EXPECT_EQ(Score().GetTextStyles().GetAt(2).lf, styles.GetAt(2).lf);
}

TEST_F(FormattingDialogsTest, DeletingTwoStylesIsOneStepThatMovesTheirTextsAndKeepsTheStyles) {
  AddUserStyles();
  const CETextStyleMgr before = Score().GetTextStyles();
  const size_t steps = UndoCount();
  CFontDialogAnswer fonts;
  fonts.font = wxFont(wxFontInfo(wxSize(0, 18)).FaceName("Liberation Sans"));
  fonts.colour = wxColour(0, 128, 0);
  // The replies to the name dialog, in order. The first collides with an existing name regardless
  // of case; the second has 70 characters, of which 63 are kept.
  std::deque<std::string> names = {"default", std::string(70, 'x')};
  int nameDialogs = 0;
  Handle<CTextStylesNewDlg>([&](CTextStylesNewDlg& dialog) {
    ++nameDialogs;
    // With no reply left, returning makes Handle cancel the dialog, so an unexpected further
    // prompt cannot loop forever.
    if (names.empty()) return;  // cancelled
    Type(dialog.FindWindow(CTextStylesNewDlg::kIdName), names.front());
    names.pop_front();
    Click(dialog.FindWindow(wxID_OK));
  });
  bool done = false;
  Handle<CTextStylesDlg>([&](CTextStylesDlg& dialog) {
    auto* list = static_cast<wxListBox*>(dialog.FindWindow(CTextStylesDlg::kIdList));
    ASSERT_EQ(list->GetCount(), 8u);
    EXPECT_EQ(list->GetSelection(), 0);
    EXPECT_FALSE(dialog.FindWindow(CTextStylesDlg::kIdDelete)->IsEnabled());
    // A standard style is not deleted, even by a command of its own.
    Command(dialog, CTextStylesDlg::kIdDelete);
    EXPECT_EQ(list->GetCount(), 8u);
    // "default" is taken by "Default": the name is asked for again.
    Click(dialog.FindWindow(CTextStylesDlg::kIdNew));
    EXPECT_EQ(nameDialogs, 2);
    ASSERT_EQ(list->GetCount(), 9u);
    EXPECT_EQ(list->GetString(8), wxString(std::string(63, 'x')));
    EXPECT_EQ(list->GetSelection(), 8);

    // Entry 5 is "Five". Deleting it moves "Six" up to entry 5 and leaves the selection there, so
    // the second click on Delete removes "Six" without selecting again. The list goes from 9 to 7
    // entries.
    SelectEntry(list, 5);
    EXPECT_TRUE(dialog.FindWindow(CTextStylesDlg::kIdDelete)->IsEnabled());
    Click(dialog.FindWindow(CTextStylesDlg::kIdDelete));
    EXPECT_EQ(list->GetString(5), "Six");
    EXPECT_EQ(list->GetSelection(), 5);
    Click(dialog.FindWindow(CTextStylesDlg::kIdDelete));
    EXPECT_EQ(list->GetCount(), 7u);
    EXPECT_EQ(list->GetString(5), "Seven");
    Click(dialog.FindWindow(wxID_OK));
    done = true;
  });
  Post(cmd::kTextStyles);
  ASSERT_TRUE(done);
  const std::vector<std::string> expectedMessages = {StyleMessageText(34000, "Default"),
                                                     StyleMessageText(34001, "Five"), StyleMessageText(34001, "Six")};
  EXPECT_EQ(MessagesShown(), expectedMessages);
  // The texts of the two deleted styles fall back to style 0. The third keeps number 7 although
  // its list entry moved to 5, because the score does not renumber: it still holds all 8 old
  // styles, and the new one follows as number 8.
  EXPECT_EQ(TextStyles(), (std::vector<int>{0, 0, 7}));
  const CETextStyleMgr& after = Score().GetTextStyles();
  ASSERT_EQ(after.GetSize(), 9);
  for (int i = 0; i < before.GetSize(); ++i) EXPECT_TRUE(StylesEqual(after.GetAt(i), before.GetAt(i))) << i;
  EXPECT_EQ(after.GetAt(8).GetName(), std::string(63, 'x'));
  EXPECT_EQ(after.GetAt(8).lf.GetFaceName(), "Liberation Sans");
  EXPECT_EQ(after.GetAt(8).crColor, 0x008000u);
  ASSERT_EQ(UndoCount(), steps + 1);
  EXPECT_EQ(UndoLabels().front(), "Change text styles");
  ASSERT_TRUE(Undo());
  EXPECT_EQ(TextStyles(), (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(Score().GetTextStyles().GetSize(), 8);
}

TEST_F(FormattingDialogsTest, WithTheFixedFlagTheStyleStaysAndOnlyFontAndLibraryWork) {
  AddUserStyles();
  // The middle text, which is in style 6; it is the one expected to change to style 7 after OK.
  m_texts[1]->Select();
  CFontDialogAnswer fonts;
  fonts.font = wxFont(wxFontInfo(wxSize(0, 30)).FaceName("Liberation Mono"));
  fonts.colour = wxColour(0, 0, 255);
  Handle<CTextStylesDlg>([&](CTextStylesDlg& dialog) {
    auto* list = static_cast<wxListBox*>(dialog.FindWindow(CTextStylesDlg::kIdList));
    EXPECT_EQ(list->GetSelection(), 7);
    for (int id : {static_cast<int>(CTextStylesDlg::kIdList), static_cast<int>(CTextStylesDlg::kIdNew),
                   static_cast<int>(CTextStylesDlg::kIdDelete)}) {
      EXPECT_FALSE(dialog.FindWindow(id)->IsEnabled()) << id;
    }
    for (int id : {static_cast<int>(CTextStylesDlg::kIdFont), static_cast<int>(CTextStylesDlg::kIdAddToLibrary),
                   static_cast<int>(CTextStylesDlg::kIdImport)}) {
      EXPECT_TRUE(dialog.FindWindow(id)->IsEnabled()) << id;
    }
    Click(dialog.FindWindow(CTextStylesDlg::kIdFont));
    Click(dialog.FindWindow(wxID_OK));
  });
  // Run directly rather than through the menu, so that the test can pass the start style 7 and the
  // fixed flag itself. The call returns after the handler above has closed the dialog.
  TTextStylesCommand command{&Score(), &m_document->GetDoc().GetTransaction()};
  EXPECT_EQ(command.Run(7, true), 7);
  EXPECT_EQ(Score().GetTextStyles().GetAt(7).lf.GetFaceName(), "Liberation Mono");
  EXPECT_EQ(Score().GetTextStyles().GetAt(7).crColor, 0xff0000u);
  // The selected text took the chosen style.
  EXPECT_EQ(TextStyles(), (std::vector<int>{5, 7, 7}));
  EXPECT_EQ(UndoLabels().front(), "Change text styles");
}

TEST_F(FormattingDialogsTest, TheLibraryTakesCopiesAsksBeforeOverwritingAndGivesBackWhatCancelRemoved) {
  AddUserStyles();
  WriteLibrary({NamedStyle("A", -10), NamedStyle("B", -11), NamedStyle("C", -12)});
  // Used up in the order the messages appear: OK for the notice that "Six" was added, No for the
  // question whether to overwrite it.
  m_dialogs.answers = {wxID_OK, wxID_NO};
  Handle<CTextStylesLibDialog>([&](CTextStylesLibDialog& dialog) {
    auto* list = static_cast<wxListBox*>(dialog.FindWindow(CTextStylesLibDialog::kIdList));
    ASSERT_EQ(list->GetCount(), 4u);
    Click(list, wxPoint(30, 8));  // "A"
    Click(dialog.FindWindow(CTextStylesLibDialog::kIdRemove));
    EXPECT_EQ(list->GetCount(), 3u);
    Click(dialog.FindWindow(wxID_CANCEL));
  });
  std::string afterNo;
  Handle<CTextStylesDlg>([&](CTextStylesDlg& dialog) {
    auto* list = static_cast<wxListBox*>(dialog.FindWindow(CTextStylesDlg::kIdList));
    SelectEntry(list, 6);
    Click(dialog.FindWindow(CTextStylesDlg::kIdAddToLibrary));
    // The copy is in the library at once, without waiting for OK. It also survives the Cancel at
    // the end, which applies to the score's styles only.
    EXPECT_EQ(LibraryNames(), (std::vector<std::string>{"A", "B", "C", "Six"}));
    const std::string added = FileBytes(CETextStyleLib::GetLibraryPath());
    Click(dialog.FindWindow(CTextStylesDlg::kIdAddToLibrary));
    afterNo = FileBytes(CETextStyleLib::GetLibraryPath());
    EXPECT_EQ(afterNo, added);
    Click(dialog.FindWindow(CTextStylesDlg::kIdImport));
    EXPECT_EQ(list->GetCount(), 8u);
    Click(dialog.FindWindow(wxID_CANCEL));
  });
  Post(cmd::kTextStyles);
  const std::vector<std::string> expectedMessages = {StyleMessageText(63063, "Six"), StyleMessageText(63062, "Six")};
  EXPECT_EQ(MessagesShown(), expectedMessages);
  // "A" was removed in the import dialog and restored by its Cancel, but at the end of the library
  // instead of its old first place.
  EXPECT_EQ(LibraryNames(), (std::vector<std::string>{"B", "C", "Six", "A"}));
}

TEST_F(FormattingDialogsTest, ImportAddsOnlyStylesThatAreMissing) {
  AddUserStyles();
  // Same name as a style of the score but a different weight, so it shows that a name already
  // present is not added a second time. Only "Fresh" raises the count from 8 to 9.
  tagETextStyle heavierSix = Score().GetTextStyles().GetAt(6);
  heavierSix.lf.SetNumber(TFontRecord::kWeight, 900);
  WriteLibrary({heavierSix, NamedStyle("Fresh", -9)});
  Handle<CTextStylesLibDialog>([&](CTextStylesLibDialog& dialog) {
    auto* list = static_cast<wxListBox*>(dialog.FindWindow(CTextStylesLibDialog::kIdList));
    ASSERT_EQ(list->GetCount(), 2u);
    // Both entries chosen, as clicks on them would.
    list->SetSelection(0);
    list->SetSelection(1);
    Click(dialog.FindWindow(wxID_OK));
  });
  int count = 0;
  Handle<CTextStylesDlg>([&](CTextStylesDlg& dialog) {
    Click(dialog.FindWindow(CTextStylesDlg::kIdImport));
    auto* list = static_cast<wxListBox*>(dialog.FindWindow(CTextStylesDlg::kIdList));
    count = static_cast<int>(list->GetCount());
    Click(dialog.FindWindow(wxID_OK));
  });
  Post(cmd::kTextStyles);
  EXPECT_EQ(count, 9);
  ASSERT_EQ(Score().GetTextStyles().GetSize(), 9);
  EXPECT_EQ(Score().GetTextStyles().GetAt(8).GetName(), "Fresh");
}

TEST_F(FormattingDialogsTest, ALibraryThatCannotBeReadIsReportedAndNeverWritten) {
  AddUserStyles();
  std::filesystem::create_directories(std::filesystem::path(CETextStyleLib::GetLibraryPath()).parent_path());
  // The length is given because the text contains zero bytes, at the first of which a plain C
  // string would end.
  const std::string damaged = std::string("STSL\0\0\0\1", 8) + std::string(50, 'z');
  std::ofstream(CETextStyleLib::GetLibraryPath(), std::ios::binary) << damaged;
  // Should the import dialog open at all, even its Remove button must leave the damaged file as it
  // is.
  Handle<CTextStylesLibDialog>([&](CTextStylesLibDialog& dialog) {
    Click(dialog.FindWindow(CTextStylesLibDialog::kIdRemove));
    Click(dialog.FindWindow(wxID_CANCEL));
  });
  Handle<CTextStylesDlg>([&](CTextStylesDlg& dialog) {
    SelectEntry(dialog.FindWindow(CTextStylesDlg::kIdList), 5);
    Click(dialog.FindWindow(CTextStylesDlg::kIdAddToLibrary));
    Click(dialog.FindWindow(CTextStylesDlg::kIdImport));
    Click(dialog.FindWindow(wxID_CANCEL));
  });
  Post(cmd::kTextStyles);
  // One message for the attempt to add and one for the import, both with the same text.
  ASSERT_EQ(MessagesShown().size(), 2u);
  EXPECT_NE(MessagesShown()[0].find("cannot be read"), std::string::npos);
  EXPECT_EQ(MessagesShown()[1], MessagesShown()[0]);
  EXPECT_EQ(FileBytes(CETextStyleLib::GetLibraryPath()), damaged);
}

TEST_F(FormattingDialogsTest, TheExpressionToolShowsTheDefinitionAndInsertsTheTextInOneStep) {
  CMeasure* measure = FirstMeasure();
  ASSERT_NE(measure, nullptr);
  // With no expression there beforehand, the one found after the click must be the new one.
  ASSERT_EQ(measure->FindFirstChunk(kExpressionTag), nullptr);
  CToolTable& tools = TheToolTable();
  tools.UncheckTools(true);
  (void)tools.Toggle(cmd::kToolExpression);
  tools.Live().modeFlags = TEditMode::kInsert;
  CExpressionDialog::SetLanguage(CExpressionList::kGerman);
  std::string definition;
  std::string typed;
  bool italian = false;
  Handle<CExpressionDialog>([&](CExpressionDialog& dialog) {
    // A new expression opens on the language chosen last.
    EXPECT_TRUE(static_cast<wxRadioButton*>(dialog.FindWindow(CExpressionDialog::kIdGerman))->GetValue());
    Click(dialog.FindWindow(CExpressionDialog::kIdItalian));
    auto* combo = static_cast<wxComboBox*>(dialog.FindWindow(CExpressionDialog::kIdExpression));
    // The Italian section has two terms and the German one only one, so a count of 2 shows that
    // the list followed the button.
    italian = combo->GetCount() == 2;
    // Typed in lower case on purpose: the definition of "Allegro" is still found, while the text
    // keeps the user's spelling.
    Type(combo, "allegro");
    definition = dialog.FindWindow(CExpressionDialog::kIdDefinition)->GetLabel().utf8_string();
    typed = combo->GetValue().utf8_string();
    Click(dialog.FindWindow(wxID_OK));
  });
  const size_t steps = UndoCount();
  const int32_t x = measure->GetSystem()->GetLayoutWidth() / 3;
  ClickOn(*m_view->GetWindow(), ViewWindowPoint(*m_view, FirstViewRow(*m_view), x, kMiddleLineFine));
  Settle();
  EXPECT_TRUE(italian);
  EXPECT_EQ(definition, "Quick, lively");
  EXPECT_EQ(typed, "allegro");
  CMeasureChunk* expression = measure->FindFirstChunk(kExpressionTag);
  ASSERT_NE(expression, nullptr);
  EXPECT_EQ(expression->GetUncommonName(), "allegro");
  ASSERT_EQ(UndoCount(), steps + 1);
  EXPECT_EQ(UndoLabels().front(), "Insert expression");
  EXPECT_EQ(CExpressionDialog::GetLanguage(), CExpressionList::kItalian);
}

TEST_F(FormattingDialogsTest, AnExpressionOpensOnItsLanguageAndWithoutTheFileIsFreeText) {
  // "Langsam" stands only under German, so the dialog must open there and not on the French set
  // here. The handler presses no button, so Handle cancels the dialog; the language is remembered
  // all the same.
  CExpressionDialog::SetLanguage(CExpressionList::kFrench);
  bool german = false;
  Handle<CExpressionDialog>([&](CExpressionDialog& dialog) {
    german = static_cast<wxRadioButton*>(dialog.FindWindow(CExpressionDialog::kIdGerman))->GetValue();
    EXPECT_EQ(static_cast<wxComboBox*>(dialog.FindWindow(CExpressionDialog::kIdExpression))->GetValue(), "Langsam");
    EXPECT_EQ(dialog.FindWindow(CExpressionDialog::kIdDefinition)->GetLabel(), "Slow");
  });
  {
    CExpressionDialog dialog(App().GetMainFrame());
    dialog.text = "Langsam";
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
  }
  EXPECT_TRUE(german);
  EXPECT_EQ(CExpressionDialog::GetLanguage(), CExpressionList::kGerman);

  // The earlier handler is for the same class and would be asked first, so it has to go before the
  // second one is added.
  m_handlers.clear();
  std::filesystem::remove(ProgramFolder() / "resources" / CExpressionList::kFileName);
  // A start value the list cannot have by accident, so the 0 expected below proves that the
  // handler ran and found no terms.
  unsigned entries = 99;
  Handle<CExpressionDialog>([&](CExpressionDialog& dialog) {
    auto* combo = static_cast<wxComboBox*>(dialog.FindWindow(CExpressionDialog::kIdExpression));
    entries = combo->GetCount();
    Type(combo, "Presto agitato");
    Click(dialog.FindWindow(wxID_OK));
  });
  CExpressionDialog dialog(App().GetMainFrame());
  EXPECT_EQ(dialog.ShowModal(), wxID_OK);
  EXPECT_EQ(entries, 0u);
  EXPECT_EQ(dialog.text, "Presto agitato");
}

}  // namespace
