#include "midi/MidiPart.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "app/settings/AppSettings.h"
#include "midi/Midi.h"
#include "midi/MidiTrack.h"

namespace {

// Application setting: MIDI times shown as bar:beat:tick (0) or ticks (1).
constexpr int kSettingTimeDisplay = 1282;

bool ShowsTicks() { return GetAppSettingInt(kSettingTimeDisplay) == 1; }

// Reads a decimal number at text (leading blanks and a sign allowed); false
// when there is none or it does not fit.
bool ReadNumber(const char*& text, int& value) {
  char* end = nullptr;
  errno = 0;
  const long number = std::strtol(text, &end, 10);
  if (end == text || errno == ERANGE || number < INT32_MIN || number > INT32_MAX) return false;
  value = static_cast<int>(number);
  text = end;
  return true;
}

}  // namespace

CMidiPart::CMidiPart(uint32_t id, CMidi* root) : CMidiRangeSelectionObject(id), m_root(root) {}

CMidiPart::~CMidiPart() {
  while (!m_tracks.empty()) m_tracks.pop_back();
}

CMidiTrack* CMidiPart::GetTrack(int index) const {
  if (index < 0 || index >= GetTrackCount()) return nullptr;
  return m_tracks[static_cast<size_t>(index)].get();
}

int CMidiPart::GetTrackIndex(const CMidiTrack* track) const {
  for (int i = 0; i < GetTrackCount(); ++i) {
    if (m_tracks[static_cast<size_t>(i)].get() == track) return i;
  }
  return -1;
}

CMidiTrack* CMidiPart::FindTrackById(uint32_t id) const {
  for (const auto& track : m_tracks) {
    if (track->GetId() == id) return track.get();
  }
  return nullptr;
}

CMidiSystem* CMidiPart::FindBarById(uint32_t id) const {
  (void)id;
  return nullptr;
}

void CMidiPart::RenumberTracks(int from) {
  for (int i = std::max(from, 0); i < GetTrackCount(); ++i) m_tracks[static_cast<size_t>(i)]->SetIndex(i);
}

void CMidiPart::InsertTrack(int index, std::unique_ptr<CMidiTrack> track) {
  if (!track) return;
  index = std::clamp(index, 0, GetTrackCount());
  track->SetPart(this);
  m_tracks.insert(m_tracks.begin() + index, std::move(track));
  RenumberTracks(index);
}

void CMidiPart::Reset() {
  while (!m_tracks.empty()) m_tracks.pop_back();
  auto first = std::make_unique<CMidiTrack>(m_root ? m_root->NewObjectId() : 0, this);
  first->SetFirstTrackFlag(true);
  InsertTrack(0, std::move(first));
}

int32_t CMidiPart::GetEndTick() const { return 0; }

void CMidiPart::TickToBarBeatTick(int32_t tick, int& bar, int& beat, int& tickInBeat) const {
  (void)tick;
  (void)tickInBeat;
  bar = 0;
  beat = 0;
}

int32_t CMidiPart::BarBeatTickToTick(int bar, int beat, int tick) const {
  (void)bar;
  (void)beat;
  (void)tick;
  return 0;
}

void CMidiPart::ConvertDivision(int32_t oldDivision, int32_t newDivision) {
  // Nothing is timed in ticks until the part has bars and events.
  (void)oldDivision;
  (void)newDivision;
}

CMidiRangeSelectionObject* CMidiPart::GetRangeChild(int index) const { return GetTrack(index); }

std::string CMidiPart::FormatTime(int32_t tick) const {
  if (ShowsTicks()) return std::to_string(static_cast<uint32_t>(tick));
  int bar = 0;
  int beat = 0;
  int tickInBeat = 0;
  TickToBarBeatTick(tick, bar, beat, tickInBeat);
  return FormatBarBeatTick(bar, beat, tickInBeat);
}

std::string CMidiPart::FormatBarBeatTick(int bar, int beat, int tick) const {
  if (ShowsTicks()) return FormatTime(BarBeatTickToTick(bar, beat, tick));
  char text[48];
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
    return value != 0 || *end == '\0' ? static_cast<int32_t>(value) : -1;
  }
  int bar = 0;
  int beat = 0;
  int tick = 0;
  if (!ParseBarBeatTick(text, bar, beat, tick) || bar < 0 || beat < 0 || tick < 0) return -1;
  return BarBeatTickToTick(bar, beat, tick);
}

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
