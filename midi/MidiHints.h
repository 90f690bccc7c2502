#pragma once
// What the MIDI views of a document are told when the structure of its MIDI
// model changes (CVarentolio4Doc::UpdateMidiViews).

#include <cstdint>

class CMidiPart;
class CMidiTrack;

enum EMidiUpdateCode : int {
  kMidiUpdateTrackRemoving = 4,
  kMidiUpdateTrackRemoved = 5,
  kMidiUpdateTrackInserted = 6,
  kMidiUpdatePartRemoving = 7,
  kMidiUpdatePartRemoved = 8,
  kMidiUpdatePartInserted = 9,
  kMidiUpdateInstrumentUse = 19,
};

class CMidiUpdateHint {
 public:
  virtual ~CMidiUpdateHint() = default;
};

class CMidiPartInsertHint : public CMidiUpdateHint {
 public:
  explicit CMidiPartInsertHint(CMidiPart* part) : m_part(part) {}
  CMidiPart* GetPart() const { return m_part; }

 private:
  CMidiPart* m_part;
};

// Sent before the part leaves the root and again after; the id stays valid
// when the part is gone.
class CMidiPartRemoveHint : public CMidiUpdateHint {
 public:
  CMidiPartRemoveHint(CMidiPart* part, uint32_t partId) : m_part(part), m_partId(partId) {}
  CMidiPart* GetPart() const { return m_part; }
  uint32_t GetPartId() const { return m_partId; }

 private:
  CMidiPart* m_part;
  uint32_t m_partId;
};

class CMidiTrackInsertHint : public CMidiUpdateHint {
 public:
  explicit CMidiTrackInsertHint(CMidiTrack* track) : m_track(track) {}
  CMidiTrack* GetTrack() const { return m_track; }

 private:
  CMidiTrack* m_track;
};

// Sent before the track leaves its part and again after; the id stays valid
// when the track is gone.
class CMidiTrackRemoveHint : public CMidiUpdateHint {
 public:
  CMidiTrackRemoveHint(CMidiTrack* track, uint32_t trackId) : m_track(track), m_trackId(trackId) {}
  CMidiTrack* GetTrack() const { return m_track; }
  uint32_t GetTrackId() const { return m_trackId; }

 private:
  CMidiTrack* m_track;
  uint32_t m_trackId;
};
