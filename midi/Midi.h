#pragma once
// The MIDI model of a document: the performance twin of its score.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "midi/MidiObject.h"

class CMidiPart;
class CMidiTempo;
class CScore;

class CMidi : public CMidiObject {
 public:
  static constexpr int kChannelTableSize = 32;

  CMidi();
  ~CMidi() override;

  CMidiPart* FindPartById(uint32_t id) const;
  int GetPartCount() const { return static_cast<int>(m_parts.size()); }

  // Links the score as this model's twin and takes its channel tables.
  void AttachToScore(CScore* score);
  void SetChannelTableA(uint32_t value, int i);
  void SetChannelTableB(uint32_t value, int i);
  uint32_t GetChannelTableA(int i) const;
  uint32_t GetChannelTableB(int i) const;

  // A new empty part twin at the index (clamped to the part list).
  CMidiPart* CreatePart(int index);
  // Takes a part twin that belongs to no model into the part list at the
  // index; the model owns it from then on.
  bool InsertPartTwin(int index, CMidiPart* part);
  // Takes the part twin out, deleting it when asked; nothing for a twin that
  // is not one of this model's parts. Returns the twin when it was kept.
  std::unique_ptr<CMidiPart> RemovePartTwin(CMidiPart* part, bool deleteIt);
  // The part twin that plays the automatic drum track, or none.
  void SetDrumPart(CMidiPart* part) { m_drumPart = part; }
  CMidiPart* GetDrumPart() const { return m_drumPart; }
  // The model's own tempo event, none until the model is built.
  CMidiTempo* GetTempoEvent() const { return m_tempo.get(); }

 private:
  std::vector<std::unique_ptr<CMidiPart>> m_parts;
  std::array<uint32_t, kChannelTableSize> m_channelTableA{};
  std::array<uint32_t, kChannelTableSize> m_channelTableB{};
  CMidiPart* m_drumPart = nullptr;
  std::unique_ptr<CMidiTempo> m_tempo;
};
