/*
 * Sends an instrument's state to the MIDI output. Controllers and the program go as short messages
 * through the playback object, while the transposition and the channel-state flags go as device
 * commands through MidiMessage. SendSetup is the full sequence and ends with SendChannelState.
 */
#include "midi/MidiInstrument.h"
#include "midi/MidiMessages.h"
#include "midi/ports/MidiChannelAllocator.h"
#include "midi/ports/MidiPlayback.h"
#include "midi/ports/MidiPlaybackEngine.h"

namespace {

uint32_t DeviceMask() {
  const CMidiChannelAllocator* allocator = GetMidiChannelAllocator();
  return allocator ? allocator->GetDeviceMask() : 0;
}

}  // namespace

void CMidiInstrument::SendControl(int controller, int value) {
  if (CMidiPlayback* playback = GetMidiPlayback(true)) {
    playback->SendMessage(PackShortMessage(kMidiStatusControl, m_channel, controller, value, m_port));
  }
}

void CMidiInstrument::SendSetup() {
  CMidiPlayback* playback = GetMidiPlayback(true);
  if (!playback) return;
  // The reset goes first so that it cannot disturb the pan and volume sent after it.
  playback->SendMessage(PackShortMessage(kMidiStatusControl, m_channel, kControllerResetAll, 0, m_port));
  playback->SendMessage(PackShortMessage(kMidiStatusProgram, m_channel, GetSentProgram(), 0, m_port));
  MidiMessage(PackDeviceCommand(kDeviceCommandTransposition, m_port, m_channel, GetTransposition()), DeviceMask());
  playback->SendMessage(PackShortMessage(kMidiStatusControl, m_channel, kControllerPan, m_pan, m_port));
  playback->SendMessage(PackShortMessage(kMidiStatusControl, m_channel, kControllerVolume, m_volume, m_port));
  SendChannelState();
}

void CMidiInstrument::SendChannelState() {
  if (!GetMidiPlayback(true)) return;
  // With pan and volume both set and the instrument silenced, the flags are 4 + 2 + 0x80 = 0x86.
  int flags = 0;
  if (m_panSet) flags |= 4;
  if (m_volumeSet) flags |= 2;
  if (IsSilenced()) flags |= 0x80;
  MidiMessage(PackDeviceCommand(kDeviceCommandChannelState, m_port, m_channel, flags), 0);
}

void CMidiInstrument::SendAllNotesOff() { SendControl(kControllerAllNotesOff, 0); }

// A sustain value below 64 means pedal up, so 0 releases it.
void CMidiInstrument::SendSustainOff() { SendControl(kControllerSustain, 0); }
