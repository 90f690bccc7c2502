/*
 * Converts drum strokes between ticks and thousandths of a beat, and moves a style between memory
 * and its binary file. Load looks a name up in the two folders and hands the bytes to ReadFrom,
 * which rebuilds the events through AddEvent. Save writes what ToBytes lays out in the same field
 * order, so ToBytes and ReadFrom must change together. To get the strokes of a score measure,
 * BeginMeasure picks the pattern measure and rewinds a cursor that NextEvent then moves along the
 * events.
 */
#include "instruments/drums/DrumStyle.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/paths/Paths.h"

namespace {

constexpr char kMagic[4] = {'R', 'V', 'D', 'P'};
constexpr uint16_t kVersion = 1;
// Magic 4, version 2, category 1, beats 2, measures 2 and event count 4 bytes.
constexpr size_t kHeaderSize = 15;
// Measure 2, beat 1, offset 2, key 1, duration 2 and velocity 1 byte; the count check in ReadFrom
// relies on this sum.
constexpr size_t kEventSize = 9;

// Indexed by the category number, which is also the byte stored in the file, so reordering the
// names would relabel saved styles.
constexpr const char* kCategoryNames[kDrumCategoryCount] = {
    "Rock",  "Pop",      "Rock & Roll", "Rhytm & Blues", "Blues", "Dance", "Disco", "Triad Jazz",
    "Contemp Jazz", "Latin", "Caribbean", "Country & Western", "World Music", "Ballroom Standard",
    "Ballroom Latin", "Classic", "Swing", "Easy Jazz", "Rap", "House", "Trance", "AfroCuban",
    "New Country", "Waltz"};

// Rounds down, so a bar with fewer ticks than beats gives 0, just as a beat count of 0 does;
// callers must expect 0.
int32_t TicksPerBeat(int32_t barTicks, int32_t beatsPerBar) { return beatsPerBar > 0 ? barTicks / beatsPerBar : 0; }

// Little-endian reads that never pass the end; a short read throws.
class CStyleBytes {
 public:
  CStyleBytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  size_t Left() const { return m_size - m_pos; }
  size_t Position() const { return m_pos; }
  // The check comes before any byte is taken, so a failed read leaves the position where it was
  // and ReadFrom can report it.
  uint32_t Read(size_t bytes) {
    if (bytes > Left()) throw CDrumData::LoadError();
    uint32_t value = 0;
    for (size_t i = 0; i < bytes; ++i) value |= uint32_t{m_data[m_pos + i]} << (8 * i);
    m_pos += bytes;
    return value;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

void Put(std::vector<uint8_t>& out, uint32_t value, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The flag opened separates a file that is not there from one that is too large or comes up short;
// Load skips the first and reports the others.
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes, bool& opened) {
  std::ifstream in(path, std::ios::binary);
  opened = in.is_open();
  if (!opened) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<uint64_t>(size) > CDrumStyle::kMaxFileSize) return false;
  in.seekg(0, std::ios::beg);
  bytes.resize(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  return in.gcount() == size;
}

}  // namespace

// With 1920 ticks in a bar of 4 beats a beat has 480, so tick 1080 becomes beat 2, offset 120 *
// 1000 / 480 = 250, and a length of 240 becomes 500.
void TDrumEvent::SetFromTicks(int32_t tickInBar, int32_t lengthTicks, int32_t barTicks, int32_t beatsPerBar) {
  const int32_t perBeat = TicksPerBeat(barTicks, beatsPerBar);
  if (perBeat <= 0) {
    beat = 0;
    offset = 0;
    duration = 0;
    return;
  }
  tickInBar = std::max(tickInBar, 0);
  lengthTicks = std::max(lengthTicks, 0);
  beat = static_cast<uint8_t>(tickInBar / perBeat);
  offset = static_cast<uint16_t>(int64_t{tickInBar % perBeat} * 1000 / perBeat);
  // Lengths over 65.535 beats are held at the largest 16-bit value instead of wrapping to a short
  // one.
  duration = static_cast<uint16_t>(std::min<int64_t>(int64_t{lengthTicks} * 1000 / perBeat, UINT16_MAX));
}

// Both directions round down, so a tick may come back slightly early: at 480 ticks per beat, tick
// 1 is stored as offset 2 and returns as 0.
int32_t TDrumEvent::GetStartTick(int32_t barTicks, int32_t beatsPerBar) const {
  const int32_t perBeat = TicksPerBeat(barTicks, beatsPerBar);
  return perBeat * beat + static_cast<int32_t>(int64_t{perBeat} * offset / 1000);
}

int32_t TDrumEvent::GetDurationTicks(int32_t barTicks, int32_t beatsPerBar) const {
  const int32_t ticks = static_cast<int32_t>(int64_t{TicksPerBeat(barTicks, beatsPerBar)} * duration / 1000);
  return ticks == 0 ? 1 : ticks;
}

const char* GetDrumCategoryName(int category) {
  return category >= 0 && category < kDrumCategoryCount ? kCategoryNames[category] : "Unknown";
}

bool IsPlainStyleName(const std::string& name) {
  if (name.empty() || name.size() > CDrumStyle::kMaxNameLength || name.front() == '.') return false;
  if (name.find("..") != std::string::npos) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Bytes from 0x80 up pass, so UTF-8 names are accepted; the length limit above counts bytes,
    // not characters.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f || c == '/' || c == '\\';
  });
}

void CDrumStyle::SetNameFromFileName(const std::string& fileName) {
  const size_t dot = fileName.find('.');
  m_name = dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

std::string CDrumStyle::GetPath(bool inUserFolder, bool createFolder) const {
  const std::string folder = inUserFolder ? GetUserDataPath("Style") : GetProgramFilePath("Style");
  if (createFolder) {
    // A real failure is not lost: Save then cannot open its temporary file and returns false.
    std::error_code ignored;  // an existing folder is fine
    std::filesystem::create_directories(folder, ignored);
  }
  return folder + "/" + m_name + ".rvd";
}

bool CDrumStyle::Exists() const {
  if (!IsPlainStyleName(m_name)) return false;
  for (const bool user : {true, false}) {
    if (std::ifstream(GetPath(user, false), std::ios::binary).is_open()) return true;
  }
  return false;
}

// When neither folder has the file, the strokes are gone but category, beats and measures keep
// their former values.
bool CDrumStyle::Load(bool withEvents) {
  m_loadError.clear();
  if (m_name.empty()) return true;
  m_events.clear();
  if (!IsPlainStyleName(m_name)) {
    m_loadError = "the style name \"" + m_name + "\" is not a plain file name";
    return false;
  }
  std::vector<uint8_t> bytes;
  bool opened = false;
  // The built-in copy is read only when the user has none: a damaged user
  // file is an error, not a reason to fall back.
  for (const bool user : {true, false}) {
    const std::string path = GetPath(user, false);
    const bool read = ReadFile(path, bytes, opened);
    if (!opened) continue;
    if (!read) {
      m_loadError = path + ": cannot be read whole";
      return false;
    }
    if (ReadFrom(bytes.data(), bytes.size(), withEvents)) return true;
    m_loadError = path + ": " + m_loadError;
    return false;
  }
  return true;
}

// Damage found in the header or the event count leaves no events behind. Bytes after the last
// counted event are ignored.
bool CDrumStyle::ReadFrom(const uint8_t* data, size_t size, bool withEvents) {
  m_loadError.clear();
  m_events.clear();
  CStyleBytes in(data, size);
  try {
    for (const char expected : kMagic) {
      if (in.Read(1) != static_cast<uint8_t>(expected)) {
        m_loadError = "not a drum style (bad magic at byte 0)";
        return false;
      }
    }
    if (in.Read(2) > kVersion) {
      m_loadError = "unknown style version at byte 4";
      return false;
    }
    // Asks for the other 9 header bytes at once, so a file cut off inside the event count is
    // refused even when only the header is wanted.
    if (in.Left() < kHeaderSize - 6) throw CDrumData::LoadError();
    m_category = static_cast<uint8_t>(in.Read(1));
    // A stored 0 becomes 1, here and for the measures, so a style has at least one beat and one
    // measure.
    m_beats = static_cast<uint16_t>(std::max<uint32_t>(in.Read(2), 1));
    m_measures = static_cast<uint16_t>(std::max<uint32_t>(in.Read(2), 1));
    if (!withEvents) return true;
    const uint32_t count = in.Read(4);
    // Dividing what is left avoids an overflowing product and stops a false count before memory is
    // reserved for it: with 26 bytes left, 26 / 9 allows 2 events, so a count of 3 is refused.
    if (count > in.Left() / kEventSize) {
      m_loadError = "event count " + std::to_string(count) + " at byte 11 exceeds the file";
      return false;
    }
    m_events.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      TDrumEvent event;
      event.measure = static_cast<uint16_t>(in.Read(2));
      event.beat = static_cast<uint8_t>(in.Read(1));
      event.offset = static_cast<uint16_t>(in.Read(2));
      event.key = static_cast<uint8_t>(in.Read(1));
      event.duration = static_cast<uint16_t>(in.Read(2));
      event.velocity = static_cast<uint8_t>(in.Read(1));
      // Going through AddEvent widens the beats and measures from the header when a stroke lies
      // beyond them.
      AddEvent(event);
    }
  } catch (const CDrumData::LoadError&) {
    m_events.clear();
    m_loadError = "the file ends early at byte " + std::to_string(in.Position());
    return false;
  }
  return true;
}

std::vector<uint8_t> CDrumStyle::ToBytes() const {
  std::vector<uint8_t> out(std::begin(kMagic), std::end(kMagic));
  out.reserve(kHeaderSize + kEventSize * m_events.size());
  Put(out, kVersion, 2);
  Put(out, m_category, 1);
  Put(out, m_beats, 2);
  Put(out, m_measures, 2);
  Put(out, static_cast<uint32_t>(m_events.size()), 4);
  for (const TDrumEvent& e : m_events) {
    Put(out, e.measure, 2);
    Put(out, e.beat, 1);
    Put(out, e.offset, 2);
    Put(out, e.key, 1);
    Put(out, e.duration, 2);
    Put(out, e.velocity, 1);
  }
  return out;
}

bool CDrumStyle::Save() const {
  if (!IsPlainStyleName(m_name)) return false;
  const std::string path = GetPath(true, true);
  // The temporary file sits in the same folder, so the rename does not have to cross file systems.
  const std::string temporary = path + ".tmp";
  const std::vector<uint8_t> bytes = ToBytes();
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails only now still shows in the stream state
    // tested before the rename.
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

void CDrumStyle::Clear() {
  m_name.clear();
  m_events.clear();
  m_cursor = 0;
}

void CDrumStyle::AddEvent(const TDrumEvent& event) {
  m_events.push_back(event);
  // Measures count from 0, so a stroke in measure 3 makes the style 4 long. The cap keeps measure
  // 65535 from wrapping the length to 0.
  if (event.measure >= m_measures) m_measures = static_cast<uint16_t>(std::min(event.measure + 1, int{UINT16_MAX}));
  if (event.beat >= m_beats) m_beats = static_cast<uint16_t>(event.beat + 1);
}

// Only lengthens, which lets a pattern end in measures without strokes.
void CDrumStyle::ExtendMeasures(uint16_t measures) { m_measures = std::max(m_measures, measures); }

std::string CDrumStyle::FormatRangeLine() const {
  char range[64];
  // Tested before 1 is added for display, as the end marker is the largest int32_t and would
  // overflow.
  if (m_lastMeasure == kToTheEnd) {
    std::snprintf(range, sizeof range, "%3i - ...", m_firstMeasure + 1);
  } else {
    std::snprintf(range, sizeof range, "%3i - %-3i", m_firstMeasure + 1, m_lastMeasure + 1);
  }
  return std::string(range) + "\t" + m_name;
}

// Repeats the pattern from the style's first measure on: with first measure 4 and 2 pattern
// measures, score measure 9 plays (9 - 4) % 2 = 1.
void CDrumStyle::BeginMeasure(int32_t scoreMeasure) {
  const int64_t measures = std::max<uint16_t>(m_measures, 1);
  int64_t wanted = (int64_t{scoreMeasure} - m_firstMeasure) % measures;
  // The remainder of a negative number is negative in C++: score measure 3 in the same case gives
  // -1, which becomes 1.
  if (wanted < 0) wanted += measures;
  m_wantedMeasure = static_cast<int32_t>(wanted);
  m_cursor = 0;
}

// Scans the whole list, so events need not be sorted by measure. Until the first BeginMeasure the
// wanted measure is -1 and events of all measures come out. The pointer goes stale once events are
// added or cleared.
const TDrumEvent* CDrumStyle::NextEvent() {
  while (m_cursor < m_events.size()) {
    const TDrumEvent& event = m_events[m_cursor++];
    if (m_wantedMeasure == -1 || event.measure == m_wantedMeasure) return &event;
  }
  return nullptr;
}
