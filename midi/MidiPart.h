#pragma once
// One part of the MIDI model: its tracks and its bars. Bars are not built
// yet: a part is a part without bars, so its end is tick 0 and every tick
// lies in bar 0.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "midi/MidiRangeSelectionObject.h"

class CPart;
class CMidi;
class CMidiSystem;
class CMidiTrack;

class CMidiPart : public CMidiRangeSelectionObject {
 public:
  explicit CMidiPart(uint32_t id, CMidi* root = nullptr);
  ~CMidiPart() override;

  CMidi* GetMidi() const { return m_root; }
  // The score part this part is the twin of; null when it has none.
  CPart* GetScorePart() const;
  int GetIndex() const { return m_index; }
  void SetIndex(int index) { m_index = index; }

  int GetTrackCount() const { return static_cast<int>(m_tracks.size()); }
  // Track index, or null outside 0 <= index < GetTrackCount().
  CMidiTrack* GetTrack(int index) const;
  CMidiTrack* GetFirstTrack() const { return GetTrack(0); }
  // The track's index when it is this part's, else -1.
  int GetTrackIndex(const CMidiTrack* track) const;
  CMidiTrack* FindTrackById(uint32_t id) const;
  CMidiSystem* FindBarById(uint32_t id) const;
  // Takes the track over at the index (kept within the list).
  void InsertTrack(int index, std::unique_ptr<CMidiTrack> track);
  // Drops every track and bar, leaving one new empty first track.
  void Reset();

  int32_t GetEndTick() const;
  void TickToBarBeatTick(int32_t tick, int& bar, int& beat, int& tickInBeat) const;
  // 0 for a negative argument.
  int32_t BarBeatTickToTick(int bar, int beat, int tick) const;
  void ConvertDivision(int32_t oldDivision, int32_t newDivision);

  // Time texts: bar:beat:tick counted from 1:1:0000, or plain ticks (by the
  // application's time display setting).
  std::string FormatTime(int32_t tick) const;
  std::string FormatBarBeatTick(int bar, int beat, int tick) const;
  // -1 for a text that gives no usable time.
  int32_t ParseTime(const std::string& text) const;
  // Bar and beat as counted from 0; false when the text does not give both.
  bool ParseBarBeatTick(const std::string& text, int& bar, int& beat, int& tick) const;

 protected:
  int32_t GetMarkEndTick() const override { return GetEndTick(); }
  int GetRangeChildCount() const override { return GetTrackCount(); }
  CMidiRangeSelectionObject* GetRangeChild(int index) const override;

 private:
  void RenumberTracks(int from);

  CMidi* m_root;
  std::vector<std::unique_ptr<CMidiTrack>> m_tracks;
  int32_t m_index = 0;
};
