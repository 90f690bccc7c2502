/*
 * Gathers the program's usage figures and writes them into a text form with printf-like places.
 * Collecting reads the stored counters and adds the time of the current run to that of earlier
 * runs. Formatting lists the values in a fixed order and hands them out to the places from left to
 * right, without passing the form to a printf function.
 */
#include "app/application/RunStatistics.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <variant>
#include <vector>

#include "app/application/Varentolio4App.h"

namespace {

constexpr int32_t kRecognitionsSetting = 144;
constexpr int32_t kConversionsSetting = 145;
constexpr int32_t kStartsSetting = 146;
constexpr int32_t kEarlierRunsSecondsSetting = 178;

using TStatisticsValue = std::variant<int64_t, std::string>;
// A place no wider than this: the form is data, not to be trusted.
constexpr size_t kWidestPlace = 64;

std::string Padded(std::string text, size_t width, bool left, bool zeros) {
  if (text.size() >= width) return text;
  if (left) return text + std::string(width - text.size(), ' ');
  // Zeros go between the sign and the digits: "-5" at width 4 becomes "-005", while spaces go in
  // front of the sign.
  const bool negative = zeros && !text.empty() && text[0] == '-';
  text.insert(negative ? 1 : 0, width - text.size(), zeros ? '0' : ' ');
  return text;
}

// One place of the form at 'at' (just after its '%'), which moves past it:
// the text it becomes, empty when the place is not one this form may hold
// or the value is of another kind.
std::string FillPlace(std::string_view form, size_t& at, const TStatisticsValue* value) {
  bool zeros = false;
  bool left = false;
  // The flags '+', ' ' and '#' are accepted but change nothing.
  for (; at < form.size() && std::string_view("-+ #0").find(form[at]) != std::string_view::npos; ++at) {
    if (form[at] == '0') zeros = true;
    if (form[at] == '-') left = true;
  }
  size_t width = 0;
  for (; at < form.size() && std::isdigit(static_cast<unsigned char>(form[at])); ++at) {
    // The limit applies after each digit, so a long run of digits cannot overflow: "%999d" goes 9,
    // 64, 64.
    width = std::min<size_t>(width * 10 + static_cast<size_t>(form[at] - '0'), kWidestPlace);
  }
  if (at >= form.size()) return {};
  // The kind is consumed even when nothing comes of it. A length letter counts as a kind, so "%ld"
  // yields nothing and its 'd' is then copied as plain text.
  const char kind = form[at++];
  if (!value) return {};
  if (kind == 'd' || kind == 'i') {
    if (const auto* number = std::get_if<int64_t>(value)) return Padded(std::to_string(*number), width, left, zeros && !left);
    return {};
  }
  if (kind == 's') {
    if (const auto* text = std::get_if<std::string>(value)) return Padded(*text, width, left, false);
  }
  return {};
}

}  // namespace

TRunStatistics CollectRunStatistics(const CVarentolio4App& app, uint64_t nowTick) {
  TRunStatistics statistics;
  statistics.version = kProgramVersionText;
  statistics.starts = app.GetSettingInt(kStartsSetting);
  // A tick at or before the start counts as 0 seconds, since the unsigned difference would wrap
  // round to a huge number.
  const uint64_t thisRun = nowTick > app.m_nStartTick ? (nowTick - app.m_nStartTick) / 1000 : 0;
  statistics.runningSeconds = uint64_t{app.GetSettingDword(kEarlierRunsSecondsSetting)} + thisRun;
  statistics.recognitions = app.GetSettingInt(kRecognitionsSetting);
  statistics.midiConversions = app.GetSettingInt(kConversionsSetting);
  statistics.buildDate = GetBuildDate();
  return statistics;
}

std::string FormatRunStatistics(const std::string& form, const TRunStatistics& statistics) {
  const auto seconds = static_cast<int64_t>(statistics.runningSeconds);
  // The order is that of the places in the form. 3725 seconds become 1 hour, 2 minutes and 5
  // seconds.
  const std::vector<TStatisticsValue> values = {
      statistics.version,    int64_t{statistics.starts},       seconds / 3600,         seconds / 60 % 60,
      seconds % 60,          int64_t{statistics.recognitions}, int64_t{statistics.midiConversions},
      statistics.buildDate};
  std::string result;
  size_t next = 0;
  for (size_t at = 0; at < form.size();) {
    if (form[at] != '%') {
      result += form[at++];
      continue;
    }
    ++at;
    if (at < form.size() && form[at] == '%') {
      result += '%';
      ++at;
      continue;
    }
    // Each place uses up a value, even one that yields no text, so the later places keep theirs;
    // "%%" uses none. Places after the eighth come out empty.
    const TStatisticsValue* value = next < values.size() ? &values[next] : nullptr;
    ++next;
    result += FillPlace(form, at, value);
  }
  return result;
}

// The day on which this source file was last compiled, which a build that leaves the file
// untouched does not renew.
std::string GetBuildDate() { return __DATE__; }
