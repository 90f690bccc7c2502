/*
 * Converts between absolute ticks and bar, beat and tick positions, and between both and the text
 * shown to the user. One application setting picks the text form, and it is read again on each
 * format or parse. Positions count from 0 inside the code and from 1 in text. A bar object may
 * stand for several repeated bars, so both conversions walk the list and count repetitions, and
 * the last bar's metre carries on past the end.
 */
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "app/settings/AppSettings.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"

namespace {

// Application setting: MIDI times shown as bar:beat:tick (0) or ticks (1).
constexpr int kSettingPartTimeDisplay = 1282;

bool ShowsTicks() { return GetAppSettingInt(kSettingPartTimeDisplay) == 1; }

// Reads a decimal number at text (leading blanks and a sign allowed); false
// when there is none or it does not fit.
bool ReadNumber(const char*& text, int& value) {
  char* end = nullptr;
  // strtol sets errno only on failure, so an old value must be cleared first. The explicit range
  // test matters where long is wider than 32 bits. The cursor and value change only on success.
  errno = 0;
  const long number = std::strtol(text, &end, 10);
  if (end == text || errno == ERANGE || number < INT32_MIN || number > INT32_MAX) return false;
  value = static_cast<int>(number);
  text = end;
  return true;
}

}  // namespace

// Without bars, tickInBeat keeps the caller's value, so callers set it beforehand.
void CMidiPart::TickToBarBeatTick(int32_t tick, int& bar, int& beat, int& tickInBeat) const {
  bar = 0;
  beat = 0;
  const CMidiSystem* current = GetFirstSystem();
  if (!current) return;
  while (tick >= current->GetEndTick() && current->GetNext()) {
    bar += current->GetRepeatCount();
    current = current->GetNext();
  }
  int32_t rest = tick - current->GetStartTick();
  const int32_t length = current->GetBarTicks();
  // Steps over whole repetitions inside the bar object. With 1920 ticks a bar, a rest of 5000 adds
  // 2 bars and leaves 1160.
  if (length > 0 && rest >= length) {
    bar += rest / length;
    rest %= length;
  }
  beat = current->TicksToBeats(rest, tickInBeat);
}

int32_t CMidiPart::BarBeatTickToTick(int bar, int beat, int tick) const {
  const CMidiSystem* current = GetFirstSystem();
  if (bar < 0 || beat < 0 || tick < 0 || !current) return 0;
  int64_t sum = 0;
  int64_t bars = bar;
  int64_t beats = beat;
  int64_t repeats = current->GetRepeatCount();
  int64_t length = current->GetBarTicks();
  for (;;) {
    const int64_t perBar = current->GetNumerator();
    // True only on the first pass, for bar 0: the loop continues only while bars are left to
    // count.
    if (bars < 1) break;
    const int64_t taken = std::min(repeats, bars);
    sum += length * taken;
    bars -= taken;
    repeats -= taken;
    if (bars < 1 && beats >= perBar) {
      // A beat index of the numerator or more runs on through the
      // repetitions of this bar, whole bars at a time, and into the next.
      const int64_t whole = std::min(repeats, beats / perBar);
      sum += length * whole;
      repeats -= whole;
      beats -= whole * perBar;
      // Still a full bar of beats here means the repetitions are used up. One bar is handed to the
      // next object, whose own numerator then decides the carry. In 4/4 with one repetition left,
      // 9 beats use it, then become 1 bar and 1 beat.
      if (beats >= perBar) {
        beats -= perBar;
        bars = 1;
      }
    }
    // A position inside a repetition of this bar stays in it.
    if (bars < 1 && repeats > 0) break;
    if (const CMidiSystem* next = current->GetNext()) {
      if (bars < 1) {
        // The position falls at the start of the next bar, so the remaining beats take that bar's
        // beat length.
        current = next;
        break;
      }
      current = next;
      repeats = current->GetRepeatCount();
      length = current->GetBarTicks();
      continue;
    }
    // Past the end the last bar repeats as often as needed. With 4 beats a bar, 2 bars and 5 beats
    // add two lengths, then one more, and leave 1 beat.
    while (bars > 0) {
      sum += length * bars;
      if (beats < perBar) break;
      bars = beats / perBar;
      beats -= bars * perBar;
    }
    break;
  }
  sum += tick;
  if (beats > 0) sum += beats * current->GetBeatTicks();
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

std::string CMidiPart::FormatTime(int32_t tick) const {
  if (ShowsTicks()) return std::to_string(static_cast<uint32_t>(tick));
  int bar = 0;
  int beat = 0;
  int tickInBeat = 0;
  TickToBarBeatTick(tick, bar, beat, tickInBeat);
  return FormatBarBeatTick(bar, beat, tickInBeat);
}

std::string CMidiPart::FormatBarBeatTick(int bar, int beat, int tick) const {
  // FormatTime comes back here only in the other display mode, so the two don't call each other
  // endlessly.
  if (ShowsTicks()) return FormatTime(BarBeatTickToTick(bar, beat, tick));
  char text[48];
  // Bar 0, beat 2, tick 30 reads 1:3:0030.
  std::snprintf(text, sizeof text, "%u:%u:%04u", static_cast<unsigned>(bar + 1), static_cast<unsigned>(beat + 1),
                static_cast<unsigned>(tick));
  return text;
}

int32_t CMidiPart::ParseTime(const std::string& text) const {
  if (ShowsTicks()) {
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(start, &end, 10);
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return -1;
    // Zero counts only when nothing follows it, which tells a real 0 from text without a number.
    // Trailing text after any other number is ignored.
    return value != 0 || *end == '\0' ? static_cast<int32_t>(value) : -1;
  }
  int bar = 0;
  int beat = 0;
  int tick = 0;
  // Text such as 0:1 parses, but gives bar -1 and is refused here.
  if (!ParseBarBeatTick(text, bar, beat, tick) || bar < 0 || beat < 0 || tick < 0) return -1;
  return BarBeatTickToTick(bar, beat, tick);
}

// The outputs are written only on success. The tick is optional: 3:2 gives bar 2, beat 1, tick 0.
bool CMidiPart::ParseBarBeatTick(const std::string& text, int& bar, int& beat, int& tick) const {
  const char* cursor = text.c_str();
  int shownBar = 0;
  int shownBeat = 0;
  if (!ReadNumber(cursor, shownBar) || *cursor++ != ':' || !ReadNumber(cursor, shownBeat)) return false;
  int shownTick = 0;
  if (*cursor == ':') {
    ++cursor;
    if (!ReadNumber(cursor, shownTick)) shownTick = 0;
  }
  // Shown from 1; a number at the bottom of the range cannot be counted from 0.
  if (shownBar == INT32_MIN || shownBeat == INT32_MIN) return false;
  bar = shownBar - 1;
  beat = shownBeat - 1;
  tick = shownTick;
  return true;
}
