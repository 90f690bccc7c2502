// The parameters of particular columns: times and lengths, pitches,
// channels, instruments, keys and metres.

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "instruments/templates/NameBanks.h"
#include "midi/Midi.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiNote.h"
#include "midi/MidiParam.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "midi/ports/MidiChannelAllocator.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "platform/strings/StringTable.h"

namespace {

constexpr int kSettingTimeDisplay = 1282;
// The id for voice slot 0; GetEntryColour adds the slot number, so the ids 1554 to 1557 belong
// together and must stay consecutive.
constexpr int kOptionFirstVoiceColour = 1554;
constexpr long kStringMajor = 44141;
constexpr long kStringMinor = 44142;

// Up to three numbers separated by colons, as "%d:%d:%d" reads them: the
// parts not read keep their defaults.
void ReadTriple(const std::string& text, int32_t parts[3]) {
  // Reading stops at the first part without a number or the first missing colon, and text after
  // that is ignored: "7" sets only the first part, and "4::20" gives 4 and leaves the other two at
  // their defaults. strtol takes a sign, so a part can come out negative and the callers have to
  // check the ranges.
  const char* at = text.c_str();
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (*at != ':') return;
      ++at;
    }
    char* end = nullptr;
    const long value = std::strtol(at, &end, 10);
    if (end == at) return;
    // Where long is wider than 32 bits, a huge number would wrap in the cast; clamping keeps its
    // sign, so the callers' range checks still work.
    parts[i] = static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
    at = end;
  }
}

int32_t AbsoluteTime(const CMidiTrackEvent* event, int32_t selector) {
  // An event outside a measure has no absolute position, so it counts as tick 0.
  if (!event || !event->GetMeasure()) return 0;
  return selector == 1 ? event->GetAbsolutePlayTick() : event->GetAbsoluteTick();
}

CMidiSystem* EventBar(const CMidiTrackEvent* event) {
  return event && event->GetMeasure() ? event->GetMeasure()->GetSystem() : nullptr;
}

template <class T>
T* As(CMidiTrackEvent* event) {
  return dynamic_cast<T*>(event);
}

}  // namespace

// Times.

CMidiTimeParam::CMidiTimeParam(CMidiTrackEvent* event, int32_t column)
    : CMidiNumericParam(AbsoluteTime(event, 1), event, column, {}) {}

// Asked anew on each call rather than stored, so a changed setting affects the allowed characters,
// the text and the parsing of parameters that already exist.
bool CMidiTimeParam::ShowsTicks() { return GetAppSettingInt(kSettingTimeDisplay) == 1; }

std::string CMidiTimeParam::GetAllowedChars() const { return ShowsTicks() ? "0123456789" : "0123456789:"; }

std::string CMidiTimeParam::Format() const {
  const CMidi* root = GetEvent() ? GetEvent()->GetMidi() : nullptr;
  return root ? root->FormatTime(GetValue()) : std::string();
}

bool CMidiTimeParam::Validate(const std::string& text) const {
  if (ShowsTicks()) return CMidiNumericParam::Validate(text);
  // The defaults make a bare bar number complete: "5" means 5:1:0. Empty text passes as 1:1:0.
  int32_t parts[3] = {1, 1, 0};
  ReadTriple(text, parts);
  return parts[0] >= 1 && parts[1] >= 1 && parts[2] >= 0;
}

bool CMidiTimeParam::Parse(const std::string& text) {
  const CMidi* root = GetEvent() ? GetEvent()->GetMidi() : nullptr;
  // The conversion from bars to ticks needs the whole MIDI document; without it even a plain tick
  // count is refused.
  if (!root) return false;
  if (ShowsTicks()) return ParseTicks(text);
  int32_t parts[3] = {1, 1, 0};
  ReadTriple(text, parts);
  if (parts[0] < 1 || parts[1] < 1 || parts[2] < 0) return false;
  // Bars and beats are typed from 1 but counted from 0 in the conversion, while ticks start at 0
  // in both: "3:2:120" becomes (2, 1, 120).
  SetValue(root->BarBeatTickToTick(parts[0] - 1, parts[1] - 1, parts[2]));
  return true;
}

bool CMidiTimeParam::ParseTicks(const std::string& text) {
  int32_t ticks = 0;
  if (!ReadNumber(text, ticks)) return false;
  SetValue(ticks);
  return true;
}

// SetTimeSelector only stores the selector, so this has to run before a switch between play tick
// and written tick shows in the value. TakeValue sets the reference too, and the parameter then
// counts as unchanged.
void CMidiTimeParam::Refresh() { TakeValue(AbsoluteTime(GetEvent(), GetTimeSelector())); }

void CMidiTimeParam::SetValue(int32_t value) { CMidiNumericParam::SetValue(value < 0 ? 0 : value); }

// Lengths.

CMidiDurationParam::CMidiDurationParam(CMidiTrackEvent* event, int32_t column) : CMidiTimeParam(event, column) {
  // Replaces the absolute tick that the base constructor has just stored. The selector still has
  // its initial value here, so this is the play length.
  if (auto* note = As<CMidiNote>(event)) TakeValue(note->GetTiedLength(GetTimeSelector()));
}

std::string CMidiDurationParam::Format() const {
  const CMidiSystem* bar = EventBar(GetEvent());
  if (!bar) return {};
  if (ShowsTicks()) return std::to_string(GetValue());
  int32_t bars = 0;
  int32_t beats = 0;
  int32_t ticks = 0;
  bar->LengthToBarsBeatsTicks(GetValue(), bars, beats, ticks);
  char text[48];
  // The ticks are padded to four digits: 1 bar, 2 beats and 30 ticks show as "1:2:0030".
  std::snprintf(text, sizeof text, "%d:%d:%04d", bars, beats, ticks);
  return text;
}

bool CMidiDurationParam::Validate(const std::string& text) const {
  if (ShowsTicks()) return CMidiNumericParam::Validate(text);
  int32_t parts[3] = {1, 1, 0};
  ReadTriple(text, parts);
  // A length may have zero bars and beats, as in "0:0:240"; a position starts at 1:1:0.
  return parts[0] >= 0 && parts[1] >= 0 && parts[2] >= 0;
}

bool CMidiDurationParam::Parse(const std::string& text) {
  const CMidiSystem* bar = EventBar(GetEvent());
  if (!bar) return false;
  if (ShowsTicks()) return ParseTicks(text);
  int32_t parts[3] = {1, 1, 0};
  ReadTriple(text, parts);
  if (parts[0] < 0 || parts[1] < 0 || parts[2] < 0) return false;
  // The parts are counts, not positions, so they go in without the subtraction of 1 that
  // CMidiTimeParam::Parse makes.
  SetValue(bar->BarsBeatsTicksToLength(parts[0], parts[1], parts[2]));
  return true;
}

void CMidiDurationParam::Refresh() {
  if (auto* note = As<CMidiNote>(GetEvent())) TakeValue(note->GetTiedLength(GetTimeSelector()));
}

// Pitches.

CMidiPitchParam::CMidiPitchParam(int32_t pitch, CMidiTrackEvent* event, int32_t column)
    : CMidiNumericBoundParam(pitch, 0, 127, event, column, {}) {}

std::vector<std::string> CMidiPitchParam::GetEntries() const {
  std::vector<std::string> names;
  // The list runs from high to low, so entry i is pitch 127 - i. Pitch 60 is entry 67, and
  // GetSelectedEntry and SelectEntry rely on the same mirror formula.
  for (int32_t pitch = 127; pitch >= 0; --pitch) names.push_back(FormatNoteName(pitch));
  return names;
}

bool CMidiPitchParam::SelectEntry(int32_t index) {
  SetValue(127 - index);
  return true;
}

void CMidiPitchParam::Refresh() {
  // A note and a key pressure event both carry a pitch, under different getters. For another kind
  // of event the value and the reference stay as they were.
  if (auto* note = As<CMidiNote>(GetEvent())) {
    TakeValue(note->GetPitch());
  } else if (auto* pressure = As<CMidiKeyPressure>(GetEvent())) {
    TakeValue(pressure->GetKey());
  }
}

// Channels and voices.

namespace {
// The constructor uses this for both the upper bound and the voice mode, so the two agree. They
// are fixed from then on: a parameter made before its track gains or loses a staff keeps its old
// range.
bool OnStaffTrack(const CMidiTrackEvent* event) {
  const CMidiTrack* track = event ? event->GetTrack() : nullptr;
  return track && track->GetScoreStaff();
}
}  // namespace

CMidiChannelParam::CMidiChannelParam(int32_t channel, CMidiTrackEvent* event, int32_t column)
    : CMidiNumericBoundParam(channel, 0, OnStaffTrack(event) ? 3 : 15, event, column, {}),
      m_voiceMode(OnStaffTrack(event) ? 1 : 0) {}

std::vector<std::string> CMidiChannelParam::GetEntries() const {
  std::vector<std::string> entries;
  char text[16];
  for (int32_t n = GetMinimum(); n <= GetMaximum(); ++n) {
    // Entries show the number from 1 while the value counts from 0: channel 9 is listed as 10. The
    // width of two lines up the digits.
    std::snprintf(text, sizeof text, " %2u", static_cast<unsigned>(n + 1));
    entries.emplace_back(text);
  }
  return entries;
}

uint32_t CMidiChannelParam::GetEntryColour(int32_t index) const {
  const int32_t n = GetMinimum() + index;
  if (m_voiceMode) {
    const IPropertiesOwner* settings = GetAppSettings();
    return settings ? settings->GetPropDword(kOptionFirstVoiceColour + n) : 0;
  }
  const CMidiChannelAllocator* allocator = GetMidiChannelAllocator();
  return allocator ? allocator->IsChannelOptionSet(n) : 0;
}

void CMidiChannelParam::Refresh() {
  // The channel field also supplies the voice slot in voice mode; only the bounds and the entries
  // differ.
  if (auto* event = As<CMidiEvent>(GetEvent())) TakeValue(event->GetChannel());
}

// Instruments.

CMidiInstrumentParam::CMidiInstrumentParam(int32_t program, CMidiTrackEvent* event, int32_t column)
    : CMidiNumericBoundParam(program, 0, 127, event, column, {}) {}

std::vector<std::string> CMidiInstrumentParam::GetEntries() const {
  const CMidi* root = GetEvent() ? GetEvent()->GetMidi() : nullptr;
  const CMidiInstrumentSet* set = root ? root->GetInstrumentSet() : nullptr;
  // Without an instrument set the names come from bank 0, so the list still has 128 entries and an
  // entry's index equals its program number.
  const int bank = set ? set->GetProgramNameStyle() : 0;
  std::vector<std::string> names;
  for (int program = 0; program < 128; ++program) names.push_back(LoadInstrumentName(program, bank));
  return names;
}

void CMidiInstrumentParam::Refresh() {
  // A program change is tested first because it holds a program of its own; another channel event
  // shows the program of its instrument, and without an instrument the value is left alone.
  if (auto* change = As<CMidiProgramChange>(GetEvent())) {
    TakeValue(change->GetProgram());
  } else if (auto* event = As<CMidiEvent>(GetEvent()); event && event->GetInstrument()) {
    TakeValue(event->GetInstrument()->GetProgram());
  }
}

// Keys.

CMidiKeySignatureParam::CMidiKeySignatureParam(int32_t sharps, CMidiTrackEvent* event, int32_t column)
    : CMidiNumericBoundParam(sharps, -7, 7, event, column, {}) {}

namespace {
// Shared by Format and GetEntries, so the cell and its list show the same text: -3 gives "3 b" and
// 2 gives "2 #". The sign is dropped because the suffix expresses it.
std::string KeyText(int32_t sharps) {
  if (sharps == 0) return "C";
  return sharps < 0 ? std::to_string(-sharps) + " b" : std::to_string(sharps) + " #";
}
}  // namespace

std::string CMidiKeySignatureParam::Format() const { return KeyText(GetValue()); }

std::vector<std::string> CMidiKeySignatureParam::GetEntries() const {
  std::vector<std::string> entries;
  // The lower bound sits at entry 0, which puts "C" at entry 7; this order must match the offset
  // of 7 in GetSelectedEntry and SelectEntry.
  for (int32_t sharps = -7; sharps <= 7; ++sharps) entries.push_back(KeyText(sharps));
  return entries;
}

bool CMidiKeySignatureParam::SelectEntry(int32_t index) {
  // Entry 10, for example, gives 3, the key shown as "3 #".
  SetValue(index - 7);
  return true;
}

void CMidiKeySignatureParam::Refresh() {
  if (auto* key = As<CMidiMetaKeySignature>(GetEvent())) TakeValue(key->GetKey());
}

CMidiTonalityParam::CMidiTonalityParam(int32_t mode, CMidiTrackEvent* event, int32_t column)
    : CMidiNumericBoundParam(mode, 0, 1, event, column, {}) {}

std::string CMidiTonalityParam::Format() const { return LoadString(GetValue() == 0 ? kStringMajor : kStringMinor); }

std::vector<std::string> CMidiTonalityParam::GetEntries() const {
  // The order matters: GetSelectedEntry returns the mode itself as the index, so mode 0 has to
  // come first.
  return {LoadString(kStringMajor), LoadString(kStringMinor)};
}

void CMidiTonalityParam::Refresh() {
  if (auto* key = As<CMidiMetaKeySignature>(GetEvent())) TakeValue(key->GetMode());
}

// Metres.

CMidiMetrumNumerator::CMidiMetrumNumerator(int32_t numerator, CMidiTrackEvent* event, int32_t column)
    : CMidiNumericBoundParam(numerator, 1, 32, event, column, {}) {}

std::vector<std::string> CMidiMetrumNumerator::GetEntries() const {
  std::vector<std::string> entries;
  for (int32_t n = 1; n <= 32; ++n) entries.push_back(std::to_string(n));
  return entries;
}

bool CMidiMetrumNumerator::SelectEntry(int32_t index) {
  // Entry 0 is the numerator 1, the lower bound, so entry 3 gives 4.
  SetValue(index + 1);
  return true;
}

void CMidiMetrumNumerator::Refresh() {
  if (auto* metre = As<CMidiTimeSignature>(GetEvent())) TakeValue(metre->GetNumerator());
}

namespace {
// Powers of two from 1 << 0 to 1 << 6, that is 1 to 64; it has to change together with the upper
// bound of 64 in the constructor.
constexpr int32_t kDenominatorEntries = 7;
}

CMidiMetrumDenominator::CMidiMetrumDenominator(int32_t denominator, CMidiTrackEvent* event, int32_t column)
    : CMidiNumericBoundParam(denominator, 1, 64, event, column, {}) {}

std::vector<std::string> CMidiMetrumDenominator::GetEntries() const {
  std::vector<std::string> entries;
  for (int32_t i = 0; i < kDenominatorEntries; ++i) entries.push_back(std::to_string(1 << i));
  return entries;
}

// The bounds admit values that are no power of two; such a value, 3 for instance, has no entry and
// gives -1.
int32_t CMidiMetrumDenominator::GetSelectedEntry() const {
  for (int32_t i = 0; i < kDenominatorEntries; ++i) {
    if ((1 << i) == GetValue()) return i;
  }
  return -1;
}

bool CMidiMetrumDenominator::SelectEntry(int32_t index) {
  // The check comes before the shift, since shifting by a negative or too large count is
  // undefined. A refused index leaves the value as it was.
  if (index < 0 || index >= kDenominatorEntries) return false;
  SetValue(1 << index);
  return true;
}

void CMidiMetrumDenominator::Refresh() {
  if (auto* metre = As<CMidiTimeSignature>(GetEvent())) TakeValue(metre->GetDenominator());
}
