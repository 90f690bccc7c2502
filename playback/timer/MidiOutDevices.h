#pragma once
// The library's output devices: the ALSA sequencer's output ports (through
// RtMidi), then the software devices that the registered routines report.
// A message's port is a device's position in the program's list, which the
// "MIDI Mapper" heads: port p goes to device p - 1, and port 0 to the Mapper,
// which the software routines open with the device id kMapperDevice (the
// program's built-in synthesiser). When the first software device is
// enabled beside it, the Mapper plays through that device instead of
// opening one of its own, so that nothing sounds twice and one player
// serves both.
// Not thread-safe: the library calls it under its own lock.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "playback/timer/SoftwareMidiOut.h"

class CMidiOutDevices {
 public:
  // Without the ALSA sequencer only software devices are listed.
  explicit CMidiOutDevices(bool useAlsa);
  ~CMidiOutDevices();
  CMidiOutDevices(const CMidiOutDevices&) = delete;
  CMidiOutDevices& operator=(const CMidiOutDevices&) = delete;

  // The software devices' routines, as the program registered them.
  TSoftwareMidiOutProcs procs;

  // Lists the devices again; devices that stay keep their state.
  uint32_t Refresh();
  uint32_t Count() const { return static_cast<uint32_t>(m_devices.size()); }
  uint32_t GetCaps(uint32_t id, TMidiOutCaps* caps, uint32_t size) const;
  // Opens the devices whose mask bits are set and closes the others.
  void Enable(uint32_t mask);
  void CloseAll();
  bool IsOpen(uint32_t id) const;
  // The short message word to the device of a port, when that device is open.
  void Send(uint32_t port, uint32_t word);
  // To every open device.
  void SendToAll(uint32_t word);
  // To the devices of the ports whose bits the mask has, once each: the
  // Mapper's port and the device it plays through are one device.
  void SendToPorts(uint32_t mask, uint32_t word);
  void SetVolume(uint32_t port, uint32_t volume);

  // Whether the Mapper plays: opened itself, or through the first software
  // device.
  bool IsMapperOpen() const;

  static uint32_t PortOfDevice(uint32_t id) { return id + 1; }
  // The device id the software routines open the Mapper with.
  static constexpr uint32_t kMapperDevice = 0xFFFFFFFFu;

 private:
  struct TDevice;
  // The device of a port, null when the port names none.
  TDevice* DeviceOfPort(uint32_t port);
  // The first software device when it is open: the Mapper's way out when it
  // has none of its own.
  TDevice* SharedMapperDevice();
  // RtMidi's view of the sequencer, made when the sequencer appears.
  void ProbeAlsa();
  [[nodiscard]] bool Open(TDevice& device);
  void Close(TDevice& device);
  void SendTo(TDevice& device, uint32_t word);

  struct TAlsa;
  bool m_useAlsa;
  std::unique_ptr<TAlsa> m_alsa;
  std::vector<std::unique_ptr<TDevice>> m_devices;
  std::unique_ptr<TDevice> m_mapper;
  uint32_t m_enabledMask = 0;
};

// The ALSA sequencer device exists on this machine.
bool HasAlsaSequencer();
// A device name cut to the 31 bytes the capabilities record holds, never
// inside a UTF-8 character.
std::string CutDeviceName(const std::string& name);
