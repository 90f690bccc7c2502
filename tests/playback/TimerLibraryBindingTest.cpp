#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "playback/RecordingPlaybackEngine.h"
#include "playback/TimerCommands.h"
#include "playback/TimerLibraryBinding.h"
#include "playback/timer/SoftwareDeviceFixture.h"

namespace {

// The built-in library's exports less those named.
class CModuleWithGaps : public ITimerLibraryModule {
 public:
  CModuleWithGaps(std::shared_ptr<CBuiltInTimerModule> inner, std::set<std::string> missing)
      : m_inner(std::move(inner)), m_missing(std::move(missing)) {}
  void* FindExport(const char* name) const override {
    // A hidden name answers null just as the fake module does for a name it lacks, and the inner
    // module is not asked for it.
    return m_missing.count(name) ? nullptr : m_inner->FindExport(name);
  }

 private:
  std::shared_ptr<CBuiltInTimerModule> m_inner;
  std::set<std::string> m_missing;
};

// A module whose only exports are the given ones.
class CFakeModule : public ITimerLibraryModule {
 public:
  void* FindExport(const char* name) const override {
    const auto found = exports.find(name);
    return found == exports.end() ? nullptr : found->second;
  }
  std::map<std::string, void*> exports;
};

// RecordMessage is passed as a bare function address and has no object to write to, so the words
// go to one list that lives as long as the program.
std::vector<std::pair<uint32_t, uint32_t>>& SentWords() {
  static std::vector<std::pair<uint32_t, uint32_t>> sent;
  return sent;
}

int RecordMessage(uint32_t word, uint32_t parameter) {
  SentWords().emplace_back(word, parameter);
  return 1;
}

// The binding takes 1 as success and refuses 2, so its check is for exactly one, not for any
// nonzero result.
int InitializeReady(TTimerWindow) { return 1; }
int InitializeWithTwo(TTimerWindow) { return 2; }

std::shared_ptr<CFakeModule> FakeWithMessages(int (*initialize)(TTimerWindow)) {
  auto module = std::make_shared<CFakeModule>();
  // The cast to void* drops the signature, so the function must have the type the binding calls it
  // through; the compiler cannot check that.
  module->exports["InitializeDll"] = reinterpret_cast<void*>(initialize);
  module->exports["MidiMessage"] = reinterpret_cast<void*>(&RecordMessage);
  return module;
}

std::string Bytes(uint32_t word) {
  // Four pairs of hex digits, three spaces and the terminator fill the twelve characters exactly.
  char text[12];
  std::snprintf(text, sizeof text, "%02x %02x %02x %02x", word >> 24, (word >> 16) & 0xFF, (word >> 8) & 0xFF,
                word & 0xFF);
  return text;
}

TEST(TimerCommands, PackersPutEachFieldInItsPlace) {
  struct TCase {
    uint32_t word;
    const char* bytes;
  };
  // Fields wider than their place are cut, not spilled into a neighbour. PackPortChannel(0xff,
  // 0x1f) keeps 7 bits of port and 4 of channel, giving 0x7ff; with 0x039 before it the word ends
  // in 03 97 ff. Likewise 0x1234567 loses its top digit in a 24-bit field, and port 0x81 becomes
  // 01.
  const TCase cases[] = {
      {MakeChannelCommand(0x82, 3, 9, 100), "82 03 90 64"},
      {MakeCommand12x12(0x82, 0xfff, 2), "82 ff f0 02"},
      {MakeCommand16(0x8c, 120), "8c 00 78 00"},
      {MakeRecordTarget(255, 255), "97 7f f0 00"},
      {MakeCommand24(0x89, 0x1234567), "89 23 45 67"},
      {MakePortCommand16(0x85, 0x81, 0x12345), "85 01 23 45"},
      {MakeCommand12x12(0x9c, PackPortChannel(3, 9), PackPortChannel(0xff, 0x1f)), "9c 03 97 ff"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Bytes(c.word), c.bytes);
}

TEST(TimerLibraryBinding, SendersGoThroughTheLibraryMessage) {
  CTimerLibraryBinding binding;
  ASSERT_TRUE(binding.BindTimerLibrary(FakeWithMessages(InitializeReady), nullptr));
  // Clearing after the bind leaves only the words of the two calls below to be counted.
  SentWords().clear();
  binding.SendRecordTarget(255, 255);
  binding.SendCommandPair(6, 0x105);
  // The record target takes one word and the pair two, one for each value: 0x105 travels as 01 05
  // in the middle bytes of the 92 word.
  ASSERT_EQ(SentWords().size(), 3u);
  EXPECT_EQ(Bytes(SentWords()[0].first), "97 7f f0 00");
  EXPECT_EQ(Bytes(SentWords()[1].first), "91 00 06 00");
  EXPECT_EQ(Bytes(SentWords()[2].first), "92 01 05 00");
  EXPECT_EQ(SentWords()[2].second, 0u);
}

TEST(TimerLibraryBinding, UnboundWrappersAreInert) {
  CTimerLibraryBinding binding;
  TTimerEvent record;
  TMidiOutCaps caps;
  EXPECT_FALSE(binding.IsLoaded());
  EXPECT_EQ(binding.StartTimer(1, 0, 0, -1, 0, nullptr, 1, 0, 1), 0);
  EXPECT_EQ(binding.SetTimerData(1, 0, 0, -1, 0, nullptr, 1, 0, 1), 0);
  EXPECT_EQ(binding.MidiMessage(0x00403C90u, 1), 0);
  EXPECT_EQ(binding.GoToTime(0, nullptr, 1, 0), 0);
  EXPECT_EQ(binding.StartRecord(1, nullptr, 1, 2, 0, -1, 0, 1), 0);
  EXPECT_EQ(binding.AllocCircularBuffer(4096), 0u);
  // Unlike the other wrappers with a result, which answer zero or false, this one answers 1:
  // without a library there is no room, so a caller that asks first does not try to put an event.
  EXPECT_EQ(binding.IsBufFull(1), 1);
  EXPECT_EQ(binding.PutEvent(1, &record), 0);
  EXPECT_EQ(binding.GetEvent(1, &record), 0);
  EXPECT_EQ(binding.MidiOutGetNumDevs(), 0u);
  EXPECT_EQ(binding.MidiOutGetDevCapsA(0, &caps, sizeof caps), 0u);
  EXPECT_FALSE(binding.StartEcho(1, 1));
  EXPECT_FALSE(binding.StopEcho());
  // These wrappers return nothing; the check is that they come back without calling through a null
  // entry.
  binding.StopTimer();
  binding.EnableSound(1);
  binding.AllNotesOff();
  binding.StopRecord();
  binding.ClearCircularBuffer(1);
  binding.FreeCircularBuffer(1);
  binding.CBufSetDir(1, -1);
  binding.SetPending_WM_PERIOD(1, 0);
  binding.SetPending_WM_TAKENEVENT(1, 0);
  binding.SetPending_WM_INPUTEVENT(1, 0);
  binding.SendCommandPair(1, 2);
  binding.SendRecordTarget(1, 2);
}

TEST(TimerLibraryBinding, LoadFailureIsShownOnceWithTheLibraryName) {
  // The loader given here stands for a library that cannot be found, as it returns a null module.
  CTimerLibraryBinding binding([](const std::string&) { return std::shared_ptr<ITimerLibraryModule>(); });
  std::vector<std::string> shown;
  binding.SetMessageBox([&](const std::string& text) { shown.push_back(text); });
  EXPECT_FALSE(binding.LoadTimerLibrary(nullptr));
  EXPECT_FALSE(binding.LoadTimerLibrary(nullptr));
  // Both loads fail, but only the first one tells the user.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Failed to load midi library (rv5Timer). Playback and recording will not be possible.");
  EXPECT_EQ(binding.IsBufFull(1), 1);
}

TEST(TimerLibraryBinding, InitializeMissingOrNotExactlyOneBindsNothing) {
  CSteppedTimerClock clock;
  auto library = std::make_shared<CBuiltInTimerModule>(clock, false);
  // The elements are spelled with the base pointer type because the loop's braced list needs one
  // common type.
  for (auto module : {std::shared_ptr<ITimerLibraryModule>(new CModuleWithGaps(library, {"InitializeDll"})),
                      std::shared_ptr<ITimerLibraryModule>(FakeWithMessages(InitializeWithTwo))}) {
    CTimerLibraryBinding binding;
    std::vector<std::string> shown;
    binding.SetMessageBox([&](const std::string& text) { shown.push_back(text); });
    EXPECT_FALSE(binding.BindTimerLibrary(module, nullptr));
    EXPECT_FALSE(binding.IsLoaded());
    // The fake module does export MidiMessage, so a null entry shows that a refused initialization
    // leaves no usable part of the table behind.
    EXPECT_EQ(binding.Entries().MidiMessage, nullptr);
    EXPECT_EQ(binding.Entries().AllocCircularBuffer, nullptr);
    EXPECT_EQ(binding.AllocCircularBuffer(16), 0u);
    // A module that was found but refused is reported only through the false result; the message
    // box belongs to a failed load.
    EXPECT_TRUE(shown.empty());
  }
}

TEST(TimerLibraryBinding, LoadsTheBuiltInLibrary) {
  CTimerLibraryBinding binding;
  CTimerMessageQueue window;
  ASSERT_TRUE(binding.LoadTimerLibrary(&window));
  const TBufferHandle buffer = binding.AllocCircularBuffer(4096);
  EXPECT_NE(buffer, 0u);
  EXPECT_EQ(binding.IsBufFull(buffer), 0);
  EXPECT_TRUE(binding.StartEcho(0, 1));
  EXPECT_TRUE(binding.StopEcho());
  binding.UnloadTimerLibrary();
  EXPECT_EQ(CTimerLibrary::Current(), nullptr);
}

TEST(TimerLibraryBinding, ATableWithoutIsBufFullReadsFull) {
  CSteppedTimerClock clock;
  auto library = std::make_shared<CBuiltInTimerModule>(clock, false);
  CTimerLibraryBinding binding;
  CTimerMessageQueue window;
  ASSERT_TRUE(binding.BindTimerLibrary(std::make_shared<CModuleWithGaps>(library, std::set<std::string>{"IsBufFull"}),
                                       &window));
  const TBufferHandle buffer = binding.AllocCircularBuffer(8);
  ASSERT_NE(buffer, 0u);
  // The buffer is new and empty, yet it reads full, because the wrapper falls back to its unbound
  // answer when this one entry is null. Binding itself succeeds, so the export is optional, unlike
  // InitializeDll.
  EXPECT_EQ(binding.IsBufFull(buffer), 1);
  EXPECT_EQ(binding.Entries().IsBufFull, nullptr);
  EXPECT_NE(binding.Entries().PutEvent, nullptr);
}

TEST(TimerLibraryBinding, RegistersTheSoftwareDeviceRoutines) {
  const TSoftwareMidiOutProcs previous = GetSoftwareMidiOutProcs();
  // The routines must be in place before the bind, which is when the library receives them.
  SetSoftwareMidiOutProcs(RecordingSoftwareProcs());
  // The recording routines report this many devices, which is the 1 expected after the bind.
  SoftwareDeviceLog().count = 1;
  CSteppedTimerClock clock;
  // The library starts with no routines; binding hands it the program's.
  auto library = std::make_shared<CBuiltInTimerModule>(clock, false);
  EXPECT_EQ(library->Library().OutGetNumDevs(), 0u);
  CTimerLibraryBinding binding;
  ASSERT_TRUE(binding.BindTimerLibrary(library, nullptr));
  EXPECT_EQ(binding.MidiOutGetNumDevs(), 1u);
  binding.UnloadTimerLibrary();
  // A table without the registrations lists no software device.
  auto bare = std::make_shared<CBuiltInTimerModule>(clock, false);
  // A fresh module is needed, since the first one has already been given the routines. The count
  // is still 1, so the 0 below comes from the missing registration alone.
  ASSERT_TRUE(binding.BindTimerLibrary(
      std::make_shared<CModuleWithGaps>(bare, std::set<std::string>{"RegisterCustomMidiOutGetNumDevsProc"}), nullptr));
  EXPECT_EQ(binding.MidiOutGetNumDevs(), 0u);
  binding.UnloadTimerLibrary();
  SetSoftwareMidiOutProcs(previous);
}

TEST(TimerLibraryBinding, PlaybackWindowLoadsTheProgramsLibraryOnce) {
  std::vector<TSentWord> sent;
  CRecordingPlayback playback(&sent);
  EXPECT_TRUE(playback.LoadTimerLibrary());
  EXPECT_TRUE(GetTimerLibraryBinding().IsLoaded());
  EXPECT_NE(GetTimerLibraryBinding().AllocCircularBuffer(4096), 0u);
  GetTimerLibraryBinding().UnloadTimerLibrary();
  // The refusal follows an unload, so the guard remembers the earlier load and does not ask
  // whether a library is bound now.
  EXPECT_FALSE(playback.LoadTimerLibrary()) << "never loaded again";
}

}  // namespace
