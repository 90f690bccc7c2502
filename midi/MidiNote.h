#pragma once
// A note: the duration event with status 144. Notes longer than the rest of
// their bar, and tied notes, form a tied chain with one note in each bar;
// only the last note of a chain carries the end event.

#include <cstdint>
#include <vector>

#include "midi/MidiDurationEvent.h"

class CMidiNoteGroup;

class CMidiNote : public CMidiDurationEvent {
 public:
  CMidiNote(uint32_t id, int32_t status);
  CMidiNote(uint32_t id, int32_t pitch, int32_t velocity, int32_t tick, int32_t length);
  // Status, pitch, velocities, tick, play tick, length and voice of the
  // source; no chains, play length 0.
  CMidiNote(uint32_t id, const CMidiNote& source);
  ~CMidiNote() override;

  void UpdateEndEvent() override;

  int32_t GetPitch() const { return m_pitch; }
  // Kept within 0..127.
  void SetPitch(int32_t pitch);
  int32_t GetVelocity() const { return m_velocity; }
  int32_t GetVoice() const { return m_voice; }
  void SetVoice(int32_t voice) { m_voice = voice; }

  CMidiNote* GetPrevTied() const { return m_prevTied; }
  CMidiNote* GetNextTied() const { return m_nextTied; }
  void SetPrevTied(CMidiNote* note);
  void SetNextTied(CMidiNote* note);
  CMidiNote* GetFirstTied();
  CMidiNote* GetLastTied();
  // The length (selector 0) or play length (1) of the whole chain.
  int32_t GetTiedLength(int selector);

  // The chain of notes that performance groups made from one note.
  CMidiNote* GetPrevGenerated() const { return m_prevGenerated; }
  CMidiNote* GetNextGenerated() const { return m_nextGenerated; }
  void SetPrevGenerated(CMidiNote* note);
  void SetNextGenerated(CMidiNote* note);

  // The groups that hold the note, in the order they took it.
  bool HasGroups() const { return !m_groups.empty(); }
  bool AddToGroup(CMidiNoteGroup* group);
  bool RemoveFromGroup(CMidiNoteGroup* group);

 protected:
  void ReleaseOwnUse() override;
  void AddOwnUse() override;

 private:
  int32_t m_pitch = 0;
  int32_t m_velocity = 0;
  int32_t m_playVelocity = 0;
  int32_t m_offVelocity = 0;
  int32_t m_playOffVelocity = 0;
  CMidiNote* m_prevTied = nullptr;
  CMidiNote* m_nextTied = nullptr;
  CMidiNote* m_prevGenerated = nullptr;
  CMidiNote* m_nextGenerated = nullptr;
  std::vector<CMidiNoteGroup*> m_groups;
  int32_t m_voice = -1;
};
