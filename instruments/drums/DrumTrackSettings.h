#pragma once
// A score's automatic drum track: drum styles by name, each over a range of
// measures (0-based; last 0x7FFFFFFF runs to the end of the piece). An entry
// without a name is a silence.

#include <cstdint>
#include <string>
#include <vector>

class CZidReader;
class CZidWriter;

struct TDrumTrackEntry {
  uint32_t first = 0;
  uint32_t last = 0;
  std::string name;

  bool operator==(const TDrumTrackEntry&) const = default;
};

class TDrumTrackSettings {
 public:
  static constexpr uint32_t kToTheEnd = 0x7FFFFFFF;

  void Reset() { m_entries.clear(); }
  // True when some entry names a style to play.
  bool IsValid() const;
  const std::vector<TDrumTrackEntry>& GetEntries() const { return m_entries; }
  void AddEntry(TDrumTrackEntry entry) { m_entries.push_back(std::move(entry)); }

  // Files after version 295 carry a counted list; older ones the name of one
  // style, which then plays from the second measure on.
  void ReadFromZid(CZidReader& reader);
  void WriteToZid(CZidWriter& writer) const;

  bool operator==(const TDrumTrackSettings&) const = default;

 private:
  std::vector<TDrumTrackEntry> m_entries;
};
