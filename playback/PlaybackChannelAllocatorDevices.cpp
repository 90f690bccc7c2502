// The device side of the channel allocator: its lists, masks and set-up.

#include <algorithm>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "playback/PlaybackChannelAllocator.h"
#include "playback/PlaybackConsoleLink.h"
#include "playback/devices/MidiDeviceChoice.h"
#include "playback/devices/MidiDeviceNames.h"
#include "playback/devices/MidiDevicePorts.h"
#include "playback/vst/RtAudioWaveOutput.h"

namespace {

// Application settings: the mod wheel gives velocities; MIDI echo is on.
constexpr int kOptionModWheelVelocity = 1825;
constexpr int kOptionMidiEcho = 1429;

// Positions must equal id + 1 and every device needs a bit of its own, or the
// ports and masks built on the list would name the wrong devices.
bool IsWellFormed(const std::vector<TMidiOutDevice>& outputs, const std::vector<TMidiInDevice>& inputs) {
  if (outputs.empty() || outputs.size() > kMaxMidiDeviceEntries || inputs.size() >= kMaxMidiDeviceEntries) {
    return false;
  }
  for (size_t k = 0; k < outputs.size(); ++k) {
    if (outputs[k].GetIndex() != static_cast<int>(k)) return false;
  }
  for (size_t k = 0; k < inputs.size(); ++k) {
    if (inputs[k].id != static_cast<int>(k)) return false;
  }
  return true;
}

}  // namespace

CPlaybackChannelAllocator::CPlaybackChannelAllocator(IMidiDevicePorts& ports, const CRegistryFile* registry)
    : m_ports(ports) {
  // The built-in player opens on the sound output the user chose last.
  if (registry) SetPreferredSoundOutput(ReadSoundOutputName(registry));
  EnumMidiOutDevices(m_outputs, m_ports);
  m_outputMask = CheckedOutputMask(m_outputs, GetSavedOutputDeviceMask(m_ports, registry));
  EnumMidiInDevices(m_inputs, m_ports);
  m_inputMask = GetSavedInputDeviceMask(m_ports, registry) & GetListMask(m_inputs);
  m_ports.EnableSound(m_outputMask);
}

uint32_t CPlaybackChannelAllocator::CheckedOutputMask(const std::vector<TMidiOutDevice>& devices, uint32_t mask) {
  const uint32_t checked = mask & GetListMask(devices);
  return checked != 0 ? checked : 1u;
}

TMidiOutDevice* CPlaybackChannelAllocator::GetOutputDevice(int port) {
  if (port < 0 || static_cast<size_t>(port) >= m_outputs.size()) return nullptr;
  return &m_outputs[static_cast<size_t>(port)];
}

bool CPlaybackChannelAllocator::IsOutputEnabled(int port) const {
  return port >= 0 && static_cast<size_t>(port) < m_outputs.size() &&
         m_outputs[static_cast<size_t>(port)].IsDeviceInMask(m_outputMask);
}

void CPlaybackChannelAllocator::SendDeviceVolumes() {
  for (const TMidiOutDevice& device : m_outputs) {
    if (device.IsDeviceInMask(m_outputMask)) device.SendVolume(m_ports);
  }
}

int CPlaybackChannelAllocator::GetFirstOutputDevice() const { return FirstDevice(); }

void CPlaybackChannelAllocator::CopyChannelGroups(const std::vector<TMidiOutDevice>& devices) {
  const size_t count = std::min(devices.size(), m_outputs.size());
  for (size_t k = 0; k < count; ++k) m_outputs[k].channelGroups = devices[k].channelGroups;
}

bool CPlaybackChannelAllocator::SetupMidiDevices(const TMidiDeviceDialogRunner& runDialog,
                                                 const std::function<void()>& refreshOpenScores) {
  IPropertiesOwner* settings = GetAppSettings();
  CMidiDeviceDialog dialog;
  dialog.inputs = m_inputs;
  dialog.outputs = m_outputs;
  dialog.inputMask = m_inputMask;
  dialog.outputMask = m_outputMask;
  dialog.useModWheelForVelocity = settings && settings->GetSettingBool(kOptionModWheelVelocity);
  dialog.soundOutputs = ListSoundOutputNames();
  dialog.soundOutput = GetPreferredSoundOutput();
  if (!runDialog || !runDialog(dialog)) return false;

  // Kept only where the option is declared; playback reads it from there.
  if (settings) (void)settings->SetSettingBool(kOptionModWheelVelocity, dialog.useModWheelForVelocity);
  if (refreshOpenScores) refreshOpenScores();
  if (!IsWellFormed(dialog.outputs, dialog.inputs)) return false;
  if (!GetMidiPlayback(true)) return false;
  // Lists and masks change together, and only while no echo runs on them.
  if (!m_ports.StopEcho()) return false;
  m_outputs = std::move(dialog.outputs);
  m_inputs = std::move(dialog.inputs);
  m_outputMask = CheckedOutputMask(m_outputs, dialog.outputMask);
  m_inputMask = dialog.inputMask & GetListMask(m_inputs);
  if (dialog.soundOutput != GetPreferredSoundOutput()) {
    SetPreferredSoundOutput(dialog.soundOutput);
    // An output already open plays on where it is until it opens again.
    m_ports.EnableSound(0);
  }
  m_ports.EnableSound(m_outputMask);

  if (settings && settings->GetSettingBool(kOptionMidiEcho) && !m_ports.StartEcho(m_inputMask, m_outputMask)) {
    return false;
  }
  if (IPlaybackConsole* console = GetPlaybackConsole()) console->Reopen();
  return true;
}

bool CPlaybackChannelAllocator::EditInstrumentSettings(const TInstrumentSettingsRunner& runDialog) {
  std::vector<TMidiOutDevice> copy = m_outputs;
  if (!runDialog || !runDialog(copy)) return false;
  CopyChannelGroups(copy);
  return true;
}
