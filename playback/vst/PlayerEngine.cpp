/*
 * Turns queued MIDI messages into sound, block by block, on a thread of its own. Push stamps each
 * message with the clock; the timer measures elapsed time and, once a period has passed, asks the
 * render thread for a block; that thread calls Render, which passes the messages and the audio
 * through the effects in turn, mixes the last one's output and writes it to the wave device. Start
 * prepares everything but renders nothing until StartTimer. The message queue has its own lock,
 * and a busy mark lets one block at a time through.
 */
#include "playback/vst/PlayerEngine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <new>

#include "playback/vst/VstEventList.h"
#include "playback/vst/VstHost.h"

namespace {

// The longest wait for the lock on the busy mark. When it runs out, IsBusy answers true, so
// Request gives up instead of blocking the timer for good.
constexpr std::chrono::milliseconds kBusyWait{1000};
constexpr uint32_t kInputFrames = 44100;
constexpr uint32_t kOutputFrames = 32000;
constexpr uint32_t kFramesPerMs = 44;
// One bit for each of the 16 MIDI channels. All are set, so the filter in ProcessEffect lets every
// channel pass.
constexpr uint32_t kAllChannels = 0xFFFF;
constexpr uint32_t kWaveCallbackFlags = kWaveCallbackFunction;

}  // namespace

int32_t CPlayerEngine::FrameOffset(uint32_t messageStamp, uint32_t blockStamp, uint32_t frames) {
  // The signed difference stays right when the millisecond clock wraps around between the two
  // stamps.
  const auto late = static_cast<int32_t>(messageStamp - blockStamp);
  // A message 3 ms after the block's stamp lands on frame 132, or on the last frame of a shorter
  // block. The caller must pass at least one frame, else frames - 1 wraps; Render returns early
  // for zero.
  if (late >= 0) return static_cast<int32_t>(std::min<int64_t>(int64_t{late} * kFramesPerMs, frames - 1));
  // The messages of the period before the block sound one block later than
  // they came, each at its own time in the block, so that notes keep their
  // spacing; what came longer ago than that (after a gap) starts the block.
  const int64_t before = -int64_t{late} * static_cast<int64_t>(kSampleRate) / 1000;
  // For example, with 44100 frames a second and a block of 882, a message 5 ms before the stamp is
  // 220 frames back and lands on frame 662. One 30 ms before would be 1323 frames back and is held
  // at 0.
  return static_cast<int32_t>(std::max<int64_t>(int64_t{frames} - before, 0));
}

// The timer.

CPlayerEngineTimer::~CPlayerEngineTimer() { Stop(); }

void CPlayerEngineTimer::Prepare(CPlayerEngine* engine) {
  m_engine = engine;
  // With a base of 0 the stamps that Tick passes on are plain clock readings, comparable with
  // those Push takes from the same clock.
  m_period = m_carry = m_base = m_last = m_interval = 0;
}

bool CPlayerEngineTimer::Start(uint32_t period) {
  if (period < kMinimumPeriod || !m_engine) return false;
  // The thread wakes about ten times a period, so a block is asked for soon after it falls due.
  m_interval = std::max(period / 10, kMinimumPeriod);
  m_period = period;
  m_last = m_clock.Now();
  m_carry = 0;
  // A clock that does not pace starts no thread; the timer then counts as started, but ticks must
  // be called from outside.
  if (!m_clock.Paces()) return true;
  m_stop = false;
  try {
    // Assigning to a thread that still runs would end the program, so a started timer must be
    // stopped first. StartTimer sees to that with m_running.
    m_thread = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    Stop();
    return false;
  }
  return true;
}

bool CPlayerEngineTimer::Stop() {
  if (m_thread.joinable()) {
    {
      std::lock_guard lock(m_stopLock);
      // Set under the lock, so that the wake cannot fall between the waiting thread's check and
      // its sleep. After the join no tick of that thread is running.
      m_stop = true;
    }
    m_stopWake.notify_all();
    m_thread.join();
  }
  m_period = 0;
  return true;
}

void CPlayerEngineTimer::Run() {
  std::unique_lock lock(m_stopLock);
  while (!m_stopWake.wait_for(lock, std::chrono::milliseconds(m_interval), [this] { return m_stop; })) {
    // The lock is free during the tick, so Stop can set its flag without waiting for the tick to
    // finish.
    lock.unlock();
    Tick();
    lock.lock();
  }
}

void CPlayerEngineTimer::Tick() {
  if (!m_engine || m_period == 0) return;
  const uint32_t now = m_clock.Now();
  uint32_t elapsed = now - m_last;
  // True just when the clock reads less than at the last tick, as after a wrap. The time then
  // counts from zero: last 4294967290 and now 20 give 20, not 26.
  if (elapsed > now) {
    m_last = 0;
    elapsed = now;
  }
  const uint32_t total = elapsed + m_carry;
  // m_last stays as it is here, so the time goes on adding up until it exceeds the period.
  if (total <= m_period) return;
  m_last = now;
  // The excess counts towards the next block: with a period of 50, 53 ms leave a carry of 3. After
  // a long gap the following ticks work the carry off, one block each.
  m_carry = total - m_period;
  const auto frames = static_cast<uint32_t>(m_period / 1000.0 * CPlayerEngine::kSampleRate);
  // The answer is not used: while a block is still being rendered the request is refused, and
  // queued messages wait for a later block.
  m_engine->GetThread().Request(m_engine->GetInputTable(), frames, now - m_base, 2);
}

// The render thread.

CPlayerEngineThread::~CPlayerEngineThread() { Stop(); }

bool CPlayerEngineThread::Start(CPlayerEngine* engine) {
  if (m_thread.joinable()) return false;
  m_engine = engine;
  m_stop = false;
  m_signalled = false;
  m_inputs = nullptr;
  m_frames = m_stamp = m_channels = 0;
  m_busy = false;
  try {
    m_thread = std::thread([this] { Loop(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

bool CPlayerEngineThread::Stop() {
  if (!m_thread.joinable()) return true;
  {
    std::lock_guard lock(m_eventLock);
    m_stop = true;
    // Loop waits for m_signalled alone, so the stop must raise it too. Loop checks m_stop first,
    // so a request not yet taken up is dropped, while a block being rendered is finished before
    // the join returns.
    m_signalled = true;
  }
  m_event.notify_one();
  m_thread.join();
  return true;
}

bool CPlayerEngineThread::SetBusy(bool busy) {
  if (!m_mutex.try_lock_for(kBusyWait)) return false;
  m_busy = busy;
  m_mutex.unlock();
  return true;
}

bool CPlayerEngineThread::IsBusy() {
  if (!m_mutex.try_lock_for(kBusyWait)) return true;
  const bool busy = m_busy;
  m_mutex.unlock();
  return busy;
}

bool CPlayerEngineThread::Request(float** inputs, uint32_t frames, uint32_t stamp, uint32_t channels) {
  if (!m_thread.joinable() || IsBusy()) return false;
  // Marked busy before the fields are filled; Loop clears the mark after rendering, so no later
  // request overwrites a block in hand. The input table is passed by pointer and must live until
  // then.
  if (!SetBusy(true)) return false;
  {
    std::lock_guard lock(m_eventLock);
    m_inputs = inputs;
    m_frames = frames;
    m_stamp = stamp;
    m_channels = channels;
    m_signalled = true;
  }
  m_event.notify_one();
  return true;
}

void CPlayerEngineThread::Loop() {
  for (;;) {
    float** inputs = nullptr;
    uint32_t frames = 0, stamp = 0, channels = 0;
    {
      std::unique_lock lock(m_eventLock);
      // The condition covers a signal that came before the wait began as well as a wake without
      // cause.
      m_event.wait(lock, [this] { return m_signalled; });
      m_signalled = false;
      if (m_stop) break;
      inputs = m_inputs;
      frames = m_frames;
      stamp = m_stamp;
      channels = m_channels;
    }
    m_engine->Render(inputs, frames, channels, stamp);
    SetBusy(false);
  }
  std::lock_guard lock(m_eventLock);
  m_stop = false;
}

// The engine.

CPlayerEngine::CPlayerEngine(std::unique_ptr<CVstOutWaveDevice> device, std::shared_ptr<IPlayerEngineClock> clock)
    : m_clock(clock ? std::move(clock) : std::make_shared<CSystemEngineClock>()),
      m_timer(*m_clock),
      m_device(device ? std::move(device) : std::make_unique<CVstOutWaveDevice>()) {}

CPlayerEngine::~CPlayerEngine() {
  Stop();
  m_timer.Stop();
}

// Starts the song at sample 0 with 120 beats a minute in 4/4. SMPTE rate 1 means 25 frames a
// second, which the offset in Render relies on.
void CPlayerEngine::ResetTimeInfo() {
  m_timeInfo = TVstTimeInfo{};
  m_timeInfo.sampleRate = kSampleRate;
  m_timeInfo.tempo = 120.0;
  m_timeInfo.timeSigNumerator = 4;
  m_timeInfo.timeSigDenominator = 4;
  m_timeInfo.smpteFrameRate = 1;
}

bool CPlayerEngine::OpenWaveDevice() {
  if (m_device->GetNumDevs() < 1) return false;
  TWaveFormat format;
  format.formatTag = kWaveFormatPcm;
  format.channels = 2;
  format.samplesPerSec = static_cast<uint32_t>(kSampleRate);
  // Two channels of 16 bits make 4 bytes a frame, the same figure as blockAlign.
  format.avgBytesPerSec = format.samplesPerSec * 4;
  format.blockAlign = 4;
  format.bitsPerSample = 16;
  return m_device->Open(format, kWaveMapper, nullptr, 0, kWaveCallbackFlags);
}

// Collects plain pointers to the host's effects, so the plug-ins must outlive the engine's run.
// Buffers and device are ready before the render thread starts, since that thread uses both. The
// failures after the host check go through Stop, which copes with a half-finished start.
bool CPlayerEngine::Start(CVstHost* host) {
  if (!host) return false;
  m_host = host;
  for (const std::unique_ptr<CVstPlugin>& plugin : host->GetPlugins()) {
    if (!plugin) {
      Stop();
      return false;
    }
    m_effects.push_back(&plugin->GetEffect());
  }
  ResetTimeInfo();
  m_level.Reset();
  m_timer.Prepare(this);
  try {
    m_queue.assign(kQueueWords, 0);
    m_queueCount = 0;
    for (int k = 0; k < 2; ++k) {
      m_input[k].assign(kInputFrames, 0.0f);
      m_output[k].assign(kOutputFrames, 0.0f);
      m_inputTable[k] = m_input[k].data();
    }
  } catch (const std::bad_alloc&) {
    Stop();
    return false;
  }
  if (!OpenWaveDevice() || !m_thread.Start(this)) {
    Stop();
    return false;
  }
  return true;
}

bool CPlayerEngine::Stop() {
  // The render thread ends first, so no new block reaches the device. Blocks already queued get up
  // to a second, 20 waits of 50 ms, to play out. Later steps run even if an earlier one fails, and
  // the result is true only if all succeeded.
  const bool threadStopped = m_thread.Stop();
  for (int k = 0; k < 20 && m_device->CountQueued() > 0; ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const bool closed = m_device->Close();
  {
    // Push may come from another thread at this moment; afterwards it finds an empty queue and
    // refuses the message.
    std::lock_guard lock(m_queueLock);
    for (int k = 0; k < 2; ++k) {
      m_input[k] = {};
      m_output[k] = {};
      m_inputTable[k] = nullptr;
    }
    m_queue = {};
    m_queueCount = 0;
  }
  m_running = false;
  const bool timerStopped = m_timer.Stop();
  m_effects.clear();
  return threadStopped && closed && timerStopped;
}

bool CPlayerEngine::StartTimer() {
  if (m_running) return true;
  const int buffers = m_device->GetBufferCount();
  // The period shares 200 ms among the device's buffers: four buffers give 50 ms. A device that
  // reports none gets 10 ms.
  const uint32_t period = buffers > 0 ? 200 / static_cast<uint32_t>(buffers) : 10;
  if (!m_timer.Start(period)) return false;
  m_running = true;
  return true;
}

bool CPlayerEngine::StopTimer() {
  // Cleared before the timer stops, so that a block already asked for but not yet begun returns
  // from Render at once.
  m_running = false;
  return m_timer.Stop();
}

bool CPlayerEngine::Push(uint32_t message) {
  const uint32_t stamp = m_clock->Now();
  std::lock_guard lock(m_queueLock);
  // A message takes two words, itself and its stamp, and both must fit. The queue is also empty
  // before Start and after Stop, and messages are refused then.
  if (m_queue.empty() || m_queueCount + 1 >= kQueueLimit) return false;
  m_queue[m_queueCount] = message;
  m_queue[m_queueCount + 1] = stamp;
  m_queueCount += 2;
  return true;
}

uint32_t CPlayerEngine::CountQueuedMessages() {
  std::lock_guard lock(m_queueLock);
  return m_queueCount / 2;
}

void CPlayerEngine::Render(float** inputs, uint32_t frames, uint32_t channels, uint32_t stamp) {
  if (!m_running || frames == 0) return;
  const uint32_t n = std::min(frames, kBlockSize);
  m_timeInfo.nanoSeconds = static_cast<double>(m_clock->Now()) * 1000000.0;
  const double seconds = m_timeInfo.samplePos / m_timeInfo.sampleRate;
  // One second at 120 beats a minute is position 2.0 in quarter notes. The SMPTE offset counts
  // 80ths of a frame within the second: at 1.5 seconds it is 0.5 * 25 * 80 = 1000.
  m_timeInfo.ppqPos = seconds * m_timeInfo.tempo / 60.0;
  m_timeInfo.smpteOffset = static_cast<int32_t>((seconds - std::floor(seconds)) * 25 * 80);

  std::vector<TVstMidiEvent> midi;
  uint32_t taken = 0;
  {
    std::lock_guard lock(m_queueLock);
    // Remembers how many words this block takes. Messages pushed while the effects run lie behind
    // them, and move to the front once the effects are done.
    taken = m_queueCount;
    midi.resize(taken / 2);
    for (uint32_t k = 0; k < taken / 2; ++k) {
      const uint32_t message = m_queue[2 * k];
      TVstMidiEvent& event = midi[k];
      event.deltaFrames = FrameOffset(m_queue[2 * k + 1], stamp, n);
      event.flags = kVstMidiEventIsRealtime;
      // The lowest byte goes first: 0x005A3C90 becomes 90, 3C, 5A, 00, that is status, key and
      // velocity.
      for (int b = 0; b < 4; ++b) event.midiData[b] = static_cast<char>(message >> (8 * b));
    }
  }
  std::vector<TVstEvent*> pointers;
  // The pointers refer into midi, so it must not grow after this point.
  for (TVstMidiEvent& event : midi) pointers.push_back(reinterpret_cast<TVstEvent*>(&event));
  CVstEventList list(pointers);

  CVstEffect* last = nullptr;
  // Each active effect takes the output table of the one before it as input, and all of them get
  // the same events. Bypassed effects are stepped over.
  float** current = inputs;
  for (CVstEffect* effect : m_effects) {
    if (!effect || effect->IsBypassed()) continue;
    ProcessEffect(*effect, current, n, channels, midi.empty() ? nullptr : list.Get());
    current = effect->GetBuffers().GetOutputTable();
    last = effect;
  }
  {
    std::lock_guard lock(m_queueLock);
    std::copy(m_queue.begin() + taken, m_queue.begin() + m_queueCount, m_queue.begin());
    m_queueCount -= taken;
  }
  Mix(last, n);
  // A block the device cannot take is dropped; the song position runs on so
  // that playback keeps its time.
  (void)m_device->WriteBlock(m_output[0].data(), m_output[1].data(), n);
  m_timeInfo.samplePos += n;
  m_timeInfo.flags &= ~1;
}

void CPlayerEngine::ProcessEffect(CVstEffect& effect, float** inputs, uint32_t frames, uint32_t channels,
                                  TVstEvents* events) {
  std::vector<TVstEvent*> kept;
  if (events) {
    TVstEvent* const* table = events->events;
    for (int32_t k = 0; k < events->numEvents; ++k) {
      TVstEvent* event = table[k];
      const bool midi = event->type == kVstMidiType;
      // The status byte of a MIDI event lies 8 bytes into the generic event's data, behind the
      // note length and note offset. Its low four bits are the channel.
      const uint32_t channel = static_cast<unsigned char>(event->data[8]) & 0x0F;
      if (event->type == kVstSysExType || (midi && (kAllChannels & (1u << channel)))) kept.push_back(event);
    }
  }
  CVstEventList copy(kept);
  CVstAudioBuffers& buffers = effect.GetBuffers();
  buffers.Lock();
  // Events go in before the audio of the same block, because their frame offsets count from its
  // start.
  effect.ProcessEvents(copy.Get());
  for (uint32_t i = 0; inputs && i < channels && static_cast<int32_t>(i) < buffers.GetInputCount(); ++i) {
    buffers.SetInput(static_cast<int32_t>(i), inputs[i]);
  }
  const uint32_t cleared = std::min<uint32_t>(frames, CVstAudioBuffers::kOutputFrames);
  for (int32_t k = 0; k < buffers.GetRealOutputCount(); ++k) {
    // The engine's input buffer was filled with zeros at Start and serves here as silence. Outputs
    // must be cleared because Process adds to what they hold, whereas ProcessReplacing overwrites
    // it.
    std::copy_n(m_input[0].data(), cleared, buffers.GetOutput(k));
  }
  if (effect.CanReplace()) {
    effect.ProcessReplacing(buffers.GetInputTable(), buffers.GetOutputTable(), static_cast<int32_t>(frames));
  } else {
    effect.Process(buffers.GetInputTable(), buffers.GetOutputTable(), static_cast<int32_t>(frames));
  }
  buffers.Unlock();
}

void CPlayerEngine::Mix(CVstEffect* last, uint32_t frames) {
  // No effect ran, because the chain is empty or wholly bypassed: the block is silence, and Render
  // still writes it to the device.
  if (!last || !last->GetBuffers().GetOutputTable()) {
    for (auto& output : m_output) std::fill_n(output.begin(), frames, 0.0f);
    m_level.Apply(m_output[0].data(), m_output[1].data(), frames);
    return;
  }
  // The gain falls with the length of the chain, bypassed effects included: one effect gives 1.0,
  // four give 0.5.
  const float gain = std::sqrt(1.0f / static_cast<float>(m_effects.size()));
  CVstAudioBuffers& buffers = last->GetBuffers();
  buffers.Lock();
  for (int k = 0; k < 2; ++k) {
    const float* from = buffers.GetOutput(k);
    for (uint32_t i = 0; i < frames; ++i) m_output[k][i] = gain * from[i];
  }
  buffers.Unlock();
  m_level.Apply(m_output[0].data(), m_output[1].data(), frames);
}
