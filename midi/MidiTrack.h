#pragma once
// One track of a MIDI part: the MIDI twin of a staff. Measures are not built
// yet: a track holds none.

#include <cstdint>
#include <map>

#include "midi/MidiRangeSelectionObject.h"

class CStaff;
class CMidiInstrument;
class CMidiMeasure;
class CMidiPart;

class CMidiTrack : public CMidiRangeSelectionObject {
 public:
  explicit CMidiTrack(uint32_t id, CMidiPart* part = nullptr);
  // The staff this track is the twin of; null when it has none.
  CStaff* GetScoreStaff() const;

  CMidiPart* GetPart() const { return m_part; }
  void SetPart(CMidiPart* part) { m_part = part; }
  int GetIndex() const { return m_index; }
  void SetIndex(int index) { m_index = index; }
  // Set on the track that a part's reset leaves.
  bool IsFirstTrack() const { return m_firstTrack; }
  void SetFirstTrackFlag(bool first) { m_firstTrack = first; }

  CMidiMeasure* FindMeasureById(uint32_t id) const;

  // How many notes of the track play on each instrument.
  const std::map<CMidiInstrument*, int32_t>& GetNoteInstrumentUses() const { return m_noteInstrumentUses; }
  void AddNoteInstrumentUse(CMidiInstrument* instrument);
  void ReleaseNoteInstrumentUse(CMidiInstrument* instrument);

 protected:
  int32_t GetMarkEndTick() const override;

 private:
  CMidiPart* m_part;
  std::map<CMidiInstrument*, int32_t> m_noteInstrumentUses;
  int32_t m_index = -1;
  bool m_firstTrack = false;
};
