#pragma once
// The value rules of the MIDI dialogs, apart from their windows: the coupled
// quantization lists of the conversion to notation, the percentages of the
// velocity and duration dialog, the paste dialog's repeat count, the track
// dialog's offset and the choices of the selection dialog. Each dialog keeps
// one of these and shows what it says.

#include <cstdint>
#include <string>
#include <vector>

class CMidi;
class CMidiTrack;

// Whether a colour item draws highlighted: a combo box's items only while
// its list is dropped down, a list box's whenever selected or focused.
bool IsColorItemHighlighted(bool selectedOrFocused, bool droppedDown, bool comboBox);
// Whether a parameter editor refuses a typed character: a printable one
// that a non-empty set of allowed characters does not hold.
bool IsCharRefused(int key, const std::string& allowed);

// The quantization list entries: 0 "1/128", 1 "1/1" ... 9 "1/32 Triplet".
constexpr int32_t kQuantumCount = 10;
const char* QuantumText(int32_t index);
bool IsTripletQuantum(int32_t index);
// The quantum of a list entry in ticks of the model; 0 outside the list.
int32_t QuantumTicks(const CMidi& midi, int32_t index);

// The options of the conversion to notation as its dialog shows them.
struct TMidi2ScoreState {
  static constexpr int32_t kPlainDefault = 6;
  static constexpr uint32_t kNoteOffLabel = 24617;
  static constexpr uint32_t kNoteDurationLabel = 24618;

  bool smoothVoices = true;
  bool byChannel = true;
  bool byChannelEnabled = true;
  bool interpretTuplets = false;
  bool divideByBeats = true;
  bool none = false;
  int32_t noteOn = kPlainDefault;
  int32_t noteEnd = kPlainDefault;
  int32_t maxVoices = 0;
  // 0 NoteOn / NoteOff, 1 NoteOn / NoteDuration.
  int32_t interpretation = 0;
  // 0 Shorten, 1 Lengthen, 2 Justify.
  int32_t endAdjustment = 2;
  int32_t measuresPerSystem = 3;
  int32_t systemsPerPage = 0;

  // What the state enables: the quantization lists, their labels and the
  // interpretation buttons; the end-adjustment buttons.
  bool QuantizationEnabled() const { return !none; }
  bool EndAdjustmentEnabled() const { return !none && interpretation == 1; }
  // The string of the second list's label.
  uint32_t NoteEndLabel() const { return interpretation == 1 ? kNoteDurationLabel : kNoteOffLabel; }

  // Opening, for a model whose parts are arranged or not.
  void Open(bool arranged);
  void SetNone(bool on);
  void SetInterpretation(int32_t value);
  // A choice in either list; each keeps the other list coupled: both
  // triplets or both plain, and the end no finer than the start.
  void SelectNoteOn(int32_t index);
  void SelectNoteEnd(int32_t index);
};

// A percentage of the velocity and duration dialog with its scroll range.
struct TPercentSetting {
  int32_t value = 100;
  int32_t low = 0;
  int32_t high = 200;
  // Below 1 becomes 1; a value outside the range widens it.
  void Set(int32_t v);
  // The scroll bar: line and page steps, kept within the range.
  void Step(int32_t delta);
};

// Whether a text may stay in an edit while it is typed: digits only, not
// only zeros (an empty text may stay).
bool IsPercentTyping(const std::string& text);
// The value an edit's text gives when the edit is left; false when it does
// not start with a digit.
bool ReadLeadingNumber(const std::string& text, int32_t& value);

// The paste dialog's repeat count, 1 to 100.
constexpr int32_t kMinRepeat = 1;
constexpr int32_t kMaxRepeat = 100;
bool IsRepeatText(const std::string& text);
int32_t StepRepeat(int32_t count, int32_t delta);

// The track dialog's offset: a whole number from -64 to 64; a sign alone or
// an empty text may stay while typing.
bool IsOffsetTyping(const std::string& text);

// The selection dialog's choices.
struct TMidiSelectionState {
  int32_t start = -1;
  int32_t end = -1;
  int32_t lowest = 0;
  int32_t highest = 0;
  std::vector<bool> tracks;
  std::vector<bool> channels;
  bool wholePiece = false;
  bool allTracks = false;
  bool allChannels = true;
  bool channelListShown = false;

  // The tracks chosen as their selection says; 4 voices or 16 channels.
  void Open(const std::vector<bool>& chosenTracks, int32_t endTick, int32_t channelCount);
  void SetAllChannels(bool on);
  // After the user changed the chosen channels.
  void OnChannelsChanged();
  void SetAllTracks(bool on);
  void SetWholePiece(bool on);
  // After the user changed the chosen tracks.
  void OnTracksChanged();
  // A value taken from an edit or a scroll bar: kept within the piece, the
  // other end following when they cross.
  void SetStart(int32_t tick);
  void SetEnd(int32_t tick);
  // What showing the range checks and chooses.
  void OnRangeShown();
  // -1 for every channel, else a bit an entry.
  uint32_t ChannelMask() const;
  bool AnyTrackChosen() const;
};

// Marks what the selection chooses: the model's marks cleared first, then
// every event of the chosen tracks (the whole piece) or those of the range
// on the chosen channels. The tracks are in the order of the state's list.
void ApplyMidiSelection(CMidi& midi, const std::vector<CMidiTrack*>& tracks, const TMidiSelectionState& state);
