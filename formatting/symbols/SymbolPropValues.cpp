/*
 * Converts between the codes stored in symbols and the positions or texts their dialogs show. The
 * functions keep no state, and most come in pairs, one for each direction. Values off the scale
 * are clamped or get a default; only the time signature parser refuses its input.
 */
#include "formatting/symbols/SymbolPropValues.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

constexpr int32_t kArpeggioStep = 32;
constexpr int32_t kArpeggioMiddle = 2;

std::string Trimmed(const std::string& text) {
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  const auto first = std::find_if_not(text.begin(), text.end(), blank);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
  return first < last ? std::string(first, last) : std::string();
}

// The leading number of the text as atoi reads it, within int range.
int32_t LeadingNumber(const std::string& text) {
  // Text without a leading number gives 0. Clamping comes before the cast, so a long row of digits
  // can't wrap around.
  const long value = std::strtol(text.c_str(), nullptr, 10);
  return static_cast<int32_t>(std::clamp<long>(value, -1000000, 1000000));
}

// Accepts the powers of two from 1 to 128. Since 0 fails, a typed "4/0" doesn't become common
// time.
bool IsNoteValue(int32_t value) {
  for (int32_t v = 1; v <= 128; v *= 2) {
    if (v == value) return true;
  }
  return false;
}

}  // namespace

int32_t ArpeggioPositionOfByte(int32_t byte) {
  switch (byte) {
    case 0: return 0;
    case 32: return 1;
    case 96: return 3;
    case 128: return 4;
    // Byte 64 comes here too, with every byte between the steps: 50 opens at position 2, which
    // converts back to 64.
    default: return kArpeggioMiddle;
  }
}

int32_t ArpeggioByteOfPosition(int32_t position) { return std::clamp(position, 0, 4) * kArpeggioStep; }

std::string TimeSignatureText(int32_t numerator, int32_t denominator) {
  if (denominator == 0) return numerator == 2 ? "C|" : "C";
  return std::to_string(numerator) + "/" + std::to_string(denominator);
}

bool ParseTimeSignatureText(const std::string& typed, int32_t& numerator, int32_t& denominator) {
  const std::string text = Trimmed(typed);
  if (text == "c" || text == "C") {
    numerator = 4;
    denominator = 0;
    return true;
  }
  if (text == "c|" || text == "C|") {
    numerator = 2;
    denominator = 0;
    return true;
  }
  // Signs are dropped, so "-6/8" reads as 6/8. The outputs are set only after both numbers pass;
  // "6/7" leaves them alone.
  const int32_t top = std::abs(LeadingNumber(text));
  const size_t slash = text.find('/');
  if (top == 0 || slash == std::string::npos || slash == 0) return false;
  const int32_t bottom = std::abs(LeadingNumber(text.substr(slash + 1)));
  if (!IsNoteValue(bottom)) return false;
  numerator = top;
  denominator = bottom;
  return true;
}

std::array<int32_t, 5> TrillExamples(int32_t level) {
  // Divides rounding up, so short notes keep at least one pair for a positive level: level 3 gives
  // 12, 6, 4, 2, 2.
  const auto up = [level](int32_t d) { return (level + d - 1) / d; };
  return {4 * level, 2 * level, 2 * up(2), 2 * up(4), 2 * up(8)};
}

int32_t KeySignatureIndex(int32_t count, int32_t kind) {
  const int32_t n = std::clamp(count, 0, 7);
  // Three flats give 4, three sharps 10; a count of 0 gives 7 for either kind.
  return kind == kKeyFlat ? 7 - n : 7 + n;
}

void KeySignatureOfIndex(int32_t index, int32_t& count, int32_t& kind) {
  const int32_t i = std::clamp(index, 0, 14);
  count = std::abs(i - 7);
  // Index 7, no accidentals, is reported as sharps with count 0.
  kind = i < 7 ? kKeyFlat : kKeySharp;
}

int32_t OrnamentAccidentalPosition(int32_t code) {
  switch (code) {
    case 128: return 1;
    case 32: return 2;
    case 8: return 3;
    default: return 0;
  }
}

int32_t OrnamentAccidentalCode(int32_t position) {
  switch (position) {
    case 1: return 128;
    case 2: return 32;
    case 3: return 8;
    default: return 0;
  }
}

int32_t TupletNumber(int32_t typed) { return std::max(1, typed); }

std::string TupletText(int32_t division, int32_t value, bool hideValue) {
  return hideValue ? std::to_string(division) : std::to_string(division) + ":" + std::to_string(value);
}
