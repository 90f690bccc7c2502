// The tool boxes: their layouts, button faces painted off screen, the
// flyouts that holding, Ctrl, the middle button or dragging out open, the
// face a tool chosen in a flyout gives its button, the command updates, and
// the mini console with its spring-loaded tempo slider.

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/minifram.h>

#include <memory>
#include <vector>

#include "app/ui/bars/MiniConsole.h"
#include "app/ui/bars/ToolBitmaps.h"
#include "app/ui/bars/ToolBox.h"
#include "app/ui/bars/ToolBoxBtn.h"
#include "app/ui/bars/ToolBoxSlider.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "midi/ports/MidiPlayer.h"
#include "platform/hooks/ProgramHook.h"
#include "support/ScreenShot.h"
#include "support/WindowActions.h"

namespace {

// Faces made for the tests' buttons: the mini console's.
const std::array<int, 4> kPlayFaces = {653, 655, 654, 652};
const std::array<int, 4> kStopFaces = {665, 667, 666, 664};
const std::array<int, 4> kRecordFaces = {657, 659, 658, 656};

// The main window as the bars see it: it keeps the commands posted to it.
class CommandFrame : public wxFrame {
 public:
  CommandFrame() : wxFrame(nullptr, wxID_ANY, "main", wxPoint(50, 50), wxSize(500, 300)) {
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { commands.push_back(event.GetId()); });
  }
  std::vector<int> commands;
};

class ToolBoxTest : public ::testing::Test {
 protected:
  ToolBoxTest() {
    SetToolBitmapFolder(std::string(TEST_RESOURCE_DIR) + "/bitmaps/");
    m_frame = new CommandFrame();
    m_frame->Show();
  }
  ~ToolBoxTest() override {
    m_frame->Destroy();
    Settle();
    SetToolBitmapFolder(std::string());
  }
  std::vector<int> Posted() {
    Settle();
    std::vector<int> posted;
    posted.swap(m_frame->commands);
    return posted;
  }
  // A tool box with a button 100 whose flyout holds the tools 201 and 202.
  CRVToolBox* MakeBoxWithFlyout() {
    auto* box = new CRVToolBox(m_frame, 500);
    m_opener = box->AddButton(100, kPlayFaces[0], kPlayFaces[1], kPlayFaces[2], kPlayFaces[3]);
    box->AddSeparator();
    box->AddButton(101, kStopFaces[0], kStopFaces[1], kStopFaces[2], kStopFaces[3]);
    m_flyout = m_opener->CreateFlyout(m_frame, 16384);
    m_first = m_flyout->AddButton(201, kStopFaces[0], kStopFaces[1], kStopFaces[2], kStopFaces[3]);
    m_second = m_flyout->AddButton(202, kRecordFaces[0], kRecordFaces[1], kRecordFaces[2], kRecordFaces[3]);
    box->LayoutRows();
    box->SetSize(box->GetLayoutSize());
    return box;
  }

  CommandFrame* m_frame;
  CRVToolBoxBtn* m_opener = nullptr;
  CRVToolBox* m_flyout = nullptr;
  CRVToolBoxBtn* m_first = nullptr;
  CRVToolBoxBtn* m_second = nullptr;
};

TEST_F(ToolBoxTest, RowsAndWrappedLayoutsPlaceEveryControl) {
  auto* box = new CRVToolBox(m_frame, 502);
  box->AddButton(1, 653, 655, 654, 652);
  box->AddSeparator();
  box->AddButtonSized(2, 657, 659, 658, 656, 30, 24);
  box->AddButton(3, 665, 667, 666, 664);
  const auto& controls = box->GetControls();
  ASSERT_EQ(controls.size(), 4u);
  // Laid out as each control comes, for whoever docks the bar.
  EXPECT_EQ(box->GetBestSize(), wxSize(2 + 40 + 10 + 30 + 40 + 2, 2 + 40 + 2));

  EXPECT_EQ(box->CalcFixedLayout(false, true), wxSize(2 + 40 + 10 + 30 + 40 + 2, 2 + 40 + 2));
  EXPECT_EQ(controls[1]->GetRect(), wxRect(42, 2, 10, 40));
  // The short button sits in the middle of the row.
  EXPECT_EQ(controls[2]->GetRect(), wxRect(52, 10, 30, 24));
  EXPECT_EQ(controls[3]->GetRect(), wxRect(82, 2, 40, 40));

  // Docked upright: a new row once a row is as wide as a button, the
  // separator turned across; a narrow button shares its row (as an undo
  // button does with its list arrow).
  EXPECT_EQ(box->CalcDynamicLayout(0, CRVToolBox::kLayoutVertDock), wxSize(2 + 30 + 40 + 2, 2 + 40 + 10 + 40 + 2));
  EXPECT_EQ(controls[1]->GetRect(), wxRect(2, 42, 40, 10));
  EXPECT_EQ(controls[2]->GetRect(), wxRect(2, 52, 30, 24));
  EXPECT_EQ(controls[3]->GetRect(), wxRect(32, 52, 40, 40));

  // Two controls a row: a row ends as high as its last control.
  box->SetControlsPerRow(2);
  EXPECT_EQ(box->LayoutRows(), wxSize(2 + 30 + 40 + 2, 2 + 40 + 40 + 2));
  EXPECT_EQ(controls[1]->GetRect(), wxRect(42, 2, 10, 40));
  EXPECT_EQ(controls[2]->GetRect(), wxRect(2, 50, 30, 24));
  EXPECT_EQ(controls[3]->GetRect(), wxRect(32, 42, 40, 40));
  EXPECT_EQ(box->FindControl(3), controls[3]);
  EXPECT_EQ(box->FindControl(99), nullptr);
}

TEST_F(ToolBoxTest, ButtonFacesFollowTheMouseTheCheckAndTheEnabledState) {
  auto* box = new CRVToolBox(m_frame, 500);
  CRVToolBoxBtn* button = box->AddButtonSized(100, 653, 655, 654, 652, 29, 24);
  // The pixel in the middle of the triangle differs between the faces;
  // magenta never shows.
  const auto middle = [&] {
    const wxImage image = button->RenderOffScreen().ConvertToImage();
    EXPECT_FALSE(image.GetRed(0, 0) == 255 && image.GetGreen(0, 0) == 0 && image.GetBlue(0, 0) == 255);
    return wxColour(image.GetRed(1, 1), image.GetGreen(1, 1), image.GetBlue(1, 1));
  };
  const wxColour normal = middle();
  button->OnMouseMove(false);
  EXPECT_EQ(button->GetState(), CRVToolBoxBtn::kHot);
  const wxColour hot = middle();
  EXPECT_NE(hot, normal);
  button->OnLeftDown(false);
  EXPECT_EQ(button->GetState(), CRVToolBoxBtn::kPressed);
  const wxColour pressed = middle();
  EXPECT_NE(pressed, hot);
  button->OnLeftUp();
  EXPECT_EQ(button->GetState(), CRVToolBoxBtn::kNormal);
  EXPECT_EQ(Posted(), std::vector<int>{100});
  button->SetCheck(true);
  EXPECT_EQ(middle(), pressed);
  button->Enable(false);
  EXPECT_NE(middle(), pressed);
  // A disabled button and a place holder ignore the mouse.
  button->OnLeftDown(false);
  button->OnLeftUp();
  CRVToolBoxBtn* holder = box->AddButton(CRVToolBoxBtn::kPlaceHolder, 653, 655, 654, 652);
  holder->OnLeftDown(false);
  holder->OnLeftUp();
  EXPECT_TRUE(Posted().empty());
}

TEST_F(ToolBoxTest, AClickThroughTheServerPostsTheButtonsCommand) {
  CRVToolBox* box = MakeBoxWithFlyout();
  box->Move(0, 0);
  WaitShown(*box);
  auto* plain = dynamic_cast<CRVToolBoxBtn*>(box->FindControl(101));
  ASSERT_NE(plain, nullptr);
  ClickOn(*plain);
  EXPECT_EQ(Posted(), std::vector<int>{101});
  // A quick click on the flyout button: its command, no flyout.
  ClickOn(*m_opener);
  EXPECT_EQ(Posted(), std::vector<int>{100});
  EXPECT_FALSE(m_flyout->IsFlyoutShown());
  // Held down: the flyout opens after half a second, and the release that
  // follows posts nothing more.
  wxUIActionSimulator mouse;
  mouse.MouseMove(m_opener->ClientToScreen(wxPoint(10, 10)));
  Settle();
  mouse.MouseDown();
  Settle();
  EXPECT_FALSE(m_flyout->IsFlyoutShown());
  PumpUntil([&] { return m_flyout->IsFlyoutShown(); });
  EXPECT_TRUE(m_flyout->IsFlyoutShown());
  mouse.MouseUp();
  EXPECT_EQ(Posted(), std::vector<int>{100});
}

TEST_F(ToolBoxTest, AQuickClickOnAFlyoutButtonPostsItsCommandAndOpensNothing) {
  MakeBoxWithFlyout();
  m_opener->OnLeftDown(false);
  EXPECT_TRUE(m_opener->IsFlyoutTimerRunning());
  m_opener->OnLeftUp();
  EXPECT_FALSE(m_opener->IsFlyoutTimerRunning());
  EXPECT_EQ(Posted(), std::vector<int>{100});
  EXPECT_FALSE(m_flyout->IsFlyoutShown());
}

TEST_F(ToolBoxTest, HoldingAFlyoutButtonOpensTheFlyoutAndPostsOnce) {
  MakeBoxWithFlyout();
  m_opener->OnLeftDown(false);
  EXPECT_TRUE(Posted().empty());
  m_opener->OnFlyoutTimer();  // 500 ms later
  EXPECT_TRUE(m_flyout->IsFlyoutShown());
  EXPECT_EQ(Posted(), std::vector<int>{100});
  // The flyout floats at the button's top right, a small caption higher.
  const wxPoint corner = m_opener->ClientToScreen(wxPoint(m_opener->GetCtrlWidth(), 0));
  const wxRect floating = m_flyout->GetFloatingFrame()->GetScreenRect();
  EXPECT_EQ(floating.x, corner.x);
  EXPECT_LE(floating.y, corner.y);
  EXPECT_EQ(m_flyout->GetSavedRect(), floating);
  // The release that ends the hold posts nothing more.
  m_opener->OnLeftUp();
  EXPECT_TRUE(Posted().empty());
  EXPECT_TRUE(m_flyout->IsFlyoutShown());
}

TEST_F(ToolBoxTest, CtrlClickMiddleClickAndDraggingOutOpenTheFlyoutAtOnce) {
  MakeBoxWithFlyout();
  const std::vector<std::pair<const char*, std::function<void()>>> openers = {
      {"ctrl", [&] { m_opener->OnLeftDown(true); }},
      {"middle", [&] { m_opener->OnMiddleDown(); }},
      {"drag out",
       [&] {
         m_opener->OnLeftDown(false);
         m_opener->OnMouseLeave();
       }},
  };
  for (const auto& [name, open] : openers) {
    m_flyout->CloseFlyout();
    ASSERT_FALSE(m_flyout->IsFlyoutShown());
    open();
    PumpUntil([&] { return m_flyout->IsFlyoutShown(); });
    EXPECT_TRUE(m_flyout->IsFlyoutShown()) << name;
    EXPECT_EQ(Posted(), std::vector<int>{100}) << name;
    EXPECT_FALSE(m_opener->IsArmed()) << name;
  }
}

TEST_F(ToolBoxTest, AToolChosenInAnUnmovedFlyoutBecomesTheButtonsFaceAndClosesIt) {
  MakeBoxWithFlyout();
  m_opener->OnLeftDown(true);
  m_opener->OnFlyoutTimer();
  ASSERT_TRUE(m_flyout->IsFlyoutShown());
  (void)Posted();
  m_second->OnLeftDown(false);
  m_second->OnLeftUp();
  EXPECT_EQ(Posted(), std::vector<int>{202});
  EXPECT_FALSE(m_flyout->IsFlyoutShown());
  EXPECT_EQ(m_opener->GetCommandId(), 202);
  EXPECT_EQ(m_opener->GetId(), 202);
  EXPECT_EQ(m_opener->GetFaces(), kRecordFaces);
  // The button now posts the chosen tool, and the flyout still opens from it.
  m_opener->OnLeftDown(false);
  m_opener->OnLeftUp();
  EXPECT_EQ(Posted(), std::vector<int>{202});
  EXPECT_EQ(m_flyout->GetOwningButton(), m_opener);
}

TEST_F(ToolBoxTest, AMovedFlyoutStaysOpenWhenAToolIsChosen) {
  CRVToolBox* box = MakeBoxWithFlyout();
  m_opener->OnMiddleDown();
  m_opener->OnFlyoutTimer();
  ASSERT_TRUE(m_flyout->IsFlyoutShown());
  m_flyout->GetFloatingFrame()->Move(m_flyout->GetFloatingFrame()->GetPosition() + wxPoint(60, 80));
  Settle();
  m_first->OnLeftDown(false);
  m_first->OnLeftUp();
  EXPECT_TRUE(m_flyout->IsFlyoutShown());
  EXPECT_EQ(m_opener->GetCommandId(), 201);
  // A tool chosen elsewhere (a key, a menu) turns the button too, and
  // closing the flyouts hides the torn-off one.
  box->SelectChild(202);
  EXPECT_EQ(m_opener->GetCommandId(), 202);
  EXPECT_TRUE(m_flyout->IsFlyoutShown());
  EXPECT_EQ(box->FindControl(201), m_first);
  box->CloseFlyouts();
  EXPECT_FALSE(m_flyout->IsFlyoutShown());
}

TEST_F(ToolBoxTest, CommandUpdatesEnableAndCheckTheButtons) {
  auto* box = new CRVToolBox(m_frame, 500);
  CRVToolBoxBtn* checked = box->AddButton(100, 653, 655, 654, 652);
  CRVToolBoxBtn* disabled = box->AddButton(101, 653, 655, 654, 652);
  CRVToolBoxBtn* unanswered = box->AddButton(102, 653, 655, 654, 652);
  m_frame->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& update) { update.Check(true); }, 100);
  m_frame->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& update) { update.Enable(false); }, 101);
  box->UpdateWindowUI();
  EXPECT_TRUE(checked->GetCheck());
  EXPECT_FALSE(disabled->IsThisEnabled());
  EXPECT_TRUE(unanswered->IsThisEnabled());
  box->SetDisableWithoutHandler(true);
  box->UpdateWindowUI();
  EXPECT_FALSE(unanswered->IsThisEnabled());
}

// The timer library's messages, as the tempo slider sends them.
class TempoMessages : public IMidiPlaybackEngine {
 public:
  CMidiPlayback* GetPlayback(bool) override { return nullptr; }
  CMidiChannelAllocator* GetChannelAllocator() override { return nullptr; }
  std::unique_ptr<CMidiPlayer> CreatePlayer(CMidi*) override { return nullptr; }
  void SendLibraryMessage(uint32_t word, uint32_t parameter) override { messages.emplace_back(word, parameter); }
  bool IsNativeSoundsHost() const override { return false; }
  void ForgetInstrumentsOf(const CMidi*) override {}
  std::vector<std::pair<uint32_t, uint32_t>> messages;
};

TEST(TempoSlider, WordsRunFromThreeTimesSlowerToThreeTimesFaster) {
  struct TCase {
    int position;
    uint32_t word;
  };
  const TCase cases[] = {
      {0, 0x9D06412C},    // slow 300, fast 100
      {25, 0x9D0640C8},   // slow 200
      {49, 0x9D064068},   // slow 104
      {50, 0x9D064064},   // both 100
      {51, 0x9D068064},   // fast 104
      {100, 0x9D12C064},  // fast 300
      {-20, 0x9D06412C},  // clamped
      {180, 0x9D12C064},
  };
  for (const TCase& c : cases) EXPECT_EQ(CRVTempoToolBoxSlider::TempoWord(c.position), c.word) << c.position;
}

// The transport of a score document, as the mini console sees it.
class FakeTransport : public IDocumentTransport {
 public:
  void OnRewind() override { calls.push_back(1171); }
  void OnStop() override { calls.push_back(1172); }
  void OnPlay() override { calls.push_back(1173); }
  void OnRecord() override { calls.push_back(1174); }
  bool CanRecord() const override { return canRecord; }
  bool HasMidi() const override { return true; }
  bool IsPlaying() const override { return playing; }
  bool IsRecording() const override { return recording; }
  std::vector<int> calls;
  bool canRecord = false;
  bool playing = false;
  bool recording = false;
};

class MiniConsoleTest : public ToolBoxTest {
 protected:
  MiniConsoleTest() {
    m_console = new CRVMiniConsole(m_frame, 501, [this] { return m_active ? &m_transport : nullptr; });
    // The main window hands the transport commands and their updates to
    // the console.
    m_frame->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& update) { m_console->OnUpdateTransport(update); }, 1171,
                  1174);
  }
  CRVMiniConsole* m_console;
  FakeTransport m_transport;
  bool m_active = true;
  TempoMessages m_library;
  CHookInstaller<IMidiPlaybackEngine*> m_engine{MidiPlaybackEngineSlot(), &m_library};
};

TEST_F(MiniConsoleTest, ButtonsAndSliderHaveTheirPlaces) {
  EXPECT_EQ(m_console->GetBestSize(), wxSize(124, 44));
  const int commands[] = {1171, 1172, 1173, 1174};
  const int lefts[] = {2, 33, 62, 91};
  for (int i = 0; i < 4; ++i) {
    CRVToolBoxBtn* button = m_console->GetButton(commands[i]);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetPosition(), wxPoint(lefts[i], 2)) << commands[i];
    EXPECT_EQ(button->GetSize().y, 24);
  }
  EXPECT_EQ(m_console->GetSlider()->GetRect(), wxRect(2, 26, 120, 16));
  EXPECT_TRUE(m_console->GetControls().empty());
  m_frame->SetClientSize(300, 100);
  m_transport.canRecord = true;
  m_console->Enable(true);
  m_console->Refresh();
  Settle();
  const wxImage shot = ScreenShotOf(*m_console, "mini-console.png");
  ASSERT_TRUE(shot.IsOk());
  // The record button's red disc, drawn by us.
  EXPECT_GT(shot.GetRed(91 + 15, 2 + 12), 150);
  EXPECT_LT(shot.GetGreen(91 + 15, 2 + 12), 80);
}

TEST_F(MiniConsoleTest, EnablingAndUpdatesFollowTheActiveDocument) {
  EXPECT_FALSE(m_console->IsConsoleEnabled());
  EXPECT_FALSE(m_console->GetButton(1173)->IsThisEnabled());
  m_console->Enable(true);
  m_transport.canRecord = false;
  m_console->UpdateWindowUI();
  EXPECT_TRUE(m_console->GetButton(1173)->IsThisEnabled());
  EXPECT_FALSE(m_console->GetButton(1174)->IsThisEnabled());
  EXPECT_TRUE(m_console->GetSlider()->IsThisEnabled());
  m_active = false;
  m_console->UpdateWindowUI();
  EXPECT_FALSE(m_console->GetButton(1171)->IsThisEnabled());
  m_active = true;
  m_transport.canRecord = true;
  m_console->Enable(false);
  m_console->UpdateWindowUI();
  EXPECT_TRUE(m_console->GetButton(1174)->IsThisEnabled());
  EXPECT_FALSE(m_console->GetButton(1172)->IsThisEnabled());
  EXPECT_FALSE(m_console->GetSlider()->IsThisEnabled());

  // Play and record show the document's state after a playback-state update
  // only.
  m_transport.playing = true;
  m_transport.recording = true;
  m_console->UpdateTransport(&m_transport, 2);
  EXPECT_FALSE(m_console->GetButton(1173)->GetCheck());
  m_console->UpdateTransport(&m_transport, CRVMiniConsole::kHintPlaybackState);
  EXPECT_TRUE(m_console->GetButton(1173)->GetCheck());
  EXPECT_TRUE(m_console->GetButton(1174)->GetCheck());
}

TEST_F(MiniConsoleTest, TransportButtonsReachTheActiveDocument) {
  m_console->Enable(true);
  for (int command : {1173, 1172, 1171, 1174}) {
    CRVToolBoxBtn* button = m_console->GetButton(command);
    button->OnLeftDown(false);
    button->OnLeftUp();
  }
  const std::vector<int> posted = Posted();
  EXPECT_EQ(posted, (std::vector<int>{1173, 1172, 1171, 1174}));
  for (int command : posted) m_console->OnTransportCommand(command);
  EXPECT_EQ(m_transport.calls, (std::vector<int>{1173, 1172, 1171, 1174}));
  m_active = false;
  m_console->OnTransportCommand(1173);
  EXPECT_EQ(m_transport.calls.size(), 4u);
}

TEST_F(MiniConsoleTest, TheTempoSliderSpringsBackToTheMiddle) {
  m_console->Enable(true);
  CRVToolBoxSlider* slider = m_console->GetSlider();
  slider->OnLeftDown();
  EXPECT_TRUE(slider->IsDragging());
  slider->OnMouseMoveTo(-30, true);
  EXPECT_EQ(slider->GetSliderPosition(), 0);
  slider->OnMouseMoveTo(-40, true);  // no change, no message
  ASSERT_EQ(m_library.messages.size(), 1u);
  EXPECT_EQ(m_library.messages[0], std::make_pair(0x9D06412Cu, 0xFFFFFFFFu));
  EXPECT_TRUE(Posted().empty());
  slider->OnLeftUp();
  EXPECT_FALSE(slider->IsDragging());
  EXPECT_EQ(slider->GetSliderPosition(), 50);
  ASSERT_EQ(m_library.messages.size(), 2u);
  EXPECT_EQ(m_library.messages[1], std::make_pair(0x9D064064u, 0xFFFFFFFFu));
  EXPECT_EQ(Posted(), std::vector<int>{1175});

  // Another window taking the mouse mid-drag lets the slider spring back
  // too, so playback does not stay slowed.
  slider->OnLeftDown();
  slider->OnMouseMoveTo(200, true);
  EXPECT_EQ(m_library.messages.back().first, 0x9D12C064u);
  wxMouseCaptureLostEvent lost(slider->GetId());
  lost.SetEventObject(slider);
  slider->GetEventHandler()->ProcessEvent(lost);
  EXPECT_FALSE(slider->IsDragging());
  EXPECT_EQ(slider->GetSliderPosition(), 50);
  EXPECT_EQ(m_library.messages.back().first, 0x9D064064u);
  EXPECT_EQ(Posted(), std::vector<int>{1175});
}

TEST_F(ToolBoxTest, ASliderPositionSetFromItsOwnCommandDoesNotRecurse) {
  auto* box = new CRVToolBox(m_frame, 500);
  auto* slider = new CRVToolBoxSlider(box, 700, m_frame);
  int sent = 0;
  m_frame->Bind(
      wxEVT_MENU,
      [&](wxCommandEvent& event) {
        ++sent;
        slider->SetSliderPosition(10);  // while busy: ignored
        event.Skip();
      },
      700);
  slider->OnLeftDown();
  // x = 7 + 4/5 of the run (105) is position 80.
  slider->OnMouseMoveTo(7 + 84, true);
  EXPECT_EQ(slider->GetSliderPosition(), 80);
  EXPECT_EQ(sent, 1);
  slider->OnMouseMoveTo(7 + 84, true);  // unchanged: nothing sent
  EXPECT_EQ(sent, 1);
  // The release posts the command; its handler moves the slider, which
  // sends the command once more, and the handler's second move is ignored.
  slider->OnLeftUp();
  EXPECT_EQ(slider->GetSliderPosition(), 80);
  (void)Posted();
  EXPECT_EQ(slider->GetSliderPosition(), 10);
  EXPECT_EQ(sent, 3);
}

}  // namespace
