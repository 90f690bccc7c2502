// A score or MIDI document played, paused, rewound and recorded from the
// mini console and from its own commands, in the running program; what
// plays is read from a software MIDI-out device.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/document/Varentolio4Doc.h"
#include "app/settings/PropertiesOwner.h"
#include "app/ui/DocTemplates.h"
#include "app/ui/DocumentRecording.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MidiView.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/ToolModes.h"
#include "app/ui/bars/MiniConsole.h"
#include "app/ui/bars/ToolBoxBtn.h"
#include "app/ui/dialogs/DefaultTempoDialog.h"
#include "app/ui/dialogs/MidiNewTrackDialog.h"
#include "app/ui/dialogs/TrackToStaff.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/UndoHistory.h"
#include "import/midi/MidiToScoreOptions.h"
#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiRandomStyle.h"
#include "midi/MidiStyleSwing.h"
#include "midi/MidiStyles.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "playback/Jukebox.h"
#include "playback/MidiPlaybackWindow.h"
#include "playback/MidiPlayerEngine.h"
#include "playback/MidiRecorder.h"
#include "playback/TimerLibraryBinding.h"
#include "playback/timer/SoftwareDeviceFixture.h"
#include "score/model/Score.h"
#include "support/RunningApp.h"

namespace {

// A per-track view that the recording commands may take as their target.
class CRecordTrackView : public wxView, public CMidiView {
 public:
  // Succeeds without building a frame or window. wxWidgets discards a view whose OnCreate returns
  // false, so true is needed for a template to make one.
  bool OnCreate(wxDocument*, long) override { return true; }
  void OnDraw(wxDC*) override {}
  // Has to match the kind under which the drum kit test registers its template with
  // SetMidiViewTemplate.
  EKind GetMidiViewKind() const override { return kPerTrack; }

 private:
  wxDECLARE_DYNAMIC_CLASS(CRecordTrackView);
};
// Supplies the run-time class information that CLASSINFO names, through which a wxDocTemplate can
// construct the view by default constructor.
wxIMPLEMENT_DYNAMIC_CLASS(CRecordTrackView, wxView);

// Opens nothing and has no playback window of its own.
class CInertJukeboxHost : public IJukeboxHost {
 public:
  std::unique_ptr<IJukeboxDocument> OpenDocument(const std::string&) override { return nullptr; }
  void PostToJukebox(uint32_t, uint32_t) override {}
  void SetTimer(uint32_t, uint32_t) override {}
  void KillTimer(uint32_t) override {}
  void AddPlaybackListener(IPlaybackListener*) override {}
  void RemovePlaybackListener(IPlaybackListener*) override {}
  bool IsPlaybackPlaying() override { return false; }
};

// The host is a function-local static, built at first use and kept until the program ends, so it
// outlives the jukeboxes that the tests build on their stacks.
CInertJukeboxHost& InertJukeboxHost() {
  static CInertJukeboxHost host;
  return host;
}

// Claims to be playing without a file, a timer or a window. A test puts it in JukeboxHook to see
// how the document behaves when the sound is already taken.
class CPlayingJukebox : public CJukebox {
 public:
  CPlayingJukebox() : CJukebox(InertJukeboxHost()) {}
  bool IsPlaying() const override { return true; }
};

// The word packs a short MIDI message with the status in the low byte, then the key, then the
// velocity. Masking with 0xF0 drops the channel. A note-on with velocity 0 counts as a note-off in
// MIDI, so it is refused: 0x00643C90 (key 60, velocity 100) gives true, 0x00003C90 gives false.
bool IsNoteOn(uint32_t word) { return (word & 0xF0) == 0x90 && ((word >> 16) & 0x7F) != 0; }

// Puts recording routines in place of the software MIDI-out device before a test starts the
// program, and takes them away after the program has stopped. Tests then read the sent words from
// SoftwareDeviceLog, where Take hands over what has gathered since the last call. The helpers
// reach the document, the console and the player through the running program, so Start must come
// before them.
class DocumentTransportTest : public RunningAppTest {
 protected:
  DocumentTransportTest() : m_previousProcs(GetSoftwareMidiOutProcs()) {
    // The library registers the output routines when it is bound; bound
    // by an earlier start, it takes those in place at the next one.
    if (!GetTimerLibraryBinding().IsLoaded()) {
      // EXPECT rather than ASSERT, because GoogleTest's fatal assertions return from the function
      // and cannot be used in a constructor.
      EXPECT_TRUE(Start(""));
      Stop();
    }
    // Has to follow the binding above, which registers routines of its own and would replace
    // these. The log is emptied afterwards so that a test does not count words left by an earlier
    // one.
    SetSoftwareMidiOutProcs(RecordingSoftwareProcs());
    SoftwareDeviceLog().count = 1;
    (void)SoftwareDeviceLog().Take();
  }
  ~DocumentTransportTest() override {
    // The program goes first, while the device it plays on still exists; sound is switched off and
    // the routines are exchanged after that.
    Stop();
    // The recording device closes through its own routines, before the
    // program's come back for the next start.
    GetTimerLibraryBinding().EnableSound(0);
    SetSoftwareMidiOutProcs(m_previousProcs);
  }

  // Takes the last entry of the document manager's list, which is the newest document. Null means
  // that none is open or that it is of another class.
  CScoreDocument* Document() const {
    const auto documents = App().GetDocManager()->GetDocumentsVector();
    return documents.empty() ? nullptr : dynamic_cast<CScoreDocument*>(documents.back());
  }
  CRVMiniConsole* Console() const {
    return dynamic_cast<CRVMiniConsole*>(App().GetMainFrame()->GetBarWindow(kBarMiniConsole));
  }
  // A click on the mini console's button: its command goes to the main
  // window, which runs it on the active document.
  void Click(int command) {
    // The assertion below leaves Click and not the calling test, so after a missing button the
    // test runs on with its next line.
    CRVToolBoxBtn* button = Console()->GetButton(command);
    ASSERT_NE(button, nullptr);
    // Down and up together make one click. Settle then lets the command arrive, so the caller can
    // look at its effect straight away.
    button->OnLeftDown(false);
    button->OnLeftUp();
    Settle();
  }
  // Gives -1 when the model has no player engine yet. That lies below every position the tests
  // wait for, so a wait such as "at least 250" goes on until a player exists.
  static int32_t PlayTime(CMidi& model) {
    auto* player = dynamic_cast<CMidiPlayerEngine*>(model.GetExistingPlayer());
    return player ? player->GetPlayTime() : -1;
  }
  static size_t NoteOns(const std::vector<uint32_t>& words) {
    return static_cast<size_t>(std::count_if(words.begin(), words.end(), IsNoteOn));
  }
  // A wxUpdateUIEvent starts out disabled, so true means that a handler enabled the command, while
  // false covers both a refusal and a command that nobody handles.
  static bool Enabled(wxEvtHandler& handler, int command) {
    wxUpdateUIEvent update(command);
    (void)handler.ProcessEvent(update);
    return update.GetEnabled();
  }
  static bool Checked(wxEvtHandler& handler, int command) {
    wxUpdateUIEvent update(command);
    (void)handler.ProcessEvent(update);
    return update.GetChecked();
  }
  // ProcessEvent calls the handler directly, so its work is done on return and no Settle is
  // needed. It does not ask whether the command is enabled, which lets a test run disabled
  // commands too.
  static void Run(wxEvtHandler& handler, int command) {
    wxCommandEvent event(wxEVT_MENU, command);
    (void)handler.ProcessEvent(event);
  }
  CScoreDocument* NewMidiDocument() {
    // The request flag must be set before NewDocument, which is where the document gets made. It
    // is added with |= so that other pending requests stay.
    App().GetSettingsApp()->m_nDocRequestFlags |= CScoreDocument::kRequestNewMidi;
    auto* document = dynamic_cast<CScoreDocument*>(App().NewDocument(App().m_pMidiTemplate));
    Settle();
    return document;
  }

  TSoftwareMidiOutProcs m_previousProcs;
};

// One pass through the transport states, where the steps depend on each other: the position at the
// first pause is the yardstick for the resume, the stop and the play after the rewind.
TEST_F(DocumentTransportTest, ConsoleButtonsPlayPauseResumeStopAndRewindTheScore) {
  ASSERT_TRUE(Start(SampleScore()));
  CScoreDocument* document = Document();
  ASSERT_NE(document, nullptr);
  CMidi& model = *document->GetMidi();
  // The main window runs the console's commands on the active transport, so the clicks below would
  // reach something else if this were not the document.
  ASSERT_EQ(App().GetMainFrame()->GetActiveTransport(), static_cast<IDocumentTransport*>(document));
  Console()->Enable(true);

  Click(cmd::kConsolePlayPause);
  // Summed over the rounds of the pump, because Take empties the log: a note heard in an early
  // round must still count when the position reaches 250.
  size_t notesOn = 0;
  PumpUntil([&] {
    notesOn += NoteOns(SoftwareDeviceLog().Take());
    // Far enough along that a play from the start is still behind it when
    // the test looks.
    return model.IsPlaying() && notesOn > 0 && PlayTime(model) >= 250;
  });
  ASSERT_TRUE(model.IsPlaying());
  EXPECT_TRUE(document->IsPlaying());
  EXPECT_GT(notesOn, 0u) << "the score sounds on the software device";
  EXPECT_TRUE(Console()->GetButton(cmd::kConsolePlayPause)->GetCheck()) << "Play shows that it plays";

  // Play while playing pauses: the position stays.
  Click(cmd::kConsolePlayPause);
  EXPECT_FALSE(model.IsPlaying());
  EXPECT_FALSE(Console()->GetButton(cmd::kConsolePlayPause)->GetCheck());
  const int32_t paused = PlayTime(model);
  EXPECT_GT(paused, 0);
  // Words already on their way when the pause came are let through and dropped, so that the count
  // below covers the silent 200 milliseconds alone.
  Settle();
  (void)SoftwareDeviceLog().Take();
  // Silence has no event to wait for: only time passing shows it.
  PumpFor(std::chrono::milliseconds(200));
  EXPECT_EQ(NoteOns(SoftwareDeviceLog().Take()), 0u) << "nothing sounds while paused";
  EXPECT_EQ(PlayTime(model), paused);

  // The next Play goes on from there.
  Click(cmd::kConsolePlayPause);
  ASSERT_TRUE(model.IsPlaying());
  Settle();
  // Equality is allowed, since the clock may not have moved on yet when the position is read.
  EXPECT_GE(PlayTime(model), paused);

  // Stop resets the player to the range start and the sound.
  (void)SoftwareDeviceLog().Take();
  // The log was emptied just before, so what is taken after the click comes from the stop and not
  // from the playing.
  Click(cmd::kConsoleStop);
  EXPECT_FALSE(model.IsPlaying());
  EXPECT_LT(PlayTime(model), paused);
  const std::vector<uint32_t> reset = SoftwareDeviceLog().Take();
  // Looks for a control change (status 0xB0 on any channel) of controller 64, the sustain pedal.
  // For 0x000040B0 the masked status is 0xB0 and the second byte is 0x40, which is 64.
  EXPECT_TRUE(std::any_of(reset.begin(), reset.end(), [](uint32_t w) { return (w & 0xF0) == 0xB0 && ((w >> 8) & 0x7F) == 64; }))
      << "sustain off on the instruments' channels";

  // Rewind: no resume tick, so the next Play starts at the range start.
  model.SetResumeTick(500);
  Click(cmd::kConsoleToBeginning);
  // -1 stands for no resume position; the 500 set above shows that the click cleared it.
  EXPECT_EQ(model.GetResumeTick(), -1);
  Click(cmd::kConsolePlayPause);
  ASSERT_TRUE(model.IsPlaying());
  EXPECT_LT(PlayTime(model), paused);
  document->OnStop();
}

TEST_F(DocumentTransportTest, NothingStartsWhileTheJukeboxPlaysAndNothingHappensWithoutAModel) {
  ASSERT_TRUE(Start(SampleScore()));
  CScoreDocument* document = Document();
  ASSERT_NE(document, nullptr);
  {
    // The jukebox is declared before its installer and so is destroyed after it. The hook
    // therefore does not point at a dead jukebox, and the enabled check after the block sees the
    // hook released.
    CPlayingJukebox jukebox;
    CHookInstaller<CJukebox*> installed(JukeboxHook(), &jukebox);
    EXPECT_FALSE(Enabled(*document, cmd::kPlayPause));
    // Called directly, past the disabled command, to show that playing itself refuses to start and
    // not just the button.
    document->OnPlay();
    Settle();
    EXPECT_FALSE(document->GetMidi()->IsPlaying());
  }
  EXPECT_TRUE(Enabled(*document, cmd::kPlayPause));

  // A document without a MIDI model: every command does nothing.
  CScoreDocument empty;
  ASSERT_EQ(empty.GetMidi(), nullptr);
  // Run sends the commands although they are disabled, so the handlers themselves have to cope
  // with a null model.
  for (int command : {cmd::kPlayPause, cmd::kStop, cmd::kRewind,
                      cmd::kRecord, cmd::kRecordNewTrack, cmd::kRecordVirtualDrumKit,
                      cmd::kMeasureRange, cmd::kAutomaticDrumTrack, cmd::kSwingPlayback}) {
    Run(empty, command);
    EXPECT_FALSE(empty.HasRecordTarget()) << command;
    EXPECT_FALSE(Enabled(empty, command)) << command;
  }
  EXPECT_FALSE(empty.IsPlaying());
  EXPECT_FALSE(empty.IsRecording());
}

TEST_F(DocumentTransportTest, RecordingWithoutAnInputDeviceTakesTheComputerKeyboardAndTheDrumKitAMidiDocument) {
  ASSERT_TRUE(Start(SampleScore()));
  CScoreDocument* score = Document();
  ASSERT_NE(score, nullptr);
  ASSERT_TRUE(score->CanPlayOut()) << "the library is loaded";
  // No MIDI input device on this machine: the computer keyboard and the
  // step-record keypad record all the same.
  ASSERT_TRUE(score->CanRecord());
  for (int command : {cmd::kRecordNewTrack, cmd::kStepTimeRecording, cmd::kRecord}) {
    EXPECT_TRUE(Enabled(*score, command)) << command;
  }
  Console()->Enable(true);
  // The event starts disabled, so the true below comes from the console's own update handler.
  wxUpdateUIEvent record(cmd::kConsoleRecord);
  Console()->OnUpdateTransport(record);
  EXPECT_TRUE(record.GetEnabled());
  // Record New Track arms a new track of the first part.
  score->OnRecordNewTrack();
  EXPECT_TRUE(score->HasRecordTarget());
  // With a target already armed, Record drops it instead of starting a recording.
  score->OnRecord();
  EXPECT_FALSE(score->HasRecordTarget()) << "Record disarms";

  // The two commands are opposites: the drum kit needs a document without a score, swing needs one
  // with a score.
  EXPECT_FALSE(Enabled(*score, cmd::kRecordVirtualDrumKit)) << "a score document";
  CScoreDocument* midi = NewMidiDocument();
  ASSERT_NE(midi, nullptr);
  ASSERT_EQ(midi->GetScore(), nullptr);
  EXPECT_TRUE(Enabled(*midi, cmd::kRecordVirtualDrumKit)) << "a MIDI document";
  EXPECT_FALSE(Enabled(*midi, cmd::kSwingPlayback)) << "swing needs a score";

  // The recording options toggle the application's options.
  const bool metronome = Checked(*midi, cmd::kMetronome);
  Run(*midi, cmd::kMetronome);
  EXPECT_NE(Checked(*midi, cmd::kMetronome), metronome);
  EXPECT_EQ(App().GetSettingsApp()->GetSettingBool(1431), !metronome);
  // The first run expects the option to have been off; the second turns it off again.
  Run(*midi, cmd::kExternalTimer);
  EXPECT_TRUE(App().GetSettingsApp()->GetSettingBool(1430));
  Run(*midi, cmd::kExternalTimer);
  EXPECT_FALSE(App().GetSettingsApp()->GetSettingBool(1430));
}

TEST_F(DocumentTransportTest, TheDrumKitSwitchArmsThroughTheNewTrackDialogAndTogglesOnceArmed) {
  ASSERT_TRUE(Start(""));
  // Constructing the template adds it to the document manager. wxTEMPLATE_INVISIBLE keeps it out
  // of the file types offered to the user.
  wxDocTemplate trackTemplate(App().GetDocManager(), "Track", "*.trk", "", "trk", "Track", "Track",
                              CLASSINFO(CScoreDocument), CLASSINFO(CRecordTrackView), wxTEMPLATE_INVISIBLE);
  // The program gets the address of a local object, so the registration is set back to null at the
  // end, before the template goes out of scope.
  App().SetMidiViewTemplate(CMidiView::kPerTrack, &trackTemplate);
  CScoreDocument* document = NewMidiDocument();
  ASSERT_NE(document, nullptr);
  CMidiTrack* track = document->GetMidi()->GetPart(0)->GetTrack(1);
  // -1 would remain if the command armed the kit without opening the dialog.
  int mode = -1;
  // Runs in place of the modal dialog, which would otherwise wait for a user. Filling in m_pTrack1
  // and returning true stands for choosing a track and pressing OK.
  CHookInstaller<CModalRunner<CMidiNewTrackDialog>::Runner> dialog(CModalRunner<CMidiNewTrackDialog>::Hook(),
                                                                    [&](CMidiNewTrackDialog& d) {
                                                                      mode = d.m_nMode;
                                                                      d.m_pTrack1 = track;
                                                                      return true;
                                                                    });
  Run(*document, cmd::kRecordVirtualDrumKit);
  EXPECT_EQ(mode, CMidiNewTrackDialog::kDrumKit);
  ASSERT_NE(document->m_pRecordTarget, nullptr);
  EXPECT_EQ(document->m_pRecordTarget->GetTargetTrack(), track);
  EXPECT_TRUE(Checked(*document, cmd::kRecordVirtualDrumKit));
  EXPECT_TRUE(document->IsRecording()) << "armed: the console's Record shows it";
  // Once armed, the command just switches the drum kit off and keeps the target; the dialog is for
  // the first arming.
  Run(*document, cmd::kRecordVirtualDrumKit);
  EXPECT_FALSE(Checked(*document, cmd::kRecordVirtualDrumKit));
  EXPECT_NE(document->m_pRecordTarget, nullptr) << "still armed";
  App().SetMidiViewTemplate(CMidiView::kPerTrack, nullptr);
}

TEST_F(DocumentTransportTest, TheRecorderTakesTheTargetsWithTheirKeyLimitsAndVoices) {
  ASSERT_TRUE(Start(""));
  CScoreDocument* document = NewMidiDocument();
  ASSERT_NE(document, nullptr);
  CMidi& model = *document->GetMidi();
  CMidiPart* part = model.GetPart(0);
  CMidiTrack* first = part->GetTrack(1);
  // The index equals the track count, so the new track goes in behind the existing ones.
  CMidiTrack* second = InsertMidiTrack(document->GetTransaction(), part, part->GetTrackCount(), "upper");
  ASSERT_NE(second, nullptr);

  // Arguments come as track and voice, twice, then the split key: the first track records into
  // voice 1, the second into voice 2, and they part at key 60.
  document->StartRecording(first, 1, second, 2, 60);
  auto* player = dynamic_cast<CMidiPlayerEngine*>(model.GetExistingPlayer());
  ASSERT_NE(player, nullptr);
  // The reference is read again after two later starts, so StartRecording has to set up the same
  // recorder anew and not replace it.
  const CMidiRecorder& recorder = *player->GetRecorder();
  EXPECT_EQ(recorder.GetTargets(), (std::vector<CMidiTrack*>{first, second}));
  // One key limit per target. The highest MIDI key is 127, so 128 leaves the last target without
  // an upper limit.
  EXPECT_EQ(recorder.GetSplitKeys(), (std::vector<int32_t>{60, 128}));
  EXPECT_EQ(recorder.GetVoices(), (std::vector<int32_t>{1, 2}));
  // No MIDI input device: the computer keyboard records.
  EXPECT_TRUE(document->IsRecording());
  document->OnStop();
  // The recording may end a little after OnStop returns, so the test pumps events until it has.
  EXPECT_TRUE(PumpUntil([&] { return !document->IsRecording(); }));

  document->StartRecording(second, 0, nullptr, 0, 60);
  // The new target replaces the earlier two. Without a second track the split key 60 has no
  // meaning, and the sole limit is 128.
  EXPECT_EQ(recorder.GetTargets(), (std::vector<CMidiTrack*>{second}));
  EXPECT_EQ(recorder.GetSplitKeys(), (std::vector<int32_t>{128}));
  document->StartDrumKitRecording(first, 3);
  EXPECT_EQ(recorder.GetTargets(), (std::vector<CMidiTrack*>{first}));
  EXPECT_EQ(recorder.GetVoices(), (std::vector<int32_t>{3}));
}

TEST_F(DocumentTransportTest, FinishingARecordingQuantisesToTheSnapGridAsOneUndoStep) {
  // A step of 120 gives a tolerance of a third, 40. A third of 1 would be 0 in whole numbers, yet
  // the result stays at 1.
  EXPECT_EQ(MakeRecordingPassParams(120, true).tolerance, 40);
  EXPECT_EQ(MakeRecordingPassParams(1, true).tolerance, 1);
  EXPECT_EQ(MakeRecordingPassParams(120, false).roundingMode, 1);

  ASSERT_TRUE(Start(""));
  CScoreDocument* document = NewMidiDocument();
  ASSERT_NE(document, nullptr);
  CMidi& model = *document->GetMidi();
  CMidiTrack* track = model.GetPart(0)->GetTrack(1);
  ASSERT_NE(track, nullptr);
  ASSERT_NE(track->GetFirstMeasure(), nullptr);
  // Tries the snap modes in turn until one gives a step of 120, so the test does not depend on
  // which number that mode has. 0 means not found.
  int32_t snapMode = 0;
  for (int32_t id = 22401; id <= 22410 && !snapMode; ++id) {
    model.SetSnapMode(id);
    if (model.GetSnapStep() == 120) snapMode = id;
  }
  ASSERT_NE(snapMode, 0) << "a snap grid of 120 ticks";
  CRecordTrackView view;
  view.SetTargetTrack(track);

  for (const bool snapped : {true, false}) {
    model.SetSnapMode(snapped ? snapMode : 22401);
    ASSERT_EQ(model.GetSnapStep(), snapped ? 120 : 1);
    // The same pointer is read after the quantising and after Undo, so both must move this note
    // and not put another in its place.
    auto* note = new CMidiNote(model.NewObjectId(), 60, 90, 170, 100);
    track->GetFirstMeasure()->InsertEvent(note);
    document->StartRecording(track, 0, nullptr, 0, 0);
    // Fills the recording state by hand so that FinishRecording has something to clear. The view
    // is a local object, so the document must have let go of it before the test ends.
    document->m_pRecordTarget = &view;
    document->m_nSplitKey = 50;
    document->m_bDrumKitRecording = 1;
    // Counted after StartRecording, so the difference below is what FinishRecording alone adds.
    const size_t steps = document->GetUndoHistory().GetUndoCount();
    document->FinishRecording();
    EXPECT_FALSE(document->HasRecordTarget());
    EXPECT_EQ(document->m_nSplitKey, 0);
    EXPECT_EQ(document->m_bDrumKitRecording, 0);
    if (!snapped) {
      EXPECT_EQ(note->GetTick(), 170) << "no snap: nothing moves";
      continue;
    }
    // Tick 170 lies 50 past the line at 120 and 70 before the one at 240, so it goes back to 120.
    EXPECT_EQ(note->GetTick(), 120) << "to the nearest line of the grid";
    ASSERT_EQ(document->GetUndoHistory().GetUndoCount(), steps + 1) << "one undo step";
    ASSERT_TRUE(document->GetUndoHistory().Undo());
    EXPECT_EQ(note->GetTick(), 170);
  }
}

TEST_F(DocumentTransportTest, AScoreRecordingGoesIntoThePairedStaves) {
  ASSERT_TRUE(Start(SampleScore()));
  CScoreDocument* document = Document();
  ASSERT_NE(document, nullptr);
  CMidiTrack* track = nullptr;
  CMidi& model = *document->GetMidi();
  // Picks the first track that is paired with a staff, since a track without one has nowhere to be
  // written.
  for (int t = 0; t < model.GetPart(0)->GetTrackCount() && !track; ++t) {
    if (model.GetPart(0)->GetTrack(t)->GetScoreStaff()) track = model.GetPart(0)->GetTrack(t);
  }
  ASSERT_NE(track, nullptr);
  std::vector<CMidiTrack*> written;
  // Notes which tracks would be written and leaves the score alone.
  CHookInstaller<TTrackToStaffWriter> writer(TrackToStaffWriterHook(),
                                             [&](CMidiTrack& into, CEditTransaction&) { written.push_back(&into); });
  CRecordTrackView view;
  view.SetTargetTrack(track);
  // Both halves of the split name the same track in different voices, which must still lead to a
  // single write.
  document->StartRecording(track, 0, track, 1, 60);
  document->m_pRecordTarget = &view;
  document->FinishRecording();
  EXPECT_EQ(written, (std::vector<CMidiTrack*>{track})) << "the same track once";
}

TEST_F(DocumentTransportTest, PlaybackStylesAndTheDefaultTempoFromTheDocumentsCommands) {
  ASSERT_TRUE(Start(SampleScore()));
  CScoreDocument* document = Document();
  ASSERT_NE(document, nullptr);
  CMidi& model = *document->GetMidi();
  IPropertiesOwner& options = *document->GetProperties();
  ASSERT_TRUE(Enabled(*document, cmd::kSwingPlayback));
  const bool swing = options.GetPropBool(8322);
  // Two runs bring the option back to where it began, and the style list must agree with it. If
  // swing was on at the start, one more run turns it off for the last check.
  Run(*document, cmd::kSwingPlayback);
  Run(*document, cmd::kSwingPlayback);
  EXPECT_EQ(options.GetPropBool(8322), swing);
  EXPECT_EQ(model.GetStyles().FindStyle(CStyleSwing::kKind) != nullptr, swing);
  if (swing) Run(*document, cmd::kSwingPlayback);
  EXPECT_EQ(model.GetStyles().FindStyle(CStyleSwing::kKind), nullptr) << "swing on, then off: no swing style";

  // Brings the randomizer to off first, so that the next run is certain to turn it on.
  if (options.GetPropBool(8323)) Run(*document, cmd::kRandomizer);
  Run(*document, cmd::kRandomizer);
  EXPECT_TRUE(Checked(*document, cmd::kRandomizer));
  ASSERT_TRUE(options.SetPropInt(8324, 7));
  ASSERT_TRUE(options.SetPropInt(8326, 9));
  // The styles were already applied when the randomizer came on. Applying them again must leave
  // one random style with the new ranges, 7 and 9, and not add a second.
  document->ApplyPlaybackStyles();
  const auto randomStyles = std::count_if(model.GetStyles().GetStyles().begin(), model.GetStyles().GetStyles().end(),
                                          [](const CMidiStyle* s) { return s->GetKind() == CMidiRandomStyle::kKind; });
  EXPECT_EQ(randomStyles, 1);
  auto* random = dynamic_cast<CMidiRandomStyle*>(model.GetStyles().FindStyle(CMidiRandomStyle::kKind));
  ASSERT_NE(random, nullptr);
  EXPECT_EQ(random->GetTimeRange(), 7);
  EXPECT_EQ(random->GetVelocityRange(), 9);
  Run(*document, cmd::kRandomizer);

  // The default tempo: OK is one undo step.
  int32_t unit = 0;
  int32_t dots = 0;
  int32_t bpm = 0;
  document->GetScore()->GetDefaultTempo(unit, dots, bpm);
  // -1 would show that the dialog never ran.
  int32_t shownBpm = -1;
  CHookInstaller<CModalRunner<CDefaultTempoDialog>::Runner> tempo(CModalRunner<CDefaultTempoDialog>::Hook(),
                                                                   [&](CDefaultTempoDialog& d) {
                                                                     shownBpm = d.m_tempo.beatsPerMinute;
                                                                     // The new tempo is taken relative to the old one, so
                                                                     // it differs whatever the sample score holds and the
                                                                     // command has a real change to record.
                                                                     d.m_tempo.beatsPerMinute = bpm + 11;
                                                                     return true;
                                                                   });
  const size_t steps = document->GetUndoHistory().GetUndoCount();
  Run(*document, cmd::kDefaultTempo);
  EXPECT_EQ(shownBpm, bpm);
  int32_t after = 0;
  document->GetScore()->GetDefaultTempo(unit, dots, after);
  EXPECT_EQ(after, bpm + 11);
  ASSERT_EQ(document->GetUndoHistory().GetUndoCount(), steps + 1);
  // Undo has to restore the tempo read before the dialog, which shows that the one step holds the
  // whole change.
  ASSERT_TRUE(document->GetUndoHistory().Undo());
  document->GetScore()->GetDefaultTempo(unit, dots, after);
  EXPECT_EQ(after, bpm);
}

}  // namespace
