/*
 * Reads, writes, copies and edits the meta events of a MIDI track. ReadData fills an event from
 * payload bytes and WriteMessages puts it out through WriteMeta, which adds the head and length.
 * Most undoable setters drop unchanged values first; then they either change the field and hand
 * the new bytes to the event's chunk twin, or give RecordOrApply an operation and a lambda making
 * the direct change. A time signature holds no metre itself but reads and sets that of its bar's
 * CMidiSystem, and a key in a score bar is also set in the score measure.
 */
#include "midi/MidiMetaEvents.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "editing/undo/EditTransaction.h"
#include "editing/undo/MidiEventValueOperations.h"
#include "editing/undo/MidiMetaOperations.h"
#include "import/buffer/MidiByteBuffer.h"
#include "midi/MidiEventRedirects.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "midi/MidiUndoSupport.h"
#include "notation/MidiChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"

namespace {

// Metre values reported by a time signature that has no bar. The numerator also stands in for a
// zero found while reading.
constexpr int32_t kDefaultNumerator = 4;
constexpr int32_t kDefaultDenominator = 4;
constexpr int32_t kDefaultClick = 120;
constexpr int32_t kDefaultThirtySeconds = 8;
// 2^6: a 64th is the shortest denominator a bar takes.
constexpr int32_t kLargestDenominatorPower = 6;

const CMidiSystem* BarOf(const CMidiTrackEvent& event) {
  return event.GetMeasure() ? event.GetMeasure()->GetSystem() : nullptr;
}

// The clones in this file pass their new event through here to take over its tick and play tick.
// The concrete type is kept, so the caller can go on to fill the fields of that type.
template <class TEvent>
std::unique_ptr<TEvent> PlacedCopy(const TEvent& source, std::unique_ptr<TEvent> copy) {
  copy->SetPosition(source.GetTick(), source.GetPlayTick());
  return copy;
}

}  // namespace

// The base.

bool CMidiMetaEvent::WriteMeta(CMidiByteBuffer& buffer, const uint8_t* data, int32_t count) const {
  // An event goes out as 0xFF, its type, the payload length in variable-length form and the
  // payload. The chain stops at the first write that fails, so a false result can leave part of
  // the event in the buffer.
  const uint8_t head[2] = {0xFF, static_cast<uint8_t>(m_type)};
  return buffer.Write(2, head) && buffer.WriteVarLen(count) && buffer.Write(count, data);
}

// Gets the payload by writing the event to a scratch buffer and parsing it back, so each type
// needs only its WriteMessages. An event that cannot be written or parsed gives an empty vector,
// the same as an event without payload.
std::vector<uint8_t> CMidiMetaEvent::GetDataBytes() const {
  CMidiByteBuffer scratch;
  if (!WriteMessages(scratch, 0)) return {};
  scratch.SetOffset(0);
  // An instrument name goes after its channel prefix: the last event wins.
  std::vector<uint8_t> bytes;
  uint8_t head[2];
  while (scratch.Read(2, head)) {
    bool complete = false;
    const int32_t length = scratch.ReadVarLen(&complete);
    if (!complete || length < 0) return {};
    // A length reaching past the end is cut to the bytes left, so the vector never grows beyond
    // what the buffer can fill.
    bytes.resize(static_cast<size_t>(std::min(length, scratch.GetRemaining())));
    if (!scratch.Read(static_cast<int32_t>(bytes.size()), bytes.data())) return {};
    // One delta byte separates two events. If there is none, the event just read was the last and
    // its payload is the result; otherwise the next event overwrites it.
    uint8_t delta = 0;
    if (!scratch.ReadByte(delta)) break;
  }
  return bytes;
}

// Takes the whole vector as one payload without type or length, the counterpart of GetDataBytes.
// The result is false when ReadData finds too few bytes.
bool CMidiMetaEvent::SetDataBytes(const std::vector<uint8_t>& bytes) {
  CMidiByteBuffer reader(bytes);
  return ReadData(reader.GetLength(), reader);
}

// Walks back through the measures to the nearest earlier event of the same type. Only the event's
// own measure is limited by its tick: from tick 480, that measure is searched up to 480 and each
// one before it with INT_MAX, so in full. An event without a measure finds nothing.
const CMidiMetaEvent* CMidiMetaEvent::FindPreviousOfType() const {
  const CMidiMeasure* measure = GetMeasure();
  if (!measure) return nullptr;
  int32_t before = GetTick();
  for (; measure; measure = measure->GetPrev(), before = INT_MAX) {
    if (auto* found = dynamic_cast<const CMidiMetaEvent*>(measure->FindLastEventBefore(before, kMidiMeta, m_type))) {
      return found;
    }
  }
  return nullptr;
}

// Finds the measure of the bar's first track, where time signatures are kept. Without a bar or a
// first measure the given measure is used as it is, so null stays null.
CMidiMeasure* CMidiMetaEvent::FirstTrackMeasure(CMidiMeasure* measure) {
  const CMidiSystem* bar = measure ? measure->GetSystem() : nullptr;
  CMidiMeasure* first = bar ? bar->GetFirstMeasure() : nullptr;
  return first ? first : measure;
}

// Numbers.

CMidiMetaNumber::CMidiMetaNumber(uint32_t id, int32_t byteCount, int32_t type)
    : CMidiMetaEvent(id, type), m_byteCount(byteCount) {
  // A count below 1 asks for the usual width of the type: two bytes for a sequence number, one for
  // a channel or port prefix, four for the rest. Reading and writing rely on the count being at
  // least 1 afterwards.
  if (m_byteCount >= 1) return;
  if (type == kMidiMetaSequenceNumber) {
    m_byteCount = 2;
  } else if (type == kMidiMetaChannelPrefix || type == kMidiMetaPortPrefix) {
    m_byteCount = 1;
  } else {
    m_byteCount = 4;
  }
}

std::unique_ptr<CMidiTrackEvent> CMidiMetaNumber::Clone() const {
  auto copy = PlacedCopy(*this, std::make_unique<CMidiMetaNumber>(GetId(), m_byteCount, GetMetaType()));
  copy->m_value = m_value;
  return copy;
}

bool CMidiMetaNumber::WriteMessages(CMidiByteBuffer& buffer, int /*selector*/) const {
  std::vector<uint8_t> bytes(static_cast<size_t>(m_byteCount));
  const auto value = static_cast<uint32_t>(m_value);
  // Writes the highest byte first: 258 in two bytes becomes 01 02. Bytes beyond the fourth are set
  // to zero rather than shifted, since shifting a 32-bit value by 32 or more is undefined.
  for (int32_t i = 0; i < m_byteCount; ++i) {
    const int32_t shift = m_byteCount - 1 - i;
    bytes[static_cast<size_t>(i)] = shift < 4 ? static_cast<uint8_t>(value >> (8 * shift)) : 0;
  }
  return WriteMeta(buffer, bytes.data(), m_byteCount);
}

// Reads exactly m_byteCount bytes, highest first, so 01 02 gives 258. A shorter payload fails and
// leaves the value alone; a longer one is accepted with its surplus unread. With more than four
// bytes only the last four count.
bool CMidiMetaNumber::ReadData(int32_t length, CMidiByteBuffer& reader) {
  if (length < m_byteCount || reader.GetRemaining() < m_byteCount) return false;
  uint32_t value = 0;
  for (int32_t i = 0; i < m_byteCount; ++i) {
    uint8_t byte = 0;
    (void)reader.ReadByte(byte);  // the bytes were counted above
    value = (value << 8) | byte;
  }
  m_value = static_cast<int32_t>(value);
  return true;
}

void CMidiMetaNumber::SetNumberUndoable(CEditTransaction& transaction, int32_t value) {
  if (value == m_value) return;
  // The value must be set before the chunk is told, because GetDataBytes builds the bytes from
  // m_value.
  if (CMidiChunk* chunk = MidiChunkTwin(*this)) {
    m_value = value;
    chunk->ChangeBytes(transaction, GetDataBytes());
    return;
  }
  RecordOrApply<COpMidiMetaNumberChg>(
      transaction, this, [&] { m_value = value; }, value);
}

// Texts.

std::unique_ptr<CMidiTrackEvent> CMidiMetaText::Clone() const {
  auto copy = PlacedCopy(*this, std::make_unique<CMidiMetaText>(GetId(), GetMetaType()));
  copy->m_text = m_text;
  return copy;
}

bool CMidiMetaText::WriteMessages(CMidiByteBuffer& buffer, int /*selector*/) const {
  const std::string text = GetMetaText();
  // WriteMeta counts in int32_t, so longer text is refused here instead of being written with a
  // wrong length.
  if (text.size() > static_cast<size_t>(INT32_MAX)) return false;
  return WriteMeta(buffer, reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()));
}

// The length is checked against the bytes left before anything is read. When the text holds no
// NUL, find returns npos and min keeps the full size; otherwise "Ab" followed by two NULs is
// stored as "Ab".
bool CMidiMetaText::ReadData(int32_t length, CMidiByteBuffer& reader) {
  if (length < 0 || reader.GetRemaining() < length) return false;
  std::string text = reader.ReadString(length);
  // Files pad texts with NULs: a text ends at the first, as the names and
  // texts a score stores hold none.
  text.resize(std::min(text.find('\0'), text.size()));
  SetMetaText(text);
  return true;
}

void CMidiMetaText::ChangeMetaText(CEditTransaction& transaction, const std::string& text) {
  if (text == GetMetaText()) return;
  // As with numbers, the text is set first so that GetDataBytes already yields the new bytes for
  // the chunk.
  if (CMidiChunk* chunk = MidiChunkTwin(*this)) {
    SetMetaText(text);
    chunk->ChangeBytes(transaction, GetDataBytes());
    return;
  }
  RecordOrApply<COpMidiTextChg>(
      transaction, this, [&] { SetMetaText(text); }, text);
}

// Serves the text types built from an id alone. The text is taken through GetMetaText, so the copy
// of a track name gets the name the source shows, even where that comes from the track rather than
// from the event.
template <class TText>
static std::unique_ptr<CMidiTrackEvent> CloneText(const TText& source) {
  auto copy = PlacedCopy(source, std::make_unique<TText>(source.GetId()));
  copy->SetMetaText(source.GetMetaText());
  return copy;
}

std::unique_ptr<CMidiTrackEvent> CMidiCopyrightText::Clone() const { return CloneText(*this); }
std::unique_ptr<CMidiTrackEvent> CMidiTrackNameText::Clone() const { return CloneText(*this); }

// The track looks for its name again once the event is attached, as the new event may now supply
// it. A failed attach leaves the name alone.
bool CMidiTrackNameText::AttachToMeasure(CMidiMeasure* measure) {
  if (!CMidiMetaText::AttachToMeasure(measure)) return false;
  if (CMidiTrack* track = GetTrack()) track->TakeNameFromEvents();
  return true;
}

bool CMidiTrackNameText::DetachFromMeasure(CMidiMeasure* measure, bool destroy) {
  // The track is fetched before detaching, since afterwards the event may have no track or, with
  // destroy set, may no longer exist. For the same reason no member is used after the base call.
  CMidiTrack* track = GetTrack();
  if (!CMidiMetaText::DetachFromMeasure(measure, destroy)) return false;
  if (track) track->TakeNameFromEvents();
  return true;
}

// In a track with a score staff the track's name takes the place of the event's own text;
// elsewhere the own text counts.
std::string CMidiTrackNameText::GetMetaText() const {
  const CMidiTrack* track = GetTrack();
  return track && track->GetScoreStaff() ? track->GetName() : GetOwnText();
}

// Keeps the text in the event and passes it on to the track. With a score staff any name event
// renames the track; without one only the track's first name event does, so changing a second one
// leaves the track's name as it is.
void CMidiTrackNameText::SetMetaText(const std::string& text) {
  CMidiMetaText::SetMetaText(text);
  CMidiTrack* track = GetTrack();
  if (!track) return;
  if (track->GetScoreStaff() || track->FindNextEvent(nullptr, kMidiMeta, kMidiMetaTrackName) == this) {
    track->SetName(text);
  }
}

// The staff receives the text for both of its names in the same transaction, before the event
// itself changes. If the new name already shows through GetMetaText by then, the base finds
// nothing left to do.
void CMidiTrackNameText::ChangeMetaText(CEditTransaction& transaction, const std::string& text) {
  const CMidiTrack* track = GetTrack();
  if (CStaff* staff = track ? track->GetScoreStaff() : nullptr) staff->SetNames(transaction, text, text);
  CMidiMetaText::ChangeMetaText(transaction, text);
}
std::unique_ptr<CMidiTrackEvent> CMidiLyricText::Clone() const { return CloneText(*this); }

std::unique_ptr<CMidiTrackEvent> CMidiInstrumentNameText::Clone() const {
  auto copy = PlacedCopy(*this, std::make_unique<CMidiInstrumentNameText>(GetId()));
  copy->m_instrument = m_instrument;
  // Calls the base setter by name, because the setter of this class would also rename the
  // instrument, which the copy shares with its source.
  copy->CMidiMetaText::SetMetaText(GetOwnText());
  return copy;
}

// With an instrument two events go out: a channel prefix with one data byte, then the name. The
// closing 0x00 of the prefix is the delta time before the name, the byte GetDataBytes skips
// between events.
bool CMidiInstrumentNameText::WriteMessages(CMidiByteBuffer& buffer, int selector) const {
  if (m_instrument) {
    // The channel prefix tells readers whose name follows.
    const uint8_t prefix[5] = {0xFF, kMidiMetaChannelPrefix, 0x01, static_cast<uint8_t>(m_instrument->GetChannel()),
                               0x00};
    if (!buffer.Write(5, prefix)) return false;
  }
  return CMidiMetaText::WriteMessages(buffer, selector);
}

std::string CMidiInstrumentNameText::GetMetaText() const {
  return m_instrument ? m_instrument->GetName() : GetOwnText();
}

// The event's own text is kept in step with the instrument's name, so GetMetaText still has this
// text to return if the instrument is later taken away.
void CMidiInstrumentNameText::SetMetaText(const std::string& text) {
  if (m_instrument) m_instrument->SetName(text);
  CMidiMetaText::SetMetaText(text);
}

// The operation receives the instrument's id, with 0 standing for none, while the direct change
// stores the pointer.
void CMidiInstrumentNameText::SetTextInstrumentUndoable(CEditTransaction& transaction, CMidiInstrument* instrument) {
  if (instrument == m_instrument) return;
  RecordOrApply<COpMidiTextInstrChg>(
      transaction, this, [&] { m_instrument = instrument; }, instrument ? instrument->GetId() : 0u);
}

// End of track.

CMidiMetaEOT::~CMidiMetaEOT() {
  // Tells the track that its end event is going, so it does not hold on to a pointer to a
  // destroyed object.
  if (m_ownerTrack) m_ownerTrack->ForgetEndOfTrack(this);
}

std::unique_ptr<CMidiTrackEvent> CMidiMetaEOT::Clone() const { return PlacedCopy(*this, std::make_unique<CMidiMetaEOT>(GetId())); }

bool CMidiMetaEOT::WriteMessages(CMidiByteBuffer& buffer, int /*selector*/) const {
  return WriteMeta(buffer, nullptr, 0);
}

// The end of track carries no data, so any length that is not negative is accepted and nothing is
// read.
bool CMidiMetaEOT::ReadData(int32_t length, CMidiByteBuffer& /*reader*/) { return length >= 0; }

// SMPTE offset.

std::unique_ptr<CMidiTrackEvent> CMidiMetaSMPTE::Clone() const {
  auto copy = PlacedCopy(*this, std::make_unique<CMidiMetaSMPTE>(GetId()));
  std::copy(std::begin(m_bytes), std::end(m_bytes), copy->m_bytes);
  return copy;
}

bool CMidiMetaSMPTE::WriteMessages(CMidiByteBuffer& buffer, int /*selector*/) const {
  return WriteMeta(buffer, m_bytes, 5);
}

bool CMidiMetaSMPTE::ReadData(int32_t length, CMidiByteBuffer& reader) {
  return length >= 5 && reader.Read(5, m_bytes);
}

// Packs the first four bytes with the first one lowest; the fractional frames stay outside because
// 32 bits are already full. Each byte is widened before its shift to keep the arithmetic unsigned.
uint32_t CMidiMetaSMPTE::GetPackedTime() const {
  return uint32_t{m_bytes[0]} | uint32_t{m_bytes[1]} << 8 | uint32_t{m_bytes[2]} << 16 | uint32_t{m_bytes[3]} << 24;
}

// Reverses GetPackedTime: 0x04030201 is stored as the bytes 1, 2, 3, 4, and the fifth byte comes
// from its own argument.
void CMidiMetaSMPTE::SetSmpte(uint32_t packed, uint8_t fractionalFrames) {
  for (int i = 0; i < 4; ++i) m_bytes[i] = static_cast<uint8_t>(packed >> (8 * i));
  m_bytes[4] = fractionalFrames;
}

void CMidiMetaSMPTE::SetSmpteUndoable(CEditTransaction& transaction, uint32_t packed, uint8_t fractionalFrames) {
  if (packed == GetPackedTime() && fractionalFrames == m_bytes[4]) return;
  if (CMidiChunk* chunk = MidiChunkTwin(*this)) {
    SetSmpte(packed, fractionalFrames);
    chunk->ChangeBytes(transaction, GetDataBytes());
    return;
  }
  RecordOrApply<COpMidiSMPTEChg>(
      transaction, this, [&] { SetSmpte(packed, fractionalFrames); }, packed, fractionalFrames);
}

// Time signature.

std::unique_ptr<CMidiTrackEvent> CMidiTimeSignature::Clone() const { return PlacedCopy(*this, std::make_unique<CMidiTimeSignature>(GetId())); }

// Whatever track's measure is given, the event goes to the first track's measure of that bar, so
// the metre does not depend on the track it was added from.
bool CMidiTimeSignature::AttachToMeasure(CMidiMeasure* measure) {
  return CMidiMetaEvent::AttachToMeasure(FirstTrackMeasure(measure));
}

bool CMidiTimeSignature::DetachFromMeasure(CMidiMeasure* measure, bool destroy) {
  // The event may sit in another measure than the one its caller attached it to. Its actual
  // measure is passed on unchanged, and any other is mapped as it was when attaching.
  return CMidiMetaEvent::DetachFromMeasure(measure == GetMeasure() ? measure : FirstTrackMeasure(measure), destroy);
}

// The requested tick is ignored: a metre applies from the start of its bar, so both the time and
// the play time stay at 0.
bool CMidiTimeSignature::SetTime(int32_t /*tick*/) { return CMidiMetaEvent::SetTime(0); }

bool CMidiTimeSignature::SetPlayTime(int32_t /*tick*/) { return CMidiMetaEvent::SetPlayTime(0); }

int32_t CMidiTimeSignature::GetNumerator() const {
  const CMidiSystem* bar = BarOf(*this);
  return bar ? bar->GetNumerator() : kDefaultNumerator;
}

int32_t CMidiTimeSignature::GetDenominator() const {
  const CMidiSystem* bar = BarOf(*this);
  return bar ? bar->GetDenominator() : kDefaultDenominator;
}

int32_t CMidiTimeSignature::GetClick() const {
  const CMidiSystem* bar = BarOf(*this);
  return bar ? bar->GetClickValue() : kDefaultClick;
}

int32_t CMidiTimeSignature::GetThirtySeconds() const {
  const CMidiSystem* bar = BarOf(*this);
  return bar ? bar->GetThirtySecondsPerQuarter() : kDefaultThirtySeconds;
}

// MIDI stores the denominator as a power of two, found here by halving: 8 goes to 4, 2 and 1,
// which gives 3. A denominator of 1 gives 0.
int32_t CMidiTimeSignature::GetDenominatorPower() const {
  int32_t power = 0;
  for (int32_t denominator = GetDenominator(); denominator > 1; denominator /= 2) ++power;
  return power;
}

// A negative index asks for the metre in force before this event. The earlier event is then called
// with 1, so the search goes back only one step; if there is none, this event's own metre is used.
// The numerator sits in bits 16-23 and the denominator's power in bits 8-15, so 6/8 gives
// 0x93060300.
uint32_t CMidiTimeSignature::GetShortMessage(int index) const {
  if (index < 0) {
    if (const CMidiMetaEvent* before = FindPreviousOfType()) return before->GetShortMessage(1);
  }
  return 147u << 24 | static_cast<uint32_t>(GetNumerator() & 0xFF) << 16 |
         static_cast<uint32_t>(GetDenominatorPower() & 0xFF) << 8;
}

bool CMidiTimeSignature::WriteMessages(CMidiByteBuffer& buffer, int /*selector*/) const {
  const uint8_t bytes[4] = {static_cast<uint8_t>(GetNumerator()), static_cast<uint8_t>(GetDenominatorPower()),
                            static_cast<uint8_t>(GetClick()), static_cast<uint8_t>(GetThirtySeconds())};
  return WriteMeta(buffer, bytes, 4);
}

// The metre goes to the bar, so the event has to be attached before it is read. Without a bar the
// bytes are consumed, the values dropped and the result is still true.
bool CMidiTimeSignature::ReadData(int32_t length, CMidiByteBuffer& reader) {
  uint8_t bytes[4];
  if (length < 4 || !reader.Read(4, bytes)) return false;
  const CMidiMeasure* measure = GetMeasure();
  CMidiSystem* bar = measure ? measure->GetSystem() : nullptr;
  if (!bar) return true;
  // A numerator of 0 becomes 4, and a power above 6 becomes 2, a quarter. Bytes 6 and 3 set 6/8,
  // while 3 and 9 set 3/4.
  const int32_t numerator = bytes[0] != 0 ? bytes[0] : kDefaultNumerator;
  const int32_t power = bytes[1] <= kLargestDenominatorPower ? bytes[1] : 2;
  bar->SetMetre(numerator, 1 << power, bytes[2], bytes[3]);
  return true;
}

void CMidiTimeSignature::SetMetreValuesUndoable(CEditTransaction& transaction, int32_t numerator, int32_t denominator,
                                                int32_t click, int32_t thirtySeconds) {
  const CMidiMeasure* measure = GetMeasure();
  CMidiSystem* bar = measure ? measure->GetSystem() : nullptr;
  if (!bar) return;
  // Setting the present metre again records nothing. The comparison is with the bar, as the event
  // has no values of its own to compare.
  if (numerator == bar->GetNumerator() && denominator == bar->GetDenominator() && click == bar->GetClickValue() &&
      thirtySeconds == bar->GetThirtySecondsPerQuarter()) {
    return;
  }
  // The bar's event is found again when needed; the pointer is not needed here.
  (void)bar->SetMetreUndoable(transaction, numerator, denominator, click, thirtySeconds);
}

// Key signature.

std::unique_ptr<CMidiTrackEvent> CMidiMetaKeySignature::Clone() const {
  auto copy = PlacedCopy(*this, std::make_unique<CMidiMetaKeySignature>(GetId()));
  copy->SetKeyAndMode(m_key, m_mode);
  return copy;
}

bool CMidiMetaKeySignature::WriteMessages(CMidiByteBuffer& buffer, int /*selector*/) const {
  // The key is negative for flats and is written as a signed byte: -3 goes out as 0xFD.
  const uint8_t bytes[2] = {static_cast<uint8_t>(static_cast<int8_t>(m_key)), static_cast<uint8_t>(m_mode)};
  return WriteMeta(buffer, bytes, 2);
}

bool CMidiMetaKeySignature::ReadData(int32_t length, CMidiByteBuffer& reader) {
  uint8_t bytes[2];
  if (length < 2 || !reader.Read(2, bytes)) return false;
  // The byte is read as signed before it is limited: 0xFD gives -3, and 0xF0 gives -16, which
  // becomes -7. Any mode byte other than 1 counts as 0.
  m_key = std::clamp<int32_t>(static_cast<int8_t>(bytes[0]), -7, 7);
  m_mode = bytes[1] == 1 ? 1 : 0;
  return true;
}

namespace {

// The score keeps the key in its measure: so many flats below one sharp,
// else so many sharps.
void SetScoreKey(CMeasure& measure, CEditTransaction& transaction, int32_t key) {
  // A key of -3 is passed on as 3 with kFlats and a key of 2 as 2 with kSharps. Key 0 counts as no
  // flats.
  constexpr int32_t kFlats = 32;
  constexpr int32_t kSharps = 128;
  // The measure's key event is found again when needed; the pointer is not needed here.
  (void)measure.SetKeySignature(transaction, key < 0 ? -key : key, key < 1 ? kFlats : kSharps, false);
}

}  // namespace

void CMidiMetaKeySignature::SetSharpsUndoable(CEditTransaction& transaction, int32_t key) {
  if (!GetMeasure()) return;
  // In a score bar only the score measure is told, and this event's fields are not touched here.
  // Elsewhere the key is set in the event with its mode kept.
  if (CMeasure* measure = GetMeasure()->GetScoreMeasure()) {
    if (key != m_key) SetScoreKey(*measure, transaction, key);
    return;
  }
  SetKeyAndModeUndoable(transaction, key, m_mode);
}

void CMidiMetaKeySignature::SetModeUndoable(CEditTransaction& transaction, int32_t mode) {
  SetKeyAndModeUndoable(transaction, m_key, mode);
}

void CMidiMetaKeySignature::SetKeyAndModeUndoable(CEditTransaction& transaction, int32_t key, int32_t mode) {
  if ((key == m_key && mode == m_mode) || !GetMeasure()) return;
  // The score measure takes only the key, so the event's own operation must follow to hold the
  // mode as well. A pure change of mode therefore also sets the score's key again, to the value it
  // is given here.
  if (CMeasure* measure = GetMeasure()->GetScoreMeasure()) SetScoreKey(*measure, transaction, key);
  RecordOrApply<COpMidiKeySignatureChg>(
      transaction, this, [&] { SetKeyAndMode(key, mode); }, key, mode);
}

// Any other data.

std::unique_ptr<CMidiTrackEvent> CMidiMetaData::Clone() const {
  auto copy = PlacedCopy(*this, std::make_unique<CMidiMetaData>(GetId(), GetMetaType()));
  copy->m_data = m_data;
  return copy;
}

bool CMidiMetaData::WriteMessages(CMidiByteBuffer& buffer, int /*selector*/) const {
  if (m_data.size() > static_cast<size_t>(INT32_MAX)) return false;
  return WriteMeta(buffer, m_data.data(), static_cast<int32_t>(m_data.size()));
}

bool CMidiMetaData::ReadData(int32_t length, CMidiByteBuffer& reader) {
  // Checked before the vector is resized, so a length greater than the bytes left fails without
  // allocating memory for it.
  if (length < 0 || reader.GetRemaining() < length) return false;
  m_data.resize(static_cast<size_t>(length));
  return reader.Read(length, m_data.data());
}

// Any bytes are valid for this type, so they are stored directly without a reader and the call
// cannot report failure.
bool CMidiMetaData::SetDataBytes(const std::vector<uint8_t>& bytes) {
  m_data = bytes;
  return true;
}

void CMidiMetaData::SetDataUndoable(CEditTransaction& transaction, const std::vector<uint8_t>& bytes) {
  if (bytes == m_data) return;
  // The payload is the data itself, so the chunk gets the given bytes directly instead of the
  // result of GetDataBytes.
  if (CMidiChunk* chunk = MidiChunkTwin(*this)) {
    m_data = bytes;
    chunk->ChangeBytes(transaction, bytes);
    return;
  }
  RecordOrApply<COpMidiMetaDataChg>(
      transaction, this, [&] { m_data = bytes; }, bytes);
}
