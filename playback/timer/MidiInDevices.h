#pragma once
// The library's MIDI inputs: the ALSA sequencer's input ports through RtMidi,
// each delivering its short messages to one sink on RtMidi's own thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMidiInDevices {
 public:
  // The input device number and the message packed as a short-message word.
  using TSink = std::function<void(uint32_t device, uint32_t word)>;

  CMidiInDevices(bool useAlsa, TSink sink);
  ~CMidiInDevices();
  CMidiInDevices(const CMidiInDevices&) = delete;
  CMidiInDevices& operator=(const CMidiInDevices&) = delete;

  // Opens the inputs whose bits are set (bit d: device d) and closes the
  // others; the number of inputs open. Never call it while the sink may be
  // blocked on a lock the caller holds: closing waits for RtMidi's thread.
  int Open(uint32_t mask);
  uint32_t OpenMask() const { return m_openMask; }

  // The sequencer's input ports in device order; none without the sequencer.
  static std::vector<std::string> ListPortNames(bool useAlsa);

 private:
  struct TInput;
  static void Deliver(double, std::vector<unsigned char>* message, void* input);

  bool m_useAlsa;
  TSink m_sink;
  std::vector<std::unique_ptr<TInput>> m_inputs;
  uint32_t m_openMask = 0;
};
