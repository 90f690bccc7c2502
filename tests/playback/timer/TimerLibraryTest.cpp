/*
 * Drives the timer library through its binding on a stepped clock, so each test decides exactly
 * when time passes and then reads what reached the recording software device or the message queue.
 * Most tests call Start, put records or send command words, advance the clock, and take the log,
 * which empties it, so each check sees only what came since the last one. Command words carry the
 * command in the top byte, while plain MIDI words carry the port there. Advancing by zero lets the
 * library handle whatever is due without moving time.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "playback/timer/SoftwareDeviceFixture.h"

namespace {

// From the lowest byte up: status, note, velocity, port. Port 1 is software device 0, whose mask
// bit is 0x2.
constexpr uint32_t kNoteOn = 0x01403C90u;   // port 1, note 60, velocity 64
constexpr uint32_t kNoteOff = 0x01003C80u;  // port 1, note 60

using TimerClock = TimerLibraryFixture;
using TimerBuffer = TimerLibraryFixture;
using TimerDevices = TimerLibraryFixture;

// At 120 ticks a quarter and 500000 µs a quarter, one second is 240 ticks and a second and a half
// is 360. The notice at 0 blocks later ones until its pending mark is cleared, and the next one
// then carries the current time, not the ones skipped.
TEST_F(TimerClock, PlayTimeGrowsAtDivisionOverTempoAndTicksComeAgainOnlyWhenCleared) {
  Start(0);
  clock.Advance(0);
  std::vector<TTimerMessage> ticks = Notices(WM_PERIOD);
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_EQ(ticks[0].lParam, 0);

  clock.Advance(1000000);
  EXPECT_EQ(module->Library().ClockTime(), 240);
  EXPECT_TRUE(Notices(WM_PERIOD).empty()) << "the first tick is still pending";

  binding.SetPending_WM_PERIOD(buffer, 0);
  clock.Advance(500000);
  ticks = Notices(WM_PERIOD);
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_EQ(ticks[0].lParam, 360);
}

// The first second covers 240 ticks and reaches the record. The rate is then 480 ticks a second,
// so half a second more adds another 240.
TEST_F(TimerClock, TempoRecordChangesTheRateFromItsOwnTime) {
  Start(0);
  Put(240, 0x89u << 24 | 250000u);  // twice as fast from tick 240
  clock.Advance(1000000);
  EXPECT_EQ(module->Library().ClockTime(), 240);
  clock.Advance(500000);
  EXPECT_EQ(module->Library().ClockTime(), 480);
}

TEST_F(TimerClock, TempoMessageCountsFromTheGivenPlayTimeOrFromNow) {
  Start(0);
  clock.Advance(1000000);  // at 240
  // A play time of -1 means from now: the rate halves to 120 ticks a second, and the next second
  // goes from 240 to 360.
  binding.MidiMessage(0x89u << 24 | 1000000u, static_cast<uint32_t>(-1));
  clock.Advance(1000000);
  EXPECT_EQ(module->Library().ClockTime(), 360);
  // From tick 360 (now) at 250000: one second later 480 ticks further.
  binding.MidiMessage(0x89u << 24 | 250000u, 360);
  clock.Advance(1000000);
  EXPECT_EQ(module->Library().ClockTime(), 840);
}

// The record at 24 carries its target, 1000, in the low bits. Time goes on from there, so a note
// at 1005 sounds five ticks after the jump.
TEST_F(TimerClock, LoopJumpContinuesAtItsPlayTime) {
  Start(0);
  Put(24, 0x96u << 24 | 1000u);
  Put(1005, kNoteOn);
  AdvanceTicks(24);
  EXPECT_EQ(module->Library().ClockTime(), 1000);
  EXPECT_TRUE(SoftwareDeviceLog().Take().empty());
  AdvanceTicks(5);
  EXPECT_EQ(SoftwareDeviceLog().Take(), std::vector<uint32_t>{kNoteOn});
}

TEST_F(TimerClock, GoToTimeContinuesThere) {
  Start(0);
  AdvanceTicks(10);
  ASSERT_EQ(binding.GoToTime(500, &window, buffer, 0), 1);
  AdvanceTicks(10);
  EXPECT_EQ(module->Library().ClockTime(), 510);
}

TEST_F(TimerBuffer, RecordsPlayInOrderWhenDueToTheirPortWhenTheMaskHasIt) {
  Start(0, 0x2);
  Put(10, kNoteOn);
  Put(12, 0x02403C90u);  // port 2: no bit in the mask
  Put(20, kNoteOff);
  AdvanceTicks(9);
  // Nine ticks come to 37501 µs, short of the 41667 at which tick 10 is reached.
  EXPECT_TRUE(SoftwareDeviceLog().Take().empty());
  AdvanceTicks(1);
  EXPECT_EQ(SoftwareDeviceLog().Take(), std::vector<uint32_t>{kNoteOn});
  AdvanceTicks(10);
  // Had the port 2 record at 12 been let through, it would stand here before the note-off.
  EXPECT_EQ(SoftwareDeviceLog().Take(), std::vector<uint32_t>{kNoteOff});
}

TEST_F(TimerBuffer, CookiesComeBackAsTheyWereWithThePendingRule) {
  Start(0);
  Put(5, kNoteOn, 0, 0xDEADBEEFu);
  Put(6, kNoteOff, 0, 7);
  Put(7, kNoteOn, 0, 8);
  AdvanceTicks(5);
  std::vector<TTimerMessage> taken = Notices(WM_TAKENEVENT);
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].wParam, 5u);
  // The cookie's top bit is set, so it is compared as unsigned, whatever sign lParam gives it.
  EXPECT_EQ(static_cast<uint32_t>(taken[0].lParam), 0xDEADBEEFu);

  AdvanceTicks(2);
  EXPECT_TRUE(Notices(WM_TAKENEVENT).empty());
  // Once cleared, the latest record taken meanwhile is reported.
  binding.SetPending_WM_TAKENEVENT(buffer, 0);
  clock.Advance(0);
  taken = Notices(WM_TAKENEVENT);
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].wParam, 7u);
  EXPECT_EQ(taken[0].lParam, 8);
}

// The notice comes as the last waiting record is taken, not while one still waits. It isn't
// repeated on an empty buffer, but putting another record arms it again without any mark being
// cleared.
TEST_F(TimerBuffer, EndOfPlayWhenNothingIsLeftOnceUntilMoreIsPut) {
  Start(0);
  Put(2, kNoteOn);
  clock.Advance(0);
  EXPECT_TRUE(Notices(WM_ENDOFPLAY).empty());
  AdvanceTicks(2);
  EXPECT_EQ(Notices(WM_ENDOFPLAY).size(), 1u);
  AdvanceTicks(2);
  EXPECT_TRUE(Notices(WM_ENDOFPLAY).empty());
  Put(6, kNoteOff);
  AdvanceTicks(2);
  EXPECT_EQ(Notices(WM_ENDOFPLAY).size(), 1u);
}

// With direction -1 the play time falls from 400 and each record plays its backward word. The
// forward words differ from them, so playing the wrong field would show. A hundred ticks reach
// 300, and two hundred more pass 200 and then 100.
TEST_F(TimerBuffer, BackwardPlaysBackwardMessagesInFallingTime) {
  binding.CBufSetDir(buffer, -1);
  Start(400);
  Put(300, 0x01000001u, 0x01403090u);
  Put(200, 0x01000002u, 0x01403190u);
  Put(100, 0x01000003u, 0x01403290u);
  AdvanceTicks(100);
  EXPECT_EQ(SoftwareDeviceLog().Take(), std::vector<uint32_t>{0x01403090u});
  EXPECT_EQ(module->Library().ClockTime(), 300);
  AdvanceTicks(200);
  EXPECT_EQ(SoftwareDeviceLog().Take(), (std::vector<uint32_t>{0x01403190u, 0x01403290u}));
}

TEST_F(TimerBuffer, RecordWhoseTimeHasPassedPlaysAtOnce) {
  Start(0);
  AdvanceTicks(50);
  Put(10, kNoteOn);
  clock.Advance(0);
  EXPECT_EQ(SoftwareDeviceLog().Take(), std::vector<uint32_t>{kNoteOn});
}

// A driver that steps the clock itself moves it straight to the time the
// library names: the record plays there, and not a microsecond sooner.
TEST_F(TimerBuffer, NextDueNamesTheMicrosecondTheFirstRecordFallsDue) {
  Start(0);
  CTimerLibrary& library = module->Library();
  EXPECT_FALSE(library.NextDueMicros()) << "nothing waits";
  const int64_t start = clock.Now();
  Put(10, kNoteOn);   // 10 ticks at 240 a second: 41666.7 µs
  Put(11, kNoteOff);  // 45833.3 µs
  ASSERT_TRUE(library.NextDueMicros());
  // Due times are rounded up to whole microseconds: 41666.7 gives 41667. Rounded down, a driver
  // moving to the named time would arrive just before the record is due.
  EXPECT_EQ(*library.NextDueMicros(), start + 41667);
  clock.Advance(41666);
  EXPECT_TRUE(SoftwareDeviceLog().Take().empty());
  clock.Advance(1);
  EXPECT_EQ(SoftwareDeviceLog().Take(), std::vector<uint32_t>{kNoteOn});
  EXPECT_EQ(*library.NextDueMicros(), start + 45834);

  // After a tempo record the times count at the new rate from its own time.
  Put(24, 0x89u << 24 | 250000u);
  Put(48, kNoteOn);
  clock.Advance(start + 100000 - clock.Now());  // tick 24 is due at exactly 100000 µs
  EXPECT_EQ(SoftwareDeviceLog().Take(), std::vector<uint32_t>{kNoteOff});
  // Tick 48 lies 24 ticks past the tempo record. At 480 ticks a second that is 50000 µs, counted
  // from 100000.
  EXPECT_EQ(*library.NextDueMicros(), start + 150000);
}

// The slowest tempo is slowed further by 100/300, a third, so an hour covers only 8583 ticks.
// Multiplying the record's ticks by 0xFFFFFF and by 300 gives about 1.08e19, past what a signed
// 64-bit integer holds, so due times can't be worked out in that plain way.
TEST_F(TimerBuffer, FarTimesAtTheSlowestRateWaitWithoutOverflow) {
  Start(0);
  binding.MidiMessage(0x89u << 24 | 0xFFFFFFu, static_cast<uint32_t>(-1));
  binding.MidiMessage(0x9Du << 24 | 100u << 12 | 300u, static_cast<uint32_t>(-1));
  Put(0x7FFFFFFFu, kNoteOn);
  clock.Advance(3600LL * 1000000);
  EXPECT_TRUE(SoftwareDeviceLog().Take().empty());
  EXPECT_EQ(module->Library().ClockTime(), 3600LL * 1000000 * 120 / (0xFFFFFF * 3LL));
}

// Capacity counts records, so two identical ones fill a buffer of two and the third put returns 0.
// Clearing makes room again under the same handle, while freeing ends the handle. A size of zero
// or less gives handle 0.
TEST_F(TimerBuffer, FullBufferRefusesPut) {
  const TBufferHandle small = binding.AllocCircularBuffer(2);
  const TTimerEvent record{1, kNoteOn, 0, 0, 0};
  EXPECT_EQ(binding.IsBufFull(small), 0);
  EXPECT_EQ(binding.PutEvent(small, &record), 1);
  EXPECT_EQ(binding.PutEvent(small, &record), 1);
  EXPECT_EQ(binding.IsBufFull(small), 1);
  EXPECT_EQ(binding.PutEvent(small, &record), 0);
  binding.ClearCircularBuffer(small);
  EXPECT_EQ(binding.IsBufFull(small), 0);
  binding.FreeCircularBuffer(small);
  EXPECT_EQ(binding.PutEvent(small, &record), 0) << "a freed handle is refused";
  EXPECT_EQ(binding.AllocCircularBuffer(0), 0u);
  EXPECT_EQ(binding.AllocCircularBuffer(-5), 0u);
}

TEST_F(TimerBuffer, WithoutARunningClockRecordsPlayAsTheyArePut) {
  binding.EnableSound(0x2);
  // Sets the play time to 100 without starting the timer. The record at 900 then plays at once,
  // since no clock would ever bring it due.
  ASSERT_EQ(binding.SetTimerData(1, 2000, 500, -1, 100, &window, buffer, 0, 0x2), 1);
  Put(900, kNoteOn);
  clock.Advance(0);
  EXPECT_EQ(SoftwareDeviceLog().Take(), std::vector<uint32_t>{kNoteOn});
  // The clock stands still, also when the tempo changes.
  clock.Advance(1000000);
  binding.MidiMessage(0x89u << 24 | 250000u, static_cast<uint32_t>(-1));
  clock.Advance(1000000);
  EXPECT_EQ(module->Library().ClockTime(), 100);
  // Moving the time works on a stopped clock too, and doesn't start it.
  EXPECT_EQ(binding.GoToTime(40, &window, buffer, 0), 1);
  EXPECT_EQ(module->Library().ClockTime(), 40);
}

TEST_F(TimerDevices, SoftwareDeviceIsListedWhileItsCountSaysOne) {
  EXPECT_EQ(binding.MidiOutGetNumDevs(), 1u);  // no ALSA ports without the sequencer in these tests
  TMidiOutCaps caps;
  ASSERT_EQ(binding.MidiOutGetDevCapsA(0, &caps, sizeof caps), kMmNoError);
  EXPECT_STREQ(caps.name, "VST plugins");
  EXPECT_EQ(caps.technology, kMidiTechnologySoftwareSynth);
  // The size must match the structure exactly; a shorter one is an invalid parameter, not a
  // request for fewer fields.
  EXPECT_EQ(binding.MidiOutGetDevCapsA(0, &caps, 40), kMmInvalidParam);
  EXPECT_EQ(binding.MidiOutGetDevCapsA(1, &caps, sizeof caps), kMmBadDeviceId);
  // The count is asked for again on each call, so the device disappears without a new binding.
  SoftwareDeviceLog().count = 0;
  EXPECT_EQ(binding.MidiOutGetNumDevs(), 0u);
}

TEST_F(TimerDevices, MessagesReachTheEnabledSoftwareDevice) {
  binding.EnableSound(0x2);
  EXPECT_EQ(SoftwareDeviceLog().opens, 1);
  binding.MidiMessage(kNoteOn, 0x2);
  binding.MidiMessage(kNoteOn, 0x4);                  // not its port
  // Command 0x9E takes its ports from the mask alone. The device gets the word with the command
  // byte cleared, so no port number is left in it.
  binding.MidiMessage(0x9Eu << 24 | 0x403C90u, 0x2);  // a note played at once
  EXPECT_EQ(SoftwareDeviceLog().Take(), (std::vector<uint32_t>{kNoteOn, 0x403C90u}));
  // The mask replaces the former one, so leaving out bit 1 closes the device.
  binding.EnableSound(0x4);
  EXPECT_EQ(SoftwareDeviceLog().closes, 1);
  binding.MidiMessage(kNoteOn, 0x2);
  EXPECT_TRUE(SoftwareDeviceLog().Take().empty());
}

TEST_F(TimerDevices, TheMapperPlaysThroughTheSoftwareRoutinesOrTheirFirstDevice) {
  auto& log = SoftwareDeviceLog();
  TMidiOutHandle handle = nullptr;
  // Routines that do not take the Mapper's id leave it silent: port 0
  // sounds nowhere, and the library says so.
  binding.EnableSound(0x1);
  EXPECT_EQ(log.opens, 0);
  EXPECT_EQ(binding.MidiOutOpen(&handle, CMidiOutDevices::kMapperDevice), kMidiNoDevice);

  log.opensMapper = true;
  // The mask is the same as before, yet the call tries the open again, so a device that failed
  // earlier can come in now.
  binding.EnableSound(0x1);
  EXPECT_EQ(log.openedDevices, std::vector<uint32_t>{CMidiOutDevices::kMapperDevice});
  binding.MidiMessage(0x00403C90u, 0x1);
  EXPECT_EQ(log.Take(), std::vector<uint32_t>{0x00403C90u});
  EXPECT_EQ(binding.MidiOutOpen(&handle, CMidiOutDevices::kMapperDevice), kMmNoError);
  // Device 0 is listed but not enabled, so it has no handle to give. An id beyond the list, such
  // as 5 below, gives kMmBadDeviceId instead.
  EXPECT_EQ(binding.MidiOutOpen(&handle, 0), kMidiNoDevice);

  // With the first software device enabled beside it, the Mapper plays
  // through that one: one player, every message once.
  binding.EnableSound(0x3);
  // The Mapper's own handle is closed when device 0 takes over. Kept open beside it, the 0x9E
  // message, whose mask names both ports, would sound twice.
  EXPECT_EQ(log.closes, 1);
  EXPECT_EQ(log.openedDevices.back(), 0u);
  binding.MidiMessage(0x00403C90u, 0x3);
  binding.MidiMessage(0x01403C91u, 0x3);
  binding.MidiMessage(0x9Eu << 24 | 0x403C99u, 0x3);
  EXPECT_EQ(log.Take(), (std::vector<uint32_t>{0x00403C90u, 0x01403C91u, 0x403C99u}));
  EXPECT_EQ(binding.MidiOutOpen(&handle, CMidiOutDevices::kMapperDevice), kMmNoError);

  binding.EnableSound(0x2);
  // Without its mask bit the Mapper has no handle, even though device 0 is still open.
  EXPECT_EQ(binding.MidiOutOpen(&handle, CMidiOutDevices::kMapperDevice), kMidiNoDevice);
  EXPECT_EQ(binding.MidiOutOpen(&handle, 0), kMmNoError);
  EXPECT_EQ(binding.MidiOutOpen(&handle, 5), kMmBadDeviceId);
}

TEST_F(TimerDevices, AllNotesOffSendsController123OnSixteenChannels) {
  binding.EnableSound(0x2);
  binding.AllNotesOff();
  std::vector<uint32_t> expected;
  // For channel 2 the word is 0x7BB2: status 0xB2, controller 123, value 0, with no port in the
  // top byte.
  for (uint32_t channel = 0; channel < 16; ++channel) expected.push_back(0xB0u | channel | 123u << 8);
  EXPECT_EQ(SoftwareDeviceLog().Take(), expected);
}

// The command word names port 1 at bit 16, channel 2 at bit 12 and the flags at the bottom. Flag
// 0x4 stops controller 10 only, so the volume record of the same tick on the same channel still
// goes out.
TEST_F(TimerDevices, TargetFlagsKeepBufferedPanAndVolumeFromAChannel) {
  Start(0);
  binding.MidiMessage(0x81u << 24 | 1u << 16 | 2u << 12 | 0x4u, 0);  // port 1, channel 2: pan blocked
  Put(1, 0x01400AB2u);                                               // controller 10 on channel 2
  Put(1, 0x014007B2u);                                               // controller 7 on channel 2
  AdvanceTicks(1);
  EXPECT_EQ(SoftwareDeviceLog().Take(), std::vector<uint32_t>{0x014007B2u});
}

TEST_F(TimerDevices, MovedTargetRewritesTheRecordsStillWaiting) {
  Start(0, 0x6);
  Put(5, 0x01403C92u);  // port 1, channel 2
  // Both targets are written as port and channel nibbles: 0x12 above bit 12 is the old one, 0x15
  // at the bottom the new one. The record was put before the move, yet its status 0x92 leaves as
  // 0x95.
  binding.MidiMessage(0x9Cu << 24 | (1u << 4 | 2u) << 12 | (1u << 4 | 5u), 0);
  AdvanceTicks(5);
  EXPECT_EQ(SoftwareDeviceLog().Take(), std::vector<uint32_t>{0x01403C95u});
}

TEST_F(TimerDevices, UnbindingStopsTheClockAndClosesTheDevices) {
  Start(0);
  ASSERT_TRUE(module->Library().IsRunning());
  // The fixture keeps its own hold on the module, so the library can still be asked after the
  // unload. TearDown unloads once more, so a second unload has to be accepted.
  binding.UnloadTimerLibrary();
  EXPECT_FALSE(module->Library().IsRunning());
  EXPECT_EQ(SoftwareDeviceLog().closes, 1);
  EXPECT_FALSE(binding.IsLoaded());
}

TEST(MidiOutDeviceName, CutTo31BytesAtACharacterBoundary) {
  const std::string ascii(40, 'a');
  EXPECT_EQ(CutDeviceName(ascii), std::string(31, 'a'));
  EXPECT_EQ(CutDeviceName("short"), "short");
  // A two-byte character across byte 31 goes whole.
  const std::string accented = std::string(30, 'a') + "\xC3\xA9" + "b";
  EXPECT_EQ(CutDeviceName(accented), std::string(30, 'a'));
  // Here the two-byte character ends exactly at byte 31, so it stays and only the b goes.
  const std::string fits = std::string(29, 'a') + "\xC3\xA9" + "b";
  EXPECT_EQ(CutDeviceName(fits), std::string(29, 'a') + "\xC3\xA9");
}

}  // namespace

namespace {

using TimerRecording = TimerLibraryFixture;

TEST_F(TimerRecording, KeyboardNotesAreRecordedWithTheClockTimeOnceTheFirstArrives) {
  const TBufferHandle input = binding.AllocCircularBuffer(16);
  binding.EnableSound(0x2);
  ASSERT_EQ(binding.SetTimerData(1, 2000, 500, -1, 0, &window, buffer, 0, 0x2), 1);
  // Starts on the first message: the clock waits for it.
  ASSERT_EQ(binding.StartRecord(1, &window, buffer, input, 0, -1, 1, 0), 1);
  AdvanceTicks(100);
  EXPECT_EQ(module->Library().ClockTime(), 0);
  // This note starts the waiting clock, so it is stamped 0 although 100 ticks have already gone
  // by. The next one, 24 ticks later, is stamped 24.
  binding.MidiMessage(0x9Eu << 24 | 0x643C99u, 0x2);
  AdvanceTicks(24);
  binding.MidiMessage(0x9Eu << 24 | 0x003C89u, 0x2);
  clock.Advance(0);

  EXPECT_EQ(Notices(WM_INPUTEVENT).size(), 1u) << "the second waits for the pending mark";
  TTimerEvent record;
  // GetEvent takes the oldest record out and returns 0 once the buffer is empty. The record holds
  // the note without its command byte.
  ASSERT_EQ(binding.GetEvent(input, &record), 1);
  EXPECT_EQ(record.time, 0u);
  EXPECT_EQ(record.forward, 0x643C99u);
  ASSERT_EQ(binding.GetEvent(input, &record), 1);
  EXPECT_EQ(record.time, 24u);
  EXPECT_EQ(record.forward, 0x003C89u);
  EXPECT_EQ(binding.GetEvent(input, &record), 0);
  // Recording doesn't keep the notes from the device: both were heard as well.
  EXPECT_EQ(SoftwareDeviceLog().Take(), (std::vector<uint32_t>{0x643C99u, 0x003C89u}));

  binding.SetPending_WM_INPUTEVENT(input, 0);
  binding.StopRecord();
  binding.MidiMessage(0x9Eu << 24 | 0x643C99u, 0x2);
  EXPECT_EQ(binding.GetEvent(input, &record), 0) << "nothing is recorded after the stop";
}

}  // namespace

namespace {

using TimerMetronome = TimerLibraryFixture;

TEST_F(TimerRecording, WithoutPlaybackTheClockStandsWhereItIsPut) {
  // Step time records without playback: the play time moves only when the
  // program puts it somewhere, also once the first message started it.
  const TBufferHandle input = binding.AllocCircularBuffer(16);
  for (const int32_t startOnFirst : {0, 1}) {
    ASSERT_EQ(binding.SetTimerData(0, 2000, 500, -1, 100, &window, buffer, 0, 0), 1);
    ASSERT_EQ(binding.StartRecord(0, &window, buffer, input, 100, -1, startOnFirst, 0), 1);
    binding.MidiMessage(0x9Eu << 24 | 0x643C99u, 0);
    AdvanceTicks(50);
    EXPECT_EQ(module->Library().ClockTime(), 100) << startOnFirst;
    // The note came before this move, so its record below still says 100. Reading it also empties
    // the buffer for the second round.
    ASSERT_EQ(binding.GoToTime(160, &window, buffer, 0), 1);
    AdvanceTicks(50);
    EXPECT_EQ(module->Library().ClockTime(), 160) << startOnFirst;
    TTimerEvent record;
    ASSERT_EQ(binding.GetEvent(input, &record), 1);
    EXPECT_EQ(record.time, 100u) << "stamped where the clock stands";
    binding.StopRecord();
    binding.StopTimer();
  }
}

TEST_F(TimerMetronome, WhileRecordingEachBeatClicksTheFirstOfTheBarWithItsOwnNote) {
  const TBufferHandle input = binding.AllocCircularBuffer(16);
  binding.EnableSound(0x2);
  // Port 1 (the software device), channel 9, notes 42 and 44, velocities 120 and 90.
  for (const auto& [command, value] : {std::pair{0x8Au, 1u}, {0x8Bu, 9u}, {0x8Eu, 42u}, {0x8Cu, 120u}, {0x8Fu, 44u},
                                       {0x8Du, 90u}}) {
    // Each value starts at bit 8: note 42 for the bar's first click is sent as 0x8E002A00.
    binding.MidiMessage(command << 24 | value << 8, 0);
  }
  binding.MidiMessage(0x88u << 24 | 120u << 10, 0);
  binding.MidiMessage(0x89u << 24 | 500000u, 0);
  // 4/4 bars of 2000 ms, beats of 500 ms: 120 ticks a beat.
  ASSERT_EQ(binding.SetTimerData(1, 2000, 500, -1, 0, &window, buffer, 6, 0x2), 1);
  ASSERT_EQ(binding.StartRecord(1, &window, buffer, input, 0, -1, 0, 0), 1);
  // Velocity 0x78 is 120, note 0x2A is 42, and 0x99 is a note-on on channel 9.
  const uint32_t first = 0x782A99u;
  const uint32_t other = 0x5A2C99u;
  std::vector<uint32_t> heard;
  for (int beat = 0; beat < 5; ++beat) {
    // One tick past each beat, the clock stands at 1, 121, 241, 361 and 481. The beats at 0 and
    // 480 open a bar.
    AdvanceTicks(beat == 0 ? 1 : 120);
    for (uint32_t word : SoftwareDeviceLog().Take()) {
      // Clicks also send note-offs, which would break the count of beats.
      if ((word & 0xF0) == 0x90) heard.push_back(word);
    }
  }
  EXPECT_EQ(heard, (std::vector<uint32_t>{first, other, other, other, first}));

  // Without the first click's flag only the other beats sound.
  binding.StopRecord();
  // Puts the play time back to 0, so beat 0 is again the first of a bar and must now stay silent.
  ASSERT_EQ(binding.SetTimerData(1, 2000, 500, -1, 0, &window, buffer, 4, 0x2), 1);
  ASSERT_EQ(binding.StartRecord(1, &window, buffer, input, 0, -1, 0, 0), 1);
  (void)SoftwareDeviceLog().Take();
  AdvanceTicks(1);
  EXPECT_TRUE(SoftwareDeviceLog().Take().empty());
  AdvanceTicks(120);
  // By tick 121 the click at 120 has sounded and has already been ended by its own note-off.
  EXPECT_EQ(SoftwareDeviceLog().Take(), (std::vector<uint32_t>{other, 0x2C89u}));
  binding.StopRecord();
}

}  // namespace
