#pragma once
// The library's output devices: the ALSA sequencer's output ports (through
// RtMidi), then the software devices that the registered routines report.
// A message's port is a device's position in the program's list, which the
// "MIDI Mapper" heads: port p goes to device p - 1, and port 0 to the first
// sequencer port, or nowhere when there is none (a software device is never
// the Mapper, or it would sound twice when both are enabled).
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
  void SetVolume(uint32_t port, uint32_t volume);

  static uint32_t PortOfDevice(uint32_t id) { return id + 1; }

 private:
  struct TDevice;
  // The device of a port, null when the port names none.
  TDevice* DeviceOfPort(uint32_t port);
  [[nodiscard]] bool Open(TDevice& device);
  void Close(TDevice& device);
  void SendTo(TDevice& device, uint32_t word);

  struct TAlsa;
  std::unique_ptr<TAlsa> m_alsa;
  std::vector<std::unique_ptr<TDevice>> m_devices;
  uint32_t m_enabledMask = 0;
};

// The ALSA sequencer device exists on this machine.
bool HasAlsaSequencer();
// A device name cut to the 31 bytes the capabilities record holds, never
// inside a UTF-8 character.
std::string CutDeviceName(const std::string& name);
