// Lateness of the timer library's clock on the steady clock, over 5 s each:
// the clock ticking every millisecond (the tick notices as the window's owner
// receives them), records due every millisecond as a software device receives
// them, and, as the baseline, a plain sleep_until loop. Counters give the
// median, 95th and 99th percentile lateness in microseconds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "playback/TimerLibraryBinding.h"
#include "playback/timer/TimerClock.h"
#include "playback/timer/TimerLibrary.h"

namespace {

using Clock = std::chrono::steady_clock;

// Measures in microseconds how late events come after their due time on the steady clock. The two
// timer benchmarks bind a timer module, start it through StartMillisecondClock and count from the
// start time it returns: tick n is due at start + n * 1000. The baseline works out its due times
// itself. All three collect their samples in a vector and leave the counters to Report. The
// software device passes its arrivals through the global g_arrivals, which is cleared before the
// run and read after the timer has stopped.
constexpr int kTicks = 5000;  // 5 s at a tick a millisecond

int64_t Micros(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

// Takes the samples by value, so the sort works on a copy of its own. An empty set becomes a
// benchmark error, which also keeps size() - 1 below from wrapping round.
void Report(benchmark::State& state, std::vector<int64_t> lateness) {
  if (lateness.empty()) {
    state.SkipWithError("nothing measured");
    return;
  }
  std::sort(lateness.begin(), lateness.end());
  const auto at = [&](double q) {
    // The index is rounded down: with 5,000 samples the 95th percentile is 0.95 * 4999 = 4749.05,
    // so element 4749.
    return static_cast<double>(lateness[static_cast<size_t>(q * (lateness.size() - 1))]);
  };
  state.counters["median_us"] = at(0.5);
  state.counters["p95_us"] = at(0.95);
  state.counters["p99_us"] = at(0.99);
  state.counters["samples"] = static_cast<double>(lateness.size());
}

// The software device keeps the arrival time of every message; the message
// carries its due tick in its data bytes.
struct TArrivals {
  std::vector<std::pair<uint32_t, int64_t>> seen;
};
TArrivals g_arrivals;

TSoftwareMidiOutProcs ArrivalDevice() {
  TSoftwareMidiOutProcs procs;
  procs.getNumDevs = [] { return 1u; };
  procs.getDevCaps = [](uint32_t, TMidiOutCaps* caps, uint32_t) {
    *caps = TMidiOutCaps{};
    return kMmNoError;
  };
  // The handle is just an address that is not null; shortMsg ignores it and writes to the global
  // directly.
  procs.open = [](TMidiOutHandle* handle, uint32_t) {
    *handle = &g_arrivals;
    return kMmNoError;
  };
  procs.close = [](TMidiOutHandle) { return kMmNoError; };
  procs.reset = [](TMidiOutHandle) { return kMmNoError; };
  procs.shortMsg = [](TMidiOutHandle, uint32_t message) {
    // Bits 8 to 23 hold the due tick, and the mask drops whatever lies above them.
    g_arrivals.seen.emplace_back((message >> 8) & 0xFFFF, Micros(Clock::now()));
    return kMmNoError;
  };
  procs.getVolume = [](TMidiOutHandle, uint32_t*) { return kMmNotSupported; };
  procs.setVolume = procs.getVolume;
  return procs;
}

// One tick a millisecond: 1000 ticks a quarter at 1000000 microseconds.
int64_t StartMillisecondClock(CTimerLibraryBinding& binding, CTimerMessageQueue& window, TBufferHandle buffer) {
  binding.MidiMessage(0x98u << 24, 0);
  binding.MidiMessage(0x88u << 24 | 1000u << 10, 0x2);
  binding.MidiMessage(0x89u << 24 | 1000000u, 0);
  binding.EnableSound(0x2);
  // The start is read just before StartTimer, so the time that call takes counts as lateness.
  const int64_t start = Micros(Clock::now());
  binding.StartTimer(1, 4000, 1000, -1, 0, &window, buffer, 0, 0x2);
  return start;
}

void BM_ClockTicks(benchmark::State& state) {
  for (auto _ : state) {
    auto module = std::make_shared<CBuiltInTimerModule>();
    CTimerLibraryBinding binding;
    CTimerMessageQueue window;
    binding.BindTimerLibrary(module, &window);
    const TBufferHandle buffer = binding.AllocCircularBuffer(16);
    const int64_t start = StartMillisecondClock(binding, window, buffer);
    std::vector<int64_t> lateness;
    TTimerMessage message;
    // Ends after 100 ms without a message, so a clock that stops early cannot hang the benchmark.
    while (window.WaitPop(message, std::chrono::milliseconds(100))) {
      if (message.message != WM_PERIOD) continue;
      // The time is read before the pending mark is reset, which keeps that call out of this
      // sample.
      const int64_t now = Micros(Clock::now());
      binding.SetPending_WM_PERIOD(buffer, 0);
      // Tick 250 seen 250,040 microseconds after the start is 40 late. A notice for tick 0 gives
      // no sample.
      if (message.lParam > 0) lateness.push_back(now - (start + int64_t{message.lParam} * 1000));
      // The test is >= so that the loop also ends if the notice for the last tick itself is
      // missed.
      if (message.lParam >= kTicks) break;
    }
    binding.StopTimer();
    Report(state, lateness);
  }
}
BENCHMARK(BM_ClockTicks)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RecordsToSoftwareDevice(benchmark::State& state) {
  for (auto _ : state) {
    const TSoftwareMidiOutProcs previous = GetSoftwareMidiOutProcs();
    SetSoftwareMidiOutProcs(ArrivalDevice());
    g_arrivals.seen.clear();
    // Room is taken beforehand so that the vector need not grow, and delay the device, while
    // messages arrive.
    g_arrivals.seen.reserve(kTicks + 16);
    {
      auto module = std::make_shared<CBuiltInTimerModule>();
      CTimerLibraryBinding binding;
      CTimerMessageQueue window;
      binding.BindTimerLibrary(module, &window);
      binding.MidiOutGetNumDevs();
      const TBufferHandle buffer = binding.AllocCircularBuffer(kTicks + 16);
      for (uint32_t tick = 1; tick <= kTicks; ++tick) {
        // The tick goes into the two data bytes: 5000 is 0x1388, which gives the message
        // 0x01138890. It must fit in 16 bits to come back whole.
        const TTimerEvent record{tick, 0x01000090u | (tick & 0xFFFF) << 8, 0, 0, 0};
        binding.PutEvent(buffer, &record);
      }
      const int64_t start = StartMillisecondClock(binding, window, buffer);
      // Waits 100 ms past the last due tick for late records. One that arrives after the stop is
      // simply absent, which shows as a samples counter below 5,000.
      std::this_thread::sleep_for(std::chrono::milliseconds(kTicks + 100));
      binding.StopTimer();
      std::vector<int64_t> lateness;
      for (const auto& [tick, arrival] : g_arrivals.seen) lateness.push_back(arrival - (start + int64_t{tick} * 1000));
      Report(state, lateness);
    }
    // The earlier device procedures return only after the inner block has destroyed the binding
    // and the module.
    SetSoftwareMidiOutProcs(previous);
  }
}
BENCHMARK(BM_RecordsToSoftwareDevice)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SleepUntilBaseline(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<int64_t> lateness;
    lateness.reserve(kTicks);
    const Clock::time_point start = Clock::now();
    for (int tick = 1; tick <= kTicks; ++tick) {
      // Due times count from the start and not from the last wake-up, so one late wake-up does not
      // push back the ticks after it.
      const Clock::time_point due = start + std::chrono::milliseconds(tick);
      std::this_thread::sleep_until(due);
      lateness.push_back(Micros(Clock::now()) - Micros(due));
    }
    Report(state, lateness);
  }
}
BENCHMARK(BM_SleepUntilBaseline)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
