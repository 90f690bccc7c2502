/*
 * Wraps one wave output and turns its notices into virtual calls. Open stores the format in the
 * base, then gives the output a closure that forwards notices to a plain callback; by default that
 * is NoticeRoutine, which turns the instance value back into a device and calls OnCallback. A
 * buffer passes through PrepareHeader, Write and the done notice, with its state kept in the
 * header's flags.
 */
#include "playback/vst/WaveDevice.h"

#include "playback/vst/RtAudioWaveOutput.h"

CWaveDevice::~CWaveDevice() = default;

bool CWaveDevice::Open(const TWaveFormat& format, int32_t, TWaveOutProc, uintptr_t, uint32_t) {
  m_format = format;
  return true;
}

bool CWaveDevice::Close() {
  m_format.reset();
  return true;
}

COutWaveDevice::COutWaveDevice(std::unique_ptr<IWaveOutput> output)
    : m_output(output ? std::move(output) : std::make_unique<CRtAudioWaveOutput>()) {}

// Virtual calls no longer reach a derived class here, so one that needs the last OnDone or OnClose
// has to close in its own destructor.
COutWaveDevice::~COutWaveDevice() { COutWaveDevice::Close(); }

uint32_t COutWaveDevice::GetNumDevs() { return m_output->GetNumDevs(); }

bool COutWaveDevice::Open(const TWaveFormat& format, int32_t deviceId, TWaveOutProc callback, uintptr_t instance,
                          uint32_t flags) {
  if (!CWaveDevice::Open(format, deviceId, callback, instance, flags)) return false;
  if ((flags & kWaveCallbackMask) != kWaveCallbackFunction) {
    Close();
    return false;
  }
  if (!callback) callback = NoticeRoutine;
  // Cast to CWaveDevice first, because NoticeRoutine converts the number back to exactly that type
  // without adjusting the pointer.
  if (!instance) instance = reinterpret_cast<uintptr_t>(static_cast<CWaveDevice*>(this));
  IWaveOutput* output = m_output.get();
  auto notify = [callback, instance, output](uint32_t message, TWaveHeader* header) {
    callback(output, message, instance, reinterpret_cast<uintptr_t>(header), 0);
  };
  if (!m_output->Open(format, deviceId, notify)) {
    Close();
    return false;
  }
  // Set only after the output has opened, so an opened notice sent from inside its Open, as the
  // WAV output does, arrives while IsOpen is still false.
  m_open = true;
  m_deviceId = deviceId;
  return true;
}

bool COutWaveDevice::Close() {
  bool closed = true;
  if (m_open) {
    closed = m_output->Close();
    m_open = false;
  }
  // The next open may use another device, so its capabilities are read afresh.
  m_caps.reset();
  CWaveDevice::Close();
  return closed;
}

bool COutWaveDevice::Reset() { return m_open && m_output->Reset(); }

// Closed is -2, because -1 is already kWaveMapper.
int32_t COutWaveDevice::GetId() { return m_open ? m_deviceId : -2; }

const TWaveOutCaps* COutWaveDevice::Caps() {
  if (!m_open) return nullptr;
  // A successful answer is kept until Close; a failed one is not, so the next call asks again.
  if (!m_caps) {
    TWaveOutCaps caps;
    if (!m_output->GetCaps(caps)) return nullptr;
    m_caps = caps;
  }
  return &*m_caps;
}

uint16_t COutWaveDevice::GetManufacturerId() { return Caps() ? Caps()->manufacturer : 0; }
uint16_t COutWaveDevice::GetProductId() { return Caps() ? Caps()->product : 0; }
uint32_t COutWaveDevice::GetDriverVersion() { return Caps() ? Caps()->driverVersion : 0; }
const char* COutWaveDevice::GetProductName() { return Caps() ? Caps()->name : nullptr; }
uint32_t COutWaveDevice::GetFormats() { return Caps() ? Caps()->formats : 0; }
uint16_t COutWaveDevice::GetChannels() { return Caps() ? Caps()->channels : 0; }

// No driver messages are known to the outputs here.
uint32_t COutWaveDevice::Message(uint32_t, uintptr_t, uintptr_t) { return 8; }

bool COutWaveDevice::GetPosition(uint64_t& bytes) {
  if (!m_open) return false;
  bytes = m_output->GetPosition();
  return true;
}

bool COutWaveDevice::PrepareHeader(TWaveHeader* header) {
  if (!m_open || !header || !header->data) return false;
  header->flags = (header->flags & ~kWaveHeaderDone) | kWaveHeaderPrepared;
  return true;
}

bool COutWaveDevice::UnprepareHeader(TWaveHeader* header) {
  if (!m_open || !header || (header->flags & kWaveHeaderInQueue)) return false;
  header->flags &= ~kWaveHeaderPrepared;
  return true;
}

bool COutWaveDevice::GetErrorText(uint32_t code, std::string& text) {
  switch (code) {
    case 0: text = "The operation succeeded."; return true;
    case 2: text = "The wave output device does not exist."; return true;
    case 4: text = "The wave output device is already in use."; return true;
    case 7: text = "There is not enough memory."; return true;
    case 11: text = "A parameter is not valid."; return true;
    default: return false;
  }
}

bool COutWaveDevice::Write(TWaveHeader* header) {
  if (!m_open || !header || !(header->flags & kWaveHeaderPrepared)) return false;
  // Marked before the hand-over, because the done notice can come from another thread before Write
  // returns; marking afterwards could leave a finished buffer queued for good. Flags 0x3 become
  // 0x12.
  header->flags = (header->flags & ~kWaveHeaderDone) | kWaveHeaderInQueue;
  if (m_output->Write(header)) return true;
  // A refused buffer gets no done notice to clear the mark.
  header->flags &= ~kWaveHeaderInQueue;
  return false;
}

void COutWaveDevice::OnCallback(uint32_t message, uintptr_t param1, uintptr_t) {
  switch (message) {
    case kWaveOutOpened: OnOpen(); break;
    case kWaveOutClosed: OnClose(); break;
    case kWaveOutDone: {
      auto* header = reinterpret_cast<TWaveHeader*>(param1);
      // Cleared before OnDone, so that OnDone can already unprepare the header.
      if (header) header->flags &= ~kWaveHeaderInQueue;
      OnDone(header);
      break;
    }
    default: break;
  }
}

void COutWaveDevice::NoticeRoutine(void*, uint32_t message, uintptr_t instance, uintptr_t param1, uintptr_t param2) {
  reinterpret_cast<CWaveDevice*>(instance)->OnCallback(message, param1, param2);
}
