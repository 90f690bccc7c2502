#include <RtMidi.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "playback/timer/MidiOutDevices.h"
#include "playback/timer/SoftwareDeviceFixture.h"

namespace {

struct TReceived {
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<std::vector<unsigned char>> messages;
};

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
    if (binding.MidiOutGetDevCapsA(id, &caps, sizeof caps) == kMmNoError && std::strstr(caps.name, "vtin")) {
      found = static_cast<int>(id);
    }
  }
  ASSERT_GE(found, 0) << "the virtual port is listed among " << count << " devices";
  const uint32_t port = CMidiOutDevices::PortOfDevice(static_cast<uint32_t>(found));
  const uint32_t mask = 1u << port;
  binding.EnableSound(mask);
  binding.MidiMessage(port << 24 | 0x403C90u, mask);

  std::unique_lock lock(received.mutex);
  ASSERT_TRUE(received.arrived.wait_for(lock, std::chrono::seconds(2), [&] { return !received.messages.empty(); }));
  EXPECT_EQ(received.messages[0], (std::vector<unsigned char>{0x90, 0x3C, 0x40}));
}

TEST(TimerAlsa, WithoutTheSequencerOnlyTheSoftwareDeviceIsListed) {
  if (HasAlsaSequencer()) GTEST_SKIP() << "this machine has an ALSA sequencer";
  const TSoftwareMidiOutProcs previous = GetSoftwareMidiOutProcs();
  SetSoftwareMidiOutProcs(RecordingSoftwareProcs());
  SoftwareDeviceLog().count = 1;
  SoftwareDeviceLog().Take();
  {
    CSteadyTimerClock clock;
    auto module = std::make_shared<CBuiltInTimerModule>(clock, true);
    CTimerLibraryBinding binding;
    CTimerMessageQueue window;
    ASSERT_TRUE(binding.BindTimerLibrary(module, &window));
    EXPECT_EQ(binding.MidiOutGetNumDevs(), 1u);
    binding.EnableSound(0xFFFFFFFFu);
    binding.MidiMessage(0x01403C90u, 0x2);
    binding.AllNotesOff();
    EXPECT_EQ(SoftwareDeviceLog().Take().size(), 17u);
  }
  SetSoftwareMidiOutProcs(previous);
}

}  // namespace
