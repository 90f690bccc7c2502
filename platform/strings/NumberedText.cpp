/*
 * Fills the number places of a string-table text from left to right by plain replacement. Surplus
 * numbers are dropped, and surplus places stay in the text as they are.
 */
#include "platform/strings/NumberedText.h"

#include "platform/strings/StringTable.h"

namespace {

// Where the next "%d" or "%i" from the position begins; npos for none.
size_t NextNumberPlace(const std::string& text, size_t from) {
  for (size_t at = text.find('%', from); at != std::string::npos && at + 1 < text.size(); at = text.find('%', at + 1)) {
    if (text[at + 1] == 'd' || text[at + 1] == 'i') return at;
  }
  return std::string::npos;
}

}  // namespace

std::string LoadStringWithNumbers(long id, std::initializer_list<long> numbers) {
  std::string text = LoadString(id);
  size_t from = 0;
  for (const long number : numbers) {
    const size_t at = NextNumberPlace(text, from);
    if (at == std::string::npos) break;
    const std::string digits = std::to_string(number);
    text.replace(at, 2, digits);
    // The search resumes behind the inserted digits: "%d of %d" with 12 and 5 becomes "12 of %d",
    // then "12 of 5".
    from = at + digits.size();
  }
  return text;
}
