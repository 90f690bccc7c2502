/*
 * Writes and reads rhythm texts in steps of two characters. AppendRhythmCode adds the pairs, the
 * two counters walk them from either end, and DescribeRhythm groups equal pairs and words them
 * from the string table. Whether a pair is a rest rests solely on its letter being lower case.
 */
#include "score/model/RhythmPattern.h"

#include <map>

#include "platform/strings/StringTable.h"

namespace {

constexpr long kRestDurationNames = 25004;
constexpr long kNoteDurationNames = 25036;
constexpr long kNote = 25110;
constexpr long kNotes = 25111;
constexpr long kRest = 25112;
constexpr long kRests = 25113;
constexpr long kDotted = 25114;
constexpr long kTupletPlurals = 25115;
constexpr long kAnd = 25129;

bool IsRestLetter(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

void AppendRhythmCode(std::string& text, bool isRest, int32_t durationIndex, int32_t dots) {
  // 96 and 64 are the codes just before 'a' and 'A', so durationIndex counts from 1: index 3 with
  // one dot gives "C1", or "c1" for a rest.
  text += static_cast<char>((isRest ? 96 : 64) + durationIndex);
  // Holds for 0 to 9 dots; a larger number would no longer give a digit.
  text += static_cast<char>(48 + dots);
}

int32_t CountLeadingRests(const std::string& text) {
  int32_t count = 0;
  for (size_t i = 0; i < text.size() && IsRestLetter(text[i]); i += 2) ++count;
  return count;
}

int32_t CountTrailingRests(const std::string& text) {
  int32_t count = 0;
  // The letters stand at the even places; an odd length leaves a last
  // letter without its digit, which still counts as a symbol.
  for (size_t i = (text.size() + 1) / 2 * 2; i >= 2 && IsRestLetter(text[i - 2]); i -= 2) ++count;
  return count;
}

std::string DescribeRhythm(const std::string& text) {
  std::map<std::string, int> counts;
  // The map sorts by character code, which puts capitals, the notes, before small letters. A last
  // letter without its digit is left out.
  for (size_t i = 0; i + 1 < text.size(); i += 2) ++counts[text.substr(i, 2)];
  std::string description;
  size_t k = 0;
  for (const auto& [pair, count] : counts) {
    if (!description.empty()) description += k + 1 == counts.size() ? " " + LoadString(kAnd) + " " : ", ";
    const bool rest = IsRestLetter(pair[0]);
    const long names = rest ? kRestDurationNames : kNoteDurationNames;
    // The letter's own code is the offset, and the bases differ by 32 to match: 'C' gives 25036 +
    // 67 and 'c' 25004 + 99, both 25103.
    description += LoadString(names + static_cast<unsigned char>(pair[0])) + " ";
    if (pair[1] >= '1') description += LoadString(kDotted) + " ";
    description += LoadString(rest ? (count == 1 ? kRest : kRests) : (count == 1 ? kNote : kNotes));
    ++k;
  }
  return description;
}

std::string TupletPluralName(int32_t n) {
  // The ids start at n = 2, so 3 reads 25116.
  if (n < 2 || n > 15) return {};
  return LoadString(kTupletPlurals + n - 2);
}
