// The message box with a check box, shown on the screen and answered with
// keys and clicks as the user answers it.

#include <gtest/gtest.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/statbmp.h>
#include <wx/toplevel.h>

#include <functional>
#include <string>

#include "app/ui/CheckedMessageBox.h"
#include "platform/strings/StringTable.h"
#include "support/WindowActions.h"

namespace {

// Ways the tests answer a box. kFirst, kSecond and kThird go by position and not by meaning, so
// one action gives different answers under different button sets: kFirst is IDYES for MB_YESNO and
// IDABORT for MB_ABORTRETRYIGNORE.
enum class EAction { kEsc, kClose, kFirst, kSecond, kThird, kTick };

wxWindow& Control(CCheckedMessageBox& box, int id) {
  wxWindow* found = box.FindWindow(id);
  EXPECT_NE(found, nullptr) << id;
  return *found;
}

// The buttons' ids, left to right.
constexpr int kButtonIds[] = {wxID_OK, wxID_CANCEL, CCheckedMessageBox::kIdThirdButton};

// Performs one action and then lets the event queue settle, so that a caller can ask IsModal()
// straight afterwards and learn whether that action closed the box.
void Act(CCheckedMessageBox& box, EAction action) {
  switch (action) {
    case EAction::kEsc: PressKey(box, WXK_ESCAPE); break;
    case EAction::kClose: box.Close(); break;
    case EAction::kFirst: ClickOn(Control(box, kButtonIds[0])); break;
    case EAction::kSecond: ClickOn(Control(box, kButtonIds[1])); break;
    case EAction::kThird: ClickOn(Control(box, kButtonIds[2])); break;
    case EAction::kTick: ClickOn(Control(box, CCheckedMessageBox::kIdCheckBox), wxPoint(8, 8)); break;
  }
  Settle();
}

// Runs the box; once it is on the screen, look() sees it and the actions
// follow one another while it stays open. A box still open at the end is
// ended with -2.
int RunShown(CCheckedMessageBox& box, const std::function<int()>& run, const std::vector<EAction>& actions,
             const std::function<void(CCheckedMessageBox&)>& look = {}) {
  // Queued before run() blocks in the modal loop, which then carries the callback out. The
  // captured references stay valid because this function is still waiting in run() at that time.
  wxTheApp->CallAfter([&] {
    EXPECT_TRUE(WaitShown(box));
    if (look) look(box);
    for (EAction action : actions) {
      // An earlier action may have closed the box; the remaining ones are then dropped.
      if (!box.IsModal()) break;
      Act(box, action);
    }
    // No button answers -2, so this result tells a test that none of its actions closed the box.
    // It also keeps run() from waiting forever.
    if (box.IsModal()) box.EndModal(-2);
  });
  return run();
}

// Each row gives a button set, the actions and the expected answer. With two or three buttons, Esc
// and the close box answer as the second button does, even where a Cancel button stands third:
// MB_YESNOCANCEL gives IDNO and MB_ABORTRETRYIGNORE gives IDRETRY.
TEST(CheckedMessageBox, AnswersByButtonSetAndAction) {
  struct TCase {
    uint32_t style;
    std::vector<EAction> actions;
    int answer;
  };
  const TCase cases[] = {
      // The one-button set stays open for Esc and the close box.
      {MB_OK, {EAction::kEsc, EAction::kClose, EAction::kFirst}, IDOK},
      {MB_OK, {EAction::kEsc, EAction::kClose}, -2},
      {MB_OKCANCEL, {EAction::kEsc}, IDCANCEL},
      {MB_OKCANCEL, {EAction::kClose}, IDCANCEL},
      {MB_YESNOCANCEL, {EAction::kEsc}, IDNO},
      {MB_YESNOCANCEL, {EAction::kClose}, IDNO},
      {MB_YESNOCANCEL, {EAction::kThird}, IDCANCEL},
      {MB_ABORTRETRYIGNORE, {EAction::kEsc}, IDRETRY},
      {MB_ABORTRETRYIGNORE, {EAction::kFirst}, IDABORT},
      {MB_ABORTRETRYIGNORE, {EAction::kThird}, IDIGNORE},
      {MB_YESNO, {EAction::kFirst}, IDYES},
      {MB_YESNO, {EAction::kSecond}, IDNO},
      {MB_RETRYCANCEL, {EAction::kFirst}, IDRETRY},
      {MB_RETRYCANCEL | MB_ICONHAND, {EAction::kEsc}, IDCANCEL},
      // An unknown set is the one-button set.
      {0x9, {EAction::kEsc, EAction::kFirst}, IDOK},
  };
  for (const TCase& c : cases) {
    CCheckedMessageBox box(nullptr);
    const int answer = RunShown(
        box, [&] { return box.RunWithTexts("Caption", "Message", "Do not ask", c.style, 0); }, c.actions);
    EXPECT_EQ(answer, c.answer) << "style " << c.style << ", " << c.actions.size() << " actions";
    // The check box started at 0 and no row ticks it, so closing the box must not change it.
    EXPECT_EQ(box.GetCheck(), 0);
  }
}

TEST(CheckedMessageBox, ATickedBoxIsReportedWhicheverButtonCloses) {
  for (EAction close : {EAction::kFirst, EAction::kSecond, EAction::kThird, EAction::kEsc, EAction::kClose}) {
    CCheckedMessageBox box(nullptr);
    const int answer = RunShown(
        box, [&] { return box.RunWithTexts("Caption", "Message", "Do not ask", MB_YESNOCANCEL, 0); },
        {EAction::kTick, close});
    // Rules out both -2, a box left open, and -1, a box that refused to run.
    EXPECT_GT(answer, 0);
    EXPECT_EQ(box.GetCheck(), 1) << static_cast<int>(close);
  }
  // Ticked twice is unticked again.
  CCheckedMessageBox box(nullptr);
  (void)RunShown(
      box, [&] { return box.RunWithTexts("Caption", "Message", "Do not ask", MB_YESNO, 1); },
      {EAction::kTick, EAction::kFirst});
  // The last argument, 1, starts the box ticked, so the single click here is the second tick and
  // brings it to 0.
  EXPECT_EQ(box.GetCheck(), 0);
}

// The int behind Show's pointer works both ways: its value sets the starting state and the final
// state is written back. Here 0 starts the box unticked, one click ticks it, and the variable ends
// as 1.
TEST(CheckedMessageBox, ShowPresetsTheCheckBox) {
  // Without a pointer the box starts ticked.
  bool ticked = false;
  auto look = [&](CCheckedMessageBox& shown) {
    ticked = static_cast<wxCheckBox&>(Control(shown, CCheckedMessageBox::kIdCheckBox)).GetValue();
  };
  // Show builds its own box: it is found among the top windows.
  auto showAndLook = [&](int* check, const std::vector<EAction>& actions) {
    wxTheApp->CallAfter([&] {
      CCheckedMessageBox* box = nullptr;
      // The callback can run before the box is modal and on the screen, so it keeps pumping events
      // until both hold.
      PumpUntil([&] {
        for (wxWindow* window : wxTopLevelWindows) {
          if (auto* found = dynamic_cast<CCheckedMessageBox*>(window); found && found->IsModal()) box = found;
        }
        return box && box->IsShownOnScreen();
      });
      if (!box) {
        ADD_FAILURE() << "no box shown";
        return;
      }
      look(*box);
      // There is no IsModal() check between these actions, unlike in RunShown, so only the last
      // action of a list may close the box.
      for (EAction action : actions) Act(*box, action);
      if (box->IsModal()) box->EndModal(-2);
    });
    return CCheckedMessageBox::Show(57344, 30, 124, MB_YESNO | MB_ICONASTERISK, check);
  };
  EXPECT_EQ(showAndLook(nullptr, {EAction::kSecond}), IDNO);
  EXPECT_TRUE(ticked);
  int check = 0;
  EXPECT_EQ(showAndLook(&check, {EAction::kTick, EAction::kFirst}), IDYES);
  EXPECT_FALSE(ticked);
  EXPECT_EQ(check, 1);
}

// The text height the box lays itself out with.
int TextHeightOf(wxWindow& window) {
  // Measuring with the window's own font lets the layout test state heights as multiples of the
  // text height, whatever font the machine has.
  wxClientDC dc(&window);
  dc.SetFont(window.GetFont());
  return dc.GetCharHeight();
}

TEST(CheckedMessageBox, LaysOutItsLinesAndButtons) {
  CCheckedMessageBox box(nullptr);
  int tm = 0;
  int messageHeight = 0;
  int plainButtonHeight = 0;
  (void)RunShown(
      box, [&] { return box.RunWithTexts("Caption", "a\r\nb", "Do not ask", MB_YESNOCANCEL, 0); }, {},
      [&](CCheckedMessageBox& shown) {
        tm = TextHeightOf(shown);
        messageHeight = Control(shown, CCheckedMessageBox::kIdMessage).GetSize().y;
        plainButtonHeight = Control(shown, wxID_OK).GetSize().y;
      });
  ASSERT_GT(tm, 0);
  // The CR LF pair counts as one break, so the message has two lines, and its field is one text
  // height more than that: 48 pixels for a text height of 16.
  EXPECT_EQ(messageHeight, 3 * tm);

  // One line feed in one button text makes every button taller.
  int heights[3] = {};
  bool shown[3] = {};
  (void)RunShown(
      box, [&] { return box.RunWithButtonTexts(57344, 30, 124, "Keep\nOverlay", "Split", "Cancel", 0); }, {},
      [&](CCheckedMessageBox& on) {
        for (int i = 0; i < 3; ++i) {
          heights[i] = Control(on, kButtonIds[i]).GetSize().y;
          shown[i] = Control(on, kButtonIds[i]).IsShown();
        }
      });
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(shown[i]);
    // Every button grows by three quarters of the plain height, rounded to the nearest pixel: a
    // plain height of 30 adds (90 + 2) / 4 = 23 and gives 53. Only the first text holds a line
    // feed, yet all three must match.
    EXPECT_EQ(heights[i], plainButtonHeight + (plainButtonHeight * 3 + 2) / 4) << i;
  }

  // A third text without a second gives one button.
  int answer = RunShown(
      box, [&] { return box.RunWithButtonTexts(57344, 30, 124, "Only", "", "Third", 0); }, {EAction::kEsc},
      [&](CCheckedMessageBox& on) {
        for (int i = 0; i < 3; ++i) shown[i] = Control(on, kButtonIds[i]).IsShown();
        EXPECT_EQ(static_cast<wxButton&>(Control(on, wxID_OK)).GetLabel(), "Only");
      });
  EXPECT_EQ(answer, -2);  // Esc does nothing with one button
  EXPECT_TRUE(shown[0]);
  EXPECT_FALSE(shown[1]);
  EXPECT_FALSE(shown[2]);
}

TEST(CheckedMessageBox, TwoButtonsHaveNoCheckBoxAndTheExclamationIcon) {
  CCheckedMessageBox box(nullptr);
  bool checkShown = true;
  wxImage icon;
  std::string labels[2];
  const int answer = RunShown(
      box, [&] { return box.RunTwoButtons(57344, "Resolution 150 dpi", 24748, 24600); }, {EAction::kFirst},
      [&](CCheckedMessageBox& shown) {
        checkShown = Control(shown, CCheckedMessageBox::kIdCheckBox).IsShown();
        icon = static_cast<wxStaticBitmap&>(Control(shown, CCheckedMessageBox::kIdIcon)).GetBitmap().ConvertToImage();
        labels[0] = static_cast<wxButton&>(Control(shown, wxID_OK)).GetLabel().utf8_string();
        labels[1] = static_cast<wxButton&>(Control(shown, wxID_CANCEL)).GetLabel().utf8_string();
      });
  EXPECT_EQ(answer, IDYES);
  EXPECT_FALSE(checkShown);
  EXPECT_EQ(labels[0], LoadString(24748));
  EXPECT_EQ(labels[1], "Ignore");
  ASSERT_TRUE(icon.IsOk());
  // Fetched at the icon's own size, so that the comparison turns on the pixels and not on a
  // difference in scale.
  const wxImage warning = wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX, icon.GetSize()).ConvertToImage();
  const wxImage question = wxArtProvider::GetBitmap(wxART_QUESTION, wxART_MESSAGE_BOX, icon.GetSize()).ConvertToImage();
  auto same = [](const wxImage& a, const wxImage& b) {
    // The sizes are compared first because std::equal reads as many bytes from b as a has, three
    // for each pixel.
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
  };
  EXPECT_TRUE(same(icon, warning));
  // Shows that the match above means something: if both stock icons looked alike, matching the
  // warning would prove nothing.
  EXPECT_FALSE(same(icon, question));
}

// DoModal() called directly answers -1 without showing anything. The Run functions prepare the box
// for one run only, so the second call must be refused like the first.
TEST(CheckedMessageBox, RefusesToRunUnprepared) {
  CCheckedMessageBox box(nullptr);
  EXPECT_EQ(box.DoModal(), -1);
  // A run leaves the box unprepared again.
  (void)RunShown(box, [&] { return box.RunWithTexts("C", "M", "X", MB_OK, 0); }, {EAction::kFirst});
  EXPECT_EQ(box.DoModal(), -1);
}

}  // namespace
