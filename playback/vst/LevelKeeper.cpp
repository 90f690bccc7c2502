#include "playback/vst/LevelKeeper.h"

#include <algorithm>
#include <cmath>
#include <limits>

void CLevelKeeper::Reset() {
  m_heard = false;
  m_meanSquare = 0.0;
  m_quietFrames = 0.0;
  m_heardFrames = 0.0;
  m_gain = 1.0;
}

double CLevelKeeper::Lift() const {
  if (!m_heard || m_meanSquare <= 0.0) return 1.0;
  const double level = std::sqrt(m_meanSquare);
  if (level > kTopLevel) return kTopLevel / level;
  return std::clamp(kFloorLevel / level, 1.0, kMostLift);
}

void CLevelKeeper::Measure(double meanSquare, double soundingMeanSquare, uint32_t frames) {
  if (meanSquare <= kGateLevel * kGateLevel) {
    m_quietFrames += frames;
    if (m_quietFrames > kFreshAfterSeconds * m_sampleRate) m_heard = false;
    return;
  }
  m_quietFrames = 0.0;
  if (!m_heard) {
    m_heard = true;
    m_heardFrames = 0.0;
    m_meanSquare = soundingMeanSquare;
    // The first sound takes its gain at once rather than swelling into it.
    m_gain = Lift();
    return;
  }
  m_heardFrames += frames;
  if (meanSquare >= m_meanSquare) {
    const bool firstNote = m_heardFrames <= kFirstNoteSeconds * m_sampleRate;
    m_meanSquare = firstNote ? meanSquare : std::min(meanSquare, m_meanSquare * kMostRise);
    return;
  }
  const double follow = 1.0 - std::exp(-static_cast<double>(frames) / (kFallTime * m_sampleRate));
  m_meanSquare += (meanSquare - m_meanSquare) * follow;
}

void CLevelKeeper::Apply(float* left, float* right, uint32_t frames) {
  if (frames == 0 || !left || !right) return;
  double sum = 0.0;
  double peak = 0.0;
  double sounding = 0.0;
  uint32_t firstAudible = frames;
  for (uint32_t i = 0; i < frames; ++i) {
    const double square = double{left[i]} * left[i] + double{right[i]} * right[i];
    sum += square;
    const double loudest = std::max(std::fabs(left[i]), std::fabs(right[i]));
    peak = std::max(peak, loudest);
    if (firstAudible == frames && loudest > kGateLevel) firstAudible = i;
    if (firstAudible != frames) sounding += square;
  }
  // A plug-in that answers with no number leaves the measure alone; its
  // block is not made louder.
  const bool finite = std::isfinite(sum) && std::isfinite(peak);
  const bool late = firstAudible < frames && firstAudible > kLateStartSeconds * m_sampleRate;
  const double soundingMeanSquare = late ? sounding / (2.0 * (frames - firstAudible)) : sum / (2.0 * frames);
  if (finite) Measure(sum / (2.0 * frames), soundingMeanSquare, frames);
  const double limit = finite && peak > 0.0 ? kCeiling / peak : finite ? std::numeric_limits<double>::max() : 1.0;
  const double rise = std::pow(10.0, kRiseDbPerSecond / 20.0 * frames / m_sampleRate);
  const double start = std::min(m_gain, limit);
  const double end = std::min({Lift(), m_gain * rise, limit});
  m_gain = end;
  // Both ends lie under the limit and so does every gain between them: the
  // block's loudest sample stays under the ceiling wherever it falls. A gain
  // that rises moves across the whole block. One that falls goes down just
  // before the entry that asked for it: the first sample that the old gain
  // would make louder than the block's loudest at the new one. What sounds
  // before it keeps the old gain.
  uint32_t from = 0;
  uint32_t ramp = frames;
  if (end < start) {
    ramp = std::clamp<uint32_t>(static_cast<uint32_t>(kLowerSeconds * m_sampleRate), 1, frames);
    const double allowed = peak * end;
    uint32_t entry = 0;
    while (entry < frames && std::max(std::fabs(left[entry]), std::fabs(right[entry])) * start <= allowed) ++entry;
    from = entry > ramp ? entry - ramp : 0;
  }
  for (uint32_t i = 0; i < frames; ++i) {
    double gain = end;
    if (i < from) gain = start;
    else if (i < from + ramp) gain = start + (end - start) * (i - from + 1) / ramp;
    left[i] *= static_cast<float>(gain);
    right[i] *= static_cast<float>(gain);
  }
}
