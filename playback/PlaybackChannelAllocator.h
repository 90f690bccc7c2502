#pragma once
// The program-wide channel allocator of the playback engine: it owns the
// output and input device lists with their enabled masks, counts the
// instruments registered for playback, records which of them sit on which
// (port, channel), keeps what each channel slot plays, and gives the
// instruments of a model their ports and channels.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "midi/ports/MidiChannelAllocator.h"
#include "playback/devices/MidiDeviceDialog.h"
#include "playback/devices/MidiDevices.h"

class CRegistryFile;
class IMidiDevicePorts;

class CPlaybackChannelAllocator : public CMidiChannelAllocator {
 public:
  // Lists the devices, enables those whose names the settings file keeps (a
  // null file keeps none) and hands the output mask to the library.
  CPlaybackChannelAllocator(IMidiDevicePorts& ports, const CRegistryFile* registry);

  // The device lists.
  const std::vector<TMidiOutDevice>& GetOutputDevices() const { return m_outputs; }
  const std::vector<TMidiInDevice>& GetInputDevices() const { return m_inputs; }
  uint32_t GetOutputMask() const { return m_outputMask; }
  // The device record of a port, null outside the list: the console keeps
  // its volumes there.
  TMidiOutDevice* GetOutputDevice(int port);
  uint32_t GetInputMask() const { return m_inputMask; }
  // A port inside the output list and a channel 0 to 15.
  bool IsValidPosition(int port, int channel) const;
  // The slot of a valid position, else null.
  TMidiChannelSlot* FindSlot(int port, int channel);
  const TMidiChannelSlot* FindSlot(int port, int channel) const;
  bool IsOutputEnabled(int port) const;
  void SendDeviceVolumes();
  // The first enabled output device's port, -1 when none is enabled.
  int GetFirstOutputDevice() const;
  // Each device's groups go to the device at its position; devices beyond the
  // allocator's list are ignored.
  void CopyChannelGroups(const std::vector<TMidiOutDevice>& devices);
  // The MIDI device set-up: true when the new choice is in force.
  // refreshOpenScores brings the open scores in line with option 1825.
  bool SetupMidiDevices(const TMidiDeviceDialogRunner& runDialog, const std::function<void()>& refreshOpenScores);
  // The instrument settings dialog on a copy of the output list; on OK its
  // channel groups are taken over.
  bool EditInstrumentSettings(const TInstrumentSettingsRunner& runDialog);

  // Registrations for playback.
  bool IsRegistered(const CMidiInstrument* instrument) const;
  bool RegisterMidi(CMidi* root);
  bool RegisterInstrument(CMidiInstrument* instrument);
  void UnregisterInstrument(CMidiInstrument* instrument);
  void UnregisterMidi(CMidi* root);
  // The instruments registered on a position, in the order they came.
  std::vector<CMidiInstrument*> GetInstrumentsOn(int port, int channel) const;
  bool MoveInstrument(CMidiInstrument* instrument, int port, int channel);
  // The console's choice of port or channel: the move above.
  bool SetInstrumentOutput(CMidiInstrument* instrument, int port, int channel) {
    return MoveInstrument(instrument, port, channel);
  }

  // Each writes the slot of a registered instrument, brings every instrument
  // of that slot in line and tells the console; 0 and nothing done for an
  // instrument not registered (a program reassigns the model's channels).
  int SetChannelPan(int value, CMidiInstrument* instrument);
  int SetChannelVolume(int value, CMidiInstrument* instrument);
  int SetChannelSound(int value, CMidiInstrument* instrument);
  int SetChannelProgram(int value, CMidiInstrument* instrument);

  // Gives the used instruments of the model ports and channels of their kind
  // on the enabled devices: one each while channels last, else one each for
  // those with notes, else melodic groups and one shared percussion channel.
  // Instruments of the built-in player keep theirs. False when more groups
  // than channels were left or no percussion channel exists.
  bool AssignChannels(CMidi* root);
  uint32_t GetChannelColor(int channel) const;

  // The model's view of the allocator.
  uint32_t GetDeviceMask() const override { return m_outputMask; }
  bool IsPercussionChannel(int device, int channel) const override;
  const TMidiChannelRecord* GetChannelRecord(int device, int channel) const override;
  bool HoldsInstrument(const CMidiInstrument* instrument) const override { return IsRegistered(instrument); }
  void SetPan(int value, CMidiInstrument* instrument) override { SetChannelPan(value, instrument); }
  void SetVolume(int value, CMidiInstrument* instrument) override { SetChannelVolume(value, instrument); }
  void SetSound(int value, CMidiInstrument* instrument) override { SetChannelSound(value, instrument); }
  void SetProgram(int value, CMidiInstrument* instrument) override { SetChannelProgram(value, instrument); }
  bool ReassignChannels(CMidi* root) override { return AssignChannels(root); }
  uint32_t IsChannelOptionSet(int channel) const override { return GetChannelColor(channel); }

 private:
  using TPosition = std::pair<int, uint8_t>;

  // With a null instrument the slot is only marked free.
  bool Place(int port, int channel, CMidiInstrument* instrument);
  // The first free slot of the kind on an enabled device; false when none.
  bool FindFreeSlot(bool percussion, int* port, int* channel) const;
  // Where the instrument's entry was, when it had one.
  std::optional<TPosition> RemoveOccupancy(CMidiInstrument* instrument);
  // Marks the slot free when no registered instrument is left on it.
  void FreeSlotIfEmpty(const TPosition& position);
  int SetChannelValue(CMidiInstrument* instrument, int TMidiChannelRecord::*field, int value, int code);
  // The output mask of a list: the list's own bits only, the Mapper when none.
  static uint32_t CheckedOutputMask(const std::vector<TMidiOutDevice>& devices, uint32_t mask);

  IMidiDevicePorts& m_ports;
  std::vector<TMidiOutDevice> m_outputs;
  uint32_t m_outputMask = 1;
  std::vector<TMidiInDevice> m_inputs;
  uint32_t m_inputMask = 0;
  std::map<const CMidiInstrument*, int> m_registrations;
  std::multimap<TPosition, CMidiInstrument*> m_occupancy;
};
