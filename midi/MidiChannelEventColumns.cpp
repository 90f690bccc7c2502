// The grid columns of pressure, controller, program-change and pitch-bend
// events.

#include <memory>
#include <string>

#include "editing/undo/CommandIds.h"
#include "instruments/templates/NameBanks.h"
#include "midi/Midi.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiColumnSupport.h"
#include "midi/MidiControlEvent.h"
#include "midi/MidiGridTexts.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiNote.h"
#include "score/chunks/Chunk.h"
#include "score/chunks/ControlChange.h"

namespace {

// Gives channel events their grid columns: title, text, an editable parameter and the undoable
// change made from it. Each class answers for the columns it treats specially and hands the others
// to its base, so key pressure passes through channel pressure before it reaches CMidiEvent.
// CreateParam makes a parameter that carries its column number, and ApplyParam later uses that
// number to choose the setter. The column tests of the two must therefore agree, or an edit would
// land in the wrong handler.
constexpr int kChannelColumnStatus = 0;
constexpr int kChannelColumnChannel = 1;
constexpr int kChannelColumnTime = 2;
constexpr int kColumnPitch = 4;
constexpr int kColumnFine = 6;

// Controllers 0 to 31 carry a coarse and a fine part of seven bits each; controller 7 passes,
// controller 64 does not. Titles, parameters and edits all depend on this test.
bool IsFourteenBit(int32_t controller) { return controller >= 0 && controller < 32; }

}  // namespace

// Channel pressure.

std::string CMidiChannelPressure::GetColumnTitle(int column) const {
  return column == kColumnValue ? GridTitle(kTitlePressure) : CMidiEvent::GetColumnTitle(column);
}

std::string CMidiChannelPressure::GetColumnText(int column, int selector) const {
  return column == kColumnValue ? std::to_string(m_pressure) : CMidiEvent::GetColumnText(column, selector);
}

std::unique_ptr<CMidiParam> CMidiChannelPressure::CreateParam(int column) {
  // The limits 0 and 127 are the range of a seven-bit MIDI data value.
  return column == kColumnValue ? BoundParam(this, column, m_pressure, 0, 127) : CMidiEvent::CreateParam(column);
}

bool CMidiChannelPressure::ApplyParam(CEditTransaction& transaction, CMidiParam* param) {
  // A null parameter goes to the base as well, so the code below can rely on having one.
  if (!param || param->GetColumn() != kColumnValue) return CMidiEvent::ApplyParam(transaction, param);
  return ApplyNumeric(transaction, param, cmd::kStepChangeChannelPressure,
                      [&](int32_t value) { SetPressureUndoable(transaction, value); });
}

// Key pressure.

std::string CMidiKeyPressure::GetColumnTitle(int column) const {
  return column == kColumnPitch ? GridTitle(kTitlePitch) : CMidiChannelPressure::GetColumnTitle(column);
}

std::string CMidiKeyPressure::GetColumnText(int column, int selector) const {
  // The pressure value itself needs no code here, as the base class already shows it.
  return column == kColumnPitch ? FormatNoteName(m_key) : CMidiChannelPressure::GetColumnText(column, selector);
}

std::unique_ptr<CMidiParam> CMidiKeyPressure::CreateParam(int column) {
  // The key is edited through a pitch parameter, in keeping with the note name shown as its text,
  // and not as a bare number.
  if (column == kColumnPitch) return std::make_unique<CMidiPitchParam>(m_key, this, kColumnPitch);
  return CMidiChannelPressure::CreateParam(column);
}

bool CMidiKeyPressure::ApplyParam(CEditTransaction& transaction, CMidiParam* param) {
  if (!param || param->GetColumn() != kColumnPitch) return CMidiChannelPressure::ApplyParam(transaction, param);
  return ApplyNumeric(transaction, param, cmd::kStepChangeKeyPressure,
                      [&](int32_t value) { SetKeyUndoable(transaction, value); });
}

// Controllers.

int CMidiControlEvent::GetParamCount() const { return IsFourteenBit(m_controller) ? 7 : 6; }

std::string CMidiControlEvent::GetColumnTitle(int column) const {
  // The value column holds the whole value of a simple controller but only the upper seven bits of
  // a fourteen-bit one, so its title changes with the controller.
  if (column == kColumnValue) return GridTitle(IsFourteenBit(m_controller) ? kTitleMsb : kTitleValue);
  if (column == kColumnFine) return GridTitle(kTitleLsb);
  return CMidiEvent::GetColumnTitle(column);
}

std::string CMidiControlEvent::GetColumnText(int column, int selector) const {
  if (column == kChannelColumnStatus) return ControllerName(m_controller);
  if (column == kColumnValue) return std::to_string(GetCoarsePart());
  // A simple controller reports six columns, numbered 0 to 5, so this column 6 lies past its end.
  if (column == kColumnFine) return std::to_string(GetFinePart());
  return CMidiEvent::GetColumnText(column, selector);
}

std::unique_ptr<CMidiParam> CMidiControlEvent::CreateParam(int column) {
  if (column == kColumnValue) return BoundParam(this, column, GetCoarsePart(), 0, 127);
  // For a simple controller the fine column falls through to the base, just as ApplyParam does
  // with it.
  if (column == kColumnFine && IsFourteenBit(m_controller)) return BoundParam(this, column, GetFinePart(), 0, 127);
  return CMidiEvent::CreateParam(column);
}

bool CMidiControlEvent::ApplyParam(CEditTransaction& transaction, CMidiParam* param) {
  // A null parameter gets column -1, which matches none of the tests and so reaches the base.
  const int column = param ? param->GetColumn() : -1;
  // The channel of a controller with a score source follows from its voice, so the edit moves the
  // source to another voice. The remainder keeps the slot below 4: a value of 5 selects voice 1.
  if (column == kChannelColumnChannel && m_source) {
    return ApplyNumeric(transaction, param, cmd::kStepChangeVoice,
                        [&](int32_t value) { ChangeVoice(transaction, value % 4); });
  }
  if (column == kColumnValue) {
    return ApplyNumeric(transaction, param, cmd::kStepChangeControllerValue, [&](int32_t value) {
      // The new coarse part is joined to the old fine part: coarse 100 with fine 5 gives 100 * 128
      // + 5 = 12805. The mask keeps the result within fourteen bits.
      const int32_t stored = IsFourteenBit(m_controller) ? ((value << 7) & 0x3fff) | GetFinePart() : value;
      SetControllerValueUndoable(transaction, m_controller, stored);
    });
  }
  if (column == kColumnFine && IsFourteenBit(m_controller)) {
    return ApplyNumeric(transaction, param, cmd::kStepChangeControllerValue, [&](int32_t value) {
      // The reverse case keeps the coarse bits and replaces the lower seven: 12805 with a new fine
      // part of 20 becomes 12800 + 20 = 12820.
      SetControllerValueUndoable(transaction, m_controller, (m_value & 0x3f80) | (value & 0x7f));
    });
  }
  return CMidiEvent::ApplyParam(transaction, param);
}

void CMidiControlEvent::ChangeVoice(CEditTransaction& transaction, int32_t voice) {
  // The source is known only as a controller interface; if it is not a chunk, nothing changes.
  if (auto* chunk = dynamic_cast<CChunk*>(m_source)) chunk->ChangeVoice(transaction, voice);
}

// Program changes.

std::string CMidiProgramChange::GetText() const {
  const CMidiInstrument* instrument = GetInstrument();
  // Drums get no program name, and the set must exist because the next line asks it for the naming
  // style.
  if (!instrument || instrument->IsPercussion() || !instrument->GetSet()) return {};
  return LoadInstrumentName(GetProgram(), instrument->GetSet()->GetProgramNameStyle());
}

std::string CMidiProgramChange::GetColumnTitle(int column) const {
  return column == kColumnValue ? GridTitle(kTitleInstrument) : CMidiEvent::GetColumnTitle(column);
}

std::string CMidiProgramChange::GetColumnText(int column, int selector) const {
  return column == kColumnValue ? GetText() : CMidiEvent::GetColumnText(column, selector);
}

std::unique_ptr<CMidiParam> CMidiProgramChange::CreateParam(int column) {
  // Tested first, so the program stays editable even when the event follows its instrument.
  if (column == kColumnValue) return std::make_unique<CMidiInstrumentParam>(GetProgram(), this, kColumnValue);
  const CMidi* root = GetMidi();
  const bool automaticInScore = FollowsInstrument() && root && root->GetScore();
  // Channel and time of such an automatic program change offer no parameter while the document has
  // a score.
  if ((column == kChannelColumnChannel || column == kChannelColumnTime) && automaticInScore) return nullptr;
  return CMidiEvent::CreateParam(column);
}

bool CMidiProgramChange::ApplyParam(CEditTransaction& transaction, CMidiParam* param) {
  if (!param || param->GetColumn() != kColumnValue) return CMidiEvent::ApplyParam(transaction, param);
  return ApplyNumeric(transaction, param, cmd::kStepChangeInstrument,
                      [&](int32_t value) { SetProgramUndoable(transaction, value); });
}

// Pitch bends.

std::string CMidiPitchBend::GetColumnTitle(int column) const {
  return column == kColumnValue ? GridTitle(kTitlePitchBend) : CMidiEvent::GetColumnTitle(column);
}

std::string CMidiPitchBend::GetColumnText(int column, int selector) const {
  return column == kColumnValue ? std::to_string(m_bend) : CMidiEvent::GetColumnText(column, selector);
}

std::unique_ptr<CMidiParam> CMidiPitchBend::CreateParam(int column) {
  // The bend is a signed fourteen-bit value around 0, from -8192 to 8191, and the text column
  // shows it in that same form.
  return column == kColumnValue ? BoundParam(this, column, m_bend, -8192, 8191) : CMidiEvent::CreateParam(column);
}

bool CMidiPitchBend::ApplyParam(CEditTransaction& transaction, CMidiParam* param) {
  if (!param || param->GetColumn() != kColumnValue) return CMidiEvent::ApplyParam(transaction, param);
  // The setter receives the transaction, so the change is recorded under the pitch-bend step and
  // can be undone.
  return ApplyNumeric(transaction, param, cmd::kStepChangePitchBend,
                      [&](int32_t value) { SetBendUndoable(transaction, value); });
}
