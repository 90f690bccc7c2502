// The console's track strips in the running program: a row for every
// instrument of every track, numbered by part and track; their sliders,
// lists and boxes change the model, its undo history and the sound.

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/ui/MidiConsole.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/TrackStrips.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/UndoHistory.h"
#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "midiui/TrackStripRules.h"
#include "midiui/ui/MidiGridWindow.h"
#include "midiui/ui/MidiOverView.h"
#include "midiui/ui/ChanBox.h"
#include "midiui/ui/MCButton.h"
#include "midiui/ui/MCComboBox.h"
#include "midiui/ui/MCScrollBar.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "playback/TimerLibraryBinding.h"
#include "playback/timer/SoftwareDeviceFixture.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "support/RunningApp.h"

namespace {

namespace fs = std::filesystem;

class TrackStripsTest : public RunningAppTest {
 protected:
  // The console of the document opened from the file, with its strips.
  void OpenConsole(const std::string& path) {
    ASSERT_TRUE(Start(""));
    m_document = dynamic_cast<CScoreDocument*>(App().OpenDocumentFile(path));
    ASSERT_NE(m_document, nullptr);
    Settle();
    ASSERT_NE(m_document->GetMidi(), nullptr);
    if (!CMidiConsole::GetInstance()) m_document->OnPlaybackConsole();
    Settle();
    m_console = CMidiConsole::GetInstance();
    ASSERT_NE(m_console, nullptr);
    ASSERT_TRUE(WaitShown(*m_console));
    m_strips = m_console->GetStrips();
    ASSERT_NE(m_strips, nullptr);
    ASSERT_FALSE(m_strips->GetStrips().empty());
  }
  std::string MidiFile() {
    const fs::path file = fs::path(Folder("files")) / "Chords4.mid";
    fs::copy_file(fs::path(TEST_DATA_DIR) / "midi" / "varied-chords-four-tracks.mid", file);
    return file.string();
  }
  CTrackStrip& Strip(size_t row) const { return *m_strips->GetStrips()[row]; }
  template <class T>
  static T& Column(const CTrackStrip& strip, int column) {
    T* control = dynamic_cast<T*>(strip.GetControl(column));
    EXPECT_NE(control, nullptr) << column;
    return *control;
  }
  // A slider's notice as its mouse sends it.
  static void Slide(CTrackStrip& strip, int column, int code, int position) {
    auto& slider = Column<CMCScrollBar>(strip, column);
    wxCommandEvent event(wxEVT_MC_SCROLL, slider.GetId());
    event.SetEventObject(&slider);
    event.SetInt(code);
    event.SetExtraLong(position);
    slider.ProcessWindowEvent(event);
    Settle();
  }
  static void Choose(CMCComboBox& combo, int index) {
    combo.SetCurSel(index);
    wxCommandEvent event(wxEVT_MC_COMBO, combo.GetId());
    event.SetEventObject(&combo);
    event.SetInt(kMCComboSelChange);
    combo.ProcessWindowEvent(event);
    Settle();
  }
  static void Press(wxWindow& control) {
    wxCommandEvent event(wxEVT_BUTTON, control.GetId());
    event.SetEventObject(&control);
    control.ProcessWindowEvent(event);
    Settle();
  }
  // Space pressed where the focus is; the plays it started are counted.
  void Space(wxWindow& focus) {
    focus.SetFocus();
    Settle();
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_SPACE;
    key.SetEventObject(&focus);
    focus.GetEventHandler()->ProcessEvent(key);
    Settle();
  }
  std::string LastUndoLabel() const {
    std::vector<std::string> labels;
    m_document->GetUndoHistory().FillList(labels, cmd::kUndo);
    return labels.empty() ? std::string() : labels.front();
  }

  CScoreDocument* m_document = nullptr;
  CMidiConsole* m_console = nullptr;
  CTrPlDlg* m_strips = nullptr;
};

TEST_F(TrackStripsTest, AMidiFileHasARowPerInstrumentOfEachTrackThatEditsIt) {
  OpenConsole(MidiFile());
  CMidi& model = *m_document->GetMidi();
  const auto& strips = m_strips->GetStrips();

  // One row for each instrument a track plays, the rows of a track in one
  // band, numbered as the model's part count asks.
  size_t expectedRows = 0;
  for (int p = 0; p < model.GetPartCount(); ++p) {
    for (int t = 0; t < model.GetPart(p)->GetTrackCount(); ++t) {
      for (const auto& [instrument, uses] : model.GetPart(p)->GetTrack(t)->GetInstrumentUses()) expectedRows += uses > 0;
    }
  }
  EXPECT_EQ(strips.size(), expectedRows);
  std::set<const CMidiTrack*> seen;
  for (size_t k = 0; k < strips.size(); ++k) {
    const CTrackStrip& strip = *strips[k];
    const CMidiPart* part = strip.GetTrack()->GetPart();
    EXPECT_EQ(Column<wxStaticText>(strip, CTrackStrip::kNumber).GetLabel().utf8_string(),
              TrackStripNumber(model.GetPartCount(), part->GetIndex(), part->GetTrackIndex(strip.GetTrack())));
    if (k > 0 && strips[k - 1]->GetTrack() == strip.GetTrack()) {
      EXPECT_EQ(m_strips->GetBandColour(strip), m_strips->GetBandColour(*strips[k - 1]));
    } else {
      EXPECT_TRUE(seen.insert(strip.GetTrack()).second) << "the rows of a track are together";
      if (k > 0) {
        EXPECT_NE(m_strips->GetBandColour(strip), m_strips->GetBandColour(*strips[k - 1]));
      }
    }
  }
  if (model.GetPartCount() < 3) {
    EXPECT_EQ(Column<wxStaticText>(Strip(0), CTrackStrip::kNumber).GetLabel().Find(':'), wxNOT_FOUND);
  }

  // Stopped, a volume drag shows its value only; the release is one step.
  CTrackStrip& first = Strip(0);
  CMidiInstrument& instrument = *first.GetInstrument();
  const int volume = instrument.GetVolume();
  const int target = volume == 50 ? 60 : 50;
  const size_t steps = m_document->GetUndoHistory().GetUndoCount();
  Slide(first, CTrackStrip::kVolume, 5, target);
  EXPECT_EQ(Column<wxStaticText>(first, CTrackStrip::kVolumeText).GetLabel(), wxString::Format("%d", target));
  EXPECT_EQ(instrument.GetVolume(), volume);
  EXPECT_EQ(m_document->GetUndoHistory().GetUndoCount(), steps);
  Slide(first, CTrackStrip::kVolume, 4, target);
  EXPECT_EQ(instrument.GetVolume(), target);
  EXPECT_EQ(m_document->GetUndoHistory().GetUndoCount(), steps + 1);
  EXPECT_EQ(LastUndoLabel(), "Change controller value");
  EXPECT_EQ(Column<CMCScrollBar>(first, CTrackStrip::kVolume).GetPos(), target);

  // A channel chosen moves the instrument and its strips show it.
  auto& channels = Column<CMCComboBox>(first, CTrackStrip::kChannel);
  const int channel = instrument.GetChannel() == 5 ? 6 : 5;
  Choose(channels, channel);
  EXPECT_EQ(instrument.GetChannel(), channel);
  EXPECT_EQ(Column<CChanBox>(first, CTrackStrip::kChanBox).GetText(), wxString::Format("%2d", channel + 1));

  // Without a score's colour mode the channel box only says why not.
  const size_t shown = MessagesShown().size();
  Press(Column<CChanBox>(first, CTrackStrip::kChanBox));
  ASSERT_EQ(MessagesShown().size(), shown + 1);
  EXPECT_EQ(MessagesShown().back(), "Changing of voice color is available only when current color mode is Part/Color.");
  EXPECT_EQ(instrument.GetChannel(), channel);

  // Space types in the name edit and plays elsewhere.
  int plays = 0;
  m_document->Bind(wxEVT_MENU, [&plays](wxCommandEvent&) { ++plays; }, cmd::kPlayPause);
  auto& name = Column<wxTextCtrl>(first, CTrackStrip::kNameEdit);
  Space(name);
  EXPECT_EQ(plays, 0);
  Space(*m_console->GetTransportButton(CMidiConsole::kIdStop));
  EXPECT_EQ(plays, 1);
}

// A sung line with a pedal mark: the mark reaches all four voices of the
// staff, but they sound on the staff's one channel and make one row, which
// moves them and changes their program together.
TEST_F(TrackStripsTest, TheVoicesOfAStaffOnItsChannelAreOneRow) {
  const fs::path file = fs::path(Folder("files")) / "Song.musicxml";
  fs::copy_file(fs::path(TEST_DATA_DIR) / "playback" / "voice-with-pedal.musicxml", file);
  OpenConsole(file.string());
  CMidi& model = *m_document->GetMidi();
  ASSERT_NE(model.GetScore(), nullptr);
  const auto& strips = m_strips->GetStrips();
  ASSERT_EQ(strips.size(), 1u);
  CTrackStrip& row = Strip(0);
  CStaff* staff = row.GetTrack()->GetScoreStaff();
  ASSERT_NE(staff, nullptr);
  std::vector<CMidiInstrument*> voices;
  for (int v = 0; v < 4; ++v) voices.push_back(staff->GetVoiceInstrument(v));
  EXPECT_EQ(row.GetInstrument(), voices[0]);
  EXPECT_EQ(row.GetInstruments(), voices) << "the pedal's voices share the row";
  for (const CMidiInstrument* voice : voices) {
    EXPECT_GT(voice->GetUseCount(), 0);
    EXPECT_TRUE(voice->SameOutput(voices[0]));
  }

  auto& channels = Column<CMCComboBox>(row, CTrackStrip::kChannel);
  const int channel = voices[0]->GetChannel() == 5 ? 6 : 5;
  Choose(channels, channel);
  for (const CMidiInstrument* voice : voices) EXPECT_EQ(voice->GetChannel(), channel);

  const size_t steps = m_document->GetUndoHistory().GetUndoCount();
  const int program = voices[0]->GetSentProgram() == 52 ? 53 : 52;
  Choose(Column<CMCComboBox>(row, CTrackStrip::kProgram), program);
  for (const CMidiInstrument* voice : voices) EXPECT_EQ(voice->GetSentProgram(), program);
  EXPECT_EQ(m_document->GetUndoHistory().GetUndoCount(), steps + 1);
  ASSERT_EQ(m_console->GetStrips()->GetStrips().size(), 1u) << "still one row after the change";
}

TEST_F(TrackStripsTest, TheStripsFollowATrackDeletedUndoneAndRedone) {
  OpenConsole(MidiFile());
  CMidiOverView* overview = nullptr;
  for (wxView* view : m_document->GetViewsVector()) {
    if (auto* found = dynamic_cast<CMidiOverView*>(view)) overview = found;
  }
  ASSERT_NE(overview, nullptr);
  CMidiWindowGrid& grid = overview->GetGrid();
  CMidiPart& part = *m_document->GetMidi()->GetPart(0);
  ASSERT_GE(part.GetTrackCount(), 2);
  const auto tracksShown = [this] {
    std::vector<const CMidiTrack*> tracks;
    for (const auto& strip : m_console->GetStrips()->GetStrips()) {
      if (tracks.empty() || tracks.back() != strip->GetTrack()) tracks.push_back(strip->GetTrack());
    }
    return tracks;
  };
  const std::vector<const CMidiTrack*> before = tracksShown();
  CMidiTrack* second = part.GetTrack(1);
  ASSERT_NE(std::find(before.begin(), before.end(), second), before.end());

  // Deleted as the overview's Delete Track does it, every view told: its
  // rows go.
  second->DeleteTrackUndoable(m_document->GetTransaction());
  m_document->UpdateAllViews();
  Settle();
  std::vector<const CMidiTrack*> after = before;
  after.erase(std::find(after.begin(), after.end(), second));
  EXPECT_EQ(tracksShown(), after);
  // Undone, they come back in their place (the track taken back is made
  // anew); redone, they go again.
  grid.OnUndo();
  Settle();
  std::vector<const CMidiTrack*> undone = before;
  undone[static_cast<size_t>(std::find(before.begin(), before.end(), second) - before.begin())] = part.GetTrack(1);
  EXPECT_EQ(tracksShown(), undone);
  grid.OnRedo();
  Settle();
  EXPECT_EQ(tracksShown(), after);
  // A strip's control still works after the rebuild.
  CTrackStrip& first = *m_console->GetStrips()->GetStrips().front();
  Slide(first, CTrackStrip::kVolume, 4, 40);
  EXPECT_EQ(first.GetInstrument()->GetVolume(), 40);
}

// A score played on a software device that records what reaches it.
class ScoreTrackStripsTest : public TrackStripsTest {
 protected:
  ScoreTrackStripsTest() : m_previousProcs(GetSoftwareMidiOutProcs()) {
    // The library registers the output routines when it is bound; bound by
    // an earlier start, it takes those in place at the next one.
    if (!GetTimerLibraryBinding().IsLoaded()) {
      EXPECT_TRUE(Start(""));
      Stop();
    }
    SetSoftwareMidiOutProcs(RecordingSoftwareProcs());
    SoftwareDeviceLog().count = 1;
    (void)SoftwareDeviceLog().Take();
  }
  ~ScoreTrackStripsTest() override {
    Stop();
    GetTimerLibraryBinding().EnableSound(0);
    SetSoftwareMidiOutProcs(m_previousProcs);
  }

  TSoftwareMidiOutProcs m_previousProcs;
};

TEST_F(ScoreTrackStripsTest, LockPartNamesAndPlayingStepsOfAScore) {
  OpenConsole(SampleScore());
  CMidi& model = *m_document->GetMidi();
  ASSERT_NE(model.GetScore(), nullptr);
  CTrackStrip& first = Strip(0);
  CMidiInstrument& instrument = *first.GetInstrument();

  // Unticking a strip's Lock ends the model's native-player mode.
  model.SetNativePlayerMode(true);
  m_console->GetLockBox()->SetValue(true);
  EXPECT_TRUE(m_console->GetLockBox()->IsShown());
  auto& lock = Column<CMCCheckBox>(first, CTrackStrip::kLock);
  lock.SetTicked(false);
  Press(lock);
  EXPECT_FALSE(instrument.IsNativePlayer());
  EXPECT_FALSE(model.IsNativePlayerMode());
  EXPECT_FALSE(m_console->GetLockBox()->GetValue());

  // A name of the instrument table typed in another case takes that
  // instrument and its spelling, as one step.
  const CInstrumentTemplates& table = model.GetScore()->GetInstrumentTable();
  CStaff* staff = first.GetTrack()->GetScoreStaff();
  ASSERT_NE(staff, nullptr);
  int other = 0;
  while (other < table.GetCount() && (other == staff->GetInstrumentIndex() || table.GetName(other) == first.GetTrack()->GetName())) {
    ++other;
  }
  ASSERT_LT(other, table.GetCount());
  std::string typed = table.GetName(other);
  std::transform(typed.begin(), typed.end(), typed.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  ASSERT_NE(typed, table.GetName(other));
  const size_t steps = m_document->GetUndoHistory().GetUndoCount();
  auto& names = Column<wxComboBox>(first, CTrackStrip::kPartName);
  names.SetValue(wxString::FromUTF8(typed));
  wxCommandEvent enter(wxEVT_TEXT_ENTER, names.GetId());
  enter.SetEventObject(&names);
  names.ProcessWindowEvent(enter);
  Settle();
  EXPECT_EQ(first.GetTrack()->GetName(), table.GetName(other));
  EXPECT_EQ(staff->GetInstrumentIndex(), other);
  EXPECT_EQ(names.GetValue().utf8_string(), table.GetName(other));
  EXPECT_EQ(m_document->GetUndoHistory().GetUndoCount(), steps + 1);
  EXPECT_EQ(LastUndoLabel(), "Change staff name");

  // Playing, a volume step sounds at once and is no edit (the device takes
  // the message without its port byte).
  model.StartPlayback();
  ASSERT_TRUE(PumpUntil([&] { return model.IsPlaying(); }));
  (void)SoftwareDeviceLog().Take();
  const size_t before = m_document->GetUndoHistory().GetUndoCount();
  const int volume = instrument.GetVolume();
  Slide(first, CTrackStrip::kVolume, volume > 0 ? 0 : 1, 0);
  const int now = volume > 0 ? volume - 1 : 1;
  EXPECT_EQ(instrument.GetVolume(), now);
  const uint32_t expected = 0xB0u | instrument.GetChannel() | (7u << 8) | (static_cast<uint32_t>(now) << 16);
  bool heard = false;
  PumpUntil([&] {
    const std::vector<uint32_t> sent = SoftwareDeviceLog().Take();
    heard = heard || std::any_of(sent.begin(), sent.end(), [&](uint32_t word) { return (word & 0xFFFFFF) == expected; });
    return heard;
  });
  EXPECT_TRUE(heard) << "controller 7 reached the device";
  EXPECT_EQ(m_document->GetUndoHistory().GetUndoCount(), before);
  model.StopPlayback();
  Settle();
}

}  // namespace
