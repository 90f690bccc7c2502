#pragma once
// The wave output the devices play through: the format, buffer header and
// capabilities records, the notices an output sends, and the output itself
// (a sound card, a WAV file, or a test's recorder).

#include <cstdint>
#include <functional>
#include <string>

struct TWaveFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t extraSize = 0;
};

constexpr uint16_t kWaveFormatPcm = 1;

struct TWaveHeader {
  char* data = nullptr;
  uint32_t bufferLength = 0;
  uint32_t bytesRecorded = 0;
  uintptr_t user = 0;
  uint32_t flags = 0;
  uint32_t loops = 0;
  TWaveHeader* next = nullptr;
  uintptr_t reserved = 0;
};

constexpr uint32_t kWaveHeaderDone = 0x1;
constexpr uint32_t kWaveHeaderPrepared = 0x2;
constexpr uint32_t kWaveHeaderInQueue = 0x10;

struct TWaveOutCaps {
  uint16_t manufacturer = 0;
  uint16_t product = 0;
  uint32_t driverVersion = 0;
  char name[32] = {};
  uint32_t formats = 0;
  uint16_t channels = 0;
  uint16_t reserved = 0;
  uint32_t support = 0;
};
static_assert(sizeof(TWaveOutCaps) == 52);

// Notices of an output: opened, closed, a buffer played.
constexpr uint32_t kWaveOutOpened = 955;
constexpr uint32_t kWaveOutClosed = 956;
constexpr uint32_t kWaveOutDone = 957;

// The device id that lets the output choose its device.
constexpr int32_t kWaveMapper = -1;

class IWaveOutput {
 public:
  // Called with a notice and, for a played buffer, its header; from the
  // output's own thread for played buffers.
  using TNotify = std::function<void(uint32_t message, TWaveHeader* header)>;

  virtual ~IWaveOutput() = default;
  virtual uint32_t GetNumDevs() = 0;
  virtual bool GetCaps(TWaveOutCaps& caps) = 0;
  [[nodiscard]] virtual bool Open(const TWaveFormat& format, int32_t deviceId, TNotify notify) = 0;
  virtual bool Close() = 0;
  // Every buffer still queued comes back as played.
  virtual bool Reset() = 0;
  // Queues a buffer; it comes back through the notice once played.
  [[nodiscard]] virtual bool Write(TWaveHeader* header) = 0;
  // The bytes played since the output opened.
  virtual uint64_t GetPosition() = 0;
  // True when buffers come back at the pace they play, as a sound card's
  // do; false when the output takes them as fast as they come, so that a
  // writer may wait for one rather than lose a block.
  virtual bool KeepsPace() const { return true; }
  // Why the last Open failed, in the words of the sound system; empty when
  // it opened or the output cannot say.
  virtual std::string GetOpenError() const { return {}; }
  // Why an open output no longer plays (its sound server went away, its
  // device was taken); empty while it plays.
  virtual std::string GetStreamError() const { return {}; }
};
