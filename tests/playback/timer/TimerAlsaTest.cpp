/*
 * Checks the timer library against real MIDI ports: RtMidi opens a virtual port at the far end,
 * and the library, bound on a steady clock with ALSA ports allowed, sends a note to it or records
 * notes from it. Sent notes come back through a callback that shares a mutex and condition
 * variable with the waiting test, while recorded notes are found by polling the record buffer. The
 * virtual port has to be open before devices are listed, since the tests find it by name. Without
 * a sequencer these tests skip, and one that needs only the software device runs instead.
 */
#include <RtMidi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "playback/TimerLibraryBinding.h"
#include "playback/timer/MidiInDevices.h"
#include "playback/timer/MidiOutDevices.h"
#include "playback/timer/SoftwareDeviceFixture.h"

namespace {

struct TReceived {
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<std::vector<unsigned char>> messages;
};

// RtMidi calls this on its own input thread, and the vector stays RtMidi's, so the bytes are
// copied under the mutex before returning. The test is notified after the unlock, so it doesn't
// wake only to wait for the mutex.
void Receive(double, std::vector<unsigned char>* message, void* data) {
  auto* received = static_cast<TReceived*>(data);
  {
    std::lock_guard lock(received->mutex);
    received->messages.push_back(*message);
  }
  received->arrived.notify_all();
}

TEST(TimerAlsa, NoteOnReachesAVirtualInputPort) {
  if (!HasAlsaSequencer()) GTEST_SKIP() << "no ALSA sequencer (/dev/snd/seq)";
  TReceived received;
  std::unique_ptr<RtMidiIn> input;
  try {
    input = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, "vt");
    input->setCallback(&Receive, &received);
    input->openVirtualPort("vtin");
  } catch (const RtMidiError& error) {
    GTEST_SKIP() << "no ALSA sequencer (/dev/snd/seq): " << error.getMessage();
  }

  CSteadyTimerClock clock;
  auto module = std::make_shared<CBuiltInTimerModule>(clock, true);
  CTimerLibraryBinding binding;
  CTimerMessageQueue window;
  ASSERT_TRUE(binding.BindTimerLibrary(module, &window));
  const uint32_t count = binding.MidiOutGetNumDevs();
  int found = -1;
  for (uint32_t id = 0; id < count; ++id) {
    TMidiOutCaps caps;
    // The listed name may hold more than the port's own name, so a substring is enough.
    if (binding.MidiOutGetDevCapsA(id, &caps, sizeof caps) == kMmNoError && std::strstr(caps.name, "vtin")) {
      found = static_cast<int>(id);
    }
  }
  ASSERT_GE(found, 0) << "the virtual port is listed among " << count << " devices";
  const uint32_t port = CMidiOutDevices::PortOfDevice(static_cast<uint32_t>(found));
  // Outputs are addressed by port, not by device id: the port's bit enables it, and its number
  // goes in the message's top byte.
  const uint32_t mask = 1u << port;
  binding.EnableSound(mask);
  binding.MidiMessage(port << 24 | 0x403C90u, mask);

  std::unique_lock lock(received.mutex);
  // The predicate is checked before the first wait, so a note that came in before the lock was
  // taken still counts. The timeout keeps a lost note from hanging the test.
  ASSERT_TRUE(received.arrived.wait_for(lock, std::chrono::seconds(2), [&] { return !received.messages.empty(); }));
  // The three low bytes go out lowest first, so 0x403C90 becomes 0x90, 0x3C, 0x40, and the port
  // byte is not sent.
  EXPECT_EQ(received.messages[0], (std::vector<unsigned char>{0x90, 0x3C, 0x40}));
}

TEST(TimerAlsa, WithoutTheSequencerOnlyTheSoftwareDeviceIsListed) {
  if (HasAlsaSequencer()) GTEST_SKIP() << "this machine has an ALSA sequencer";
  const TSoftwareMidiOutProcs previous = GetSoftwareMidiOutProcs();
  SetSoftwareMidiOutProcs(RecordingSoftwareProcs());
  SoftwareDeviceLog().count = 1;
  SoftwareDeviceLog().Take();
  {
    // The inner block destroys the binding and the module while the recording routines are still
    // installed; the previous ones return only after it.
    CSteadyTimerClock clock;
    auto module = std::make_shared<CBuiltInTimerModule>(clock, true);
    CTimerLibraryBinding binding;
    CTimerMessageQueue window;
    ASSERT_TRUE(binding.BindTimerLibrary(module, &window));
    EXPECT_EQ(binding.MidiOutGetNumDevs(), 1u);
    binding.EnableSound(0xFFFFFFFFu);
    binding.MidiMessage(0x01403C90u, 0x2);
    binding.AllNotesOff();
    // One note plus controller 123 on sixteen channels makes 17. The mask has the Mapper's bit set
    // too, yet nothing arrives twice.
    EXPECT_EQ(SoftwareDeviceLog().Take().size(), 17u);
  }
  SetSoftwareMidiOutProcs(previous);
}

}  // namespace

namespace {

// Notes played into a virtual port while the library records come back in
// the record buffer at the clock's tick of their arrival, with their
// velocities and the input device's number.
TEST(TimerAlsa, NotesPlayedIntoAnInputPortAreStampedWhereTheyCame) {
  if (!HasAlsaSequencer()) GTEST_SKIP() << "no ALSA sequencer (/dev/snd/seq)";
  std::unique_ptr<RtMidiOut> keyboard;
  try {
    keyboard = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, "vk");
    keyboard->openVirtualPort("vkeys");
  } catch (const RtMidiError& error) {
    GTEST_SKIP() << "no ALSA sequencer (/dev/snd/seq): " << error.getMessage();
  }
  const std::vector<std::string> inputs = CMidiInDevices::ListPortNames(true);
  int device = -1;
  for (size_t k = 0; k < inputs.size(); ++k) {
    if (inputs[k].find("vkeys") != std::string::npos) device = static_cast<int>(k);
  }
  ASSERT_GE(device, 0) << "the virtual port is listed among the inputs";

  CSteadyTimerClock clock;
  auto module = std::make_shared<CBuiltInTimerModule>(clock, true);
  CTimerLibraryBinding binding;
  CTimerMessageQueue window;
  ASSERT_TRUE(binding.BindTimerLibrary(module, &window));
  const TBufferHandle play = binding.AllocCircularBuffer(64);
  const TBufferHandle record = binding.AllocCircularBuffer(64);
  ASSERT_EQ(binding.SetTimerData(1, 2000, 500, -1, 0, &window, play, 0, 0), 1);
  // The last argument is a mask of input devices, so device 1 gives 0x2. The 0 before it lets the
  // clock run at once instead of waiting for the first note.
  ASSERT_EQ(binding.StartRecord(1, &window, play, record, 0, -1, 0, 1u << device), 1);

  struct TSent {
    int32_t before;
    int32_t after;
    unsigned char velocity;
  };
  std::vector<TSent> sent;
  for (const unsigned char velocity : {100, 70, 40}) {
    const int32_t before = module->Library().ClockTime();
    const std::vector<unsigned char> note = {0x90, 0x3C, velocity};
    keyboard->sendMessage(&note);
    // Each note is in before the next goes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    size_t count = 0;
    // Waits until the buffer holds more records than notes already sent. Counting with ForEach
    // leaves the records in place, so the final read still finds them all.
    while (count <= sent.size() && std::chrono::steady_clock::now() < deadline) {
      count = module->Library().WithBuffer(record, size_t{0}, [](CTimerEventBuffer& buffer) {
        size_t n = 0;
        buffer.ForEach([&n](const TTimerEvent&) { ++n; });
        return n;
      });
      std::this_thread::yield();
    }
    ASSERT_GT(count, sent.size()) << "note " << sent.size() << " arrived";
    // The clock is read before sending and again after arrival, so the record's stamp must lie
    // between the two, however long delivery took.
    sent.push_back({before, module->Library().ClockTime(), velocity});
  }
  binding.StopRecord();
  std::vector<TTimerEvent> records;
  module->Library().WithBuffer(record, 0, [&records](CTimerEventBuffer& buffer) {
    buffer.ForEach([&records](const TTimerEvent& r) { records.push_back(r); });
    return 0;
  });
  ASSERT_EQ(records.size(), sent.size());
  for (size_t k = 0; k < sent.size(); ++k) {
    EXPECT_GE(static_cast<int32_t>(records[k].time), sent[k].before) << k;
    EXPECT_LE(static_cast<int32_t>(records[k].time), sent[k].after) << k;
    // For velocity 100 from device 1 this is 0x01643C90: device, velocity, note, status. The
    // differing velocities also show that the order was kept.
    EXPECT_EQ(records[k].forward, uint32_t{0x3C90} | uint32_t{sent[k].velocity} << 16 | static_cast<uint32_t>(device) << 24);
  }
}

}  // namespace
