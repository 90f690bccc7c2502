#include "playback/vst/LevelKeeper.h"

#include <algorithm>
#include <cmath>
#include <limits>

void CLevelKeeper::Reset() {
  m_heard = false;
  m_meanSquare = 0.0;
  m_quietFrames = 0.0;
  m_gain = 1.0;
}

double CLevelKeeper::Lift() const {
  if (!m_heard || m_meanSquare <= 0.0) return 1.0;
  const double level = std::sqrt(m_meanSquare);
  if (level > kTopLevel) return kTopLevel / level;
  return std::clamp(kFloorLevel / level, 1.0, kMostLift);
}

void CLevelKeeper::Measure(double meanSquare, uint32_t frames) {
  if (meanSquare <= kGateLevel * kGateLevel) {
    m_quietFrames += frames;
    if (m_quietFrames > kFreshAfterSeconds * m_sampleRate) m_heard = false;
    return;
  }
  m_quietFrames = 0.0;
  if (!m_heard) {
    m_heard = true;
    m_meanSquare = meanSquare;
    // The first sound takes its gain at once rather than swelling into it.
    m_gain = Lift();
    return;
  }
  const double time = meanSquare > m_meanSquare ? kRiseTime : kFallTime;
  const double follow = 1.0 - std::exp(-static_cast<double>(frames) / (time * m_sampleRate));
  m_meanSquare += (meanSquare - m_meanSquare) * follow;
}

void CLevelKeeper::Apply(float* left, float* right, uint32_t frames) {
  if (frames == 0 || !left || !right) return;
  double sum = 0.0;
  double peak = 0.0;
  for (uint32_t i = 0; i < frames; ++i) {
    sum += double{left[i]} * left[i] + double{right[i]} * right[i];
    peak = std::max({peak, double{std::fabs(left[i])}, double{std::fabs(right[i])}});
  }
  // A plug-in that answers with no number leaves the measure alone; its
  // block is not made louder.
  const bool finite = std::isfinite(sum) && std::isfinite(peak);
  if (finite) Measure(sum / (2.0 * frames), frames);
  const double limit = finite && peak > 0.0 ? kCeiling / peak : finite ? std::numeric_limits<double>::max() : 1.0;
  const double rise = std::pow(10.0, kRiseDbPerSecond / 20.0 * frames / m_sampleRate);
  const double start = std::min(m_gain, limit);
  const double end = std::min({Lift(), m_gain * rise, limit});
  m_gain = end;
  // Both ends lie under the limit and so does every gain between them: the
  // block's loudest sample stays under the ceiling wherever it falls.
  for (uint32_t i = 0; i < frames; ++i) {
    const auto gain = static_cast<float>(start + (end - start) * (i + 1) / frames);
    left[i] *= gain;
    right[i] *= gain;
  }
}
