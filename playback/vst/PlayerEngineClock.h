#pragma once
// The render engine's millisecond clock. The real one paces the engine with
// a timer thread; a stepped one leaves the ticking to its owner, so that
// rendering can be driven block by block.

#include <atomic>
#include <cstdint>

class IPlayerEngineClock {
 public:
  virtual ~IPlayerEngineClock() = default;
  // Milliseconds on a clock that wraps at 2^32.
  virtual uint32_t Now() = 0;
  // Whether the engine runs its own timer thread on this clock.
  virtual bool Paces() const = 0;
};

class CSystemEngineClock : public IPlayerEngineClock {
 public:
  uint32_t Now() override;
  bool Paces() const override { return true; }
};

class CSteppedEngineClock : public IPlayerEngineClock {
 public:
  explicit CSteppedEngineClock(uint32_t start = 1000) : m_now(start) {}
  uint32_t Now() override { return m_now; }
  bool Paces() const override { return false; }
  void Advance(uint32_t ms) { m_now += ms; }

 private:
  std::atomic<uint32_t> m_now;
};
