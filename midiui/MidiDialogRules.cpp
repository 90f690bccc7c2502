#include "midiui/MidiDialogRules.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>

#include "midi/Midi.h"
#include "midi/MidiTrack.h"

namespace {

struct TQuantum {
  const char* text;
  // The undotted note value's duration code (2 whole .. 9 128th).
  int code;
  int numerator;
  int denominator;
};

constexpr TQuantum kQuanta[kQuantumCount] = {
    {"1/128", 9, 1, 1}, {"1/1", 2, 1, 1},          {"1/2", 3, 1, 1},  {"1/4", 4, 1, 1},
    {"1/8", 5, 1, 1},   {"1/8 Triplet", 5, 2, 3},  {"1/16", 6, 1, 1}, {"1/16 Triplet", 6, 2, 3},
    {"1/32", 7, 1, 1},  {"1/32 Triplet", 7, 2, 3},
};

bool AllDigits(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool OnlyZeros(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c == '0'; });
}

}  // namespace

bool IsColorItemHighlighted(bool selectedOrFocused, bool droppedDown, bool comboBox) {
  return selectedOrFocused && (droppedDown || !comboBox);
}

bool IsCharRefused(int key, const std::string& allowed) {
  if (allowed.empty() || key < 32 || key >= 127) return false;
  return allowed.find(static_cast<char>(key)) == std::string::npos;
}

const char* QuantumText(int32_t index) {
  return index >= 0 && index < kQuantumCount ? kQuanta[index].text : "";
}

bool IsTripletQuantum(int32_t index) { return index == 5 || index == 7 || index == 9; }

int32_t QuantumTicks(const CMidi& midi, int32_t index) {
  if (index < 0 || index >= kQuantumCount) return 0;
  const TQuantum& q = kQuanta[index];
  return static_cast<int32_t>(int64_t{midi.GetDurationTicks(q.code)} * q.numerator / q.denominator);
}

// The conversion options.

void TMidi2ScoreState::Open(bool arranged) {
  noteOn = kPlainDefault;
  noteEnd = kPlainDefault;
  interpretTuplets = false;
  SetInterpretation(0);
  endAdjustment = 2;
  byChannel = !arranged;
  byChannelEnabled = !arranged;
  maxVoices = 0;
  measuresPerSystem = 3;
  systemsPerPage = 0;
  SetNone(none);
  interpretTuplets = IsTripletQuantum(noteOn);
}

void TMidi2ScoreState::SetNone(bool on) {
  none = on;
  if (none) {
    noteOn = 0;
    noteEnd = 0;
  } else {
    noteOn = kPlainDefault;
    noteEnd = kPlainDefault;
    SetInterpretation(interpretation);
  }
}

void TMidi2ScoreState::SetInterpretation(int32_t value) { interpretation = value == 1 ? 1 : 0; }

void TMidi2ScoreState::SelectNoteOn(int32_t index) {
  if (index < 0 || index >= kQuantumCount) return;
  noteOn = index;
  if (noteOn == 0) SetNone(true);
  const int32_t n = noteOn;
  const int32_t d = noteEnd;
  interpretTuplets = IsTripletQuantum(n);
  if (IsTripletQuantum(n) && !IsTripletQuantum(d)) {
    SelectNoteEnd(std::min(n, d + 1));
  } else if (IsTripletQuantum(d) && !IsTripletQuantum(n)) {
    SelectNoteEnd(std::min(n, d - 1));
  } else if (n < d) {
    SelectNoteEnd(n);
  }
}

void TMidi2ScoreState::SelectNoteEnd(int32_t index) {
  if (index < 0 || index >= kQuantumCount) return;
  noteEnd = index;
  const int32_t n = noteOn;
  const int32_t d = noteEnd;
  interpretTuplets = IsTripletQuantum(d);
  if (IsTripletQuantum(n) && !IsTripletQuantum(d)) {
    SelectNoteOn(std::max(n - 1, d));
  } else if (IsTripletQuantum(d) && !IsTripletQuantum(n)) {
    SelectNoteOn(std::max(n + 1, d));
  } else if (d > n) {
    SelectNoteOn(d);
  }
}

// Percentages.

void TPercentSetting::Set(int32_t v) {
  value = std::max(v, 1);
  low = std::min(low, value);
  high = std::max(high, value);
}

void TPercentSetting::Step(int32_t delta) { value = std::clamp(value + delta, low, high); }

bool IsPercentTyping(const std::string& text) { return AllDigits(text) && !OnlyZeros(text); }

bool ReadLeadingNumber(const std::string& text, int32_t& value) {
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  const long number = std::strtol(text.c_str(), nullptr, 10);
  value = static_cast<int32_t>(std::min<long>(number, INT32_MAX));
  return true;
}

// Repeat count and offset.

bool IsRepeatText(const std::string& text) {
  if (text.empty() || !AllDigits(text) || OnlyZeros(text)) return false;
  // More digits than the largest count has cannot lie within it.
  return text.size() <= 4 && std::atoi(text.c_str()) <= kMaxRepeat;
}

int32_t StepRepeat(int32_t count, int32_t delta) { return std::clamp(count + delta, kMinRepeat, kMaxRepeat); }

bool IsOffsetTyping(const std::string& text) {
  if (text.empty() || text == "-" || text == "+") return true;
  const size_t digits = text[0] == '-' || text[0] == '+' ? 1 : 0;
  if (text.size() - digits > 3 || !AllDigits(text.substr(digits))) return false;
  const int value = std::atoi(text.c_str());
  return value >= -64 && value <= 64;
}

// The selection.

void TMidiSelectionState::Open(const std::vector<bool>& chosenTracks, int32_t endTick, int32_t channelCount) {
  lowest = 0;
  highest = std::max(endTick, 0);
  tracks = chosenTracks;
  channels.assign(static_cast<size_t>(std::max(channelCount, 0)), false);
  SetAllChannels(true);
  allTracks = !tracks.empty() && std::all_of(tracks.begin(), tracks.end(), [](bool b) { return b; });
}

void TMidiSelectionState::SetAllChannels(bool on) {
  allChannels = on;
  std::fill(channels.begin(), channels.end(), false);
  if (!on && !channels.empty()) channels[0] = true;
  channelListShown = !on;
}

void TMidiSelectionState::OnChannelsChanged() {
  if (std::none_of(channels.begin(), channels.end(), [](bool b) { return b; })) SetAllChannels(true);
}

void TMidiSelectionState::SetAllTracks(bool on) {
  std::fill(tracks.begin(), tracks.end(), on);
  OnTracksChanged();
}

void TMidiSelectionState::SetWholePiece(bool on) {
  start = lowest;
  end = on ? highest : lowest;
  OnRangeShown();
}

bool TMidiSelectionState::AnyTrackChosen() const {
  return std::any_of(tracks.begin(), tracks.end(), [](bool b) { return b; });
}

void TMidiSelectionState::OnTracksChanged() {
  if (AnyTrackChosen()) {
    if (start >= end) {
      start = lowest;
      end = highest;
      wholePiece = start == lowest && end == highest;
    }
  } else if (start < end) {
    end = start;
    wholePiece = false;
  }
  allTracks = !tracks.empty() && std::all_of(tracks.begin(), tracks.end(), [](bool b) { return b; });
}

void TMidiSelectionState::SetStart(int32_t tick) {
  start = std::clamp(tick, lowest, highest);
  if (end < start) end = start;
  OnRangeShown();
}

void TMidiSelectionState::SetEnd(int32_t tick) {
  end = std::clamp(tick, lowest, highest);
  if (end < start) start = end;
  OnRangeShown();
}

void TMidiSelectionState::OnRangeShown() {
  wholePiece = start == lowest && end == highest;
  if (start < end && !AnyTrackChosen()) {
    std::fill(tracks.begin(), tracks.end(), true);
  } else if (start >= end) {
    std::fill(tracks.begin(), tracks.end(), false);
  }
  allTracks = !tracks.empty() && std::all_of(tracks.begin(), tracks.end(), [](bool b) { return b; });
}

uint32_t TMidiSelectionState::ChannelMask() const {
  if (allChannels) return 0xFFFFFFFFu;
  uint32_t mask = 0;
  for (size_t i = 0; i < channels.size() && i < 32; ++i) {
    if (channels[i]) mask |= 1u << i;
  }
  return mask == 0 ? 0xFFFFFFFFu : mask;
}

void ApplyMidiSelection(CMidi& midi, const std::vector<CMidiTrack*>& tracks, const TMidiSelectionState& state) {
  midi.UnmarkAll(true);
  const uint32_t mask = state.ChannelMask();
  for (size_t i = 0; i < tracks.size(); ++i) {
    CMidiTrack* track = tracks[i];
    const bool chosen = state.allTracks || (i < state.tracks.size() && state.tracks[i]);
    if (!track || !chosen) continue;
    if (state.wholePiece) {
      track->MarkAll(true);
    } else {
      track->MarkRange(state.start, state.end, mask);
    }
  }
}
