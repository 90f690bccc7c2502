/*
 * Reads note-ons and tempos straight from the bytes of a Standard MIDI File, without the document
 * model, and compares the resulting list with one that was played. FindSmf picks the byte range,
 * ReadTrackNotes gathers raw events in ticks from each track chunk, and ReadMidiFileNoteTimes
 * merges the tracks by tick and turns ticks into milliseconds. Ticks can be converted only after
 * every track is read, since a tempo in one track governs the notes of all.
 * CountNotesPlayedAsFiled then pairs the two lists by key, velocity and time.
 */
#include "import/midi/MidiFileNoteTimes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <map>
#include <string>
#include <utility>

namespace {

constexpr double kDefaultMicrosPerQuarter = 500000.0;
// How near its time a note that starts on a sixteenth must sound.
constexpr double kOnGridToleranceMs = 10.0;

struct TRawNote {
  int64_t tick;
  int key;
  int velocity;
};

struct TRawTempo {
  int64_t tick;
  double micros;
};

// A bounded reading position in bytes it does not own, so the vector must outlive it. Copies move
// independently: a track is read through its own cursor while the header's stays at the chunk's
// start. The position must never pass m_end, which Skip relies on when it subtracts.
class CSmfCursor {
 public:
  CSmfCursor(const std::vector<uint8_t>& bytes, size_t at, size_t end) : m_bytes(bytes), m_at(at), m_end(end) {}
  bool AtEnd() const { return m_at >= m_end; }
  size_t Offset() const { return m_at; }
  bool Byte(uint8_t& value) {
    if (m_at >= m_end) return false;
    value = m_bytes[m_at++];
    return true;
  }
  bool Number(int bytes, uint32_t& value) {
    value = 0;
    for (int k = 0; k < bytes; ++k) {
      uint8_t b = 0;
      if (!Byte(b)) return false;
      value = value << 8 | b;
    }
    return true;
  }
  // Seven bits a byte, high bits first, with the top bit set on all but the last: 0x81 0x48 gives
  // 1 * 128 + 72 = 200. A fourth byte that still announces another is refused.
  bool Variable(uint32_t& value) {
    value = 0;
    for (int k = 0; k < 4; ++k) {
      uint8_t b = 0;
      if (!Byte(b)) return false;
      value = value << 7 | (b & 0x7F);
      if ((b & 0x80) == 0) return true;
    }
    return false;
  }
  bool Skip(uint32_t count) {
    if (count > m_end - m_at) return false;
    m_at += count;
    return true;
  }

 private:
  const std::vector<uint8_t>& m_bytes;
  size_t m_at;
  size_t m_end;
};

// One track chunk's notes and tempos; a damaged event ends the track.
void ReadTrackNotes(CSmfCursor cursor, std::vector<TRawNote>& notes, std::vector<TRawTempo>& tempos) {
  int64_t tick = 0;
  uint8_t status = 0;
  while (!cursor.AtEnd()) {
    uint32_t delta = 0;
    uint8_t first = 0;
    if (!cursor.Variable(delta) || !cursor.Byte(first)) return;
    tick += delta;
    uint8_t data1 = first;
    if (first & 0x80) {
      if (first == 0xFF) {
        uint8_t type = 0;
        uint32_t length = 0;
        if (!cursor.Byte(type) || !cursor.Variable(length)) return;
        // A tempo is taken only at its regular length of three bytes; with another length it is
        // skipped like other meta events. A tempo of 0 is dropped, as it would make the following
        // ticks last no time.
        if (type == 0x51 && length == 3) {
          uint32_t micros = 0;
          if (!cursor.Number(3, micros)) return;
          if (micros > 0) tempos.push_back({tick, static_cast<double>(micros)});
        } else if (!cursor.Skip(length)) {
          return;
        }
        continue;
      }
      if (first == 0xF0 || first == 0xF7) {
        uint32_t length = 0;
        if (!cursor.Variable(length) || !cursor.Skip(length)) return;
        continue;
      }
      // Kept for running status: a later event that starts with a byte below 0x80 reuses it, and
      // that byte is its first data byte. Meta and system exclusive events leave it as it was.
      status = first;
      if (!cursor.Byte(data1)) return;
    } else if (status == 0) {
      return;
    }
    const int kind = status & 0xF0;
    // Program change and channel pressure have a single data byte, already read; taking a second
    // would swallow the next delta time.
    if (kind == 0xC0 || kind == 0xD0) continue;
    uint8_t data2 = 0;
    if (!cursor.Byte(data2)) return;
    // A note-on with velocity 0 is a note-off in MIDI, so it starts nothing.
    if (kind == 0x90 && data2 > 0) notes.push_back({tick, data1 & 0x7F, data2 & 0x7F});
  }
}

uint32_t LittleEndian32(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
         static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// Where the Standard MIDI File lies: inside a RIFF "RMID" file its "data"
// chunk, else the whole file; false for a RIFF file without one.
bool FindSmf(const std::vector<uint8_t>& bytes, size_t& start, size_t& end) {
  start = 0;
  end = bytes.size();
  const auto idAt = [&bytes](size_t at, const char* id) {
    return at + 4 <= bytes.size() && std::equal(id, id + 4, bytes.begin() + static_cast<std::ptrdiff_t>(at));
  };
  if (!idAt(0, "RIFF")) return true;
  if (!idAt(8, "RMID")) return false;
  // Chunks begin after the RIFF id, its size and the form type, 12 bytes in all. The loop goes on
  // only while a whole chunk header of 8 bytes remains.
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const size_t size = LittleEndian32(bytes, at + 4);
    if (idAt(at, "data")) {
      start = at + 8;
      // A size that runs past the file is cut to what is there.
      end = std::min(bytes.size(), start + size);
      return true;
    }
    // Chunks keep to even offsets.
    at += 8 + size + (size & 1);
  }
  return false;
}

}  // namespace

bool ReadMidiFileNoteTimes(const std::vector<uint8_t>& bytes, std::vector<TTimedNoteOn>& notes, std::string& error) {
  notes.clear();
  size_t start = 0;
  size_t smfEnd = 0;
  if (!FindSmf(bytes, start, smfEnd)) {
    error = "byte 0: a RIFF file without the data chunk of a Standard MIDI File";
    return false;
  }
  CSmfCursor header(bytes, start, smfEnd);
  uint32_t tag = 0;
  uint32_t length = 0;
  uint32_t format = 0;
  uint32_t tracks = 0;
  uint32_t division = 0;
  if (!header.Number(4, tag) || tag != 0x4D546864 || !header.Number(4, length) || length < 6 ||
      !header.Number(2, format) || !header.Number(2, tracks) || !header.Number(2, division)) {
    error = "byte " + std::to_string(start) + ": no Standard MIDI File header";
    return false;
  }
  if (!header.Skip(length - 6)) {
    error = "byte " + std::to_string(start + 8) + ": the header runs past the end of the file";
    return false;
  }
  // A time code division counts ticks a second (29 frames standing for
  // 29.97); the tempo then changes nothing.
  const int framesPerSecond = 256 - static_cast<int>(division >> 8 & 0xFF);
  const bool timeCode = (division & 0x8000) != 0 && (division & 0xFF) != 0 &&
                        (framesPerSecond == 24 || framesPerSecond == 25 || framesPerSecond == 29 || framesPerSecond == 30);
  const double ticksPerSecond =
      timeCode ? (framesPerSecond == 29 ? 29.97 : framesPerSecond) * static_cast<double>(division & 0xFF) : 0;
  if (division == 0 || (timeCode && ticksPerSecond <= 0)) {
    error = "byte " + std::to_string(start + 12) + ": the division is 0";
    return false;
  }
  std::vector<TRawNote> raw;
  std::vector<TRawTempo> tempos;
  for (uint32_t k = 0; k < tracks && !header.AtEnd(); ++k) {
    const size_t at = header.Offset();
    if (!header.Number(4, tag) || !header.Number(4, length)) break;
    // A track longer than the file ends with it, so the notes before the cut still count.
    const size_t end = std::min(smfEnd, header.Offset() + length);
    if (tag == 0x4D54726B) ReadTrackNotes(CSmfCursor(bytes, header.Offset(), end), raw, tempos);
    if (!header.Skip(static_cast<uint32_t>(end - header.Offset()))) {
      error = "byte " + std::to_string(at) + ": a chunk runs past the end of the file";
      break;
    }
  }
  // Tracks were read one after another, so both lists need sorting by tick. The sort is stable: of
  // two tempos on one tick, the one read later stays later and wins.
  std::stable_sort(tempos.begin(), tempos.end(), [](const TRawTempo& a, const TRawTempo& b) { return a.tick < b.tick; });
  std::stable_sort(raw.begin(), raw.end(), [](const TRawNote& a, const TRawNote& b) { return a.tick < b.tick; });
  // Walking the notes in time beside the tempo map.
  size_t next = 0;
  int64_t lastTick = 0;
  double lastMs = 0;
  double micros = kDefaultMicrosPerQuarter;
  // Captures by reference, so each call uses the tempo in force at that moment.
  const auto msPerTick = [&] { return timeCode ? 1000.0 / ticksPerSecond : micros / 1000.0 / division; };
  for (const TRawNote& note : raw) {
    // The stretch up to a tempo change is added at the old tempo before the new one is stored.
    // With division 480 and a change to 250000 at tick 480, a note at tick 960 sounds at 500 + 250
    // = 750 ms. A tempo on the note's own tick is applied first.
    while (next < tempos.size() && tempos[next].tick <= note.tick) {
      lastMs += static_cast<double>(tempos[next].tick - lastTick) * msPerTick();
      lastTick = tempos[next].tick;
      micros = tempos[next].micros;
      ++next;
    }
    // A sixteenth: of a quarter, or of half a second of time code.
    const double sixteenthTicks = timeCode ? ticksPerSecond / 8.0 : division / 4.0;
    const bool onGrid = std::fmod(static_cast<double>(note.tick), sixteenthTicks) == 0;
    // Off the grid, division 480 at 500000 microseconds gives a sixteenth of 120 ticks or 125 ms,
    // hence a tolerance of 62.5 ms.
    notes.push_back({lastMs + static_cast<double>(note.tick - lastTick) * msPerTick(), note.key, note.velocity,
                     onGrid ? kOnGridToleranceMs : sixteenthTicks * msPerTick() / 2.0});
  }
  return true;
}

int32_t CountNotesPlayedAsFiled(const std::vector<TTimedNoteOn>& file, const std::vector<TTimedNoteOn>& played) {
  // The played note-ons by key and velocity, in time.
  std::map<std::pair<int, int>, std::multimap<double, bool>> heard;
  for (const TTimedNoteOn& note : played) heard[{note.key, note.velocity}].emplace(note.ms, false);
  int32_t right = 0;
  for (const TTimedNoteOn& note : file) {
    const auto found = heard.find({note.key, note.velocity});
    if (found == heard.end()) continue;
    auto& times = found->second;
    // The nearest unused note-on within the tolerance.
    auto best = times.end();
    for (auto it = times.lower_bound(note.ms - note.toleranceMs); it != times.end() && it->first <= note.ms + note.toleranceMs;
         ++it) {
      // On equal distance the earlier note-on stays chosen. File notes choose in list order, and a
      // choice is not revisited.
      if (!it->second && (best == times.end() || std::abs(it->first - note.ms) < std::abs(best->first - note.ms))) best = it;
    }
    if (best == times.end()) continue;
    // Without this mark, one played note-on could answer two equal notes of the file.
    best->second = true;
    ++right;
  }
  return right;
}
