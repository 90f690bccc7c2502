// The step-record keypad: clicks on its picture and keys of the real
// keyboard light its keys and send their step-input codes to the recorder
// that shows it; without a step recording the keys go on as usual.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/frame.h>

#include "app/ui/bars/ToolBitmaps.h"
#include "app/ui/keypad/BtnBmpStatic.h"
#include "app/ui/keypad/StepRecWnd.h"
#include "playback/StepCommandTarget.h"

namespace {

class CKeypadRecorder : public IStepCommandTarget {
 public:
  CStepRecWnd* GetStepWindow() const override { return window; }
  void StepCommand(int code) override { codes.push_back(code); }
  CStepRecWnd* window = nullptr;
  std::vector<int> codes;
};

wxPoint Centre(const CBtnBmpStatic::CBtnData& area) {
  return wxPoint((area.left + area.right) / 2, (area.top + area.bottom) / 2);
}

class StepKeypadTest : public ::testing::Test {
 protected:
  StepKeypadTest() {
    SetToolBitmapFolder(std::string(TEST_RESOURCE_DIR) + "/bitmaps/");
    m_frame = new wxFrame(nullptr, wxID_ANY, "main");
    wxTheApp->SetTopWindow(m_frame);
    m_keypad = new CStepRecWnd();
    m_recorder.window = m_keypad;
  }
  ~StepKeypadTest() override {
    m_keypad->Destroy();
    // Gone before its owner goes.
    (void)wxTheApp->ProcessIdle();
    m_frame->Destroy();
    wxTheApp->SetTopWindow(nullptr);
    SetToolBitmapFolder("");
  }
  CBtnBmpStatic& Keys() { return *m_keypad->GetStatic(); }
  // A key stroke through the keypad's filter; whether it took it.
  static bool Key(wxEventType type, int code, bool ctrl = false) {
    wxKeyEvent key(type);
    key.m_keyCode = code;
    key.SetControlDown(ctrl);
    return FilterStepKeypadMessage(key);
  }

  wxFrame* m_frame;
  CStepRecWnd* m_keypad;
  CKeypadRecorder m_recorder;
  CHookInstaller<IStepCommandTarget*> m_target{CStepRecWnd::TargetHook(), &m_recorder};
};

TEST_F(StepKeypadTest, AFloatingToolWindowOfTwentyKeysOnItsPicture) {
  ASSERT_NE(m_keypad->GetStatic(), nullptr);
  EXPECT_EQ(m_keypad->GetTitle(), "Step Time Recording Keyboard");
  EXPECT_TRUE(m_keypad->HasFlag(wxFRAME_TOOL_WINDOW));
  EXPECT_FALSE(m_keypad->IsShown()) << "the recorder shows it";
  EXPECT_EQ(Keys().GetButtons().size(), 20u);
  EXPECT_EQ(Keys().GetBitmapSize(), Keys().GetSize());
  EXPECT_EQ(Keys().GetLastValue(), 10) << "a quarter note at the start";
  // Close only hides it, keeping the check box's state.
  m_keypad->Show();
  m_keypad->GetCheckBox()->SetValue(true);
  wxCommandEvent close(wxEVT_BUTTON, CCheckedWindow::kIdClose);
  (void)m_keypad->ProcessWindowEvent(close);
  EXPECT_FALSE(m_keypad->IsShown());
  EXPECT_EQ(m_keypad->GetCheckState(), 1);
}

TEST_F(StepKeypadTest, ClicksAndKeysLightTheirKeysAndSendTheirCodes) {
  m_keypad->Show();
  const auto& areas = Keys().GetButtons();
  // Keypad 2 pressed and released over keypad 3: nothing, and 2 stays the
  // last value.
  Keys().OnMouseDown(Centre(areas[10]));
  Keys().OnMouseMove(Centre(areas[11]), true);
  EXPECT_FALSE(Keys().IsPressedLook());
  Keys().OnMouseUp(Centre(areas[11]));
  EXPECT_TRUE(m_recorder.codes.empty());
  EXPECT_EQ(Keys().GetLastValue(), 10);
  // A click on keypad 3 sends its code.
  Keys().OnMouseDown(Centre(areas[11]));
  Keys().OnMouseUp(Centre(areas[11]));
  EXPECT_EQ(m_recorder.codes, std::vector<int>{319});
  EXPECT_EQ(Keys().GetLastValue(), 11);

  struct TCase {
    wxEventType type;
    int key;
    bool ctrl;
    int lit;  // -1: no key lights
    int code;
  };
  const TCase cases[] = {
      {wxEVT_KEY_DOWN, WXK_RIGHT, true, 18, 327},
      {wxEVT_KEY_DOWN, WXK_RIGHT, false, 15, 325},
      {wxEVT_KEY_DOWN, WXK_RETURN, false, 16, 325},  // found by key: not area 15
      {wxEVT_KEY_DOWN, WXK_NUMPAD_ENTER, false, 16, 325},
      {wxEVT_KEY_DOWN, WXK_NUMPAD_ADD, false, 19, 327},
      {wxEVT_KEY_DOWN, WXK_LEFT, true, 17, 326},
      {wxEVT_KEY_DOWN, WXK_NUMPAD7, false, 3, 313},
      {wxEVT_KEY_DOWN, '9', false, -1, 315},
      {wxEVT_KEY_DOWN, WXK_DELETE, false, -1, 323},
      // Typed characters read as the keys their codes number.
      {wxEVT_CHAR, '.', false, -1, 323},
      {wxEVT_CHAR, 'n', false, 13, 323},
      {wxEVT_CHAR, 'a', false, 9, 317},
      {wxEVT_CHAR, 'e', false, 7, 321},
      {wxEVT_CHAR, 'i', false, 5, 315},
  };
  for (const TCase& c : cases) {
    m_recorder.codes.clear();
    ASSERT_TRUE(Key(c.type, c.key, c.ctrl)) << c.key;
    if (c.lit >= 0) {
      EXPECT_EQ(Keys().GetKeyPressed(), c.lit) << c.key;
    }
    EXPECT_EQ(m_recorder.codes, std::vector<int>{c.code}) << c.key;
    EXPECT_TRUE(Key(wxEVT_KEY_UP, c.key, c.ctrl) || c.type == wxEVT_CHAR) << c.key;
    if (c.type != wxEVT_CHAR) {
      EXPECT_EQ(Keys().GetKeyPressed(), CBtnBmpStatic::kNone) << c.key;
    }
  }
  m_recorder.codes.clear();
  EXPECT_FALSE(Key(wxEVT_KEY_DOWN, 'A')) << "a key outside the table goes on";
  EXPECT_FALSE(Key(wxEVT_CHAR, 'z'));
  wxCommandEvent command(wxEVT_MENU, 312);
  EXPECT_TRUE(FilterStepKeypadMessage(command));
  EXPECT_EQ(m_recorder.codes, std::vector<int>{312});
}

TEST_F(StepKeypadTest, WithoutAStepRecordingKeysReachTheFocusedWindow) {
  m_recorder.window = nullptr;
  EXPECT_FALSE(Key(wxEVT_KEY_DOWN, WXK_NUMPAD2));
  EXPECT_FALSE(Key(wxEVT_CHAR, 'a'));
  // Another window than the recorder's keypad sends nothing.
  m_keypad->ForwardCommand(318);
  EXPECT_TRUE(m_recorder.codes.empty());

}

TEST_F(StepKeypadTest, APointInTwoAreasBelongsToTheLowerIndex) {
  CBtnBmpStatic keys(m_frame, wxID_ANY);
  keys.AddButton(wxRect(10, 10, 20, 20), 1, 0, 0);
  keys.AddButton(wxRect(15, 15, 20, 20), 2, 0, 0);
  EXPECT_EQ(keys.HitTest(wxPoint(16, 16)), 0);
  EXPECT_EQ(keys.HitTest(wxPoint(30, 16)), 1);
  EXPECT_EQ(keys.HitTest(wxPoint(10, 10)), 0) << "left and top inside";
  EXPECT_EQ(keys.HitTest(wxPoint(35, 16)), CBtnBmpStatic::kNone) << "right outside";
  EXPECT_EQ(keys.FindButtonByKey(0, 1), CBtnBmpStatic::kNone);
}

}  // namespace
