#pragma once
// What the device lists and the channel allocator ask of the timer library and
// of the system's MIDI inputs. The program's ports go to the timer library's
// binding and the ALSA sequencer's input ports; tests hand in their own.

#include <cstdint>
#include <string>
#include <vector>

#include "playback/timer/SoftwareMidiOut.h"

class CTimerLibraryBinding;
struct TMidiInCaps;

class IMidiDevicePorts {
 public:
  IMidiDevicePorts() = default;
  IMidiDevicePorts(const IMidiDevicePorts&) = delete;
  IMidiDevicePorts& operator=(const IMidiDevicePorts&) = delete;
  virtual ~IMidiDevicePorts() = default;

  virtual uint32_t MidiOutGetNumDevs() = 0;
  // Multimedia result codes: 0 when the record was filled.
  virtual uint32_t MidiOutGetDevCapsA(uint32_t device, TMidiOutCaps* caps, uint32_t size) = 0;
  virtual uint32_t MidiInGetNumDevs() = 0;
  virtual uint32_t MidiInGetDevCapsA(uint32_t device, TMidiInCaps* caps, uint32_t size) = 0;
  virtual void EnableSound(uint32_t outputMask) = 0;
  virtual void MidiMessage(uint32_t word, uint32_t parameter) = 0;
  // Each true when the library reports success.
  virtual bool StopEcho() = 0;
  virtual bool StartEcho(uint32_t inputMask, uint32_t outputMask) = 0;
};

// The program's: the timer library's binding, and the ALSA sequencer's input
// ports as they were when they were last counted.
class CTimerLibraryDevicePorts : public IMidiDevicePorts {
 public:
  // The program's binding unless another is given (which outlives this).
  explicit CTimerLibraryDevicePorts(CTimerLibraryBinding* binding = nullptr) : m_binding(binding) {}
  uint32_t MidiOutGetNumDevs() override;
  uint32_t MidiOutGetDevCapsA(uint32_t device, TMidiOutCaps* caps, uint32_t size) override;
  uint32_t MidiInGetNumDevs() override;
  uint32_t MidiInGetDevCapsA(uint32_t device, TMidiInCaps* caps, uint32_t size) override;
  void EnableSound(uint32_t outputMask) override;
  void MidiMessage(uint32_t word, uint32_t parameter) override;
  bool StopEcho() override;
  bool StartEcho(uint32_t inputMask, uint32_t outputMask) override;

 private:
  CTimerLibraryBinding& Binding() const;

  CTimerLibraryBinding* m_binding;
  std::vector<std::string> m_inputNames;
};

// Copies a name into a fixed capabilities field, cut whole characters short
// and always terminated.
void CopyDeviceName(const std::string& name, char (&field)[32]);
