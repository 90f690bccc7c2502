/*
 * Moves metre, key and tempo between a bar of the model and the index-based values of a dialog.
 * Reading starts from the struct's defaults and overwrites only what the bar, part or model can
 * supply. Writing goes through WriteBar for both dialogs, with the instruments rebound last. The
 * text and scroll bar helpers touch no model.
 */
#include "midiui/MidiSettingsValues.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>

#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTempo.h"
#include "score/model/Score.h"

namespace {

int32_t TempoOf(const CMidiTempo* tempo) { return tempo ? tempo->GetBpm() : 0; }

// A null bar leaves all defaults in place; a bar without a key signature event leaves those of key
// and mode.
void TakeBar(TMidiSettingsValues& v, const CMidiSystem* bar) {
  if (!bar) return;
  v.numeratorIndex = NumeratorIndexOf(bar->GetNumerator());
  v.denominatorIndex = DenominatorIndexOf(bar->GetDenominator());
  if (const CMidiMetaKeySignature* key = bar->GetFirstKeySignature()) {
    // Clamping keeps the index within 0 to 14 whatever the event holds; a key of -3 gives 4.
    v.keyIndex = std::clamp(key->GetKey(), -7, 7) + 7;
    v.mode = key->GetMode() != 0 ? 1 : 0;
  }
}

void WriteBar(CEditTransaction& transaction, CMidiSystem* bar, int32_t trackIndex, const TMidiSettingsValues& v) {
  (void)bar->SetTimeSignatureUndoable(transaction, v.GetNumerator(), v.GetDenominator());
  // With a negative trackIndex, or when the lookup finds no measure, the key is set on the whole
  // bar.
  CMidiMeasure* measure = trackIndex >= 0 ? bar->GetTrackMeasureAt(trackIndex) : nullptr;
  if (measure)
    (void)measure->SetKeyUndoable(transaction, v.GetKey(), v.mode);
  else
    bar->SetKeyUndoable(transaction, v.GetKey(), v.mode);
  // The dialog's tempo is in beats a minute; the model keeps microseconds.
  if (v.tempo > 0) (void)bar->SetTempoUndoable(transaction, TempoToBpm(v.tempo));
}

}  // namespace

int32_t TMidiSettingsValues::GetDivision() const { return ParseTempoText(division); }

int32_t NumeratorIndexOf(int32_t numerator) {
  return numerator >= 1 && numerator <= TMidiSettingsValues::kNumeratorCount ? numerator - 1 : 3;
}

int32_t DenominatorIndexOf(int32_t denominator) {
  for (int32_t i = 0; i < TMidiSettingsValues::kDenominatorCount; ++i) {
    // Entry i stands for 2 to the power i: 8 gives 3 and 64 gives 6, the last one. A value such as
    // 3 or 128 matches nothing and falls through.
    if ((1 << i) == denominator) return i;
  }
  return 2;
}

TMidiSettingsValues BarSettingsOf(const CMidiSystem* bar) {
  TMidiSettingsValues v;
  TakeBar(v, bar);
  const CMidiPart* part = bar ? bar->GetPart() : nullptr;
  const CMidi* midi = part ? part->GetMidi() : nullptr;
  if (midi) {
    // The lookup finds events before a tick: one at the bar's start counts.
    const CMidiTempo* tempo = midi->FindTempoAt(bar->GetStartTick() + 1);
    // When the model has no tempo event either, the tempo becomes 0, which WriteBar leaves
    // unwritten.
    v.tempo = TempoOf(tempo ? tempo : midi->GetTempoEvent());
  }
  return v;
}

TMidiSettingsValues FileSettingsOf(const CMidiPart* part) {
  TMidiSettingsValues v;
  const CMidi* midi = part ? part->GetMidi() : nullptr;
  if (midi) {
    char text[16];
    (void)std::snprintf(text, sizeof text, "%d", midi->GetDivision());
    v.division = text;
    // The tempo the piece starts in: a file's own tempo event at its start,
    // else the model's first (a file without one plays at that).
    const CMidiTempo* tempo = midi->FindTempoAt(1);
    v.tempo = TempoOf(tempo ? tempo : midi->GetTempoEvent());
    if (const CScore* score = midi->GetScore()) v.nameBank = score->GetInstrumentTable().GetInstrumentBank();
  }
  TakeBar(v, part ? part->GetFirstSystem() : nullptr);
  return v;
}

int32_t TTempoBar::SetTempo(int32_t tempo) {
  // The range grows instead of limiting the tempo, which keeps minimum <= position <= maximum. On
  // a new bar, 400 raises the maximum from 300 to 400, and 5 lowers the minimum from 20 to 5.
  tempo = std::max(tempo, 1);
  minimum = std::min(minimum, tempo);
  maximum = std::max(maximum, tempo);
  position = tempo;
  return tempo;
}

int32_t TTempoBar::Scroll(ECode code, int32_t thumb) const {
  // 64 bits let a step go past the largest int32 value without overflow before the clamp brings it
  // back.
  int64_t to = position;
  switch (code) {
    case kLineLeft: to -= 1; break;
    case kLineRight: to += 1; break;
    case kPageLeft: to -= 10; break;
    case kPageRight: to += 10; break;
    case kLeftEnd: to = minimum; break;
    case kRightEnd: to = maximum; break;
    case kThumb: to = thumb; break;
  }
  return static_cast<int32_t>(std::clamp<int64_t>(to, minimum, maximum));
}

bool IsTempoTypingValid(const std::string& text) {
  bool nonZero = false;
  for (const char c : text) {
    // isdigit is undefined for most negative values, which a plain char may hold, hence the cast.
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    nonZero = nonZero || c != '0';
  }
  // An empty edit may still be typed into.
  return text.empty() || nonZero;
}

bool IsTempoTextFinal(const std::string& text) {
  // Only the first character counts: "12x" is final, and ParseTempoText reads it as 12.
  return !text.empty() && std::isdigit(static_cast<unsigned char>(text.front()));
}

int32_t ParseTempoText(const std::string& text) {
  int64_t value = 0;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    // Capping after each digit keeps the 64-bit product from overflowing however long the text is.
    value = std::min<int64_t>(value * 10 + (c - '0'), INT32_MAX);
  }
  return static_cast<int32_t>(value);
}

void ApplyBarSettings(CEditTransaction& transaction, CMidiSystem* bar, int32_t trackIndex,
                      const TMidiSettingsValues& values) {
  if (!bar) return;
  // The level lives until the function returns, so the bar's changes and the rebinding both fall
  // within it.
  CEditLevel level(transaction, cmd::kStepChangeKeySignature);
  WriteBar(transaction, bar, trackIndex, values);
  if (CMidiPart* part = bar->GetPart()) part->RebindEventInstruments(transaction);
}

void ApplyFileSettings(CEditTransaction& transaction, CMidiPart* part, int32_t trackIndex,
                       const TMidiSettingsValues& values) {
  if (!part) return;
  CEditLevel level(transaction, cmd::kStepChangeFileSettings);
  if (CMidiSystem* bar = part->GetFirstSystem()) WriteBar(transaction, bar, trackIndex, values);
  const int32_t division = values.GetDivision();
  // A text that does not start with a digit parses to 0 and leaves the model's division as it is.
  if (CMidi* midi = part->GetMidi(); midi && division > 0) midi->ChangeDivisionUndoable(transaction, division);
  part->RebindEventInstruments(transaction);
}
