/*
 * Drives ALSA ports and software devices through one list, with the Mapper held apart in m_mapper.
 * Refresh rebuilds the list, and Enable opens and closes devices to match a mask that is
 * remembered for the next rebuild. Each send resolves a port to a device through DeviceOfPort and
 * ends in SendTo, which ignores closed devices. The software routines in procs must be set before
 * Refresh for their devices to be listed, and must still be usable when those devices are closed.
 */
#include "playback/timer/MidiOutDevices.h"

#include <RtMidi.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// RtMidi reports through this callback instead of throwing or printing; a
// failed call leaves the port closed, which the callers test.
void IgnoreRtMidiOutError(RtMidiError::Type, const std::string&, void*) {}

// The number of bytes to send for a status byte, or 0 for what cannot be sent: a data byte below
// 0x80, and 0xF0, 0xF4 and 0xF5.
size_t ShortMessageLength(uint8_t status) {
  if (status < 0x80) return 0;
  switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
      return 2;
    case 0xF0:
      if (status == 0xF1 || status == 0xF3) return 2;
      if (status == 0xF2) return 3;
      if (status >= 0xF6) return 1;
      return 0;  // system exclusive does not fit a short message
    default:
      return 3;
  }
}

}  // namespace

bool HasAlsaSequencer() {
  std::error_code error;
  // With the error code argument a failed check reads as false instead of throwing.
  return std::filesystem::exists("/dev/snd/seq", error);
}

// Byte 31 is the first one cut off. If it continues a character, the cut moves back to that
// character's start: 30 ASCII bytes and a two-byte character give a name of 30 bytes.
std::string CutDeviceName(const std::string& name) {
  constexpr size_t kMax = sizeof(TMidiOutCaps::name) - 1;
  if (name.size() <= kMax) return name;
  size_t end = kMax;
  // Step back over continuation bytes to the start of the cut character.
  while (end > 0 && (static_cast<uint8_t>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end);
}

struct CMidiOutDevices::TAlsa {
  std::unique_ptr<RtMidiOut> probe;
};

// One output, of either kind: port is used by ALSA devices and handle by software ones, and both
// are meaningful only while open is true.
struct CMidiOutDevices::TDevice {
  std::string name;
  bool software = false;
  uint32_t index = 0;  // the ALSA port number, or the software device number
  bool open = false;
  std::unique_ptr<RtMidiOut> port;
  TMidiOutHandle handle = nullptr;
};

// The Mapper never enters m_devices, so Count and the device ids leave it out.
CMidiOutDevices::CMidiOutDevices(bool useAlsa) : m_useAlsa(useAlsa), m_mapper(std::make_unique<TDevice>()) {
  m_mapper->name = "MIDI Mapper";
  m_mapper->software = true;
  m_mapper->index = kMapperDevice;
  ProbeAlsa();
}

void CMidiOutDevices::ProbeAlsa() {
  // An existing probe is kept, which makes repeated calls from Refresh cheap.
  if (m_alsa || !m_useAlsa || !HasAlsaSequencer()) return;
  try {
    auto probe = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, "Varentolio");
    probe->setErrorCallback(IgnoreRtMidiOutError);
    m_alsa = std::make_unique<TAlsa>();
    m_alsa->probe = std::move(probe);
  } catch (const RtMidiError&) {
    m_alsa.reset();
  }
}

CMidiOutDevices::~CMidiOutDevices() { CloseAll(); }

uint32_t CMidiOutDevices::Refresh() {
  // A sequencer loaded after the start has its ports listed from now on.
  ProbeAlsa();
  std::vector<std::unique_ptr<TDevice>> fresh;
  if (m_alsa) {
    const unsigned count = m_alsa->probe->getPortCount();
    for (unsigned k = 0; k < count; ++k) {
      auto device = std::make_unique<TDevice>();
      device->name = m_alsa->probe->getPortName(k);
      device->index = k;
      fresh.push_back(std::move(device));
    }
  }
  const uint32_t software = procs.getNumDevs ? procs.getNumDevs() : 0;
  for (uint32_t k = 0; k < std::min<uint32_t>(software, 32); ++k) {
    auto device = std::make_unique<TDevice>();
    device->software = true;
    device->index = k;
    TMidiOutCaps caps;
    // A device whose capabilities fail is still listed, with an empty name, so that the devices
    // after it keep their positions.
    if (procs.getDevCaps && procs.getDevCaps(k, &caps, sizeof caps) == kMmNoError) {
      device->name.assign(caps.name, strnlen(caps.name, sizeof caps.name));
    }
    fresh.push_back(std::move(device));
  }
  const bool same =
      std::equal(fresh.begin(), fresh.end(), m_devices.begin(), m_devices.end(), [](const auto& a, const auto& b) {
        // Position, name, kind and index must all agree. Only then does the old list stay, with
        // its open ports and handles; any difference closes and reopens everything.
        return a->name == b->name && a->software == b->software && a->index == b->index;
      });
  if (same) return Count();
  const uint32_t mask = m_enabledMask;
  // Closing must come before the list is replaced: destroying a TDevice does not hand its software
  // handle back to procs.close. CloseAll leaves m_enabledMask alone, and the same bits are then
  // applied to the new positions.
  CloseAll();
  m_devices = std::move(fresh);
  Enable(mask);
  return Count();
}

// A software device fills in the record through its own routine; for an ALSA port the record is
// made up here from the listed name.
uint32_t CMidiOutDevices::GetCaps(uint32_t id, TMidiOutCaps* caps, uint32_t size) const {
  if (!caps || size < sizeof(TMidiOutCaps)) return kMmInvalidParam;
  if (id >= m_devices.size()) return kMmBadDeviceId;
  const TDevice& device = *m_devices[id];
  if (device.software) {
    return procs.getDevCaps ? procs.getDevCaps(device.index, caps, size) : kMmBadDeviceId;
  }
  *caps = TMidiOutCaps{};
  // The cut name has at most 31 bytes, so the zeroed record still ends it with a terminator.
  const std::string name = CutDeviceName(device.name);
  std::memcpy(caps->name, name.data(), name.size());
  caps->technology = kMidiTechnologyPort;
  caps->channelMask = 0xFFFF;
  return kMmNoError;
}

void CMidiOutDevices::Enable(uint32_t mask) {
  m_enabledMask = mask;
  // Device 0 answers to bit 1 and device 4 to bit 5, since bit 0 is the Mapper's.
  const auto wanted = [mask](uint32_t id) { return (mask & (1u << (PortOfDevice(id) % 32))) != 0; };
  // Set only when the first software device is listed and wanted. If that device then fails to
  // open, the Mapper opens a player of its own after the loop.
  TDevice* shared = nullptr;
  for (uint32_t id = 0; id < m_devices.size(); ++id) {
    if (m_devices[id]->software && m_devices[id]->index == 0) shared = wanted(id) ? m_devices[id].get() : nullptr;
  }
  // Only one player runs: the Mapper's own goes before the first software
  // device opens one.
  if (!(mask & 1u) || shared) Close(*m_mapper);
  for (uint32_t id = 0; id < m_devices.size(); ++id) {
    if (wanted(id)) {
      // A port that cannot be opened stays closed and plays nothing; the
      // others are still opened.
      (void)Open(*m_devices[id]);
    } else {
      Close(*m_devices[id]);
    }
  }
  // The player the first software device runs serves the Mapper too.
  if ((mask & 1u) && !(shared && shared->open)) {
    (void)Open(*m_mapper);  // a Mapper that cannot open plays nothing, as a port
  }
}

void CMidiOutDevices::CloseAll() {
  Close(*m_mapper);
  for (auto& device : m_devices) Close(*device);
}

// Bit 0 must be set for the shared case: the first software device may be open for its own port
// while the Mapper is disabled.
bool CMidiOutDevices::IsMapperOpen() const {
  if (m_mapper->open) return true;
  if (!(m_enabledMask & 1u)) return false;
  return std::any_of(m_devices.begin(), m_devices.end(),
                     [](const auto& device) { return device->software && device->index == 0 && device->open; });
}

bool CMidiOutDevices::IsOpen(uint32_t id) const { return id < m_devices.size() && m_devices[id]->open; }

// Returns true for a device already open, so Enable can be repeated without opening anything
// twice.
bool CMidiOutDevices::Open(TDevice& device) {
  if (device.open) return true;
  if (device.software) {
    TMidiOutHandle handle = nullptr;
    // The handle stays local until the routine succeeds, so a failed open leaves the device record
    // unchanged.
    if (!procs.open || procs.open(&handle, device.index) != kMmNoError) return false;
    device.handle = handle;
    device.open = true;
    return true;
  }
  try {
    auto port = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, "Varentolio");
    port->setErrorCallback(IgnoreRtMidiOutError);
    port->openPort(device.index, "Varentolio out");
    // RtMidi's errors go to the ignoring callback, so a failed open shows only here; the local
    // port is then destroyed.
    if (!port->isPortOpen()) return false;
    device.port = std::move(port);
    device.open = true;
  } catch (const RtMidiError&) {
    return false;
  }
  return true;
}

// Does nothing on a closed device, so a handle is given back only once. For an ALSA device,
// destroying the RtMidiOut closes the port.
void CMidiOutDevices::Close(TDevice& device) {
  if (!device.open) return;
  if (device.software) {
    if (procs.close) procs.close(device.handle);
    device.handle = nullptr;
  } else {
    device.port.reset();
  }
  device.open = false;
}

void CMidiOutDevices::SendTo(TDevice& device, uint32_t word) {
  if (!device.open) return;
  if (device.software) {
    if (procs.shortMsg) procs.shortMsg(device.handle, word);
    return;
  }
  // Unpacks the word lowest byte first: 0x643C90 gives 90 3C 64. Software devices receive the word
  // whole, without the length check.
  const uint8_t bytes[3] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                            static_cast<uint8_t>(word >> 16)};
  const size_t length = ShortMessageLength(bytes[0]);
  if (length == 0) return;
  device.port->sendMessage(bytes, length);
}

CMidiOutDevices::TDevice* CMidiOutDevices::SharedMapperDevice() {
  for (auto& device : m_devices) {
    // The search ends at index 0 even when that device is closed; no later software device stands
    // in for it.
    if (device->software && device->index == 0) return device->open ? device.get() : nullptr;
  }
  return nullptr;
}

// The result may be a closed device for ports from 1 up, so callers still depend on the open test
// in SendTo or SetVolume.
CMidiOutDevices::TDevice* CMidiOutDevices::DeviceOfPort(uint32_t port) {
  if (port == 0) return m_mapper->open ? m_mapper.get() : SharedMapperDevice();
  return port - 1 < m_devices.size() ? m_devices[port - 1].get() : nullptr;
}

void CMidiOutDevices::Send(uint32_t port, uint32_t word) {
  if (TDevice* device = DeviceOfPort(port)) SendTo(*device, word);
}

void CMidiOutDevices::SendToAll(uint32_t word) {
  // Both m_mapper and the list are tried directly. While the Mapper shares the first software
  // device, m_mapper itself is closed, so that device gets the word once.
  SendTo(*m_mapper, word);
  for (auto& device : m_devices) SendTo(*device, word);
}

// Duplicates are found by device, not by port: with mask 3, and the Mapper sharing a software
// device at id 0, ports 0 and 1 both lead to that device and the word goes out once.
void CMidiOutDevices::SendToPorts(uint32_t mask, uint32_t word) {
  std::vector<TDevice*> sent;
  for (uint32_t port = 0; port < 32; ++port) {
    if (!(mask & (1u << port))) continue;
    TDevice* device = DeviceOfPort(port);
    if (!device || std::find(sent.begin(), sent.end(), device) != sent.end()) continue;
    sent.push_back(device);
    SendTo(*device, word);
  }
}

void CMidiOutDevices::SetVolume(uint32_t port, uint32_t volume) {
  TDevice* found = DeviceOfPort(port);
  if (!found) return;
  TDevice& device = *found;
  // Only open software devices take a volume; for an ALSA port the call has no effect. The routine
  // gets the address of the local copy, so anything it writes there does not reach the caller.
  if (device.open && device.software && procs.setVolume) procs.setVolume(device.handle, &volume);
}
