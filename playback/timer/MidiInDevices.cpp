/*
 * Keeps one RtMidi input open for each wanted device and passes its short messages to the sink as
 * packed words. Open first drops the inputs that the mask no longer names, then probes the
 * sequencer and adds the missing ones. Messages take another path: RtMidi calls Deliver on its own
 * thread with the TInput that tells it the owner and device number.
 */
#include "playback/timer/MidiInDevices.h"

#include <RtMidi.h>

#include <algorithm>

#include "playback/timer/MidiOutDevices.h"

namespace {

void IgnoreRtMidiError(RtMidiError::Type, const std::string&, void*) {}

}  // namespace

// RtMidi holds this object's address as callback data, so it lives on the heap, where growth of
// m_inputs does not move it.
struct CMidiInDevices::TInput {
  CMidiInDevices* owner = nullptr;
  uint32_t device = 0;
  std::unique_ptr<RtMidiIn> port;
};

CMidiInDevices::CMidiInDevices(bool useAlsa, TSink sink)
    : m_useAlsa(useAlsa && HasAlsaSequencer()), m_sink(std::move(sink)) {}

// Mask 0 drops every input, so no callback can run once m_sink is destroyed.
CMidiInDevices::~CMidiInDevices() { Open(0); }

void CMidiInDevices::Deliver(double, std::vector<unsigned char>* message, void* data) {
  const auto* input = static_cast<const TInput*>(data);
  // Longer messages, such as most system exclusive ones, do not fit the word and are dropped.
  if (!message || message->empty() || message->size() > 3) return;
  uint32_t word = 0;
  // The status byte goes lowest: 90 3C 64 becomes 0x643C90.
  for (size_t k = 0; k < message->size(); ++k) word |= uint32_t{(*message)[k]} << (8 * k);
  input->owner->m_sink(input->device, word);
}

int CMidiInDevices::Open(uint32_t mask) {
  // Erasing an entry destroys its RtMidiIn, which closes the port.
  std::erase_if(m_inputs, [&](const auto& input) { return !(mask & (1u << input->device)); });
  m_openMask = 0;
  for (const auto& input : m_inputs) m_openMask |= 1u << input->device;
  if (!m_useAlsa || mask == m_openMask) return static_cast<int>(m_inputs.size());
  try {
    RtMidiIn probe(RtMidi::LINUX_ALSA, "Varentolio");
    probe.setErrorCallback(IgnoreRtMidiError);
    const unsigned count = std::min(probe.getPortCount(), 32u);
    for (uint32_t device = 0; device < count; ++device) {
      if (!(mask & (1u << device)) || (m_openMask & (1u << device))) continue;
      auto input = std::make_unique<TInput>();
      input->owner = this;
      input->device = device;
      input->port = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, "Varentolio");
      input->port->setErrorCallback(IgnoreRtMidiError);
      // Set before the port opens, so that the first message reaches Deliver and not RtMidi's
      // queue.
      input->port->setCallback(&CMidiInDevices::Deliver, input.get());
      input->port->openPort(device, "Varentolio in");
      // Errors are swallowed by the callback, so this test is what detects a failed open; the
      // input is then discarded and its bit stays clear.
      if (!input->port->isPortOpen()) continue;
      m_openMask |= 1u << device;
      m_inputs.push_back(std::move(input));
    }
  } catch (const RtMidiError&) {
  }
  return static_cast<int>(m_inputs.size());
}

std::vector<std::string> CMidiInDevices::ListPortNames(bool useAlsa) {
  std::vector<std::string> names;
  if (!useAlsa || !HasAlsaSequencer()) return names;
  try {
    RtMidiIn probe(RtMidi::LINUX_ALSA, "Varentolio");
    probe.setErrorCallback(IgnoreRtMidiError);
    const unsigned count = probe.getPortCount();
    for (unsigned k = 0; k < count; ++k) names.push_back(probe.getPortName(k));
  } catch (const RtMidiError&) {
    // A failure midway gives no names rather than a partial list.
    names.clear();
  }
  return names;
}
