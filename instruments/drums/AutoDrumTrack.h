#pragma once
// A score's automatic drum track: drum styles laid over ranges of measures
// (0-based; a last measure of CDrumStyle::kToTheEnd runs to the end of the
// piece), kept as a gap-free, overlap-free cover of the whole piece. The MIDI
// builder walks it with the play cursor, the track editor with the selection.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "instruments/drums/DrumStyle.h"

class CZidReader;
class CZidWriter;

class CAutoDrumTrack {
 public:
  static constexpr int32_t kToTheEnd = CDrumStyle::kToTheEnd;
  // The highest last measure the editor offers.
  static constexpr int32_t kLastEditableMeasure = 998;

  void Reset();
  // Files from version 296 on carry a counted list of ranges; older ones the
  // name of one style, which then plays from the second measure on.
  void ReadZid(CZidReader& reader);
  void WriteZid(CZidWriter& writer) const;
  // Loads the named entries up to the first that has strokes; false when
  // none has, so the track plays nothing.
  bool LoadStyles();

  void RewindPlay() { m_play = 0; }
  void SeekPlay(int32_t measure);
  // False, with null, after the last entry.
  bool NextPlayEntry(CDrumStyle*& entry);

  void Select(int32_t index);
  int32_t GetSelectedIndex() const { return m_selected; }
  CDrumStyle* GetSelected() { return m_selected < 0 ? nullptr : &m_entries[static_cast<size_t>(m_selected)]; }
  bool IsSelectedFirst() const { return m_selected == 0; }
  bool IsSelectedLast() const { return m_selected < 0 || static_cast<size_t>(m_selected) + 1 == m_entries.size(); }
  CDrumStyle* GetNextEntry();
  int32_t GetFirstLimit() const;
  int32_t GetLastLimit() const;

  void InsertFrom(const std::string& name, int32_t first);
  void InsertRange(const std::string& name, int32_t first, int32_t last);
  void AppendLegacy(const std::string& name);
  void ClearSelected();
  bool SwapWithNext();
  bool SwapWithPrevious();

  // Returns whether silences were added to fill gaps.
  bool Normalize(bool dropSilences);

  const std::vector<CDrumStyle>& GetEntries() const { return m_entries; }
  std::vector<CDrumStyle>& Entries() { return m_entries; }
  // No entries, or one silence over the whole piece.
  bool IsWholeSilence() const;
  // True when some entry names a style.
  bool HasNamedEntry() const;
  // Ranges and names only: the strokes come from the style files.
  bool operator==(const CAutoDrumTrack& other) const;

 private:
  static CDrumStyle MakeStyle(const std::string& name);
  void InsertRange(const std::string& name, int32_t first, int32_t last, bool cutLast);
  void Sort();
  void RemoveSilences();
  void RemoveEmptyRanges();
  bool FillGaps();
  bool SwapWith(int32_t neighbour);

  std::vector<CDrumStyle> m_entries;
  size_t m_play = 0;
  int32_t m_selected = -1;
};
