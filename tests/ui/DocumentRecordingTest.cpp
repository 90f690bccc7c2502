// A MIDI document recording in the running program, from the Record
// command to the notes in the track: MIDI input comes as the timer library
// hands it over, records stamped in play ticks in the recorder's input
// buffer and the library's notice that input waits; the computer keyboard
// plays the drum kit in the window. However the recording ends, the
// document takes the notes in as one undo step and is disarmed.

#include <RtMidi.h>
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/DocTemplates.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ToolModes.h"
#include "app/ui/bars/MiniConsole.h"
#include "app/ui/bars/ToolBoxBtn.h"
#include "app/ui/ProgramPlayback.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/dialogs/MidiNewTrackDialog.h"
#include "app/ui/keypad/BtnBmpStatic.h"
#include "app/ui/keypad/StepRecWnd.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/UndoHistory.h"
#include "midi/Midi.h"
#include "midiui/ui/MidiOverView.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiMeasure.h"
#include "midi/ports/MidiChannelAllocator.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "platform/registry/RegistryFile.h"
#include "playback/MidiPlaybackWindow.h"
#include "playback/MidiPlayerEngine.h"
#include "playback/MidiRecorder.h"
#include "playback/PlaybackChannelAllocator.h"
#include "playback/PlaybackEngine.h"
#include "playback/TimerLibraryBinding.h"
#include "playback/devices/MidiDeviceNames.h"
#include "playback/devices/MidiDevicePorts.h"
#include "playback/devices/MidiDevices.h"
#include "playback/timer/MidiInDevices.h"
#include "playback/timer/MidiOutDevices.h"
#include "playback/timer/TimerMessages.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"
#include "support/RichSampleScore.h"
#include "support/RunningApp.h"
#include "support/WindowActions.h"

namespace {

// The program's ports with one MIDI keyboard plugged in: this machine may
// have no sequencer to list one.
class CPortsWithKeyboard : public CTimerLibraryDevicePorts {
 public:
  uint32_t MidiInGetNumDevs() override { return 1; }
  uint32_t MidiInGetDevCapsA(uint32_t device, TMidiInCaps* caps, uint32_t size) override {
    if (device != 0 || size != sizeof(TMidiInCaps)) return kMmBadDeviceId;
    *caps = TMidiInCaps{};
    CopyDeviceName("keys", caps->name);
    return kMmNoError;
  }
};

struct TRecordedNote {
  int32_t tick;
  int32_t pitch;
  int32_t velocity;
  bool operator==(const TRecordedNote&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TRecordedNote& note) {
  return out << "{" << note.tick << ", " << note.pitch << ", " << note.velocity << "}";
}

std::vector<TRecordedNote> RecordedNotesOf(const CMidiTrack& track) {
  std::vector<CMidiTrackEvent*> events;
  track.CollectEvents(events);
  std::vector<TRecordedNote> notes;
  for (CMidiTrackEvent* event : events) {
    if (auto* note = dynamic_cast<CMidiNote*>(event)) {
      notes.push_back({note->GetAbsoluteTick(), note->GetPitch(), note->GetVelocity()});
    }
  }
  return notes;
}

// A chord of a staff: its start in ticks from the bar's start, its voice
// and its keys.
struct TStaffChord {
  int32_t tick;
  int32_t voice;
  std::vector<int32_t> keys;
  bool operator==(const TStaffChord&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TStaffChord& chord) {
  out << "{" << chord.tick << ", voice " << chord.voice << ",";
  for (const int32_t key : chord.keys) out << " " << key;
  return out << "}";
}

// The chords (not the rests) of the measure, in the order of its columns.
std::vector<TStaffChord> ChordsOf(const CMeasure& measure) {
  const CMidiMeasure* twin = measure.GetMidiMeasure();
  const CMidiSystem* bar = twin ? twin->GetSystem() : nullptr;
  std::vector<CVerticalEventChunk*> columns;
  measure.CollectColumns(columns);
  std::vector<TStaffChord> chords;
  for (const CVerticalEventChunk* column : columns) {
    for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
      const auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(slot));
      if (!chord || chord->GetHeads().empty()) continue;
      std::vector<int32_t> keys;
      for (const CNoteChunk* head : chord->GetHeads()) keys.push_back(head->GetMidiPitch(false));
      std::sort(keys.begin(), keys.end());
      chords.push_back({bar ? bar->ScoreUnitsToTicks(column->GetTime()) : -1, chord->GetVoice(), keys});
    }
  }
  return chords;
}

std::vector<TStaffChord> ChordsOfVoice(const CMeasure& measure, int32_t voice) {
  std::vector<TStaffChord> chords = ChordsOf(measure);
  std::erase_if(chords, [&](const TStaffChord& chord) { return chord.voice != voice; });
  return chords;
}

class DocumentRecordingTest : public RunningAppTest {
 protected:
  ~DocumentRecordingTest() override {
    if (CProgramPlayback* playback = App().GetPlayback()) {
      playback->GetEngine().SetChannelAllocator(playback->GetChannelAllocator());
    }
    Stop();
  }

  // The keyboard's input enabled, as the device dialog leaves it.
  bool PlugInKeyboard() { return EnableInput(m_ports, "keys"); }
  // The input of that name on the ports enabled for the program's playback.
  bool EnableInput(IMidiDevicePorts& ports, const std::string& name) {
    CProgramPlayback* playback = App().GetPlayback();
    if (!playback) return false;
    m_registry = std::make_unique<CRegistryFile>(Folder("devices") + "/settings.ini");
    if (!m_registry->WriteString(kMidiDevicesSection, kInputDeviceNamesValue, name + "\n")) return false;
    m_allocator = std::make_unique<CPlaybackChannelAllocator>(ports, m_registry.get());
    playback->GetEngine().SetChannelAllocator(m_allocator.get());
    return m_allocator->GetInputMask() != 0;
  }
  // Arms a recording into the track through the Record command's dialog.
  void ArmRecording(CScoreDocument& document, CMidiTrack* track) {
    CHookInstaller<CModalRunner<CMidiNewTrackDialog>::Runner> dialog(CModalRunner<CMidiNewTrackDialog>::Hook(),
                                                                      [&](CMidiNewTrackDialog& d) {
                                                                        d.m_pTrack1 = track;
                                                                        return true;
                                                                      });
    Run(document, cmd::kRecord);
  }
  static void Run(wxEvtHandler& handler, int command) {
    wxCommandEvent event(wxEVT_MENU, command);
    (void)handler.ProcessEvent(event);
  }
  CMidiPlaybackWindow& Window() const { return *App().GetPlayback()->GetWindow(); }
  CMidiRecorder* Recorder(CMidi& model) const {
    auto* player = dynamic_cast<CMidiPlayerEngine*>(model.GetExistingPlayer());
    return player ? player->GetRecorder() : nullptr;
  }
  // The records, as the library stamps what the keyboard plays, then its
  // notice that input waits.
  void Play(CMidi& model, const std::vector<std::pair<uint32_t, uint32_t>>& records) {
    CMidiRecorder* recorder = Recorder(model);
    ASSERT_NE(recorder, nullptr);
    for (const auto& [time, message] : records) {
      const TTimerEvent record{time, message, 0, 0, 0};
      ASSERT_EQ(GetTimerLibraryBinding().PutEvent(recorder->GetInputBuffer(), &record), 1);
    }
    Window().GetTimerWindow()->Post(WM_INPUTEVENT, 0, 0);
  }
  static int32_t PlayTime(CMidi& model) {
    auto* player = dynamic_cast<CMidiPlayerEngine*>(model.GetExistingPlayer());
    return player ? player->GetPlayTime() : -1;
  }
  // A click on the mini console's button, as the user gives it.
  static void ClickConsole(int command) {
    auto* console = dynamic_cast<CRVMiniConsole*>(App().GetMainFrame()->GetBarWindow(kBarMiniConsole));
    ASSERT_NE(console, nullptr);
    console->Enable(true);
    CRVToolBoxBtn* button = console->GetButton(command);
    ASSERT_NE(button, nullptr);
    button->OnLeftDown(false);
    button->OnLeftUp();
    Settle();
  }
  CScoreDocument* NewMidiDocument(int bars) {
    App().GetSettingsApp()->m_nDocRequestFlags |= CScoreDocument::kRequestNewMidi;
    auto* document = dynamic_cast<CScoreDocument*>(App().NewDocument(App().m_pMidiTemplate));
    if (!document) return nullptr;
    CMidiPart* part = document->GetMidi()->GetPart(0);
    while (part->GetSystemCount() < bars) (void)part->AppendSystem(true);
    Settle();
    return document;
  }

  CPortsWithKeyboard m_ports;
  std::unique_ptr<CRegistryFile> m_registry;
  std::unique_ptr<CPlaybackChannelAllocator> m_allocator;
};

TEST_F(DocumentRecordingTest, NotesPlayedOnBeatsLandOnThemAsOneUndoStepHoweverTheRecordingEnds) {
  ASSERT_TRUE(Start(""));
  ASSERT_TRUE(PlugInKeyboard());
  enum class EEnd { kStopCommand, kMidiStop, kEndOfRange };
  for (const EEnd end : {EEnd::kStopCommand, EEnd::kMidiStop, EEnd::kEndOfRange}) {
    SCOPED_TRACE(static_cast<int>(end));
    CScoreDocument* document = NewMidiDocument(end == EEnd::kEndOfRange ? 4 : 40);
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->CanRecord()) << "the keyboard is an enabled input";
    CMidi& model = *document->GetMidi();
    CMidiTrack* track = model.GetPart(0)->GetTrack(1);
    ASSERT_NE(track, nullptr);
    if (end == EEnd::kEndOfRange) {
      // Four bars: the player stops at their end, long after the input came
      // in even on a busy machine.
      model.SetPlayRangeBars(0, 3);
      model.SetWholePiece(false);
    }
    ArmRecording(*document, track);
    ASSERT_TRUE(document->HasRecordTarget()) << "armed on the chosen track";
    ASSERT_EQ(document->m_pRecordTarget->GetTargetTrack(), track);
    const size_t steps = document->GetUndoHistory().GetUndoCount();

    Run(*document, cmd::kPlayPause);
    ASSERT_TRUE(Window().IsRecordingFor(model.GetExistingPlayer())) << "Play records";
    const int32_t bar = model.GetPart(0)->GetFirstSystem()->GetLengthTicks();
    const int32_t beat = model.GetDivision();
    ASSERT_EQ(bar, 4 * beat);
    // Two bars of count-in: the clock starts two bars before the first one.
    const auto at = [&](int32_t tick) { return static_cast<uint32_t>(2 * bar + tick); };
    Play(model, {{at(-beat), 0x603090}, {at(-beat / 2), 0x3080},  // inside the count-in
                 {at(0), 0x503C90}, {at(beat / 2), 0x3C80},
                 {at(beat), 0x403E90}, {at(beat + beat / 2), 0x003E90},  // a note-on of velocity 0 ends it
                 {at(3 * beat), 0x204090}, {at(4 * beat - 10), 0x4080}});
    ASSERT_TRUE(PumpUntil([&] { return RecordedNotesOf(*track).size() == 3; }));
    switch (end) {
      case EEnd::kStopCommand:
        Run(*document, cmd::kStop);
        break;
      case EEnd::kMidiStop:
        Play(model, {{at(4 * beat), 0xFC}});
        break;
      case EEnd::kEndOfRange:
        break;
    }
    ASSERT_TRUE(PumpUntil([&] { return !Window().IsRecording(); }));
    Settle();
    EXPECT_EQ(RecordedNotesOf(*track), (std::vector<TRecordedNote>{{0, 60, 0x50}, {beat, 62, 0x40}, {3 * beat, 64, 0x20}}));
    EXPECT_FALSE(document->HasRecordTarget()) << "disarmed";
    ASSERT_EQ(document->GetUndoHistory().GetUndoCount(), steps + 1) << "one undo step";
    EXPECT_EQ(document->GetUndoHistory().GetUndoCommandId(), cmd::kStepRecordMidi);
    ASSERT_TRUE(document->GetUndoHistory().Undo());
    EXPECT_TRUE(RecordedNotesOf(*track).empty()) << "Undo takes the recording back";
    ASSERT_TRUE(App().GetDocManager()->CloseDocument(document, true));
    Settle();
  }
}

// Step time from the window: Play shows the keypad, a click on its eighth
// note sets the step, a chord is entered as one step, and the keypad's undo
// takes it back.
TEST_F(DocumentRecordingTest, StepTimeRecordingTakesChordsAndTheKeypadsClicks) {
  ASSERT_TRUE(Start(""));
  ASSERT_TRUE(PlugInKeyboard());
  CScoreDocument* document = NewMidiDocument(8);
  ASSERT_NE(document, nullptr);
  CMidi& model = *document->GetMidi();
  CMidiTrack* track = model.GetPart(0)->GetTrack(1);
  {
    CHookInstaller<CModalRunner<CMidiNewTrackDialog>::Runner> dialog(CModalRunner<CMidiNewTrackDialog>::Hook(),
                                                                      [&](CMidiNewTrackDialog& d) {
                                                                        d.m_pTrack1 = track;
                                                                        return true;
                                                                      });
    Run(*document, cmd::kStepTimeRecording);
  }
  ASSERT_TRUE(document->HasRecordTarget());
  ASSERT_EQ(document->m_bStepRecording, 1);
  const size_t steps = document->GetUndoHistory().GetUndoCount();
  Run(*document, cmd::kPlayPause);
  ASSERT_TRUE(Window().IsRecordingFor(model.GetExistingPlayer()));
  CMidiRecorder* recorder = Recorder(model);
  ASSERT_NE(recorder, nullptr);
  ASSERT_EQ(recorder->GetMode(), kRecordModeStep);
  auto* keypad = dynamic_cast<CStepRecWnd*>(recorder->GetStepWindow());
  ASSERT_NE(keypad, nullptr);
  ASSERT_TRUE(WaitShown(*keypad));

  const auto click = [&](wxPoint at) {
    keypad->Raise();
    ClickOn(*keypad->GetStatic(), at);
  };
  click({224, 174});  // the eighth note
  ASSERT_TRUE(PumpUntil([&] { return recorder->GetStepDenominator() == 2; }));
  Play(model, {{0, 0x503C90}, {0, 0x504090}, {10, 0x3C80}, {10, 0x4080}});
  ASSERT_TRUE(PumpUntil([&] { return RecordedNotesOf(*track).size() == 2; }));
  const std::vector<TRecordedNote> chord = RecordedNotesOf(*track);
  EXPECT_EQ(chord[0].tick, chord[1].tick) << "a chord: one position";
  EXPECT_EQ(recorder->GetStepsDone(), 1);
  click({224, 217});  // the keypad's undo
  ASSERT_TRUE(PumpUntil([&] { return RecordedNotesOf(*track).empty(); })) << "the step is taken back";
  Play(model, {{20, 0x603E90}, {30, 0x3E80}});
  ASSERT_TRUE(PumpUntil([&] { return RecordedNotesOf(*track).size() == 1; }));
  EXPECT_EQ(RecordedNotesOf(*track)[0].tick, chord[0].tick) << "where the step was taken back to";

  Run(*document, cmd::kStop);
  ASSERT_TRUE(PumpUntil([&] { return !Window().IsRecording(); }));
  EXPECT_FALSE(document->HasRecordTarget()) << "disarmed";
  EXPECT_EQ(recorder->GetStepWindow(), nullptr) << "the keypad goes with the recording";
  ASSERT_EQ(document->GetUndoHistory().GetUndoCount(), steps + 1) << "the one step left";
  EXPECT_EQ(document->GetUndoHistory().GetUndoCommandId(), cmd::kStepRecordStep);
}

// A score armed from the window records into the voice of the track's staff
// that the recorder finds free, not into the first voice, which has notes.
TEST_F(DocumentRecordingTest, AScoreRecordsIntoAFreeVoiceOfTheTracksStaff) {
  ASSERT_TRUE(Start(SampleScore()));
  ASSERT_TRUE(PlugInKeyboard());
  const auto documents = App().GetDocManager()->GetDocumentsVector();
  ASSERT_FALSE(documents.empty());
  auto* document = dynamic_cast<CScoreDocument*>(documents.back());
  ASSERT_NE(document, nullptr);
  CMidi& model = *document->GetMidi();
  CMidiTrack* track = nullptr;
  for (int t = 0; t < model.GetPart(0)->GetTrackCount() && !track; ++t) {
    if (model.GetPart(0)->GetTrack(t)->GetScoreStaff()) track = model.GetPart(0)->GetTrack(t);
  }
  ASSERT_NE(track, nullptr);
  ArmRecording(*document, track);
  ASSERT_TRUE(document->HasRecordTarget());
  ASSERT_NE(model.GetPlayer(true), nullptr);
  CMidiRecorder* recorder = Recorder(model);
  ASSERT_NE(recorder, nullptr);
  recorder->SetTargets({track}, {128});
  const std::vector<int32_t> chosen = recorder->GetVoices();
  ASSERT_EQ(chosen.size(), 1u);
  ASSERT_NE(chosen[0], 0) << "the sample's first voice has notes";

  Run(*document, cmd::kPlayPause);
  ASSERT_TRUE(Window().IsRecordingFor(model.GetExistingPlayer()));
  EXPECT_EQ(recorder->GetVoices(), chosen) << "the recorder's choice of voice stands";
  const size_t before = RecordedNotesOf(*track).size();
  const auto start = static_cast<uint32_t>(2 * model.GetPart(0)->GetFirstSystem()->GetLengthTicks());
  Play(model, {{start, 0x503C90}, {start + 100, 0x3C80}});
  ASSERT_TRUE(PumpUntil([&] { return RecordedNotesOf(*track).size() > before; }));
  Run(*document, cmd::kStop);
  ASSERT_TRUE(PumpUntil([&] { return !Window().IsRecording(); }));
  EXPECT_FALSE(document->HasRecordTarget()) << "disarmed";
}

// Notes played into a virtual port of the ALSA sequencer while the document
// records: each lands at the play time of its arrival, with its velocity.
TEST_F(DocumentRecordingTest, NotesPlayedIntoASequencerPortLandWhereTheyCameWithTheirVelocities) {
  if (!HasAlsaSequencer()) GTEST_SKIP() << "no ALSA sequencer (/dev/snd/seq)";
  std::unique_ptr<RtMidiOut> keyboard;
  try {
    keyboard = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, "vk");
    keyboard->openVirtualPort("vkeys");
  } catch (const RtMidiError& error) {
    GTEST_SKIP() << "no ALSA sequencer (/dev/snd/seq): " << error.getMessage();
  }
  ASSERT_TRUE(Start(""));
  std::string port;
  for (const std::string& name : CMidiInDevices::ListPortNames(true)) {
    if (name.find("vkeys") != std::string::npos) port = name;
  }
  ASSERT_FALSE(port.empty()) << "the virtual port is listed among the inputs";
  IMidiDevicePorts* programPorts = App().GetPlayback()->GetDevicePorts();
  ASSERT_NE(programPorts, nullptr);
  ASSERT_TRUE(EnableInput(*programPorts, port));
  CScoreDocument* document = NewMidiDocument(40);
  ASSERT_NE(document, nullptr);
  CMidi& model = *document->GetMidi();
  CMidiTrack* track = model.GetPart(0)->GetTrack(1);
  ArmRecording(*document, track);
  ASSERT_TRUE(document->HasRecordTarget());
  const size_t steps = document->GetUndoHistory().GetUndoCount();
  Run(*document, cmd::kPlayPause);
  ASSERT_TRUE(Window().IsRecordingFor(model.GetExistingPlayer()));

  // On each of three beats after the count-in a key, held until the clock
  // has gone on.
  const int32_t beat = model.GetDivision();
  std::vector<std::pair<int32_t, int32_t>> played;
  const unsigned char velocities[] = {100, 70, 40};
  for (const unsigned char velocity : velocities) {
    const int32_t onBeat = (static_cast<int32_t>(played.size()) + 1) * beat;
    ASSERT_TRUE(PumpUntil([&] { return PlayTime(model) >= onBeat; }));
    const int32_t earliest = PlayTime(model);
    std::vector<unsigned char> note = {0x90, 0x3C, velocity};
    keyboard->sendMessage(&note);
    ASSERT_TRUE(PumpUntil([&] { return PlayTime(model) > earliest + 4; }));
    note = {0x80, 0x3C, 0};
    keyboard->sendMessage(&note);
    ASSERT_TRUE(PumpUntil([&] { return RecordedNotesOf(*track).size() > played.size(); }));
    played.emplace_back(earliest, PlayTime(model));
  }
  Run(*document, cmd::kStop);
  ASSERT_TRUE(PumpUntil([&] { return !Window().IsRecording(); }));
  const std::vector<TRecordedNote> notes = RecordedNotesOf(*track);
  ASSERT_EQ(notes.size(), played.size());
  for (size_t k = 0; k < notes.size(); ++k) {
    EXPECT_EQ(notes[k].pitch, 60) << k;
    EXPECT_EQ(notes[k].velocity, velocities[k]) << k;
    EXPECT_GE(notes[k].tick, played[k].first) << k;
    EXPECT_LE(notes[k].tick, played[k].second) << k;
  }
  ASSERT_EQ(document->GetUndoHistory().GetUndoCount(), steps + 1);
  EXPECT_EQ(document->GetUndoHistory().GetUndoCommandId(), cmd::kStepRecordMidi);
}

TEST_F(DocumentRecordingTest, ATrackThatGoesTakesTheRecordingArmedOnItAway) {
  ASSERT_TRUE(Start(""));
  CScoreDocument* document = NewMidiDocument(1);
  ASSERT_NE(document, nullptr);
  CMidiPart* part = document->GetMidi()->GetPart(0);
  CMidiTrack* chosen = nullptr;
  CHookInstaller<CModalRunner<CMidiNewTrackDialog>::Runner> dialog(CModalRunner<CMidiNewTrackDialog>::Hook(),
                                                                    [&](CMidiNewTrackDialog& d) {
                                                                      d.m_pTrack1 = chosen;
                                                                      return true;
                                                                    });
  const auto newTrack = [&] { return InsertMidiTrack(document->GetTransaction(), part, part->GetTrackCount(), "drums"); };
  // Armed on a track that stays: another track's going changes nothing.
  chosen = part->GetTrack(1);
  Run(*document, cmd::kRecordVirtualDrumKit);
  ASSERT_NE(newTrack(), nullptr);
  ASSERT_TRUE(document->GetUndoHistory().Undo());
  ASSERT_TRUE(document->HasRecordTarget());
  EXPECT_EQ(document->m_pRecordTarget->GetTargetTrack(), chosen);
  Run(*document, cmd::kRecord);
  ASSERT_FALSE(document->HasRecordTarget()) << "Record disarms";

  // Armed on a track that Undo takes out again.
  chosen = newTrack();
  ASSERT_NE(chosen, nullptr);
  Run(*document, cmd::kRecordVirtualDrumKit);
  ASSERT_TRUE(document->HasRecordTarget());
  ASSERT_TRUE(document->GetUndoHistory().Undo());
  ASSERT_EQ(part->GetTrackCount(), 2);
  EXPECT_FALSE(document->HasRecordTarget());
  EXPECT_FALSE(document->IsRecording()) << "the console's Record is off";
}

TEST_F(DocumentRecordingTest, TheComputerKeyboardPlaysTheDrumKitIntoTheChosenTrackInTheWindow) {
  ASSERT_TRUE(Start(""));
  CScoreDocument* document = NewMidiDocument(40);
  ASSERT_NE(document, nullptr);
  CMidi& model = *document->GetMidi();
  CMidiTrack* track = model.GetPart(0)->GetTrack(1);
  ASSERT_NE(track, nullptr);
  CMainFrame& frame = *App().GetMainFrame();

  // MIDI > Playback > Record Virtual Drum Kit, without any MIDI device: the
  // dialog lists the tracks, the user picks the second and clicks OK.
  bool picked = false;
  m_dialogs.drive = [&](wxDialog* shown) {
    if (!shown->FindWindow(CMidiNewTrackDialog::kIdTrackList)) return false;
    shown->CallAfter([&, shown] {
      WaitShown(*shown);
      auto* tracks = dynamic_cast<wxChoice*>(shown->FindWindow(CMidiNewTrackDialog::kIdTrackList));
      wxWindow* ok = shown->FindWindow(wxID_OK);
      if (!tracks || !ok || tracks->GetCount() < 2) {
        shown->EndModal(wxID_CANCEL);
        return;
      }
      tracks->SetSelection(1);
      wxCommandEvent choose(wxEVT_CHOICE, tracks->GetId());
      choose.SetEventObject(tracks);
      choose.SetInt(1);
      tracks->GetEventHandler()->ProcessEvent(choose);
      picked = true;
      ClickOn(*ok);
      if (shown->IsModal()) shown->EndModal(wxID_OK);
    });
    return true;
  };
  Run(frame, cmd::kRecordVirtualDrumKit);
  m_dialogs.drive = nullptr;
  ASSERT_TRUE(picked);
  ASSERT_TRUE(document->HasRecordTarget());
  EXPECT_EQ(document->m_pRecordTarget->GetTargetTrack(), track);
  EXPECT_EQ(document->m_bDrumKitRecording, 1);

  ClickConsole(cmd::kConsolePlayPause);
  ASSERT_TRUE(PumpUntil([&] { return Window().IsRecordingFor(model.GetExistingPlayer()); })) << "Play records";
  const size_t steps = document->GetUndoHistory().GetUndoCount();
  wxWindow* view = document->GetFirstView() ? document->GetFirstView()->GetFrame() : nullptr;
  ASSERT_NE(view, nullptr);
  view->Raise();
  view->SetFocus();
  Settle();

  // A key held on each of two beats after the count-in: z is the bass
  // drum, x the one above it. A note is as long as its key is held, so the
  // key comes up once the clock has gone on.
  wxUIActionSimulator keys;
  const int32_t beat = model.GetDivision();
  struct TStruck {
    int32_t earliest;
    int32_t latest;
  };
  std::vector<TStruck> struck;
  for (const int key : {'z', 'x'}) {
    const int32_t onBeat = (static_cast<int32_t>(struck.size()) + 1) * beat;
    ASSERT_TRUE(PumpUntil([&] { return PlayTime(model) >= onBeat; })) << "past the count-in";
    const int32_t earliest = PlayTime(model);
    keys.KeyDown(key);
    ASSERT_TRUE(PumpUntil([&] { return PlayTime(model) > earliest + 4; }));
    keys.KeyUp(key);
    ASSERT_TRUE(PumpUntil([&] { return RecordedNotesOf(*track).size() > struck.size(); })) << "key " << key;
    struck.push_back({earliest, PlayTime(model)});
  }
  ClickConsole(cmd::kConsoleStop);
  ASSERT_TRUE(PumpUntil([&] { return !Window().IsRecording(); }));

  const std::vector<TRecordedNote> notes = RecordedNotesOf(*track);
  ASSERT_EQ(notes.size(), 2u);
  for (size_t k = 0; k < notes.size(); ++k) {
    EXPECT_EQ(notes[k].pitch, k == 0 ? 35 : 36) << k;
    EXPECT_EQ(notes[k].velocity, 85) << k;
    EXPECT_GE(notes[k].tick, struck[k].earliest) << "where the key went down";
    EXPECT_LE(notes[k].tick, struck[k].latest) << k;
  }
  EXPECT_FALSE(document->HasRecordTarget()) << "disarmed";
  EXPECT_EQ(document->m_bDrumKitRecording, 0);
  ASSERT_EQ(document->GetUndoHistory().GetUndoCount(), steps + 1) << "one undo step";
  EXPECT_EQ(document->GetUndoHistory().GetUndoCommandId(), cmd::kStepRecordVirtualDrumKit);

  // Edit > Undo in the window takes the notes away.
  Run(frame, cmd::kUndo);
  Settle();
  EXPECT_TRUE(RecordedNotesOf(*track).empty());
}

// A score armed on the track of its violin's staff: what the keyboard plays
// a little off the beats is written into a free voice of the staff on the
// beats, the voice that was there stays, and the whole is one "Record midi"
// step, whose Undo gives the score back to the byte.
TEST_F(DocumentRecordingTest, AScoresRecordingIsWrittenIntoTheStaffAsOneStepThatUndoTakesBack) {
  const std::string path = Folder("docs") + "/Rich.zid";
  {
    const std::unique_ptr<FileDocument> sample = MakeRichSampleDocument();
    const std::vector<uint8_t> bytes = ScoreBytes(*sample->score);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
  ASSERT_TRUE(Start(path));
  ASSERT_TRUE(PlugInKeyboard());
  const auto documents = App().GetDocManager()->GetDocumentsVector();
  ASSERT_EQ(documents.size(), 1u);
  auto* document = dynamic_cast<CScoreDocument*>(documents.back());
  ASSERT_NE(document, nullptr);
  ASSERT_NE(document->GetScore(), nullptr);
  CMidi& model = *document->GetMidi();
  CMidiTrack* track = nullptr;
  for (int p = 0; p < model.GetPartCount() && !track; ++p) {
    CMidiPart* part = model.GetPart(p);
    for (int t = 0; t < part->GetTrackCount() && !track; ++t) {
      const CStaff* staff = part->GetTrack(t)->GetScoreStaff();
      if (staff && staff->GetPart() && staff->GetPart()->GetName() == "Violin") track = part->GetTrack(t);
    }
  }
  ASSERT_NE(track, nullptr) << "the violin's staff has its track";
  CMeasure& measure = *track->GetScoreStaff()->GetMeasure(0);
  const std::vector<TStaffChord> before = ChordsOf(measure);
  ASSERT_FALSE(before.empty()) << "the violin's note";
  ArmRecording(*document, track);
  ASSERT_TRUE(document->HasRecordTarget());
  ASSERT_NE(model.GetPlayer(true), nullptr);
  Recorder(model)->SetTargets({track}, {128});
  ASSERT_EQ(Recorder(model)->GetVoices().size(), 1u);
  const int32_t voice = Recorder(model)->GetVoices()[0];
  ASSERT_NE(voice, before[0].voice) << "a free voice";
  // The first note played gives the voice its instrument, and the channels
  // of the instruments are set apart again: no change of the score's that
  // the recording's step holds.
  ASSERT_NE(track->GetScoreStaff()->GetVoiceInstrument(voice), nullptr);
  ASSERT_NE(GetMidiChannelAllocator(), nullptr);
  ASSERT_TRUE(GetMidiChannelAllocator()->ReassignChannels(&model));
  const auto channel = static_cast<uint8_t>(track->GetScoreStaff()->GetVoiceInstrument(voice)->GetChannel());
  const std::vector<uint8_t> bytes = ScoreBytes(*document->GetScore());

  const size_t steps = document->GetUndoHistory().GetUndoCount();
  Run(*document, cmd::kPlayPause);
  ASSERT_TRUE(Window().IsRecordingFor(model.GetExistingPlayer()));
  EXPECT_EQ(Recorder(model)->GetVoices(), std::vector<int32_t>{voice});
  const int32_t bar = track->GetPart()->GetFirstSystem()->GetLengthTicks();
  const int32_t beat = model.GetDivision();
  ASSERT_GE(bar, 3 * beat);
  // The view's snap grid of sixteenths is the recording's grid.
  for (int32_t id = 22401; id <= 22410 && model.GetSnapStep() != beat / 4; ++id) model.SetSnapMode(id);
  ASSERT_EQ(model.GetSnapStep(), beat / 4);
  ASSERT_GT(beat / 4, 9) << "a grid the notes are a little off";
  const auto at = [&](int32_t tick) { return static_cast<uint32_t>(2 * bar + tick); };
  const size_t notesBefore = RecordedNotesOf(*track).size();
  Play(model, {{at(3), 0x503C90}, {at(beat - 2), 0x3C80},                                // C4, late
               {at(beat - 3), 0x403E90}, {at(2 * beat + 2), 0x3E80},                     // D4, early
               {at(2 * beat + 1), 0x404390}, {at(2 * beat), 0x404790},                   // G4 and B4
               {at(3 * beat - 1), 0x4380}, {at(3 * beat + 2), 0x4780}});
  ASSERT_TRUE(PumpUntil([&] { return RecordedNotesOf(*track).size() == notesBefore + 4; }));
  Run(*document, cmd::kStop);
  ASSERT_TRUE(PumpUntil([&] { return !Window().IsRecording(); }));
  Settle();

  EXPECT_EQ(ChordsOfVoice(measure, voice),
            (std::vector<TStaffChord>{{0, voice, {60}}, {beat, voice, {62}}, {2 * beat, voice, {67, 71}}}))
      << "the notes, on the beats, in the recorder's voice";
  EXPECT_EQ(ChordsOfVoice(measure, before[0].voice), before) << "the voice that was there";
  std::vector<CMidiTrackEvent*> events;
  track->CollectEvents(events);
  for (const CMidiTrackEvent* event : events) {
    if (const auto* note = dynamic_cast<const CMidiNote*>(event)) {
      EXPECT_NE(note->GetScoreNote(), nullptr) << "the twin plays the notation: " << note->GetPitch();
    }
  }
  ASSERT_EQ(document->GetUndoHistory().GetUndoCount(), steps + 1) << "one undo step";
  EXPECT_EQ(document->GetUndoHistory().GetUndoCommandId(), cmd::kStepRecordMidi);
  ASSERT_TRUE(document->GetUndoHistory().Undo());
  EXPECT_EQ(ChordsOf(measure), before);
  // The channel the playback gave the voice that played is the playback's,
  // no edit's: it stays, and is put back for the comparison.
  CMidiInstrument* played = track->GetScoreStaff()->GetVoiceInstrument(voice);
  ASSERT_NE(played, nullptr);
  played->SetChannel(channel);
  EXPECT_TRUE(ScoreBytes(*document->GetScore()) == bytes) << "the score as it was, to the byte";
}

}  // namespace
