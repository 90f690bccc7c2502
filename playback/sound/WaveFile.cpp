/*
 * Turns a WAV file into its format and raw sample bytes. ReadWaveFile checks the size and loads
 * the whole file, then ParseWaveFile walks the chunks in memory and copies out what it needs.
 * Other chunks are skipped, and a failure at any step gives an empty optional, not a partly filled
 * sound.
 */
#include "playback/sound/WaveFile.h"

#include <cstring>
#include <fstream>

namespace {

constexpr size_t kChunkHeader = 8;
constexpr size_t kFormatLength = 16;
// Larger files are no short sound and are refused before being read.
constexpr std::streamoff kLargestFile = 64 * 1024 * 1024;

// Going through unsigned char keeps bytes from 0x80 up from being sign-extended: 44 AC 00 00 reads
// as 0xAC44, or 44100.
uint32_t Little32(const char* at) {
  const auto* b = reinterpret_cast<const unsigned char*>(at);
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

uint16_t Little16(const char* at) {
  const auto* b = reinterpret_cast<const unsigned char*>(at);
  return static_cast<uint16_t>(b[0] | b[1] << 8);
}

bool ReadFormat(const char* chunk, TWaveFormat& format) {
  format.formatTag = Little16(chunk);
  format.channels = Little16(chunk + 2);
  format.samplesPerSec = Little32(chunk + 4);
  format.avgBytesPerSec = Little32(chunk + 8);
  format.blockAlign = Little16(chunk + 12);
  format.bitsPerSample = Little16(chunk + 14);
  // The blockAlign test ties the frame size to the channels (stereo gives 4) and keeps it above
  // zero, which the division into frames in ParseWaveFile needs.
  return format.formatTag == kWaveFormatPcm && format.bitsPerSample == 16 && format.channels > 0 &&
         format.samplesPerSec > 0 && format.blockAlign == format.channels * 2;
}

}  // namespace

std::optional<TWaveSound> ParseWaveFile(const std::vector<char>& bytes) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return std::nullopt;
  }
  TWaveSound sound;
  bool haveFormat = false;
  bool haveSamples = false;
  size_t at = 12;
  // The subtraction is unsigned, so at must not pass the size here; the break at the loop's end
  // ensures that.
  while (bytes.size() - at >= kChunkHeader) {
    const char* header = bytes.data() + at;
    const size_t length = Little32(header + 4);
    const size_t left = bytes.size() - at - kChunkHeader;
    // Comparing with what is left, instead of adding length to at, cannot overflow.
    if (length > left) return std::nullopt;
    const char* body = header + kChunkHeader;
    if (std::memcmp(header, "fmt ", 4) == 0) {
      if (length < kFormatLength || !ReadFormat(body, sound.format)) return std::nullopt;
      haveFormat = true;
    } else if (std::memcmp(header, "data", 4) == 0) {
      sound.samples.assign(body, body + length);
      haveSamples = true;
    }
    // Chunks are padded to an even length; the pad may be missing at the end.
    at += kChunkHeader + length + (length & 1);
    if (at > bytes.size()) break;
  }
  // The two chunks may come in either order; if one is repeated, the last one counts.
  if (!haveFormat || !haveSamples) return std::nullopt;
  // Only whole sample frames are played.
  sound.samples.resize(sound.samples.size() - sound.samples.size() % sound.format.blockAlign);
  return sound;
}

std::optional<TWaveSound> ReadWaveFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  // The file was opened at its end, so the position is its size; a failed tellg gives -1 and is
  // refused below.
  const std::streamoff size = in.tellg();
  if (size <= 0 || size > kLargestFile) return std::nullopt;
  in.seekg(0);
  std::vector<char> bytes(static_cast<size_t>(size));
  if (!in.read(bytes.data(), size)) return std::nullopt;
  return ParseWaveFile(bytes);
}
