#pragma once
// A short sound kept as a WAV file: 16-bit PCM samples and their format.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "playback/vst/WaveOutput.h"

struct TWaveSound {
  TWaveFormat format;
  std::vector<char> samples;
};

// The sound of a RIFF WAVE image; nothing when the image is not one, when a
// chunk's length runs past its end, or when its samples are not 16-bit PCM.
std::optional<TWaveSound> ParseWaveFile(const std::vector<char>& bytes);
// The same for a file; nothing when it cannot be read either.
std::optional<TWaveSound> ReadWaveFile(const std::string& path);
