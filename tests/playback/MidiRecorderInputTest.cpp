// The recorder fed input records through its input buffer, as the timer
// library stamps them, while the playback window records: where each message
// lands, the count-in, step recording with the keypad's codes, and records
// the recorder must not trust.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "editing/undo/CommandIds.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "midi/MidiControlEvent.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "playback/MidiKeyboardMap.h"
#include "playback/MidiRecorder.h"
#include "playback/PlaybackEngineFixture.h"
#include "playback/PlaybackOptions.h"
#include "playback/TimerCommands.h"
#include "platform/keyboard/KeyCodes.h"

namespace {

// The options as the program keeps them, with their declared defaults.
class CRecorderOptionStore : public IPlaybackOptionStore {
 public:
  // Any value but 0 reads as true, and that includes the -1 of an id the map lacks.
  bool GetOptionBool(int32_t id) const override { return GetOptionInt(id) != 0; }
  void SetOptionBool(int32_t id, bool value) override { values[id] = value ? 1 : 0; }
  int32_t GetOptionInt(int32_t id) const override {
    const auto found = values.find(id);
    return found == values.end() ? -1 : found->second;
  }
  void SetOptionInt(int32_t id, int32_t value) override { values[id] = value; }
  uint32_t GetOptionDword(int32_t id) const override { return static_cast<uint32_t>(GetOptionInt(id)); }

  // Tests overwrite entries here before they record. Entry 1441 holds the count-in in bars, and
  // 1440 set to 1 cancels that count-in whatever 1441 says.
  std::map<int32_t, int32_t> values{{1429, 1}, {1430, 0}, {1431, 1}, {1432, 1}, {1433, 1}, {1434, 42}, {1435, 42},
                                    {1436, 120}, {1437, 90}, {1438, 0}, {1439, 9}, {1440, 0}, {1441, 2}};
};

struct TNote {
  int32_t tick;
  int32_t length;
  int32_t pitch;
  int32_t velocity;
  bool operator==(const TNote&) const = default;
};

class MidiRecorderInput : public PlaybackEngineFixture {
 protected:
  MidiRecorderInput() : m(2) {
    // One input device, enabled.
    ports.inputs = {"keys"};
    EXPECT_TRUE(registry.WriteString(kMidiDevicesSection, kInputDeviceNamesValue, "keys\n"));
    // The engine lets go of the old allocator before the assignment below destroys it. The new one
    // is built after the port and its stored name are in place, so that it can find the device
    // enabled.
    engine.SetChannelAllocator(nullptr);
    allocator = std::make_unique<CPlaybackChannelAllocator>(ports, &registry);
    engine.SetChannelAllocator(allocator.get());
    first = m.part->GetTrack(0);
    second = InsertMidiTrack(m.doc.GetTransaction(), m.part, m.part->GetTrackCount(), "upper");
    Window().Attach(m.root->GetPlayer(true));
    recorder = m.Player().GetRecorder();
  }
  // Stops while the model, its tracks and the options still exist, since members are destroyed
  // after this body has run.
  ~MidiRecorderInput() override { Window().Stop(); }

  // Each target has a split key at the same index, the highest key it takes. 128 lies above every
  // MIDI key and so takes all that is left. The ASSERTs leave this helper but not the calling
  // test.
  void Record(int mode, std::vector<CMidiTrack*> tracks, std::vector<int32_t> splitKeys) {
    recorder->SetTargets(tracks, splitKeys);
    Window().StartRecording(mode);
    ASSERT_TRUE(Window().IsRecording());
    ASSERT_TRUE(m.Player().IsRecording());
  }
  // Records stamped at the times, taken in as one batch.
  void Feed(std::initializer_list<std::pair<uint32_t, uint32_t>> records) {
    // A message holds the status in its low byte, then the key or controller, then the velocity or
    // value, with the input device's index in the top byte. 0x503C90 is a note-on of key 60 (0x3C)
    // with velocity 80 (0x50) from device 0.
    for (const auto& [time, message] : records) {
      const TTimerEvent record{time, message, 0, 0, 0};
      ASSERT_EQ(binding.PutEvent(recorder->GetInputBuffer(), &record), 1);
    }
    // Called once after all records are in the buffer, so the recorder meets them as one batch.
    // The MIDI stop and chord tests depend on that.
    m.Player().OnInput();
  }
  static std::vector<TNote> NotesOf(const CMidiTrack* track) {
    std::vector<CMidiTrackEvent*> events;
    track->CollectEvents(events);
    std::vector<TNote> notes;
    for (CMidiTrackEvent* event : events) {
      // The track hands out its events of all kinds, and the cast keeps the notes. The length
      // includes tied continuations, so a note split by notation would still count as one length.
      if (auto* note = dynamic_cast<CMidiNote*>(event)) {
        notes.push_back({note->GetAbsoluteTick(), note->GetTiedLength(0), note->GetPitch(), note->GetVelocity()});
      }
    }
    return notes;
  }
  static std::vector<std::pair<int32_t, int32_t>> ControllersOf(const CMidiTrack* track) {
    std::vector<CMidiTrackEvent*> events;
    track->CollectEvents(events);
    std::vector<std::pair<int32_t, int32_t>> controllers;
    for (CMidiTrackEvent* event : events) {
      if (auto* control = dynamic_cast<CMidiControlEvent*>(event)) {
        // The value can exceed 127, because a coarse controller and its fine partner are stored as
        // one number.
        controllers.emplace_back(control->GetController(), control->GetValue());
      }
    }
    return controllers;
  }

  // Members are built in this order and destroyed in reverse: the options are installed before the
  // model is made and outlive it.
  CRecorderOptionStore options;
  CHookInstaller<IPlaybackOptionStore*> installOptions{PlaybackOptionStoreHook(), &options};
  PlainModel m;
  CMidiTrack* first = nullptr;
  CMidiTrack* second = nullptr;
  CMidiRecorder* recorder = nullptr;
};

TEST_F(MidiRecorderInput, KeysAboveTheSplitGoToTheSecondTargetAndFineControllersCompleteCoarseOnes) {
  // Without a count-in a record's time is its tick in the score, so the note stamped 240 lands at
  // 240.
  options.values[1441] = 0;
  Record(kRecordModeMidi, {first, second}, {59, 128});
  Feed({{0, 0x503C90}, {120, 0x003C80},   // 60: the second target
        {240, 0x403B90}, {360, 0x3B80},   // 59: the first
        {480, 0x6407B0}, {480, 0x0527B0},  // controller 7, then its fine 39 at the same tick
        {600, 0x0527B0}});                // 39 alone
  EXPECT_EQ(NotesOf(second), (std::vector<TNote>{{0, 120, 60, 0x50}}));
  EXPECT_EQ(NotesOf(first), (std::vector<TNote>{{240, 120, 59, 0x40}}));
  // Coarse 0x64 is 100 and fine 0x05 is 5, joined as 100 * 128 + 5 = 12805. At 600 no controller 7
  // shares the tick, so 39 is stored under its own number.
  EXPECT_EQ(ControllersOf(first), (std::vector<std::pair<int32_t, int32_t>>{{7, 100 * 128 + 5}, {39, 5}}));
  EXPECT_TRUE(ControllersOf(second).empty()) << "a controller's number is its key: 7 is below the split";
}

TEST_F(MidiRecorderInput, RecordsOfAnUnlistedDeviceAndNoteOffsWithoutNoteOnAreDropped) {
  options.values[1441] = 0;
  Record(kRecordModeMidi, {first}, {128});
  Feed({{0, 0x05503C90}, {120, 0x05003C80},  // device 5: there is one input device
        {240, 0x3E80},                      // no note-on
        {300, 0x503D90}, {300, 0x3D80}});    // no length
  EXPECT_TRUE(NotesOf(first).empty());
  // The note starts at 60 and not at 0: the first note-on comes from device 1 and is ignored, and
  // the one from device 0 is paired with the note-off at 120.
  Feed({{0, 0x01503C90}, {60, 0x00503C90}, {120, 0x3C80}});  // device 1 is past the list too
  EXPECT_EQ(NotesOf(first), (std::vector<TNote>{{60, 60, 60, 0x50}}));
}

TEST_F(MidiRecorderInput, AMidiStopEndsTheRecordingAfterTheRestOfItsBatch) {
  options.values[1441] = 0;
  Record(kRecordModeMidi, {first}, {128});
  Feed({{0, 0x503C90}, {60, 0xFC}, {120, 0x3C80}});
  // Nothing here calls Stop on the window; the status 0xFC in the batch has ended the recording.
  EXPECT_FALSE(Window().IsRecording());
  EXPECT_FALSE(m.Player().IsRecording());
  EXPECT_EQ(NotesOf(first), (std::vector<TNote>{{0, 120, 60, 0x50}})) << "the note-off after the stop counts";
  // The recording is one undo step of the document.
  ASSERT_GE(m.doc.GetUndoHistory().GetUndoCount(), 1u);
  EXPECT_EQ(m.doc.GetUndoHistory().GetUndoCommandId(), cmd::kStepRecordMidi);
  // A single undo removes the whole recording, which shows that its notes were not committed one
  // by one.
  ASSERT_TRUE(m.doc.GetUndoHistory().Undo());
  EXPECT_TRUE(NotesOf(first).empty());
}

TEST_F(MidiRecorderInput, TheCountInDropsWhatCameBeforeTheFirstBar) {
  ASSERT_EQ(m.root->GetDivision(), 120);
  Record(kRecordModeMidi, {first}, {128});
  EXPECT_EQ(m.Player().GetRecordOffset(), -960) << "two bars of 480";
  EXPECT_TRUE(LibraryGot(MakeCommand16(0x90, 2)));
  // Subtracting 960 from each time gives the tick. Key 60 runs from -60 to -10 and key 62 starts
  // at -1, so both are dropped, the latter although its note-off falls at 120. Key 64 runs from 0
  // to 240 and stays.
  Feed({{900, 0x503C90}, {950, 0x3C80}, {959, 0x553E90}, {1080, 0x3E80}, {960, 0x604090}, {1200, 0x4080}});
  EXPECT_EQ(NotesOf(first), (std::vector<TNote>{{0, 240, 64, 0x60}}));
}

TEST(PlaybackRecordOptions, StartingOnTheFirstMessageOrStepTimeLeavesNoCountInNorClicks) {
  CRecorderOptionStore options;
  CHookInstaller<IPlaybackOptionStore*> install(PlaybackOptionStoreHook(), &options);
  EXPECT_EQ(GetCountInBars(kRecordModeMidi), 2);
  // Step time has no count-in even though option 1441 asks for two bars.
  EXPECT_EQ(GetCountInBars(kRecordModeStep), 0);
  EXPECT_EQ(GetRecordFlags(kRecordModeMidi), 6u);
  EXPECT_EQ(GetRecordFlags(kRecordModeStep), 0u);
  SetStartOnFirstExternalMessage(true);
  for (int mode : {kRecordModeMidi, kRecordModeDrumKit, kRecordModeStep}) EXPECT_EQ(GetCountInBars(mode), 0) << mode;
  SetMetronomeDuringRecording(false);
  SetExternalTimerRecording(true);
  // Three settings have left their defaults by now, and the flags go from 6, which is bits 2 and
  // 4, to bit 1 alone.
  EXPECT_EQ(GetRecordFlags(kRecordModeMidi), 1u);
}

TEST_F(MidiRecorderInput, WithTheFirstExternalMessageTheLibraryGetsNoCountIn) {
  // Option 1441 keeps its two bars, so the offset of 0 below shows that this option overrides it.
  options.values[1440] = 1;
  Record(kRecordModeMidi, {first}, {128});
  EXPECT_EQ(m.Player().GetRecordOffset(), 0);
  EXPECT_TRUE(LibraryGot(MakeCommand16(0x90, 0)));
}

TEST_F(MidiRecorderInput, AChordIsOneStepAndTheKeypadTakesItBack) {
  Record(kRecordModeStep, {first}, {128});
  const int32_t start = m.Player().GetModelTime();
  recorder->StepCommand(319);  // eighth notes: 60 ticks
  Feed({{0, 0x503C90}, {0, 0x504090}, {0, 0x504390}});
  // The keys are released at 500, yet the notes get 60 ticks: in step time the chosen step sets
  // the length, not how long a key is held.
  Feed({{500, 0x3C80}, {500, 0x4080}, {500, 0x4380}});
  EXPECT_EQ(NotesOf(first), (std::vector<TNote>{{start, 60, 60, 0x50}, {start, 60, 64, 0x50}, {start, 60, 67, 0x50}}));
  EXPECT_EQ(m.Player().GetModelTime(), start + 60) << "moved once";
  EXPECT_EQ(recorder->GetStepsDone(), 1);

  // Code 323 takes back the last step as a whole: all three notes go, the position returns to the
  // start and the step count drops to 0.
  recorder->StepCommand(323);
  EXPECT_EQ(m.Player().GetModelTime(), start);
  EXPECT_TRUE(NotesOf(first).empty());
  EXPECT_EQ(recorder->GetStepsDone(), 0);
  // No step left: an older step of the document stays.
  const size_t before = m.doc.GetUndoHistory().GetUndoCount();
  recorder->StepCommand(323);
  EXPECT_EQ(m.doc.GetUndoHistory().GetUndoCount(), before);
}

TEST_F(MidiRecorderInput, TheKeypadMovesByBeatsAndBars) {
  Record(kRecordModeStep, {first}, {128});
  // The table below holds absolute positions, so the walk has to begin at a known tick.
  m.Player().SeekTo(0);
  struct TCase {
    int code;
    int32_t position;
  };
  // 4/4 bars of 480 ticks: beats of 120.
  const TCase cases[] = {{325, 120}, {325, 240}, {327, 480}, {324, 360}, {326, 0}, {324, 0}, {325, 120}};
  // Each case goes on from where the one before it ended, so their order matters. 325 and 324 move
  // a beat forward and back, 327 goes to the next bar at 480, and 326 goes from 360 to the bar's
  // start at 0. A further 324 at 0 stays there.
  for (const TCase& c : cases) {
    recorder->StepCommand(c.code);
    EXPECT_EQ(m.Player().GetModelTime(), c.position) << c.code;
  }
}

TEST_F(MidiRecorderInput, TheDrumKitRecordsOnThePercussionInstrument) {
  options.values[1441] = 0;
  Record(kRecordModeDrumKit, {first}, {128});
  EXPECT_TRUE(GetMidiKeyboardMap()->IsActive());
  // Status 0x99 is a note-on and 0x89 a note-off on channel 9, counted from 0; key 0x23 is 35 and
  // velocity 0x55 is 85. The last record is controller 64, which leaves no event.
  Feed({{0, 0x552399}, {60, 0x552389}, {60, 0x40B0}});  // a controller is not the drum kit's
  const std::vector<TNote> notes = NotesOf(first);
  EXPECT_EQ(notes, (std::vector<TNote>{{0, 60, 35, 85}}));
  EXPECT_TRUE(ControllersOf(first).empty());
  Window().Stop();
  EXPECT_FALSE(GetMidiKeyboardMap()->IsActive());
  EXPECT_EQ(m.doc.GetUndoHistory().GetUndoCommandId(), cmd::kStepRecordVirtualDrumKit);
}

// No MIDI input device: the computer keyboard's notes are the input, in step
// time as in real time, and the keys the map gives no note (the step-record
// keypad's among them) still reach the program.
class MidiRecorderWithoutInput : public PlaybackEngineFixture {
 protected:
  MidiRecorderWithoutInput() : m(2) {
    // The option's offset is the MIDI pitch and its value the key that plays it. The map has to
    // load again to pick up the new entries.
    options.values[kFirstDrumKeyOption + 60] = KeyCodeOfCharacter('a');
    options.values[kFirstDrumKeyOption + 64] = KeyCodeOfCharacter('s');
    GetMidiKeyboardMap()->Load();
    track = m.part->GetTrack(0);
    Window().Attach(m.root->GetPlayer(true));
    recorder = m.Player().GetRecorder();
  }
  ~MidiRecorderWithoutInput() override {
    Window().Stop();
    // The keyboard map outlives this fixture, so it reloads from emptied options here, while the
    // store is still installed. Otherwise the two keys would stay assigned for later tests.
    options.values.clear();
    GetMidiKeyboardMap()->Load();
  }
  // A key pressed and released on the computer keyboard; whether the map
  // took both.
  bool Press(uint32_t key) {
    const bool down = GetMidiKeyboardMap()->FilterMessage(kKeyDownMessage, key);
    // The key-up is sent even if the key-down was refused, which joining both calls with && would
    // prevent.
    const bool up = GetMidiKeyboardMap()->FilterMessage(kKeyUpMessage, key);
    Step();
    return down && up;
  }

  CRecorderOptionStore options;
  CHookInstaller<IPlaybackOptionStore*> installOptions{PlaybackOptionStoreHook(), &options};
  PlainModel m;
  CMidiTrack* track = nullptr;
  CMidiRecorder* recorder = nullptr;
};

TEST_F(MidiRecorderWithoutInput, StepTimeTakesTheComputerKeyboardsNotes) {
  // Bit 0 is shifted out because listed devices begin at bit 1.
  ASSERT_EQ(allocator->GetInputMask() >> 1, 0u);
  recorder->SetTargets({track}, {128});
  Window().StartRecording(kRecordModeStep);
  ASSERT_TRUE(Window().IsRecording());
  ASSERT_TRUE(GetMidiKeyboardMap()->IsActive());
  Step();  // the library's first notices of the recording
  const int32_t start = m.Player().GetModelTime();
  recorder->StepCommand(319);  // eighth notes
  EXPECT_TRUE(Press(KeyCodeOfCharacter('a')));
  EXPECT_EQ(m.Player().GetModelTime(), start + 60);
  EXPECT_TRUE(Press(KeyCodeOfCharacter('s')));
  EXPECT_FALSE(Press(KeyCodeOfCharacter('q'))) << "a key without a note passes";
  EXPECT_FALSE(Press(0x27)) << "the keypad's keys pass: the right arrow";
  std::vector<CMidiTrackEvent*> events;
  track->CollectEvents(events);
  std::vector<std::pair<int32_t, int32_t>> notes;
  for (CMidiTrackEvent* event : events) {
    // Ticks are taken relative to the start, so the second key must lie one step of 60 after the
    // first. The two refused keys leave no note and no gap.
    if (auto* note = dynamic_cast<CMidiNote*>(event)) notes.emplace_back(note->GetAbsoluteTick() - start, note->GetPitch());
  }
  EXPECT_EQ(notes, (std::vector<std::pair<int32_t, int32_t>>{{0, 60}, {60, 64}}));
  Window().Stop();
  EXPECT_FALSE(GetMidiKeyboardMap()->IsActive());
}

}  // namespace
