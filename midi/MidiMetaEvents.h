#pragma once
// Meta events that the bars and tracks of the model keep: end of track, time
// signature and key signature. The tempo event is in MidiTempo.h.

#include <cstdint>
#include <string>

#include "midi/MidiTrackEvent.h"

class CMidiMetaEvent : public CMidiTrackEvent {
 public:
  CMidiMetaEvent(uint32_t id, int32_t type) : CMidiTrackEvent(id, kMidiMeta), m_type(type) {}
  int32_t GetMetaType() const override { return m_type; }

 private:
  int32_t m_type;
};

// Tells its track when it goes, so that the track never holds a deleted one.
class CMidiMetaEOT : public CMidiMetaEvent {
 public:
  explicit CMidiMetaEOT(uint32_t id) : CMidiMetaEvent(id, kMidiMetaEndOfTrack) {}
  ~CMidiMetaEOT() override;

  void SetOwnerTrack(CMidiTrack* track) { m_ownerTrack = track; }

 private:
  CMidiTrack* m_ownerTrack = nullptr;
};

// A meta event that carries a text (types 1 and 6 to 9; 3 names its track).
class CMidiMetaText : public CMidiMetaEvent {
 public:
  CMidiMetaText(uint32_t id, int32_t type) : CMidiMetaEvent(id, type) {}

  const std::string& GetMetaText() const { return m_text; }
  void SetMetaText(const std::string& text) { m_text = text; }

 private:
  std::string m_text;
};

class CMidiTrackNameText : public CMidiMetaText {
 public:
  explicit CMidiTrackNameText(uint32_t id) : CMidiMetaText(id, kMidiMetaTrackName) {}
};

// Shows the metre of its bar; it keeps no values of its own.
class CMidiTimeSignature : public CMidiMetaEvent {
 public:
  explicit CMidiTimeSignature(uint32_t id) : CMidiMetaEvent(id, kMidiMetaTimeSignature) {}
};

class CMidiMetaKeySignature : public CMidiMetaEvent {
 public:
  explicit CMidiMetaKeySignature(uint32_t id) : CMidiMetaEvent(id, kMidiMetaKeySignature) {}

  // Sharps (flats negative), -7..7; mode 0 major, 1 minor.
  int32_t GetKey() const { return m_key; }
  int32_t GetMode() const { return m_mode; }
  void SetKeyAndMode(int32_t key, int32_t mode) {
    m_key = key;
    m_mode = mode;
  }

 private:
  int32_t m_key = 0;
  int32_t m_mode = 0;
};
