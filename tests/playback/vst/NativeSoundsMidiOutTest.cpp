/*
 * Exercises the plug-in player through the table of MIDI output routines a caller sees: count,
 * capabilities, open, short messages, reset and close. Setting 1824 decides whether a device is
 * listed and what open loads, and one player at a time serves as the open handle. A short message
 * is queued in the engine, a rendered block takes it to the instrument, and the output writes the
 * sound to a WAV file. Some tests read the events a test instrument recorded; the last two play a
 * real SoundFont and measure the file. Settings and output maker are process-wide, so the fixture
 * installs and removes them around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "playback/TimerLibraryBinding.h"
#include "playback/timer/TimerClock.h"
#include "playback/timer/TimerLibraryExports.h"
#include "playback/vst/NativeSoundsMidiOut.h"
#include "playback/vst/WavFileWaveOutput.h"
#include "VstTestSupport.h"

namespace {

// The routines with setting 1824 holding a chain of the test's choice, and an
// opened player writing to a WAV file on a stepped clock.
class NativeSoundsMidiOut : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.CreateSettingsSet(false);
    settings.DeclareString(1824, false, "", false);
    m_previousSettings = SetAppSettings(&settings);
    wavPath = TestWavPath("player.wav");
    // The maker captures its own copy of the path, so it does not reach into the fixture when open
    // calls it.
    const std::string path = wavPath;
    SetNativeSoundsOutput({[path] { return std::make_unique<CWavFileWaveOutput>(path); }, clock, {}});
  }

  void TearDown() override {
    SetNativeSoundsOutput({});
    SetAppSettings(m_previousSettings);
  }

  // A player on test instruments, as the device's handle.
  CTestHost& OpenTestPlayer() {
    host = std::make_unique<CTestHost>(1, std::make_unique<CWavFileWaveOutput>(wavPath), clock);
    // EXPECT instead of ASSERT, because ASSERT returns without a value and this function must
    // return a reference.
    EXPECT_TRUE(host->Open());
    EXPECT_TRUE(host->GetEngine().StartTimer());
    return *host;
  }

  std::vector<std::array<int, 3>> RenderedMessages() {
    CPlayerEngine& engine = host->GetEngine();
    // Renders one block on the calling thread, so no timer or waiting is involved and the recorded
    // events are complete on return.
    engine.Render(engine.GetInputTable(), 882, 2, clock->Now());
    std::vector<std::array<int, 3>> messages;
    for (const auto& block : host->Instrument(0).Blocks()) {
      for (const TVstMidiEvent& e : block) {
        // The bytes are stored as char, which may be signed; without the cast a status such as
        // 0x90 could come out negative and not match.
        messages.push_back({static_cast<unsigned char>(e.midiData[0]), static_cast<unsigned char>(e.midiData[1]),
                            static_cast<unsigned char>(e.midiData[2])});
      }
    }
    return messages;
  }

  TSoftwareMidiOutProcs procs = NativeSoundsMidiOutProcs();
  IPropertiesOwner settings;
  std::shared_ptr<CSteppedEngineClock> clock = std::make_shared<CSteppedEngineClock>();
  std::string wavPath;
  // Declared after the settings and the clock, so it is destroyed before them.
  std::unique_ptr<CTestHost> host;

 private:
  IPropertiesOwner* m_previousSettings = nullptr;
};

}  // namespace

TEST_F(NativeSoundsMidiOut, TheDeviceIsListedWhileTheChainHoldsAnEndedEntry) {
  // The result is a count of devices, not of entries: two ended entries still give 1. An unended
  // entry, or an empty first one, gives 0.
  const struct {
    const char* chain;
    uint32_t devices;
  } cases[] = {{"", 0}, {"/usr/share/sounds/sf2/FluidR3_GM.sf2", 0}, {"\n/a.sf2\n", 0},
               {"/a.sf2\n", 1},  {"/a.sf2\n/b.so\nrest", 1}};
  for (const auto& c : cases) {
    ASSERT_TRUE(settings.SetSettingString(1824, c.chain));
    EXPECT_EQ(procs.getNumDevs(), c.devices) << c.chain;
  }
}

TEST_F(NativeSoundsMidiOut, CapabilitiesNameTheSoftwareSynthesizer) {
  TMidiOutCaps caps;
  EXPECT_EQ(procs.getDevCaps(0, nullptr, sizeof caps), kMmInvalidParam);
  // 52 bytes is the least size accepted; one byte less is refused.
  EXPECT_EQ(procs.getDevCaps(0, &caps, 51), kMmInvalidParam);
  ASSERT_EQ(procs.getDevCaps(0, &caps, 52), kMmNoError);
  EXPECT_STREQ(caps.name, "VST plugins");
  EXPECT_EQ(caps.technology, kMidiTechnologySoftwareSynth);
  EXPECT_EQ(caps.voices, 16);
  EXPECT_EQ(caps.notes, 1);
  EXPECT_EQ(caps.channelMask, 0xFFFF);
}

TEST_F(NativeSoundsMidiOut, RoutinesRefuseBadIdsHandlesAndVolume) {
  TMidiOutHandle handle = nullptr;
  EXPECT_EQ(procs.open(&handle, 1), kMmBadDeviceId);
  EXPECT_EQ(procs.open(nullptr, 0), kMmInvalidParam);
  EXPECT_EQ(procs.close(nullptr), kMmInvalidHandle);
  EXPECT_EQ(procs.reset(nullptr), kMmInvalidHandle);
  EXPECT_EQ(procs.shortMsg(nullptr, 0x90), kMmInvalidHandle);
  uint32_t volume = 0;
  // Volume is answered as unsupported even for a null handle, where the routines above report the
  // handle.
  EXPECT_EQ(procs.getVolume(nullptr, &volume), kMmNotSupported);
  EXPECT_EQ(procs.setVolume(nullptr, &volume), kMmNotSupported);
  OpenTestPlayer();
  EXPECT_EQ(procs.open(&handle, 0), kMmAllocated);  // the player exists already
  EXPECT_EQ(handle, nullptr);
}

TEST_F(NativeSoundsMidiOut, ASoundFontThatDoesNotLoadFailsTheOpenAndLeavesNothingOpen) {
  const std::string broken = TestWavPath("broken.sf2");
  // The temporary stream closes at the end of this statement, so the file is complete before open
  // reads it.
  std::ofstream(broken) << "not a SoundFont";
  // The last: a chain whose second entry does not load fails as a whole.
  for (const std::string& chain : {broken + "\n", std::string("/no/such/file.sf2\n"), std::string("/no/lib.so\n"),
                                   FindDefaultPluginPath() + "\n/no/lib.so\n"}) {
    ASSERT_TRUE(settings.SetSettingString(1824, chain));
    TMidiOutHandle handle = nullptr;
    EXPECT_EQ(procs.open(&handle, 0), kMidiNoDevice) << chain;
    EXPECT_EQ(handle, nullptr);
    // A player left behind would make the next round fail with kMmAllocated instead of
    // kMidiNoDevice.
    EXPECT_EQ(GetCurrentVstHost(), nullptr);
  }
}

TEST_F(NativeSoundsMidiOut, NoteOnSetsTheExpressionFromItsVelocityFirst) {
  CTestHost& player = OpenTestPlayer();
  // Status, first and second data byte run from the low byte up: 0x643C90 is 0x90, 60, 100. Six
  // note-ons give two messages each and the note-off one, thirteen in the expected list.
  for (uint32_t message : {0x643C90u, 0x3C3E91u, 0x004092u, 0x5A4193u, 0x5B4294u, 0x01439Fu, 0x403C80u}) {
    ASSERT_EQ(procs.shortMsg(&player, message), kMmNoError);
  }
  // Controller 11 is expression and carries the velocity as it came, while the note may get a
  // lower one. Velocities 90 and 91 test both sides of the point where the lowering stops.
  const std::vector<std::array<int, 3>> expected = {
      {0xB0, 11, 100}, {0x90, 60, 100},  // velocity 100 stays
      {0xB1, 11, 60},  {0x91, 62, 46},   // 60 becomes 46
      {0xB2, 11, 0},   {0x92, 64, 0},    // a note-on of velocity 0 still sets the expression
      {0xB3, 11, 90},  {0x93, 65, 70},   // 90 becomes 70
      {0xB4, 11, 91},  {0x94, 66, 91},   // 91 stays
      {0xBF, 11, 1},   {0x9F, 67, 0},    // 1 becomes 0
      {0x80, 60, 64},                    // other messages pass unchanged
  };
  EXPECT_EQ(RenderedMessages(), expected);
}

TEST_F(NativeSoundsMidiOut, AFullQueueAnswersNotReady) {
  CTestHost& player = OpenTestPlayer();
  // Pushed straight into the engine, so no expression is added. The queue holds 1000: the
  // expression of the next note-on takes the last place and the note itself is refused.
  for (int k = 0; k < 999; ++k) ASSERT_TRUE(player.GetEngine().Push(0x403C80));
  EXPECT_EQ(procs.shortMsg(&player, 0x643C90), kMidiNotReady);  // the expression fits, the note does not
  EXPECT_EQ(procs.shortMsg(&player, 0x403C80), kMidiNotReady);
  EXPECT_EQ(procs.reset(&player), kMmNoError);
  EXPECT_EQ(player.GetEngine().CountQueuedMessages(), 1000u);  // a reset keeps what waits
}

TEST_F(NativeSoundsMidiOut, OpenFailsWithoutASoundCard) {
  const std::string soundFont = FindDefaultPluginPath();
  // The SoundFont has to exist, or open would fail for the chain and the test would show nothing
  // about the output.
  ASSERT_FALSE(soundFont.empty());
  ASSERT_TRUE(settings.SetSettingString(1824, soundFont + "\n"));
  // Removes the WAV maker the fixture installed, so open turns to the machine's own sound output.
  SetNativeSoundsOutput({});
  CVstOutWaveDevice soundCard;
  if (soundCard.GetNumDevs() > 0) GTEST_SKIP() << "this machine has a sound card";
  TMidiOutHandle handle = nullptr;
  EXPECT_EQ(procs.open(&handle, 0), kMidiNoDevice);
  EXPECT_EQ(GetCurrentVstHost(), nullptr);
}

// A4 at velocity 100 for half a second through the timer library, rendered by
// the General MIDI instrument into a WAV file.
TEST_F(NativeSoundsMidiOut, TheGeneralMidiInstrumentPlaysA4At440Hertz) {
  const std::string soundFont = FindDefaultPluginPath();
  ASSERT_FALSE(soundFont.empty());
  ASSERT_TRUE(settings.SetSettingString(1824, soundFont + "\n"));
  // The routines are process-wide; the earlier ones are put back below for the tests that follow.
  const TSoftwareMidiOutProcs previous = GetSoftwareMidiOutProcs();
  InstallNativeSoundsMidiOut();
  CSteppedTimerClock timerClock{1000000};
  auto module = std::make_shared<CBuiltInTimerModule>(timerClock, false);
  CTimerMessageQueue window;
  CTimerLibraryBinding binding;
  ASSERT_TRUE(binding.BindTimerLibrary(module, &window));

  binding.EnableSound(0x2);  // port 1: the player's device
  auto* player = dynamic_cast<CNativeSoundsPlayer*>(GetCurrentVstHost());
  ASSERT_NE(player, nullptr);
  CPlayerEngine& engine = player->GetEngine();
  auto blocks = [&](int count) {
    for (int k = 0; k < count; ++k) {
      // One millisecond more than the 20 ms of a block, so each tick makes one due; the loop then
      // waits for the engine's thread, since a tick during rendering is dropped.
      clock->Advance(21);
      engine.GetTimer().Tick();
      for (int w = 0; w < 5000 && engine.GetThread().IsBusy(); ++w) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  };
  // A block is 882 frames, 20 ms at 44100 Hz, so 25 of them make the half second of the note.
  constexpr int kSilentBlocks = 5, kNoteBlocks = 25;
  blocks(kSilentBlocks);
  binding.MidiMessage(0x9Eu << 24 | 0x644590u, 0x2);  // played at once
  blocks(kNoteBlocks);
  // A note-on with velocity 0 ends the note, as MIDI defines it.
  binding.MidiMessage(0x9Eu << 24 | 0x004580u, 0x2);
  blocks(2);
  binding.EnableSound(0);
  EXPECT_EQ(GetCurrentVstHost(), nullptr);
  binding.UnloadTimerLibrary();
  SetSoftwareMidiOutProcs(previous);

  const TWavFile wav = ReadWav(wavPath);
  // 5 + 25 + 2 = 32 blocks of 882 stereo frames: 56448 samples.
  ASSERT_EQ(wav.samples.size(), size_t{kSilentBlocks + kNoteBlocks + 2} * 882 * 2);
  const size_t noteStart = size_t{kSilentBlocks} * 882 * 2;
  for (size_t k = 0; k < noteStart; ++k) ASSERT_EQ(wav.samples[k], 0) << "sound before the note at " << k;
  std::vector<double> left;
  int peak = 0;
  for (size_t k = noteStart; k < noteStart + size_t{kNoteBlocks} * 882 * 2; k += 2) {
    left.push_back(wav.samples[k]);
    peak = std::max(peak, std::abs(int{wav.samples[k]}));
  }
  // Makes sure there is real sound to measure; the frequency of near silence would mean nothing.
  // The pitch may then be off by one percent.
  EXPECT_GT(peak, 300);
  EXPECT_NEAR(StrongestFrequency(left, 44100), 440.0, 4.4);
}

// An organ holds A4 at velocity 100 while a soft C4 starts on its channel:
// the built-in instrument gets the notes as they are, and A4 keeps its level.
TEST_F(NativeSoundsMidiOut, TheBuiltInInstrumentDoesNotDuckAHeldNoteWhenASofterOneStarts) {
  const std::string soundFont = FindDefaultPluginPath();
  ASSERT_FALSE(soundFont.empty());
  ASSERT_TRUE(settings.SetSettingString(1824, soundFont + "\n"));
  TMidiOutHandle handle = nullptr;
  ASSERT_EQ(procs.open(&handle, 0), kMmNoError);
  // The handle that open gives out is the player itself.
  CPlayerEngine& engine = static_cast<CNativeSoundsPlayer*>(handle)->GetEngine();
  auto blocks = [&](int count) {
    for (int k = 0; k < count; ++k) {
      clock->Advance(20);
      // Calling Render directly lets the clock step by exactly one block, where a tick would need
      // more than a period to pass.
      engine.Render(engine.GetInputTable(), 882, 2, clock->Now());
    }
  };
  ASSERT_EQ(procs.shortMsg(handle, 0x13C0), kMmNoError);  // church organ
  ASSERT_EQ(procs.shortMsg(handle, 0x644590), kMmNoError);
  EXPECT_EQ(engine.CountQueuedMessages(), 2u);  // no expression before the note
  // The output has measured the organ's level and settled on its gain
  // before the soft note comes.
  blocks(60);
  // Velocity 0x28 is 40. Sent as expression it would turn down the whole channel, the held A4 with
  // it.
  ASSERT_EQ(procs.shortMsg(handle, 0x283C90), kMmNoError);
  blocks(20);
  ASSERT_EQ(procs.close(handle), kMmNoError);

  const TWavFile wav = ReadWav(wavPath);
  ASSERT_EQ(wav.samples.size(), size_t{80} * 882 * 2);
  // The level of A4 over the 200 ms before the soft note and the 200 ms after it.
  auto levelOfA4 = [&](int fromBlock) {
    std::vector<double> left;
    // Ten blocks are 8820 frames, or 200 ms, which hold 88 whole cycles of 440 Hz.
    for (size_t k = size_t(fromBlock) * 882 * 2; k < size_t(fromBlock + 10) * 882 * 2; k += 2) {
      left.push_back(wav.samples[k]);
    }
    // Goertzel's method: a two-term recursion tuned to 440 Hz, whose last two states give the
    // power at that frequency. The result is in decibels but not scaled to the length, so it
    // serves just to compare spans of equal length.
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * 440 / 44100);
    double s1 = 0, s2 = 0;
    for (double x : left) {
      const double s = x + coefficient * s1 - s2;
      s2 = s1;
      s1 = s;
    }
    return 10 * std::log10(s1 * s1 + s2 * s2 - coefficient * s1 * s2);
  };
  // The soft note starts at block 60. Blocks 50 to 59 are compared with 70 to 79, which leaves the
  // first ten blocks after its start out of the measurement.
  EXPECT_NEAR(levelOfA4(70) - levelOfA4(50), 0.0, 3.0);
}
