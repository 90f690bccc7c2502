#include "import/midi/MidiFileReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "midi/Midi.h"
#include "midi/MidiGridTexts.h"
#include "midi/MidiPart.h"
#include "midi/MidiTempo.h"
#include "midi/MidiTrack.h"
#include "midi/MidiTrackEvent.h"
#include "platform/strings/StringTable.h"

namespace {

constexpr long kErrNoFile = 24668;
constexpr long kErrNotMidi = 24674;
constexpr long kErrTrackHeader = 310;
constexpr long kErrChunkUnexpectedEnd = 312;
constexpr long kErrGeneric = 313;
constexpr long kErrPosition = 315;
constexpr long kErrTrackDropped = 316;
constexpr long kErrEventBeyondBars = 9181;
constexpr int32_t kFallbackDivision = 120;
constexpr int32_t kChunkHeaderSize = 8;

constexpr uint32_t FourCC(const char (&id)[5]) {
  return uint32_t{static_cast<uint8_t>(id[0])} << 24 | uint32_t{static_cast<uint8_t>(id[1])} << 16 |
         uint32_t{static_cast<uint8_t>(id[2])} << 8 | uint32_t{static_cast<uint8_t>(id[3])};
}

bool ReadId(CMidiByteBuffer& buffer, char (&id)[4]) {
  uint8_t bytes[4];
  if (!buffer.Read(4, bytes)) return false;
  std::memcpy(id, bytes, 4);
  return true;
}

bool ReadU16BE(CMidiByteBuffer& buffer, int& value) {
  uint8_t bytes[2];
  if (!buffer.Read(2, bytes)) return false;
  value = bytes[0] << 8 | bytes[1];
  return true;
}

}  // namespace

CMidiFileReader::CMidiFileReader(std::string path) : m_buffer(std::move(path)) {}

CMidiFileReader::~CMidiFileReader() = default;

bool CMidiFileReader::Fail(long stringId, int32_t at) {
  m_buffer.SetError(stringId);
  if (m_failure.Ok()) {
    const int32_t shortRead = m_buffer.GetReadFailureOffset();
    if (at < 0) at = shortRead >= 0 ? shortRead : m_buffer.GetOffset();
    const ELoadStatus status = stringId == kErrNotMidi ? ELoadStatus::kWrongFormat : ELoadStatus::kCorrupted;
    m_failure = TLoadResult::AtByte(status, stringId, at);
  }
  return false;
}

TLoadResult CMidiFileReader::Failure() const {
  if (!m_failure.Ok()) return m_failure;
  // A refusal that named no reason of its own.
  return TLoadResult::AtByte(ELoadStatus::kCorrupted, kErrGeneric, m_buffer.GetOffset());
}

std::string CMidiFileReader::FormatFailure() const {
  std::string text = GetErrorText();
  if (text.empty()) text = LoadString(kErrGeneric);
  const std::string format = LoadString(kErrPosition);
  // The byte where the fault lies, counted from 0 in decimal as every
  // reader's messages give it; not the place the reading stopped after it.
  const int64_t offset = !m_failure.Ok() && m_failure.offset >= 0 ? m_failure.offset : int64_t{GetOffset()};
  const std::string position = std::to_string(offset);
  const std::size_t at = format.find("%d");
  return text + (at == std::string::npos ? format : format.substr(0, at) + position + format.substr(at + 2));
}

std::string CMidiFileReader::DroppedMessage() const {
  if (m_refused.offset < 0) return GetErrorText();
  std::string name = m_refused.status == kMidiMeta ? MetaTypeName(m_refused.metaType) : std::string();
  if (name.empty()) name = StatusName(m_refused.status);
  const std::string format = LoadString(kErrEventBeyondBars);
  std::vector<char> text(format.size() + name.size() + 64);
  std::snprintf(text.data(), text.size(), format.c_str(), name.c_str(), static_cast<int>(m_refused.time),
                static_cast<int>(m_barCap));
  return "byte " + std::to_string(m_refused.offset) + ": " + text.data();
}

TLoadResult CMidiFileReader::Open(CMidi* midi) {
  m_buffer.SetError(0);
  m_buffer.ClearReadFailure();
  m_failure = TLoadResult::Loaded();
  m_midi = midi;
  if (!midi) return TLoadResult::Failed(ELoadStatus::kCannotRead, kErrGeneric);
  const TLoadResult loaded = m_buffer.LoadFile();
  if (!loaded.Ok()) {
    (void)Fail(kErrNoFile);  // the window's text; the result says why
    return loaded;
  }
  if (m_buffer.GetLength() < kChunkHeaderSize) {
    (void)Fail(kErrNoFile);  // the window's text
    return TLoadResult::AtByte(ELoadStatus::kWrongFormat, kErrNotMidi, 0);
  }
  m_barCap = BarCapFor(m_buffer.GetLength());
  m_clampedEnd = false;
  if (!SkipRiffWrapper()) return Failure();
  if (ReadHeader()) return TLoadResult::Loaded();
  midi->RemoveAllParts();
  return Failure();
}

bool CMidiFileReader::SkipRiffWrapper() {
  char id[4];
  if (!ReadId(m_buffer, id) || std::memcmp(id, "RIFF", 4) != 0) {
    m_buffer.SetOffset(0);
    return true;
  }
  (void)m_buffer.ReadU32LE();  // the RIFF size: the chunks inside are bounded by the file
  if (!ReadId(m_buffer, id) || std::memcmp(id, "RMID", 4) != 0) return false;
  uint32_t size = 0;
  bool data = false;
  while (m_buffer.GetRemaining() >= kChunkHeaderSize) {
    if (data) break;
    const int64_t skip = int64_t{size} + (size & 1);
    if (skip > m_buffer.GetRemaining() - kChunkHeaderSize) return Fail(kErrChunkUnexpectedEnd);
    m_buffer.SetOffset(m_buffer.GetOffset() + static_cast<int32_t>(skip));
    (void)ReadId(m_buffer, id);  // the loop tested that a whole chunk header remains
    size = m_buffer.ReadU32LE();
    data = std::memcmp(id, "data", 4) == 0;
  }
  return data;
}

bool CMidiFileReader::ReadHeader() {
  m_midi->RemoveAllParts();
  m_tracks.clear();
  m_trackStates.clear();
  uint32_t length = 0;
  if (!m_buffer.ReadChunkHeader(FourCC("MThd"), length) || length < 6) return Fail(kErrNotMidi);
  const int32_t start = m_buffer.GetOffset();
  if (length > static_cast<uint32_t>(m_buffer.GetRemaining())) return Fail(kErrChunkUnexpectedEnd);
  int format = 0;
  int count = 0;
  int division = 0;
  if (!ReadU16BE(m_buffer, format) || !ReadU16BE(m_buffer, count) || !ReadU16BE(m_buffer, division)) {
    return Fail(kErrChunkUnexpectedEnd);
  }
  // A division with its top bit set counts frames of time code: the ticks
  // of a second are the frames a second (29 standing for 29.97) times the
  // ticks of a frame, whatever tempo the file names. They are read as
  // ticks of a quarter at the tempo that makes them last as long. Only the
  // four rates of time code count as such: another division with its top
  // bit set reads as ticks of a quarter, as it always did.
  m_timeCodeTempo = 0;
  const int framesPerSecond = 256 - (division >> 8);
  const int ticksPerFrame = division & 0xFF;
  if ((division & 0x8000) != 0 && ticksPerFrame > 0 &&
      (framesPerSecond == 24 || framesPerSecond == 25 || framesPerSecond == 29 || framesPerSecond == 30)) {
    // Half a second a quarter where the ticks of half a second are whole.
    const int ticksPerSecond = framesPerSecond == 29 ? 30 * ticksPerFrame : framesPerSecond * ticksPerFrame;
    const bool half = ticksPerSecond % 2 == 0;
    division = half ? ticksPerSecond / 2 : ticksPerSecond;
    const int64_t micros = half ? 500000 : 1000000;
    // 29.97 frames a second run a thousandth slower than 30.
    m_timeCodeTempo = static_cast<int32_t>(framesPerSecond == 29 ? micros * 1001 / 1000 : micros);
  }
  // Division 0 would make bars without length.
  m_midi->SetDivision(division != 0 ? division : kFallbackDivision);
  if (count < 1) return true;
  m_buffer.SetOffset(start + static_cast<int32_t>(length));
  // Each track needs at least its chunk header: a count the file cannot
  // hold is refused before any part is made.
  if (int64_t{count} * kChunkHeaderSize > m_buffer.GetRemaining()) return Fail(kErrTrackHeader);
  if (!CreatePartsAndTracks(format, count)) return false;
  if (m_timeCodeTempo > 0) {
    auto tempo = std::make_unique<CMidiTempo>(m_midi->NewObjectId());
    tempo->SetMicrosecondsPerQuarter(m_timeCodeTempo);
    if (!PlaceEvent(0, m_tracks.front(), std::move(tempo))) return false;
  }
  return ReadTracks();
}

bool CMidiFileReader::CreatePartsAndTracks(int format, int count) {
  CMidiPart* first = m_midi->CreatePart(0);
  if (!first || !first->GetTrack(0)) return false;
  m_tracks.push_back(first->GetTrack(0));
  for (int i = 1; i < count; ++i) {
    if (format >= 2) {
      CMidiPart* part = m_midi->CreatePart(m_midi->GetPartCount());
      if (!part || !part->GetTrack(0)) return false;
      m_tracks.push_back(part->GetTrack(0));
      continue;
    }
    auto track = std::make_unique<CMidiTrack>(m_midi->NewObjectId(), first, false);
    CMidiTrack* raw = track.get();
    if (!first->AppendTrack(std::move(track))) return false;
    m_tracks.push_back(raw);
  }
  if (format == 0) m_midi->SetTracksSplit(0);
  return true;
}

bool CMidiFileReader::ReadDeltaTime(TMidiTrackReadState& state) {
  bool ok = true;
  const int32_t delta = m_buffer.ReadVarLen(&ok);
  if (!ok || m_buffer.GetOffset() > state.end) return Fail(kErrChunkUnexpectedEnd);
  const int64_t time = int64_t{state.time} + delta;
  state.time = delta < 0 || time > INT32_MAX ? -1 : static_cast<int32_t>(time);
  state.position = m_buffer.GetOffset();
  return true;
}

bool CMidiFileReader::ScanTrackChunks() {
  for (CMidiTrack* track : m_tracks) {
    uint32_t length = 0;
    if (!m_buffer.ReadChunkHeader(FourCC("MTrk"), length)) return Fail(kErrTrackHeader);
    if (length > static_cast<uint32_t>(m_buffer.GetRemaining())) return Fail(kErrChunkUnexpectedEnd);
    TMidiTrackReadState& state = m_trackStates[track];
    state = TMidiTrackReadState{};
    state.track = track;
    state.position = m_buffer.GetOffset();
    state.end = state.position + static_cast<int32_t>(length);
    if (length > 0 && !ReadDeltaTime(state)) return false;
    m_buffer.SetOffset(state.end);
  }
  return true;
}

bool CMidiFileReader::ReadTracks() {
  if (!ScanTrackChunks()) return false;
  std::vector<TMidiTrackReadState*> due;
  for (CMidiTrack* track : m_tracks) {
    TMidiTrackReadState& state = m_trackStates[track];
    if (state.position < state.end) due.push_back(&state);
  }
  std::stable_sort(due.begin(), due.end(), [](auto* a, auto* b) { return a->time < b->time; });
  while (!due.empty()) {
    TMidiTrackReadState* state = due.front();
    if (state->time < 0) {
      m_buffer.SetError(kErrTrackDropped);
      m_droppedTrack = true;
      due.erase(due.begin());
      continue;
    }
    if (!ReadEvent(*state)) {
      if (!m_dropTrack) return false;
      m_dropTrack = false;
      // The event lies beyond the bars the file may reach, and every later
      // event of its track lies further still: the track ends before it.
      if (m_refused.offset < 0) m_refused = {state->position, m_eventStatus, m_eventMetaType, state->time};
      m_droppedTrack = true;
      due.erase(due.begin());
      continue;
    }
    if (state->position >= state->end || state->endReached) {
      due.erase(due.begin());
      continue;
    }
    // The track goes on while its next event is not later than the others'.
    auto later = std::find_if(due.begin() + 1, due.end(), [state](auto* other) { return other->time >= state->time; });
    std::rotate(due.begin(), due.begin() + 1, later);
  }
  KeepOpenNotesWithoutLength();
  return true;
}
