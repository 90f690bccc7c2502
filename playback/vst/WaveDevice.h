/*
 * Splits a playback device into an abstract interface that stores only the format and a concrete
 * class that owns an IWaveOutput. Until Open succeeds, Write, PrepareHeader and GetPosition return
 * false. Notices enter through the static NoticeRoutine, or a caller's routine in its place, and
 * reach subclasses as OnOpen, OnClose and OnDone. OnDone can run on the output's own thread, so a
 * subclass has to guard what it shares with others.
 */
#pragma once
// A wave device that keeps a copy of its format, and a thin wrapper of one
// wave output with the output's notices routed to virtual operations.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "playback/vst/WaveOutput.h"

class CWaveDevice;
// The notice routine: (output, message, instance, parameter 1, parameter 2).
using TWaveOutProc = void (*)(void* output, uint32_t message, uintptr_t instance, uintptr_t param1, uintptr_t param2);

// Only notification through a callback function is supported.
constexpr uint32_t kWaveCallbackMask = 0x70000;
// Compared after masking: 0x30001 is accepted, since its masked part is 0x30000, while 0 is
// refused.
constexpr uint32_t kWaveCallbackFunction = 0x30000;

class CWaveDevice {
 public:
  CWaveDevice() = default;
  virtual ~CWaveDevice();
  // No copies, because the address of the device itself may serve as the instance value in the
  // output's callback.
  CWaveDevice(const CWaveDevice&) = delete;
  CWaveDevice& operator=(const CWaveDevice&) = delete;

  virtual uint32_t GetNumDevs() = 0;
  [[nodiscard]] virtual bool Open(const TWaveFormat& format, int32_t deviceId, TWaveOutProc callback, uintptr_t instance,
                    uint32_t flags);
  virtual bool Close();
  virtual bool Reset() = 0;
  virtual int32_t GetId() = 0;
  virtual uint16_t GetManufacturerId() = 0;
  virtual uint16_t GetProductId() = 0;
  virtual uint32_t GetDriverVersion() = 0;
  virtual const char* GetProductName() = 0;
  virtual uint32_t GetFormats() = 0;
  virtual uint16_t GetChannels() = 0;
  virtual uint32_t Message(uint32_t message, uintptr_t param1, uintptr_t param2) = 0;
  virtual bool GetPosition(uint64_t& bytes) = 0;
  virtual bool PrepareHeader(TWaveHeader* header) = 0;
  virtual bool UnprepareHeader(TWaveHeader* header) = 0;
  virtual bool GetErrorText(uint32_t code, std::string& text) = 0;
  virtual void OnCallback(uint32_t message, uintptr_t param1, uintptr_t param2) = 0;

  // Points into the device's own copy, so it must not be used after Close; null when no format is
  // held.
  const TWaveFormat* GetFormat() const { return m_format ? &*m_format : nullptr; }

 private:
  std::optional<TWaveFormat> m_format;
};

class COutWaveDevice : public CWaveDevice {
 public:
  // Plays through the sound card when no output is given.
  explicit COutWaveDevice(std::unique_ptr<IWaveOutput> output = nullptr);
  ~COutWaveDevice() override;

  uint32_t GetNumDevs() override;
  // Why the output did not open; empty when it did or cannot say.
  std::string GetOpenError() const { return m_output->GetOpenError(); }
  std::string GetStreamError() const { return m_output->GetStreamError(); }
  [[nodiscard]] bool Open(const TWaveFormat& format, int32_t deviceId, TWaveOutProc callback, uintptr_t instance,
            uint32_t flags) override;
  bool Close() override;
  bool Reset() override;
  int32_t GetId() override;
  uint16_t GetManufacturerId() override;
  uint16_t GetProductId() override;
  uint32_t GetDriverVersion() override;
  const char* GetProductName() override;
  uint32_t GetFormats() override;
  uint16_t GetChannels() override;
  uint32_t Message(uint32_t message, uintptr_t param1, uintptr_t param2) override;
  bool GetPosition(uint64_t& bytes) override;
  bool PrepareHeader(TWaveHeader* header) override;
  bool UnprepareHeader(TWaveHeader* header) override;
  bool GetErrorText(uint32_t code, std::string& text) override;
  void OnCallback(uint32_t message, uintptr_t param1, uintptr_t param2) override;

  // When Open was given a caller's routine, these hooks run only if that routine calls OnCallback.
  virtual void OnOpen() {}
  virtual void OnClose() {}
  // The header is no longer marked as queued by now, and it can be null.
  virtual void OnDone(TWaveHeader*) {}

  // Takes only a prepared header, which must stay alive until its done notice, since the output
  // may keep the pointer.
  [[nodiscard]] bool Write(TWaveHeader* header);
  bool IsOpen() const { return m_open; }
  bool KeepsPace() const { return m_output->KeepsPace(); }

 private:
  // Static, to fit the plain function pointer; the instance value carries the object.
  static void NoticeRoutine(void* output, uint32_t message, uintptr_t instance, uintptr_t param1, uintptr_t param2);
  const TWaveOutCaps* Caps();

  // Not null after construction, so the methods use it unchecked.
  std::unique_ptr<IWaveOutput> m_output;
  bool m_open = false;
  // Counts only while m_open is set.
  int32_t m_deviceId = kWaveMapper;
  std::optional<TWaveOutCaps> m_caps;
};
