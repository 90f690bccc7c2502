#pragma once
// What the automatic drum track dialog does, without its window: the list of
// style files, and a working copy of a score's drum track that the dialog's
// buttons and its Begin and End values edit. The dialog shows what this
// holds; the score changes only when the caller records the copy on OK.

#include <cstdint>
#include <string>
#include <vector>

#include "instruments/drums/AutoDrumTrack.h"

// One row of the style list.
struct TDrumPatternInfo {
  std::string name;
  int32_t beats = 1;
  int32_t measures = 1;
  int32_t category = 0;
};

// The style files of the user's folder and of the program's, each name once
// (the user's copy wins), more beats first and names descending within.
std::vector<TDrumPatternInfo> ListDrumStyles();

// What the entry controls show for the selected entry (measures 1-based).
struct TDrumEntryControls {
  bool beginShown = false;
  int32_t beginMin = 1;
  int32_t beginMax = 1;
  int32_t begin = 1;
  bool endShown = false;
  int32_t endMin = 1;
  int32_t endMax = 1;
  int32_t end = 1;
  bool previousEnabled = false;
  bool nextEnabled = false;
};

class CDrumTrackEditor {
 public:
  static constexpr int32_t kMaxInsertMeasure = 999;

  // The working copy is normalised, its silences rebuilt, its first entry
  // selected.
  explicit CDrumTrackEditor(const CAutoDrumTrack& track);

  const CAutoDrumTrack& GetTrack() const { return m_track; }
  std::vector<std::string> GetLines() const;
  // -1 when the track has no entry.
  int32_t GetSelectedLine() const { return m_track.GetSelectedIndex(); }
  void SelectLine(int32_t line);
  TDrumEntryControls GetControls() const;

  // The style from the 1-based measure on (0 counts as 1); false, changing
  // nothing, for a name that cannot be a style file's.
  bool Insert(const std::string& name, int32_t measure);
  void InsertSilence(int32_t measure);
  void ClearSelected();
  void DeleteAll();
  bool SwapWithPrevious();
  bool SwapWithNext();
  // The Begin and End values of the selected named entry, 1-based.
  void SetBegin(int32_t begin);
  void SetEnd(int32_t end);

 private:
  // Keeps the line selection where it was, moved by offset.
  void Refresh(int32_t offset);

  CAutoDrumTrack m_track;
};
