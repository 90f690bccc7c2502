/*
 * Holds the values edited in the event grid and turns them into text and back. An edit is parsed
 * into the value, Apply hands the parameter to its event, and Refresh then reads the event's
 * column text back through Parse or directly. What an event shows in a column must therefore be
 * readable by the parameter of that column. Numbers, texts and bytes each keep a second copy as
 * reference, which moves along when the value is taken from the event.
 */
#include "midi/MidiParam.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cctype>

#include "app/settings/AppSettings.h"
#include "midi/MidiTrackEvent.h"

namespace {

// Where long has 64 bits, a large number stops at the limit instead of wrapping: 3000000000
// becomes 2147483647.
int32_t ClampToInt32(long value) {
  return static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

std::string Decimal(int32_t value) { return std::to_string(value); }

}  // namespace

// The base.

bool CMidiParam::Validate(const std::string& /*text*/) const { return true; }

bool CMidiParam::Parse(const std::string& /*text*/) { return false; }

bool CMidiParam::SelectEntry(int32_t /*index*/) { return false; }

// Without an event or a change nothing is applied and the result is false. The refresh follows
// even a refused edit, so the parameter goes back to what the event shows.
bool CMidiParam::Apply(CEditTransaction& transaction) {
  if (!m_event || !IsChanged()) return false;
  const bool applied = m_event->ApplyParam(transaction, this);
  Refresh();
  return applied;
}

void CMidiParam::Refresh() {
  // A text that does not parse leaves the value shown as it was.
  if (m_event) (void)Parse(m_event->GetColumnText(m_column, m_timeSelector));
}

// Numbers.

CMidiNumericParam::CMidiNumericParam(int32_t value, CMidiTrackEvent* event, int32_t column, std::string title,
                                     int32_t radix)
    : CMidiParam(event, column, std::move(title)), m_value(value), m_reference(value), m_radix(radix) {}

// Radix 16 adds a to f in both cases; a radix of 10 or less adds no letters and still lets all ten
// digits through.
std::string CMidiNumericParam::GetAllowedChars() const {
  std::string chars = "+-0123456789";
  for (int32_t i = 0; i < m_radix - 10 && i < 26; ++i) {
    chars += static_cast<char>('a' + i);
    chars += static_cast<char>('A' + i);
  }
  return chars;
}

std::string CMidiNumericParam::Format() const { return Decimal(m_value); }

// Text after a number other than 0 is ignored, so "12abc" reads as 12. A result of 0 counts only
// if the text ends or a space follows: "0 %" passes and "abc" fails, while an empty text reads as
// 0.
bool CMidiNumericParam::ReadNumber(const std::string& text, int32_t& value) const {
  const char* start = text.c_str();
  char* end = nullptr;
  // Bases outside 2 to 36 are read as decimal.
  const int radix = m_radix >= 2 && m_radix <= 36 ? m_radix : 10;
  const long number = std::strtol(start, &end, radix);
  value = ClampToInt32(number);
  return number != 0 || *end == '\0' || std::isspace(static_cast<unsigned char>(*end));
}

// Stricter than ReadNumber about zero: it must end the text, so "0 %" does not pass here.
bool CMidiNumericParam::Validate(const std::string& text) const {
  const char* start = text.c_str();
  char* end = nullptr;
  const int radix = m_radix >= 2 && m_radix <= 36 ? m_radix : 10;
  const long number = std::strtol(start, &end, radix);
  return number != 0 || *end == '\0';
}

bool CMidiNumericParam::Parse(const std::string& text) {
  int32_t value = 0;
  if (!ReadNumber(text, value)) return false;
  m_value = value;
  return true;
}

// Moving the reference too makes this a new starting point rather than an edit.
void CMidiNumericParam::TakeValue(int32_t value) {
  m_value = value;
  m_reference = value;
}

// A text that does not parse leaves both the value and the reference alone.
void CMidiNumericParam::Refresh() {
  CMidiTrackEvent* event = GetEvent();
  if (event && Parse(event->GetColumnText(GetColumn(), GetTimeSelector()))) m_reference = m_value;
}

bool CMidiNumericParam::SelectEntry(int32_t index) {
  SetValue(index);
  return true;
}

// Numbers within bounds.

CMidiNumericBoundParam::CMidiNumericBoundParam(int32_t value, int32_t minimum, int32_t maximum,
                                               CMidiTrackEvent* event, int32_t column, std::string title,
                                               int32_t radix, int32_t optionId)
    : CMidiNumericParam(value, event, column, std::move(title), radix),
      m_minimum(minimum),
      m_maximum(maximum),
      m_optionId(optionId) {}

// An option id of 0 means plain numbers. The setting is asked each time, so a change shows at the
// next Format or Parse.
bool CMidiNumericBoundParam::ShowsPercent() const {
  return m_optionId != 0 && GetAppSettingInt(m_optionId) == 0;
}

std::string CMidiNumericBoundParam::Format() const {
  if (!ShowsPercent()) return CMidiNumericParam::Format();
  // An empty range shows 0 % rather than dividing by zero.
  const double range = static_cast<double>(m_maximum) - m_minimum;
  // The added half makes the cut to an integer below round to the nearest per cent.
  const double percent = range == 0 ? 0.0 : (static_cast<double>(GetValue()) - m_minimum) * 100 / range + 0.5;
  return Decimal(static_cast<int32_t>(percent)) + " %";
}

bool CMidiNumericBoundParam::Parse(const std::string& text) {
  if (ShowsPercent()) {
    int32_t percent = 0;
    // A number that does not read is 0 per cent, the low end of the range.
    (void)ReadNumber(text, percent);
    // In 64 bits the product cannot overflow. For 0 to 127, 50 per cent gives 6350 / 100 = 63, and
    // 150 per cent gives 190, which is then held at 127.
    const int64_t value = int64_t{m_minimum} + (int64_t{m_maximum} - m_minimum) * percent / 100;
    SetValue(static_cast<int32_t>(std::clamp<int64_t>(value, m_minimum, m_maximum)));
    return true;
  }
  if (!CMidiNumericParam::Parse(text)) return false;
  // The base stores the number as read; setting it again brings it within the bounds, so 200
  // becomes 127 for a velocity.
  SetValue(GetValue());
  return true;
}

void CMidiNumericBoundParam::SetValue(int32_t value) {
  // std::clamp needs its low bound not above the high one. A maximum below the minimum is raised
  // to it, and every value then becomes the minimum.
  CMidiNumericParam::SetValue(std::clamp(value, m_minimum, std::max(m_minimum, m_maximum)));
}

bool CMidiNumericBoundParam::SelectEntry(int32_t index) {
  // The index counts from the minimum: with bounds 10 to 20, entry 3 is the value 13. The sum is
  // made in 64 bits and SetValue then applies the bounds.
  SetValue(static_cast<int32_t>(std::clamp<int64_t>(int64_t{index} + m_minimum, INT32_MIN, INT32_MAX)));
  return true;
}

// Texts.

CMidiStringParam::CMidiStringParam(std::string value, CMidiTrackEvent* event, int32_t column, std::string title,
                                   int32_t maximumLength)
    : CMidiParam(event, column, std::move(title)),
      m_value(std::move(value)),
      m_reference(m_value),
      m_maximumLength(maximumLength) {}

bool CMidiStringParam::Parse(const std::string& text) {
  // A negative maximum means no limit; with 4, "violin" is cut to "viol".
  m_value = m_maximumLength < 0 ? text : text.substr(0, static_cast<size_t>(m_maximumLength));
  return true;
}

void CMidiStringParam::Refresh() {
  if (CMidiTrackEvent* event = GetEvent()) {
    // The event's own text is taken whole; the maximum length applies only in Parse.
    m_value = event->GetColumnText(GetColumn(), GetTimeSelector());
    m_reference = m_value;
  }
}

// Bytes.

namespace {
constexpr const char* kHexChars = "0123456789ABCDEF ";
constexpr size_t kLongestHexToken = 3;
}  // namespace

CMidiHexDataParam::CMidiHexDataParam(const std::vector<uint8_t>& bytes, CMidiTrackEvent* event, int32_t column,
                                     std::string title, int32_t extra)
    : CMidiParam(event, column, std::move(title)), m_value(bytes), m_reference(bytes), m_extra(extra) {}

std::string CMidiHexDataParam::GetAllowedChars() const { return kHexChars; }

std::string CMidiHexDataParam::Format() const {
  std::string text;
  // Two digits, the space and the terminator fill the four characters exactly.
  char pair[4];
  for (uint8_t byte : m_value) {
    std::snprintf(pair, sizeof pair, "%02X ", byte);
    text += pair;
  }
  return text;
}

bool CMidiHexDataParam::Validate(const std::string& text) const {
  // Only capitals are in the set, so "9a" is refused; an empty text passes.
  return text.find_first_not_of(kHexChars) == std::string::npos;
}

bool CMidiHexDataParam::Parse(const std::string& text) {
  if (!Validate(text)) return false;
  // The bytes are gathered aside, so a token that is too long leaves the old value untouched. A
  // text of spaces only gives an empty list.
  std::vector<uint8_t> bytes;
  size_t at = 0;
  while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
    // After the last token find returns npos, the largest size, which the minimum turns into the
    // end of the text.
    const size_t end = std::min(text.find(' ', at), text.size());
    const std::string token = text.substr(at, end - at);
    if (token.size() > kLongestHexToken) return false;
    // A single digit is a whole byte, so "7" gives 07. Three digits keep only the low byte: "1FF"
    // gives FF.
    bytes.push_back(static_cast<uint8_t>(std::strtol(token.c_str(), nullptr, 16) & 0xFF));
    at = end;
  }
  m_value = std::move(bytes);
  return true;
}

void CMidiHexDataParam::Refresh() {
  CMidiTrackEvent* event = GetEvent();
  if (event && Parse(event->GetColumnText(GetColumn(), GetTimeSelector()))) m_reference = m_value;
}
