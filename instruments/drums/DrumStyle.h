#pragma once
// A drum style: a named rhythm pattern of one or more measures of drum strokes,
// kept as a small file of its own in the "Style" folder of the user's data
// (written there) or of the program (the built-in set, read when the user has
// no copy). A style without a name is a silence: no file, no strokes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One drum stroke of a pattern; times are in thousandths of a beat.
struct TDrumEvent {
  uint16_t measure = 0;
  uint8_t beat = 0;
  uint16_t offset = 0;
  uint8_t key = 0;
  uint16_t duration = 0;
  uint8_t velocity = 0;

  void SetFromTicks(int32_t tickInBar, int32_t lengthTicks, int32_t barTicks, int32_t beatsPerBar);
  int32_t GetStartTick(int32_t barTicks, int32_t beatsPerBar) const;
  // At least 1, so a stroke always sounds.
  int32_t GetDurationTicks(int32_t barTicks, int32_t beatsPerBar) const;

  bool operator==(const TDrumEvent&) const = default;
};

inline constexpr int kDrumCategoryCount = 24;
// The category's name, or "Unknown" past the table.
const char* GetDrumCategoryName(int category);

// A style name becomes a file name: only a plain, bounded name passes (no
// folder separators, no "..", no leading dot, no control characters).
bool IsPlainStyleName(const std::string& name);

class CDrumData {
 public:
  class LoadError {};
};

class CDrumStyle {
 public:
  static constexpr int32_t kToTheEnd = 0x7fffffff;
  static constexpr size_t kMaxNameLength = 64;
  // Larger files are refused before they are read.
  static constexpr size_t kMaxFileSize = size_t{1} << 22;

  void SetName(const std::string& name) { m_name = name; }
  const std::string& GetName() const { return m_name; }
  void SetNameFromFileName(const std::string& fileName);

  uint8_t GetCategory() const { return m_category; }
  void SetCategory(uint8_t category) { m_category = category; }
  uint16_t GetMeasures() const { return m_measures; }
  uint16_t GetBeats() const { return m_beats; }
  void SetBeats(uint16_t beats) { m_beats = beats < 1 ? 1 : beats; }
  int32_t GetFirstMeasure() const { return m_firstMeasure; }
  int32_t GetLastMeasure() const { return m_lastMeasure; }
  void SetFirstMeasure(int32_t measure) { m_firstMeasure = measure; }
  void SetLastMeasure(int32_t measure) { m_lastMeasure = measure; }
  bool IsSilence() const { return m_name.empty(); }

  // The style file in the user's folder (true) or the program's; the user's
  // "Style" folder is made first when asked.
  std::string GetPath(bool inUserFolder, bool createFolder) const;
  bool Exists() const;
  // True for a silence, a missing file (no strokes) and a file read whole;
  // false for a damaged file, with the reason in GetLoadError().
  bool Load(bool withEvents);
  // Reads the style from the bytes of a style file.
  bool ReadFrom(const uint8_t* data, size_t size, bool withEvents);
  const std::string& GetLoadError() const { return m_loadError; }
  // Writes a temporary file and renames it over the old one, so a failed
  // save keeps the old style.
  bool Save() const;
  std::vector<uint8_t> ToBytes() const;

  void Clear();
  bool HasEvents() const { return !m_events.empty(); }
  const std::vector<TDrumEvent>& GetEvents() const { return m_events; }
  void AddEvent(const TDrumEvent& event);
  void ExtendMeasures(uint16_t measures);

  std::string FormatRangeLine() const;

  void BeginMeasure(int32_t scoreMeasure);
  const TDrumEvent* NextEvent();

 private:
  size_t m_cursor = 0;
  int32_t m_wantedMeasure = -1;
  std::vector<TDrumEvent> m_events;
  std::string m_name;
  uint8_t m_category = 0;
  uint16_t m_measures = 1;
  uint16_t m_beats = 1;
  int32_t m_firstMeasure = 0;
  int32_t m_lastMeasure = kToTheEnd;
  std::string m_loadError;
};
