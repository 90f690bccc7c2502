#pragma once
// Four-character tags that name the class of every score object. The character
// written first in a file is the most significant byte.

#include <cstdint>
#include <string>

constexpr uint32_t MakeTag(const char (&s)[5]) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(s[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 8) |
         static_cast<uint32_t>(static_cast<uint8_t>(s[3]));
}

inline std::string TagToString(uint32_t tag) {
  std::string s(4, ' ');
  for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>((tag >> (24 - 8 * i)) & 0xFF);
  return s;
}

namespace tags {
constexpr uint32_t kScore = MakeTag("scor");
constexpr uint32_t kPart = MakeTag("part");
constexpr uint32_t kStaff = MakeTag("staf");
constexpr uint32_t kSystem = MakeTag("syst");
constexpr uint32_t kBarline = MakeTag("brln");
constexpr uint32_t kMeasure = MakeTag("meas");
constexpr uint32_t kVertical = MakeTag("vert");
// The copy of a time column shown in a neighbouring staff; never stored.
constexpr uint32_t kVisitingVertical = MakeTag("vis~");
constexpr uint32_t kStem = MakeTag("stem");
constexpr uint32_t kTabStem = MakeTag("tstm");
constexpr uint32_t kRest = MakeTag("rest");
constexpr uint32_t kNote = MakeTag("note");
constexpr uint32_t kTabNote = MakeTag("tnot");
constexpr uint32_t kClef = MakeTag("clef");
constexpr uint32_t kTimeSignature = MakeTag("tmsg");
constexpr uint32_t kKeySignature = MakeTag("kysg");
constexpr uint32_t kJump = MakeTag("repe");
constexpr uint32_t kArpeggio = MakeTag("arpg");
constexpr uint32_t kText = MakeTag("text");
constexpr uint32_t kMeta = MakeTag("meta");
constexpr uint32_t kTempoMark = MakeTag("temk");
constexpr uint32_t kTempoChange = MakeTag("temp");
constexpr uint32_t kDynamics = MakeTag("dyns");
}  // namespace tags
