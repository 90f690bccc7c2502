#pragma once
// A software MIDI-out device that records what reaches it, and a timer
// library on a stepped clock bound the way the program binds it.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "playback/TimerLibraryBinding.h"
#include "playback/timer/TimerClock.h"
#include "playback/timer/TimerLibrary.h"

struct TSoftwareDeviceLog {
  std::mutex mutex;
  uint32_t count = 1;
  std::vector<uint32_t> messages;
  int opens = 0;
  int closes = 0;
  // Whether the routines open the Mapper too, as the built-in player's do.
  bool opensMapper = false;
  std::vector<uint32_t> openedDevices;

  std::vector<uint32_t> Take() {
    std::lock_guard lock(mutex);
    return std::exchange(messages, {});
  }
};

inline TSoftwareDeviceLog& SoftwareDeviceLog() {
  static TSoftwareDeviceLog log;
  return log;
}

inline TSoftwareMidiOutProcs RecordingSoftwareProcs() {
  TSoftwareMidiOutProcs procs;
  procs.getNumDevs = [] { return SoftwareDeviceLog().count; };
  procs.getDevCaps = [](uint32_t device, TMidiOutCaps* caps, uint32_t size) -> uint32_t {
    if (!caps || size != sizeof(TMidiOutCaps)) return kMmInvalidParam;
    if (device != 0) return kMmBadDeviceId;
    *caps = TMidiOutCaps{};
    std::strcpy(caps->name, "VST plugins");
    caps->technology = kMidiTechnologySoftwareSynth;
    caps->voices = 16;
    caps->notes = 1;
    caps->channelMask = 0xFFFF;
    return kMmNoError;
  };
  procs.open = [](TMidiOutHandle* handle, uint32_t device) -> uint32_t {
    const bool mapper = device == CMidiOutDevices::kMapperDevice && SoftwareDeviceLog().opensMapper;
    if (device != 0 && !mapper) return kMmBadDeviceId;
    *handle = &SoftwareDeviceLog();
    ++SoftwareDeviceLog().opens;
    SoftwareDeviceLog().openedDevices.push_back(device);
    return kMmNoError;
  };
  procs.close = [](TMidiOutHandle handle) -> uint32_t {
    if (!handle) return kMmInvalidHandle;
    ++SoftwareDeviceLog().closes;
    return kMmNoError;
  };
  procs.reset = [](TMidiOutHandle) -> uint32_t { return kMmNoError; };
  procs.shortMsg = [](TMidiOutHandle handle, uint32_t message) -> uint32_t {
    if (!handle) return kMmInvalidHandle;
    std::lock_guard lock(SoftwareDeviceLog().mutex);
    SoftwareDeviceLog().messages.push_back(message);
    return kMmNoError;
  };
  procs.getVolume = [](TMidiOutHandle, uint32_t*) -> uint32_t { return kMmNotSupported; };
  procs.setVolume = procs.getVolume;
  return procs;
}

// The library on a stepped clock without ALSA ports, with the recording
// software device as its only output (device 0: port 1; port 0, the Mapper,
// opens only where the routines take its id).
class TimerLibraryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousProcs = GetSoftwareMidiOutProcs();
    SetSoftwareMidiOutProcs(RecordingSoftwareProcs());
    auto& log = SoftwareDeviceLog();
    log.count = 1;
    log.opens = log.closes = 0;
    log.opensMapper = false;
    log.openedDevices.clear();
    log.Take();
    module = std::make_shared<CBuiltInTimerModule>(clock, false);
    ASSERT_TRUE(binding.BindTimerLibrary(module, &window));
    buffer = binding.AllocCircularBuffer(64);
    ASSERT_NE(buffer, 0u);
  }

  void TearDown() override {
    binding.UnloadTimerLibrary();
    module.reset();
    SetSoftwareMidiOutProcs(m_previousProcs);
  }

  // Starts the clock at a time with 120 ticks a quarter at 500000
  // microseconds a quarter (240 ticks a second, a tick every 4166 µs).
  void Start(int32_t time, uint32_t mask = 0x2) {
    binding.MidiMessage(0x98u << 24, 0);
    binding.MidiMessage(0x88u << 24 | 120u << 10, mask);
    binding.MidiMessage(0x89u << 24 | 500000u, 0);
    binding.EnableSound(mask);
    ASSERT_EQ(binding.StartTimer(1, 2000, 500, -1, time, &window, buffer, 0, mask), 1);
  }

  void Put(uint32_t time, uint32_t forward, uint32_t backward = 0, uint32_t cookie = 0) {
    const TTimerEvent record{time, forward, backward, cookie, 0};
    ASSERT_EQ(binding.PutEvent(buffer, &record), 1);
  }

  // Advances the clock by whole ticks at 240 ticks a second.
  void AdvanceTicks(int ticks) { clock.Advance(int64_t{ticks} * 1000000 / 240 + 1); }

  std::vector<TTimerMessage> Notices(uint32_t message) {
    std::vector<TTimerMessage> kept;
    for (const TTimerMessage& m : window.Drain()) {
      if (m.message == message) kept.push_back(m);
    }
    return kept;
  }

  CSteppedTimerClock clock{1000000};
  CTimerMessageQueue window;
  std::shared_ptr<CBuiltInTimerModule> module;
  CTimerLibraryBinding binding;
  TBufferHandle buffer = 0;

 private:
  TSoftwareMidiOutProcs m_previousProcs;
};
