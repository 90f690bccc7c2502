#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "playback/vst/LevelKeeper.h"

namespace {

constexpr double kKeeperRate = 44100.0;
constexpr uint32_t kKeeperBlock = 882;

// Blocks of a sine of the given peak through a keeper (450 Hz: nine whole
// periods a block, so that every block has the same level); the output's
// root mean square over the last second, its largest sample and the gain
// the keeper ends with.
struct TKept {
  double lastSecondRms = 0;
  double peak = 0;
  double gain = 0;
};

TKept KeepSine(double amplitude, int blocks, CLevelKeeper& keeper) {
  std::vector<float> left(kKeeperBlock), right(kKeeperBlock);
  TKept kept;
  double sum = 0;
  size_t counted = 0;
  const int lastSecond = blocks - static_cast<int>(kKeeperRate / kKeeperBlock);
  for (int block = 0; block < blocks; ++block) {
    for (uint32_t i = 0; i < kKeeperBlock; ++i) {
      const double t = (block * double{kKeeperBlock} + i) / kKeeperRate;
      left[i] = right[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * 450.0 * t));
    }
    keeper.Apply(left.data(), right.data(), kKeeperBlock);
    for (uint32_t i = 0; i < kKeeperBlock; ++i) {
      kept.peak = std::max({kept.peak, double{std::fabs(left[i])}, double{std::fabs(right[i])}});
      if (block >= lastSecond) {
        sum += double{left[i]} * left[i];
        ++counted;
      }
    }
  }
  kept.lastSecondRms = std::sqrt(sum / static_cast<double>(counted));
  kept.gain = keeper.GetGain();
  return kept;
}

double Db(double level) { return 20 * std::log10(level); }

}  // namespace

TEST(LevelKeeper, MusicBetweenTheFloorAndTheTopPassesUnchanged) {
  // A sine of peak 0.3 stands at -13.5 dBFS: above the floor, below the
  // top, its peaks under the ceiling.
  CLevelKeeper keeper(kKeeperRate);
  std::vector<float> left(kKeeperBlock), right(kKeeperBlock);
  for (uint32_t i = 0; i < kKeeperBlock; ++i) {
    left[i] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * i / 100.0));
    right[i] = -left[i];
  }
  const std::vector<float> leftIn = left, rightIn = right;
  for (int block = 0; block < 3; ++block) {
    keeper.Apply(left.data(), right.data(), kKeeperBlock);
    EXPECT_EQ(left, leftIn) << block;
    EXPECT_EQ(right, rightIn) << block;
  }
  EXPECT_EQ(keeper.GetGain(), 1.0);
}

TEST(LevelKeeper, QuietMusicIsLiftedToTheFloorFromItsFirstBlockAndLoudMusicBroughtToTheTop) {
  const struct {
    double amplitude;
    double levelDb;
  } cases[] = {
      // -35 dBFS lifted to the floor.
      {0.025, Db(CLevelKeeper::kFloorLevel)},
      // -9 dBFS, peaks under the ceiling, brought down to the top.
      {0.5, Db(CLevelKeeper::kTopLevel)},
  };
  for (const auto& each : cases) {
    CLevelKeeper keeper(kKeeperRate);
    // A steady tone is measured at its level in its first block and keeps it.
    const TKept kept = KeepSine(each.amplitude, 100, keeper);
    EXPECT_NEAR(Db(kept.lastSecondRms), each.levelDb, 0.05) << each.amplitude;
    EXPECT_NEAR(kept.gain, CLevelKeeper::kFloorLevel / (each.amplitude / std::sqrt(2.0)) > 1
                               ? CLevelKeeper::kFloorLevel / (each.amplitude / std::sqrt(2.0))
                               : CLevelKeeper::kTopLevel / (each.amplitude / std::sqrt(2.0)),
                1e-6)
        << each.amplitude;
  }
}

TEST(LevelKeeper, NoSampleOfAnOverloudBlockPassesTheCeilingAndTheGainComesBackSlowly) {
  CLevelKeeper keeper(kKeeperRate);
  // A steady tone at the floor, then one block of peaks at 2.5 (past full
  // scale), then the tone again.
  KeepSine(CLevelKeeper::kFloorLevel * std::sqrt(2.0), 50, keeper);
  EXPECT_NEAR(keeper.GetGain(), 1.0, 1e-6);
  std::vector<float> left(kKeeperBlock, 2.0f), right(kKeeperBlock, -2.0f);
  left[17] = 2.5f;
  keeper.Apply(left.data(), right.data(), kKeeperBlock);
  const double ceiling = CLevelKeeper::kCeiling;
  for (uint32_t i = 0; i < kKeeperBlock; ++i) {
    ASSERT_LE(std::fabs(left[i]), ceiling + 1e-6) << i;
    ASSERT_LE(std::fabs(right[i]), ceiling + 1e-6) << i;
  }
  EXPECT_NEAR(keeper.GetGain(), ceiling / 2.5, 1e-6);
  // Back at most 20 dB a second: after 20 ms, 0.4 dB above the held gain.
  const TKept after = KeepSine(CLevelKeeper::kFloorLevel * std::sqrt(2.0), 1, keeper);
  EXPECT_NEAR(Db(after.gain) - Db(ceiling / 2.5), 0.4, 1e-6);
}

TEST(LevelKeeper, SilenceKeepsTheGainAndALongOneLetsTheNextSoundBeMeasuredAfresh) {
  CLevelKeeper keeper(kKeeperRate);
  KeepSine(0.025, 20, keeper);
  const double lifted = keeper.GetGain();
  std::vector<float> left(kKeeperBlock), right(kKeeperBlock);
  // Two seconds of silence: the lift stays for the music after the rest.
  for (int block = 0; block < 100; ++block) keeper.Apply(left.data(), right.data(), kKeeperBlock);
  EXPECT_EQ(keeper.GetGain(), lifted);
  // After more than three, a loud tone takes its own gain at once.
  for (int block = 0; block < 60; ++block) keeper.Apply(left.data(), right.data(), kKeeperBlock);
  const TKept loud = KeepSine(0.5, 1, keeper);
  EXPECT_NEAR(loud.gain, CLevelKeeper::kTopLevel / (0.5 / std::sqrt(2.0)), 1e-6);
}

// A quiet melody of one repeated note, as an instrument plays it (a quick
// attack, then the note dying away), the first note starting late in the
// keeper's first block, as a play's first note mostly does: the first note
// comes out as loud as the same note later, not lifted by the little of it
// that the first block held.
TEST(LevelKeeper, TheFirstNoteOfAPlayIsAsLoudAsTheSameNoteLater) {
  CLevelKeeper keeper(kKeeperRate);
  constexpr uint32_t kFirst = 800;
  constexpr uint32_t kNoteFrames = 26460;  // 0.6 s
  constexpr int kNotes = 8;
  const auto sample = [&](uint32_t frame) {
    if (frame < kFirst) return 0.0;
    const uint32_t at = (frame - kFirst) % kNoteFrames;
    const double t = at / kKeeperRate;
    const double envelope = std::min(t / 0.005, 1.0) * std::exp(-t / 0.3);
    return 0.05 * envelope * std::sin(2 * std::numbers::pi * 440.0 * t);
  };
  std::vector<float> left(kKeeperBlock), right(kKeeperBlock);
  std::vector<double> peaks(kNotes, 0.0);
  const uint32_t frames = kFirst + kNotes * kNoteFrames;
  for (uint32_t start = 0; start < frames; start += kKeeperBlock) {
    for (uint32_t i = 0; i < kKeeperBlock; ++i) left[i] = right[i] = static_cast<float>(sample(start + i));
    keeper.Apply(left.data(), right.data(), kKeeperBlock);
    for (uint32_t i = 0; i < kKeeperBlock; ++i) {
      const uint32_t frame = start + i;
      if (frame < kFirst) continue;
      const uint32_t note = (frame - kFirst) / kNoteFrames;
      // Each note's loudest part, its first tenth of a second.
      if (note < kNotes && (frame - kFirst) % kNoteFrames < 4410) peaks[note] = std::max(peaks[note], double{std::fabs(left[i])});
    }
  }
  for (int note = 1; note < kNotes; ++note) {
    EXPECT_LT(peaks[0] / peaks[note], 1.12) << "note " << note;
    EXPECT_GT(peaks[0] / peaks[note], 0.85) << "note " << note;
  }
  // It was lifted all the same: the melody is quiet.
  EXPECT_GT(peaks[kNotes - 1], 0.1);
}
