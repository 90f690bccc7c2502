#pragma once
// The program-wide channel allocator as the model reaches it: the enabled
// output devices, what each device's channels are set to, and which
// instruments are placed on them.

#include <cstdint>

class CMidi;
class CMidiInstrument;

// What one channel of one output device is set to.
struct TMidiChannelRecord {
  int program = 0xFF;  // 0xFF: the channel is free
  int volume = 100;
  int pan = 64;
  int transposition = 0;
};

class CMidiChannelAllocator {
 public:
  CMidiChannelAllocator() = default;
  CMidiChannelAllocator(const CMidiChannelAllocator&) = delete;
  CMidiChannelAllocator& operator=(const CMidiChannelAllocator&) = delete;
  virtual ~CMidiChannelAllocator() = default;

  // Bit n set: output device n is enabled.
  virtual uint32_t GetDeviceMask() const = 0;
  // The lowest enabled device, -1 when none is.
  int FirstDevice() const {
    const uint32_t mask = GetDeviceMask();
    for (int device = 0; device < 32; ++device) {
      if (mask & (1u << device)) return device;
    }
    return -1;
  }
  virtual bool IsPercussionChannel(int device, int channel) const = 0;
  // The record of a device's channel; null for a device or channel it lacks.
  virtual const TMidiChannelRecord* GetChannelRecord(int device, int channel) const = 0;
  // The instrument is placed on a channel for playback.
  virtual bool HoldsInstrument(const CMidiInstrument* instrument) const = 0;
  // Each stores the value in the channel of an instrument it holds and
  // refreshes its views; SetProgram reassigns the channels of the
  // instrument's model when it does not hold the instrument.
  virtual void SetPan(int value, CMidiInstrument* instrument) = 0;
  virtual void SetVolume(int value, CMidiInstrument* instrument) = 0;
  virtual void SetSound(int value, CMidiInstrument* instrument) = 0;
  virtual void SetProgram(int value, CMidiInstrument* instrument) = 0;
  // Gives every instrument of the model's set a port and channel; false when
  // some got none under the rules.
  virtual bool ReassignChannels(CMidi* root) = 0;
  // The colour option of a MIDI channel (channels wrap at 16).
  virtual uint32_t IsChannelOptionSet(int channel) const = 0;
};
