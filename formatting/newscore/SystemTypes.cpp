/*
 * Holds the coded list of system kinds and splits a code into its fields. A kind's number is its
 * index in the list, so kCustomSystemType fits as long as "Custom" stays at index 17.
 */
#include "formatting/newscore/SystemTypes.h"

namespace {

constexpr size_t kSystemTypeNameStart = 5;

int SystemTypeDigit(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

}  // namespace

const std::array<std::string_view, kSystemTypeCount>& SystemTypeCodes() {
  static constexpr std::array<std::string_view, kSystemTypeCount> kCodes = {
      "+01--Solo / Part", "+02--Piano",          "-03--Vocal, Piano", "-03--Solo, Piano",
      "-01T-TAB only",    "-02T-Guitar and TAB", "-02--SA, TB",       "-04--SA, TB, Piano",
      "-04--S, A, T, B",  "-06--S, A, T, B, Piano", "+02--Duet",      "+03--Organ",
      "-04--Quartet",     "-05--Quintet",        "-11--Small Orchestra", "-16--Orchestra",
      "+01-PDrum",        "-01--Custom"};
  return kCodes;
}

TSystemTypeEntry ParseSystemTypeCode(std::string_view code) {
  TSystemTypeEntry entry;
  // This keeps the reads of code[0] to code[4] in range; exactly five characters pass and give an
  // empty name.
  if (code.size() < kSystemTypeNameStart) return entry;
  entry.forParts = code[0] == '+';
  const int tens = SystemTypeDigit(code[1]);
  const int ones = SystemTypeDigit(code[2]);
  // "+01-PDrum" gives 0 * 10 + 1 = 1 staff.
  entry.staves = tens < 0 || ones < 0 ? 0 : tens * 10 + ones;
  entry.tablature = code[3] == 'T';
  entry.percussion = code[4] == 'P';
  entry.name = std::string(code.substr(kSystemTypeNameStart));
  return entry;
}
