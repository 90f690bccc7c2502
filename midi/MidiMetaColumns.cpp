// The grid columns of meta events and system messages.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "editing/undo/CommandIds.h"
#include "midi/MidiColumnSupport.h"
#include "midi/MidiGridTexts.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiSysExEvents.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTempo.h"

namespace {

constexpr int kMetaColumnStatus = 0;
constexpr int kMetaColumnTime = 2;
// Upper bound of the tempo parameter, in beats per minute. At this value 60000000 / 16777215 still
// gives 3 microseconds, so no value within the bounds makes the division in CMidiTempo::ApplyParam
// reach zero.
constexpr int32_t kLongestTempoBpm = 16777215;
constexpr int32_t kMetaMicrosecondsPerMinute = 60000000;

// Borrows the formatting of the hexadecimal parameter, so a cell shows its bytes in the same form
// as the parameter made for editing them. The temporary has no owning event, since only Format is
// called on it.
std::string HexText(const std::vector<uint8_t>& bytes) {
  return CMidiHexDataParam(bytes, nullptr, kColumnValue, std::string()).Format();
}

// The bytes of a hexadecimal parameter handed to the change in one
// labelled step; false for a parameter of another kind.
template <class TChange>
bool ApplyBytes(CEditTransaction& transaction, CMidiParam* param, TChange&& change) {
  // The cast comes before the edit level, so a null parameter or one of another kind returns
  // without a step being opened. The level then lives until the function returns, which puts the
  // whole change inside it.
  auto* hex = dynamic_cast<CMidiHexDataParam*>(param);
  if (!hex) return false;
  CEditLevel level(transaction, cmd::kStepChangeMidiEvent);
  change(hex->GetValue());
  return true;
}

// The bar of a score column keeps its metre and key at its start.
bool InScoreBar(const CMidiTrackEvent& event) {
  // A missing measure, system or score system all count as not being in a score. The metre and key
  // events ask this in CreateParam and then offer no parameter for their time column.
  const CMidiMeasure* measure = event.GetMeasure();
  return measure && measure->GetSystem() && measure->GetSystem()->GetScoreSystem();
}

}  // namespace

// Every meta event.

std::string CMidiMetaEvent::GetColumnTitle(int column) const {
  // Every column from the first value column on gets the general value title. Types with titles of
  // their own test their columns first and come here only for the rest.
  return column >= kColumnValue ? GridTitle(kTitleValue) : CMidiTrackEvent::GetColumnTitle(column);
}

std::string CMidiMetaEvent::GetColumnText(int column, int selector) const {
  return column == kMetaColumnStatus ? MetaTypeName(m_type) : CMidiTrackEvent::GetColumnText(column, selector);
}

// Numbers.

std::string CMidiMetaNumber::GetColumnText(int column, int selector) const {
  return column == kColumnValue ? std::to_string(m_value) : CMidiMetaEvent::GetColumnText(column, selector);
}

// The parameter carries the column it was made for, and ApplyParam later uses that column to
// decide which field the edited value belongs to. The two methods must therefore agree on their
// columns.
std::unique_ptr<CMidiParam> CMidiMetaNumber::CreateParam(int column) {
  if (column == kColumnValue) return std::make_unique<CMidiNumericParam>(m_value, this, column, std::string());
  return CMidiMetaEvent::CreateParam(column);
}

// A null parameter goes to the base class just like one for another column, so the code below can
// rely on a parameter for the value column.
bool CMidiMetaNumber::ApplyParam(CEditTransaction& transaction, CMidiParam* param) {
  if (!param || param->GetColumn() != kColumnValue) return CMidiMetaEvent::ApplyParam(transaction, param);
  return ApplyNumeric(transaction, param, cmd::kStepChangeMidiEvent,
                      [&](int32_t value) { SetNumberUndoable(transaction, value); });
}

// Texts.

std::string CMidiMetaText::GetColumnText(int column, int selector) const {
  return column == kColumnValue ? GetMetaText() : CMidiMetaEvent::GetColumnText(column, selector);
}

std::unique_ptr<CMidiParam> CMidiMetaText::CreateParam(int column) {
  if (column == kColumnValue) return std::make_unique<CMidiStringParam>(GetMetaText(), this, column, std::string());
  return CMidiMetaEvent::CreateParam(column);
}

// Unchanged text is turned away before the edit level is created, so confirming a cell without
// editing it returns false and opens no step.
bool CMidiMetaText::ApplyParam(CEditTransaction& transaction, CMidiParam* param) {
  if (!param || param->GetColumn() != kColumnValue) return CMidiMetaEvent::ApplyParam(transaction, param);
  auto* text = dynamic_cast<CMidiStringParam*>(param);
  if (!text || text->GetValue() == GetMetaText()) return false;
  CEditLevel level(transaction, cmd::kStepChangeText);
  ChangeMetaText(transaction, text->GetValue());
  return true;
}

// A lyric that belongs to a score object gets no parameter for its time column. Its other columns
// behave as for any text.
std::unique_ptr<CMidiParam> CMidiLyricText::CreateParam(int column) {
  if (column == kMetaColumnTime && GetScoreObject()) return nullptr;
  return CMidiMetaText::CreateParam(column);
}

// Tempo.

std::string CMidiTempo::GetColumnTitle(int column) const {
  return column == kColumnValue ? GridTitle(kTitleTempo) : CMidiMetaEvent::GetColumnTitle(column);
}

// The event stores microseconds per beat while the grid shows beats per minute, so the text and
// the parameter both convert through TempoToBpm and ApplyParam converts back.
std::string CMidiTempo::GetColumnText(int column, int selector) const {
  return column == kColumnValue ? std::to_string(TempoToBpm(m_microseconds))
                                : CMidiMetaEvent::GetColumnText(column, selector);
}

std::unique_ptr<CMidiParam> CMidiTempo::CreateParam(int column) {
  if (column == kColumnValue) return BoundParam(this, column, TempoToBpm(m_microseconds), 1, kLongestTempoBpm);
  return CMidiMetaEvent::CreateParam(column);
}

// Converts beats per minute to microseconds by whole-number division: 120 becomes 500000, and 7
// becomes 8571428 with the fraction dropped. A tempo can therefore be stored slightly off the
// number entered.
bool CMidiTempo::ApplyParam(CEditTransaction& transaction, CMidiParam* param) {
  if (!param || param->GetColumn() != kColumnValue) return CMidiMetaEvent::ApplyParam(transaction, param);
  auto* numeric = dynamic_cast<CMidiNumericParam*>(param);
  const int32_t bpm = numeric ? numeric->GetValue() : 0;
  // A parameter that is not numeric left bpm at 0 and stops at the first test, which also keeps
  // the division from dividing by zero. The second test refuses tempos above 60000000, whose
  // quotient would be 0 microseconds.
  if (bpm < 1 || kMetaMicrosecondsPerMinute / bpm < 1) return false;
  return ApplyNumeric(transaction, param, cmd::kStepTempoProperties,
                      [&](int32_t value) { SetTempoUndoable(transaction, kMetaMicrosecondsPerMinute / value); });
}

// SMPTE offset.

namespace {
// Highest value the grid accepts for each SMPTE byte; the lowest is 0. The order is that of
// m_bytes and kSmpteTitles, as one index from SmpteIndex selects from all three.
constexpr std::array<int32_t, 5> kSmpteLimits = {127, 59, 59, 29, 99};
constexpr std::array<EMidiGridTitle, 5> kSmpteTitles = {kTitleHours, kTitleMinutes, kTitleSeconds, kTitleFrames,
                                                        kTitleFractionalFrames};
// Maps the five value columns to 0 through 4 and any other column to -1. Callers test for the
// negative result before indexing, and hand such columns to the base class.
int SmpteIndex(int column) { return column >= kColumnValue && column < kColumnValue + 5 ? column - kColumnValue : -1; }
}  // namespace

std::string CMidiMetaSMPTE::GetColumnTitle(int column) const {
  const int index = SmpteIndex(column);
  return index >= 0 ? GridTitle(kSmpteTitles[index]) : CMidiMetaEvent::GetColumnTitle(column);
}

std::string CMidiMetaSMPTE::GetColumnText(int column, int selector) const {
  const int index = SmpteIndex(column);
  return index >= 0 ? std::to_string(m_bytes[index]) : CMidiMetaEvent::GetColumnText(column, selector);
}

std::unique_ptr<CMidiParam> CMidiMetaSMPTE::CreateParam(int column) {
  const int index = SmpteIndex(column);
  if (index >= 0) return BoundParam(this, column, m_bytes[index], 0, kSmpteLimits[index]);
  return CMidiMetaEvent::CreateParam(column);
}

// One cell edits one byte, but the setter takes the whole offset, so the other four bytes are
// passed along unchanged.
bool CMidiMetaSMPTE::ApplyParam(CEditTransaction& transaction, CMidiParam* param) {
  const int index = param ? SmpteIndex(param->GetColumn()) : -1;
  if (index < 0) return CMidiMetaEvent::ApplyParam(transaction, param);
  return ApplyNumeric(transaction, param, cmd::kStepChangeSmpteOffset, [&](int32_t value) {
    // The new value goes into a copy because SetSmpteUndoable compares its arguments with m_bytes.
    // Had m_bytes been changed here, the setter would see no difference and record nothing.
    uint8_t bytes[5];
    std::copy(std::begin(m_bytes), std::end(m_bytes), bytes);
    bytes[index] = static_cast<uint8_t>(value);
    // The first byte lands in the lowest bits, the layout GetPackedTime and SetSmpte use. The
    // fourth is widened before its shift, because a byte promotes to a signed int and 128 or more
    // shifted by 24 would run into the sign bit. The fifth byte does not fit and travels
    // separately.
    const uint32_t packed = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    SetSmpteUndoable(transaction, packed, bytes[4]);
  });
}

// Time signature.

namespace {
constexpr std::array<EMidiGridTitle, 4> kMetreTitles = {kTitleNumerator, kTitleDenominator, kTitleMidiClocks,
                                                        kTitleNotated32nds};
// Maps the four metre columns to 0 through 3, in the order of kMetreTitles and of the value arrays
// built below, and any other column to -1.
int MetreIndex(int column) { return column >= kColumnValue && column < kColumnValue + 4 ? column - kColumnValue : -1; }
}  // namespace

std::string CMidiTimeSignature::GetColumnTitle(int column) const {
  const int index = MetreIndex(column);
  return index >= 0 ? GridTitle(kMetreTitles[index]) : CMidiMetaEvent::GetColumnTitle(column);
}

std::string CMidiTimeSignature::GetColumnText(int column, int selector) const {
  const int32_t values[4] = {GetNumerator(), GetDenominator(), GetClick(), GetThirtySeconds()};
  const int index = MetreIndex(column);
  return index >= 0 ? std::to_string(values[index]) : CMidiMetaEvent::GetColumnText(column, selector);
}

// Numerator and denominator have parameter types of their own. The other two are plain numbers
// limited to 255, since WriteMessages stores each in a single byte.
std::unique_ptr<CMidiParam> CMidiTimeSignature::CreateParam(int column) {
  switch (MetreIndex(column)) {
    case 0:
      return std::make_unique<CMidiMetrumNumerator>(GetNumerator(), this, column);
    case 1:
      return std::make_unique<CMidiMetrumDenominator>(GetDenominator(), this, column);
    case 2:
      return BoundParam(this, column, GetClick(), 0, 255);
    case 3:
      return BoundParam(this, column, GetThirtySeconds(), 0, 255);
    default:
      // The event's place is fixed by the score bar, so its time is not offered for editing there.
      // Outside a score the base class decides.
      if (column == kMetaColumnTime && InScoreBar(*this)) return nullptr;
      return CMidiMetaEvent::CreateParam(column);
  }
}

bool CMidiTimeSignature::ApplyParam(CEditTransaction& transaction, CMidiParam* param) {
  const int index = param ? MetreIndex(param->GetColumn()) : -1;
  if (index < 0) return CMidiMetaEvent::ApplyParam(transaction, param);
  // Collects the four current values, replaces the edited one and sets the metre as a whole.
  // Changing the numerator of 3/4 to 5 passes 5 and 4 together with the present clock values.
  return ApplyNumeric(transaction, param, cmd::kStepChangeTimeSignature, [&](int32_t value) {
    int32_t values[4] = {GetNumerator(), GetDenominator(), GetClick(), GetThirtySeconds()};
    values[index] = value;
    SetMetreValuesUndoable(transaction, values[0], values[1], values[2], values[3]);
  });
}

// Key signature.

namespace {
constexpr int kColumnTonality = kColumnValue + 1;
}

std::string CMidiMetaKeySignature::GetColumnTitle(int column) const {
  if (column == kColumnValue) return GridTitle(kTitleKey);
  if (column == kColumnTonality) return GridTitle(kTitleTonality);
  return CMidiMetaEvent::GetColumnTitle(column);
}

std::string CMidiMetaKeySignature::GetColumnText(int column, int selector) const {
  // The parameter constructors want an event they may modify, but this method is const. The cast
  // serves only to build temporaries for formatting; nothing is applied through them.
  auto* self = const_cast<CMidiMetaKeySignature*>(this);
  if (column == kColumnValue) return CMidiKeySignatureParam(m_key, self, column).Format();
  if (column == kColumnTonality) return CMidiTonalityParam(m_mode, self, column).Format();
  return CMidiMetaEvent::GetColumnText(column, selector);
}

std::unique_ptr<CMidiParam> CMidiMetaKeySignature::CreateParam(int column) {
  if (column == kColumnValue) return std::make_unique<CMidiKeySignatureParam>(m_key, this, column);
  if (column == kColumnTonality) return std::make_unique<CMidiTonalityParam>(m_mode, this, column);
  if (column == kMetaColumnTime && InScoreBar(*this)) return nullptr;
  return CMidiMetaEvent::CreateParam(column);
}

bool CMidiMetaKeySignature::ApplyParam(CEditTransaction& transaction, CMidiParam* param) {
  // Without a parameter the column becomes -1, which matches neither key column here and so falls
  // through to the base class.
  const int column = param ? param->GetColumn() : -1;
  if (column == kColumnValue) {
    return ApplyNumeric(transaction, param, cmd::kStepChangeKeySignature,
                        [&](int32_t value) { SetSharpsUndoable(transaction, value); });
  }
  // Key and mode share one step label but use different setters, because in a score bar the key
  // belongs to the score measure while the mode stays with the event.
  if (column == kColumnTonality) {
    return ApplyNumeric(transaction, param, cmd::kStepChangeKeySignature,
                        [&](int32_t value) { SetModeUndoable(transaction, value); });
  }
  return CMidiMetaEvent::ApplyParam(transaction, param);
}

// Any other meta data.

std::string CMidiMetaData::GetColumnText(int column, int selector) const {
  return column == kColumnValue ? HexText(m_data) : CMidiMetaEvent::GetColumnText(column, selector);
}

std::unique_ptr<CMidiParam> CMidiMetaData::CreateParam(int column) {
  if (column == kColumnValue) return std::make_unique<CMidiHexDataParam>(m_data, this, column, std::string());
  return CMidiMetaEvent::CreateParam(column);
}

// SetDataUndoable runs inside the level opened by ApplyBytes. The result is true for any
// hexadecimal parameter, even if the bytes equal the present ones and the setter records nothing.
bool CMidiMetaData::ApplyParam(CEditTransaction& transaction, CMidiParam* param) {
  if (!param || param->GetColumn() != kColumnValue) return CMidiMetaEvent::ApplyParam(transaction, param);
  return ApplyBytes(transaction, param,
                    [&](const std::vector<uint8_t>& bytes) { SetDataUndoable(transaction, bytes); });
}

// System messages.

std::string CMidiSysExEvent::GetColumnTitle(int column) const {
  return column == kColumnValue ? GridTitle(kTitleSysExData) : CMidiTrackEvent::GetColumnTitle(column);
}

// System messages are not meta events, so their status name comes from their own lookup, and the
// remaining columns go straight to the track event.
std::string CMidiSysExEvent::GetColumnText(int column, int selector) const {
  if (column == kMetaColumnStatus) return SystemMessageName(m_type);
  if (column == kColumnValue) return HexText(m_data);
  return CMidiTrackEvent::GetColumnText(column, selector);
}

std::unique_ptr<CMidiParam> CMidiSysExEvent::CreateParam(int column) {
  if (column == kColumnValue) return std::make_unique<CMidiHexDataParam>(m_data, this, column, std::string());
  return CMidiTrackEvent::CreateParam(column);
}

// Follows the same path as CMidiMetaData: only a hexadecimal parameter for the value column is
// taken here, while null and other columns go to the track event.
bool CMidiSysExEvent::ApplyParam(CEditTransaction& transaction, CMidiParam* param) {
  if (!param || param->GetColumn() != kColumnValue) return CMidiTrackEvent::ApplyParam(transaction, param);
  return ApplyBytes(transaction, param,
                    [&](const std::vector<uint8_t>& bytes) { SetDataUndoable(transaction, bytes); });
}
