// The playback console in the running program: skinned transport buttons,
// sliders and drop-down lists that reach the player of the MIDI model it
// shows, and its closing.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <bitset>
#include <filesystem>
#include <string>

#include "app/ui/Midi2ScoreDialog.h"
#include "app/ui/MidiConsole.h"
#include "app/ui/ProgramPlayback.h"
#include "app/ui/ScoreDocument.h"
#include "app/document/Varentolio4Doc.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/undo/UndoHistory.h"
#include "midi/Midi.h"
#include "midiui/ui/MCButton.h"
#include "midiui/ui/MCComboBox.h"
#include "midiui/ui/MCResourceCache.h"
#include "midiui/ui/MCScrollBar.h"
#include "playback/MidiPlayerEngine.h"
#include "playback/PlaybackChannelAllocator.h"
#include "score/model/Part.h"
#include "support/RunningApp.h"

namespace {

namespace fs = std::filesystem;

// Copies what the screen shows of the window's client area into a bitmap and writes it as a PNG
// under UI_SCREENSHOT_DIR. The result of saving is dropped, so a picture that can't be written
// fails no test.
void SaveShot(wxWindow& window, const std::string& name) {
  const wxSize size = window.GetSize();
  wxBitmap shot(size);
  {
    // The memory DC lives in its own block because a bitmap must be released by the DC it is
    // selected into before it is saved.
    wxMemoryDC memory(shot);
    wxClientDC screen(&window);
    memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
  }
  (void)shot.SaveFile(wxString::FromUTF8(std::string(UI_SCREENSHOT_DIR) + "/" + name + ".png"), wxBITMAP_TYPE_PNG);
}

// Starts the program without a document, opens a four-track MIDI file in it and makes sure the
// playback console is up. The ASSERTs in SetUp matter: when one fails, gtest skips the test body,
// so the tests can use m_document and m_console without checking them again.
class PlaybackConsoleTest : public RunningAppTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start(""));
    const fs::path file = fs::path(Folder("files")) / "Chords4.mid";
    // The program opens a copy, so nothing it does to the document can touch the shared test data.
    // copy_file throws if the target is already there.
    fs::copy_file(fs::path(TEST_DATA_DIR) / "midi" / "varied-chords-four-tracks.mid", file);
    m_document = dynamic_cast<CScoreDocument*>(App().OpenDocumentFile(file.string()));
    ASSERT_NE(m_document, nullptr);
    Settle();
    ASSERT_NE(m_document->GetMidi(), nullptr);
    // Opening the MIDI file may already have brought the console up, so the command is run only
    // when there is none.
    if (!CMidiConsole::GetInstance()) m_document->OnPlaybackConsole();
    Settle();
    m_console = CMidiConsole::GetInstance();
    ASSERT_NE(m_console, nullptr);
    ASSERT_TRUE(WaitShown(*m_console));
  }
  // Sends the console the notice a slider would send, without the mouse: the scroll code travels
  // in the event's int and the position in its extra long. The event is handled before the call
  // returns, so a test can check the result on the next line.
  void Scroll(int id, int code, int pos = 0) {
    wxCommandEvent event(wxEVT_MC_SCROLL, id);
    event.SetInt(code);
    event.SetExtraLong(pos);
    m_console->ProcessWindowEvent(event);
  }
  // Gives null when the model's player is of another class than CMidiPlayerEngine.
  CMidiPlayerEngine* Player() const { return dynamic_cast<CMidiPlayerEngine*>(m_document->GetMidi()->GetPlayer(true)); }

  CScoreDocument* m_document = nullptr;
  CMidiConsole* m_console = nullptr;
};

TEST_F(PlaybackConsoleTest, TransportSitsSideBySideAndButtonsShowTheirLooks) {
  CMCButton* order[] = {m_console->GetTransportButton(CMidiConsole::kIdRewind),
                        m_console->GetTransportButton(CMidiConsole::kIdPlay),
                        m_console->GetTransportButton(CMidiConsole::kIdStop),
                        m_console->GetTransportButton(CMidiConsole::kIdRecord)};
  for (size_t i = 1; i < 4; ++i) {
    ASSERT_NE(order[i], nullptr);
    // wxRect's right edge is the last pixel inside, hence the + 1: a button at x 10 that is 20
    // wide ends at 29, and its neighbour must start at 30.
    EXPECT_EQ(order[i]->GetPosition().x, order[i - 1]->GetRect().GetRight() + 1) << i;
    EXPECT_EQ(order[i]->GetPosition().y, order[0]->GetPosition().y);
  }
  CMCButton& record = *order[3];
  EXPECT_FALSE(record.IsEnabled());
  EXPECT_EQ(record.GetSlotId(record.GetShownSlot()), 658u);

  // Hovering: Rewind has a hover picture for mode 0, Stop only for mode 1.
  wxUIActionSimulator mouse;
  CMCButton& rewind = *order[0];
  mouse.MouseMove(rewind.ClientToScreen(wxPoint(4, 4)));
  // The hover state changes only when the program's event loop handles the mouse move, so the test
  // pumps events until it does.
  ASSERT_TRUE(PumpUntil([&] { return rewind.IsHovering(); }));
  EXPECT_EQ(rewind.GetSlotId(rewind.GetShownSlot()), 663u);
  SaveShot(*m_console, "console-rewind-hover");
  CMCButton& stop = *order[2];
  mouse.MouseMove(stop.ClientToScreen(wxPoint(4, 4)));
  ASSERT_TRUE(PumpUntil([&] { return stop.IsHovering(); }));
  EXPECT_EQ(stop.GetMode(), 0);
  EXPECT_EQ(stop.GetSlotId(stop.GetShownSlot()), 666u);
  // Modes outside the button's range, above or below, are ignored and leave mode 0 in place.
  stop.SetMode(3);
  stop.SetMode(-1);
  EXPECT_EQ(stop.GetMode(), 0);
  // The pointer still rests on Stop, so the change of mode alone brings up the hover picture.
  stop.SetMode(1);
  EXPECT_EQ(stop.GetSlotId(stop.GetShownSlot()), 667u);
  stop.SetMode(0);

  // A picture that is not there is null every time and nothing is kept.
  CMCResourceCache& cache = CMCResourceCache::Get();
  const size_t kept = cache.GetBitmapCount();
  EXPECT_EQ(cache.GetBitmap(999999), nullptr);
  // The second request shows that a miss is answered the same way again; the unchanged count then
  // shows that no empty entry was stored for it.
  EXPECT_EQ(cache.GetBitmap(999999), nullptr);
  EXPECT_EQ(cache.GetBitmapCount(), kept);
  SaveShot(*m_console, "console");
}

// The strips' headings are read whole: the Lock box's label is not covered
// by the Set Instrument button beside it, nor the Mute heading.
TEST_F(PlaybackConsoleTest, TheLockHeadingIsNotUnderTheSetInstrumentButton) {
  wxWindow* lock = m_console->FindWindow(CMidiConsole::kIdLock);
  wxWindow* setInstrument = m_console->FindWindow(CMidiConsole::kIdSetInstrument);
  ASSERT_NE(lock, nullptr);
  ASSERT_NE(setInstrument, nullptr);
  // Both positions are relative to the parent, so the rectangles can be compared only when the two
  // windows share one.
  ASSERT_EQ(lock->GetParent(), setInstrument->GetParent());
  // Takes the size the label needs rather than the size it was given, so a box laid out too narrow
  // for its text is caught as well.
  const wxRect label(lock->GetPosition(), lock->GetBestSize());
  EXPECT_FALSE(label.Intersects(setInstrument->GetRect()))
      << "Lock " << label.x << "+" << label.width << ", button at " << setInstrument->GetPosition().x;
  // Nor does the button cover the heading after it.
  wxWindow* mute = setInstrument->GetParent()->FindWindow(1134);
  ASSERT_NE(mute, nullptr);
  EXPECT_LT(setInstrument->GetRect().GetRight(), mute->GetPosition().x);
}

TEST_F(PlaybackConsoleTest, TranspositionListReplacesTheStandardComboAndReachesTheModel) {
  CMCComboBox* combo = m_console->GetTranspositionCombo();
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->GetId(), CMidiConsole::kIdTransposition);
  // The standard list is still among the console's windows under its own id, but hidden; the
  // skinned list stands in for it.
  auto* replaced = dynamic_cast<wxChoice*>(m_console->FindWindow(10564));
  ASSERT_NE(replaced, nullptr);
  EXPECT_FALSE(replaced->IsShown());
  // Entries run downwards from 24 to -24, so entry i reads 24 - i and "0" is entry 24.
  ASSERT_EQ(combo->GetCount(), 49);
  EXPECT_EQ(combo->GetString(0), "24");
  EXPECT_EQ(combo->GetString(48), "-24");
  EXPECT_EQ(combo->GetText(), "0");

  std::vector<int> notices;
  // This handler is bound last and so runs before the console's own. Skip() at its end is needed
  // for the notice to go on to the console, which passes the choice to the model.
  m_console->Bind(wxEVT_MC_COMBO, [&](wxCommandEvent& event) {
    notices.push_back(event.GetInt());
    // By the time the change is announced, the list must already show the new text. "1" is the
    // only choice this test completes.
    if (event.GetInt() == kMCComboSelChange) {
      EXPECT_EQ(combo->GetText(), "1");
    }
    event.Skip();
  });
  ClickOn(*combo);
  ASSERT_TRUE(PumpUntil([&] { return combo->IsDroppedDown(); }));
  CMCPopUnrollWnd& popUp = *combo->GetPopUp();
  // The list opens scrolled to entry 20, which reads "4", so the current entry 24 is the fifth
  // row.
  EXPECT_EQ(popUp.GetTopIndex(), 20);
  EXPECT_TRUE(popUp.GetSlider()->IsShown());
  int32_t min = 0, max = 0;
  popUp.GetSlider()->GetRange(min, max);
  EXPECT_EQ(max, 40);
  SaveShot(popUp, "console-transposition-list");

  // Hovering over another entry and leaving with Escape changes nothing.
  CMCListBox& list = *popUp.GetList();
  wxUIActionSimulator mouse;
  // Half an item height down is the middle of the first visible row, so the hover selects entry 20
  // in the pop-up while the combo itself keeps entry 24.
  mouse.MouseMove(list.ClientToScreen(wxPoint(5, list.GetItemHeight() / 2)));
  ASSERT_TRUE(PumpUntil([&] { return list.GetSelection() == 20; }));
  mouse.Char(WXK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return !combo->IsDroppedDown(); }));
  Settle();
  EXPECT_EQ(combo->GetText(), "0");
  EXPECT_EQ(combo->GetCurSel(), 24);
  EXPECT_EQ(notices, std::vector<int>{kMCComboSelEndCancel});

  // A click on the fourth row shown (the list starts at "4") chooses "1":
  // the model transposes.
  // (Opened directly: the click that opens it was shown above, and a second
  // synthetic click so soon after the grab ends is not always delivered.)
  notices.clear();
  combo->DropDown();
  ASSERT_TRUE(PumpUntil([&] { return combo->IsDroppedDown(); }));
  Settle();
  // Three and a half rows down is the middle of the fourth row: entry 20 + 3 = 23, which reads 24
  // - 23 = 1.
  ClickOn(list, wxPoint(5, 3 * list.GetItemHeight() + list.GetItemHeight() / 2));
  ASSERT_TRUE(PumpUntil([&] { return notices.size() >= 2; }));
  EXPECT_EQ(notices, (std::vector<int>{kMCComboSelChange, kMCComboSelEndOk}));
  EXPECT_EQ(m_document->GetMidi()->GetTranspose(), 1);
  EXPECT_EQ(combo->GetText(), "1");
}

TEST_F(PlaybackConsoleTest, TempoStepsReachThePlayerWithinItsRange) {
  const double before = m_console->GetTempoBpm();
  Scroll(CMidiConsole::kIdTempo, 1);
  // A step first rounds the tempo to a whole number and then adds one: 120.4 becomes 120 and then
  // 121, and 119.6 gives 121 too.
  EXPECT_DOUBLE_EQ(m_console->GetTempoBpm(), static_cast<int>(before + 0.5) + 1);
  // The player keeps microseconds per beat, cut to an integer: 121 beats a minute give 60000000 /
  // 121 = 495867.
  EXPECT_EQ(Player()->GetTempo(), 60000000 / (static_cast<int>(before + 0.5) + 1));
  // Code 7 goes to the upper end, and the step up after it must not pass 300. Codes 6 and 0 below
  // do the same at the lower end, 20.
  Scroll(CMidiConsole::kIdTempo, 7);
  Scroll(CMidiConsole::kIdTempo, 1);
  EXPECT_DOUBLE_EQ(m_console->GetTempoBpm(), 300);
  Scroll(CMidiConsole::kIdTempo, 6);
  Scroll(CMidiConsole::kIdTempo, 0);
  EXPECT_DOUBLE_EQ(m_console->GetTempoBpm(), 20);
  // Trim(false) strips blanks on the left, so padding in the label does not matter.
  EXPECT_EQ(m_console->GetTempoText()->GetLabel().Trim(false).utf8_string(), "20");

  // Held beside the thumb, the slider steps by itself.
  CMCScrollBar& slider = *m_console->GetTempoSlider();
  if (slider.IsShown()) {
    wxUIActionSimulator mouse;
    // The tempo is at its lowest here, so the thumb is at the left and a point just inside the
    // right edge lies beside it.
    mouse.MouseMove(slider.ClientToScreen(wxPoint(slider.GetClientSize().x - 2, slider.GetClientSize().y / 2)));
    Settle();
    mouse.MouseDown();
    // The button is pressed once and held; the climb from 20 to 23 has to come from the slider
    // repeating.
    ASSERT_TRUE(PumpUntil([&] { return m_console->GetTempoBpm() >= 23; }));
    mouse.MouseUp();
    Settle();
    EXPECT_FALSE(slider.IsRepeating());
  }
}

TEST_F(PlaybackConsoleTest, DraggingThePositionShowsItAndSeeksOnRelease) {
  CLScroll& slider = *m_console->GetPositionSlider();
  int32_t min = 0, max = 0;
  slider.GetRange(min, max);
  // With an empty range the thumb could not move and the drag would prove nothing.
  ASSERT_LT(min, max);
  const int32_t before = Player()->GetModelTime();
  const wxString shownBefore = m_console->GetPositionText()->GetLabel();
  const TGfxRect thumb = slider.GetTrack().GetThumb();
  wxUIActionSimulator mouse;
  // Two pixels inside the thumb's left edge, so that the press takes hold of the thumb and not of
  // the track beside it.
  mouse.MouseMove(slider.ClientToScreen(wxPoint(thumb.left + 2, slider.GetClientSize().y / 2)));
  Settle();
  mouse.MouseDown();
  Settle();
  mouse.MouseMove(slider.ClientToScreen(wxPoint(slider.GetClientSize().x - 4, slider.GetClientSize().y / 2)));
  ASSERT_TRUE(PumpUntil([&] { return m_console->IsPositionDragging(); }));
  Settle();
  // While the drag lasts, only the text follows the thumb; the player keeps its time until the
  // button is released.
  EXPECT_EQ(Player()->GetModelTime(), before);
  EXPECT_NE(m_console->GetPositionText()->GetLabel(), shownBefore);
  mouse.MouseUp();
  ASSERT_TRUE(PumpUntil([&] { return !m_console->IsPositionDragging(); }));
  // The slider's positions are in the player's model time, so the two compare directly.
  EXPECT_EQ(Player()->GetModelTime(), slider.GetPos());
  EXPECT_GT(slider.GetPos(), before);
}

TEST_F(PlaybackConsoleTest, PortListHasAllDevicesOnlyForSeveralPorts) {
  const CPlaybackChannelAllocator* allocator = App().GetPlayback()->GetChannelAllocator();
  ASSERT_NE(allocator, nullptr);
  CMCComboBox* ports = m_console->GetPortCombo();
  ASSERT_NE(ports, nullptr);
  // Each set bit of the mask is one output port: a mask of 101 in binary has two and needs the
  // "All devices" entry, 100 has one and must not have it.
  const bool several = std::bitset<32>(allocator->GetOutputMask()).count() > 1;
  EXPECT_EQ(ports->GetString(0) == "All devices", several);
  EXPECT_EQ(m_console->GetVolumeSlider()->GetPos(), 100);
}

TEST_F(PlaybackConsoleTest, AStereoPortSetsTheTickedSideInTheModelAndItsRecord) {
  CPlaybackChannelAllocator* allocator = App().GetPlayback()->GetChannelAllocator();
  ASSERT_NE(allocator, nullptr);
  CMCComboBox& ports = *m_console->GetPortCombo();
  // Picks the first real port, passing over "All devices" when it heads the list.
  const int entry = ports.GetString(0) == "All devices" ? 1 : 0;
  ports.SetCurSel(entry);
  const int port = static_cast<int>(ports.GetItemData(entry));
  TMidiOutDevice* device = allocator->GetOutputDevice(port);
  ASSERT_NE(device, nullptr);
  // A device that reports a left and a right volume.
  device->caps.technology = kMidiTechnologySoftwareSynth;
  device->caps.support = 0x0002;
  CMidi& model = *m_document->GetMidi();
  model.SetChannelTableA(0x8000, port);
  model.SetChannelTableB(0xFFFF, port);
  // The device record and the model were changed behind the console's back, so it has to be told
  // to read them again.
  m_console->RefreshVolume();
  wxCheckBox& left = *m_console->GetSideBox(true);
  wxCheckBox& right = *m_console->GetSideBox(false);
  ASSERT_TRUE(PumpUntil([&] { return left.IsShownOnScreen(); }));
  EXPECT_TRUE(left.IsEnabled() && right.IsEnabled());
  // The model holds 0x8000 for the left side and 0xFFFF for the right; with both ticked the larger
  // one is shown.
  EXPECT_EQ(m_console->GetVolumeText()->GetLabel(), "100%");
  // SetValue sends no event in wxWidgets, so the click's notice is made by hand after the box is
  // set.
  auto click = [](wxCheckBox& box, bool on) {
    box.SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
    event.SetEventObject(&box);
    event.SetInt(on ? 1 : 0);
    box.GetEventHandler()->ProcessEvent(event);
    Settle();
  };
  // R off: the slider shows and sets the left side only.
  click(right, false);
  EXPECT_EQ(m_console->GetVolumeText()->GetLabel(), "50%");
  EXPECT_EQ(device->leftVolume, 0x8000);
  Scroll(CMidiConsole::kIdVolume, 5, 25);
  // 25 percent of 0xFFFF is 1638375 / 100, cut to 16383. The right side, which is not ticked, must
  // keep its full value in both the model and the device.
  EXPECT_EQ(model.GetChannelTableA(port), 25u * 0xFFFF / 100);
  EXPECT_EQ(model.GetChannelTableB(port), 0xFFFFu);
  EXPECT_EQ(device->leftVolume, 25 * 0xFFFF / 100);
  EXPECT_EQ(device->rightVolume, 0xFFFF);
  EXPECT_EQ(m_console->GetVolumeText()->GetLabel(), "25%");
  // L off as well: R comes back on, and shows its own side.
  click(left, false);
  // One side at least stays ticked: clearing the last one ticks the other.
  EXPECT_TRUE(right.GetValue());
  EXPECT_FALSE(left.GetValue());
  EXPECT_EQ(m_console->GetVolumeText()->GetLabel(), "100%");

  // A plain MIDI port has no sides: both ticked, both off, and hidden.
  device->caps.technology = kMidiTechnologyPort;
  m_console->RefreshVolume();
  EXPECT_TRUE(left.GetValue() && right.GetValue());
  EXPECT_FALSE(left.IsEnabled() || right.IsEnabled());
  EXPECT_FALSE(left.IsShown());
  EXPECT_EQ(m_console->GetVolumeText()->GetLabel(), "100%");  // the larger side
}

// A key as it reaches the console while it has the focus.
void PressOnConsole(CMidiConsole& console, int code, bool control) {
  // wxWidgets sends this event ahead of the ordinary key events. Made by hand and given straight
  // to the console's handler, it needs neither the keyboard nor the focus.
  wxKeyEvent key(wxEVT_CHAR_HOOK);
  key.m_keyCode = code;
  key.m_controlDown = control;
  key.SetEventObject(&console);
  (void)console.GetEventHandler()->ProcessEvent(key);  // what took the key shows in the program
}

TEST_F(PlaybackConsoleTest, MenuKeysPressedOnTheConsoleRunTheMainWindowsCommands) {
  const size_t open = App().GetDocManager()->GetDocumentsVector().size();
  // A key no menu has goes on as the console's own.
  PressOnConsole(*m_console, 'B', true);
  Settle();
  EXPECT_EQ(App().GetDocManager()->GetDocumentsVector().size(), open);
  // Ctrl+F4 is the menus' Close: the MIDI document closes, and its console.
  PressOnConsole(*m_console, WXK_F4, true);
  EXPECT_TRUE(PumpUntil([&] { return App().GetDocManager()->GetDocumentsVector().size() == open - 1; }));
  // The console goes with its document, so m_console must not be used from here on.
  EXPECT_TRUE(PumpUntil([] { return CMidiConsole::GetInstance() == nullptr; }));
}

// Over a score, a key without Ctrl or Alt stays the console's: Delete,
// the menus' Erase, leaves what the score has selected.
class PlaybackConsoleOverScoreTest : public RunningAppTest {};

TEST_F(PlaybackConsoleOverScoreTest, DeleteOnTheConsoleErasesNothingButCtrlZStillUndoes) {
  ASSERT_TRUE(Start(SampleScore()));
  const wxDocVector documents = App().GetDocManager()->GetDocumentsVector();
  ASSERT_EQ(documents.size(), 1u);
  auto* document = dynamic_cast<CScoreDocument*>(documents[0]);
  ASSERT_NE(document, nullptr);
  auto* view = dynamic_cast<CVarentolio4View*>(document->GetFirstView());
  ASSERT_NE(view, nullptr);
  if (!CMidiConsole::GetInstance()) document->OnPlaybackConsole();
  Settle();
  CMidiConsole* console = CMidiConsole::GetInstance();
  ASSERT_NE(console, nullptr);
  ASSERT_TRUE(WaitShown(*console));
  CUndoHistory& history = document->GetDoc().GetUndoHistory();
  // Without a selection Delete would have nothing to erase, and the check after it would pass for
  // the wrong reason.
  view->GetController()->SelectObjects(-1, -1, CPart::kAllStaves);
  // Counted after selecting, so the comparisons below see only what the keys and the erase add or
  // take away.
  const size_t steps = history.GetUndoCount();
  PressOnConsole(*console, WXK_DELETE, false);
  Settle();
  EXPECT_EQ(history.GetUndoCount(), steps);
  // Erasing through the controller adds a step, which shows that the selection was still there and
  // could be erased when Delete left it alone.
  view->GetController()->EraseSelection();
  ASSERT_EQ(history.GetUndoCount(), steps + 1);
  PressOnConsole(*console, 'Z', true);
  Settle();
  EXPECT_EQ(history.GetUndoCount(), steps);
}

TEST_F(PlaybackConsoleTest, UnboundConsoleDoesNothing) {
  // With no model bound, scrolling must neither change the tempo nor move the position from 0.
  m_console->SetMidi(nullptr);
  const double tempo = m_console->GetTempoBpm();
  Scroll(CMidiConsole::kIdTempo, 1);
  Scroll(CMidiConsole::kIdPosition, 1);
  EXPECT_DOUBLE_EQ(m_console->GetTempoBpm(), tempo);
  EXPECT_EQ(m_console->GetPositionSlider()->GetPos(), 0);
  // Binds the model again, so that the console is not left without one when the test ends.
  m_console->SetMidi(m_document->GetMidi());
}

TEST_F(PlaybackConsoleTest, ClosingTheConsoleOfAMidiFileConvertsIt) {
  // Closed to follow another document: no conversion.
  m_console->SetConvertOnClose(false);
  // No conversion dialog may appear while the console closes.
  EXPECT_FALSE(DriveDialog<CMidi2ScoreDialog>([&] { m_console->ClosePlaybackConsole(); Settle(); },
                                              [](CMidi2ScoreDialog&) {}));
  EXPECT_EQ(CMidiConsole::GetInstance(), nullptr);
  m_document->OnPlaybackConsole();
  Settle();
  // The first console is gone, so the test goes on with the new instance and no longer with
  // m_console. The new one converts on closing again: the setting made above does not carry over.
  CMidiConsole* console = CMidiConsole::GetInstance();
  ASSERT_NE(console, nullptr);
  auto* close = dynamic_cast<wxButton*>(console->FindWindow(CMidiConsole::kCmdCloseConsole));
  ASSERT_NE(close, nullptr);
  EXPECT_TRUE(DriveDialog<CMidi2ScoreDialog>([&] { ClickOn(*close); }, [](CMidi2ScoreDialog&) {}));
  EXPECT_EQ(CMidiConsole::GetInstance(), nullptr);
}

}  // namespace
