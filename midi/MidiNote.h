#pragma once
// A note: the duration event with status 144. Notes longer than the rest of
// their bar, and tied notes, form a tied chain with one note in each bar;
// only the last note of a chain carries the end event.

#include <cstdint>
#include <string>
#include <vector>

#include "midi/MidiDurationEvent.h"

class CMidiNoteGroup;
class CNoteBaseChunk;

// "C-5" for 60, "C#-5" for 61: letter, sharp, octave (pitch / 12).
std::string GetMidiNoteName(int32_t pitch);
// The same name, as the MIDI views ask for it.
inline std::string FormatNoteName(int32_t pitch) { return GetMidiNoteName(pitch); }
// The same without the octave.
std::string FormatPitchClassName(int32_t pitch);

class CMidiNote : public CMidiDurationEvent {
 public:
  CMidiNote(uint32_t id, int32_t status);
  CMidiNote(uint32_t id, int32_t pitch, int32_t velocity, int32_t tick, int32_t length);
  // Status, pitch, velocities, tick, play tick, length and voice of the
  // source; no chains, play length 0.
  CMidiNote(uint32_t id, const CMidiNote& source);
  ~CMidiNote() override;

  void UpdateEndEvent() override;
  std::unique_ptr<CMidiTrackEvent> Clone() const override;
  // A generated note's head is the first note of its chains.
  CMidiTrackEvent* GetChainHead() override;

  // Index 1 and up the note-on, 0 and below the note-off.
  int32_t GetStatus(int index) const override;
  uint32_t GetShortMessage(int index) const override;
  std::string GetText() const override { return FormatNoteName(m_pitch); }
  bool WriteMessages(CMidiByteBuffer& buffer, int selector) const override;
  bool WriteEndMessages(CMidiByteBuffer& buffer, int selector) const override;
  // Pitch and velocity; a velocity of 0 makes the event a note-off.
  bool ReadData(CMidiByteBuffer& reader) override;
  // A note of length 0 at its bar's very end is not played; strictly, a
  // generated note or a grace note is not edited either.
  bool CanEdit(bool strict) const override;
  // The whole of both chains plays through one instrument.
  void SetInstrument(CMidiInstrument* instrument) override;
  // Chain-wide: any note of the chains selected or marked.
  bool IsSelected() const override;
  bool IsMarked() const override;

  int32_t GetPitch() const { return m_pitch; }
  // Kept within 0..127.
  void SetPitch(int32_t pitch);
  int32_t GetVelocity() const { return m_velocity; }
  int32_t GetPlayVelocity() const { return m_playVelocity; }
  // By a view's time base: base 1 the played velocity.
  int32_t GetVelocity(int base) const { return base == 1 ? m_playVelocity : m_velocity; }
  int32_t GetOffVelocity() const { return m_offVelocity; }
  int32_t GetPlayOffVelocity() const { return m_playOffVelocity; }
  // Each kept within 0..127; the whole chain takes them when asked.
  void SetVelocities(int32_t velocity, int32_t playVelocity, bool wholeChain);
  void SetOffVelocities(int32_t off, int32_t playOff, bool wholeChain);
  // Both at once, the end event following.
  void SetTickAndLength(int32_t tick, int32_t length);
  // Takes the head's voice as well.
  void SetScoreNote(CNoteBaseChunk* head);

  // Undoable; a note without a score twin records its own steps.
  void ChangePitchVelocityUndoable(CEditTransaction& transaction, int32_t pitch, int32_t velocity);
  // The chain's length; bars are added when the track is too short.
  void SetTiedLengthUndoable(CEditTransaction& transaction, int32_t length);
  void SetTimeAndLengthUndoable(CEditTransaction& transaction, int32_t tick, int32_t length);
  void DeleteUndoable(CEditTransaction& transaction) override;
  static CMidiNote* InsertNoteUndoable(CEditTransaction& transaction, CMidiMeasure* measure,
                                       CMidiInstrument* instrument, int32_t tick, int32_t length, int32_t pitch,
                                       int32_t velocity);
  CMidiTrackEvent* CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) override;
  // A head moves to the chord of the voice in its column (made when there is
  // none); a chord with one head changes voice as a whole.
  void ChangeVoice(CEditTransaction& transaction, int32_t voice) override;
  // Columns 3 to 5: duration, pitch and velocity.
  std::string GetColumnTitle(int column) const override;
  std::string GetColumnText(int column, int selector) const override;
  std::unique_ptr<CMidiParam> CreateParam(int column) override;
  bool ApplyParam(CEditTransaction& transaction, CMidiParam* param) override;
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
  // Unlinks the note from its neighbours in the chain that lie in the track,
  // leaving every end event where it is: for a track whose notes all go,
  // which would otherwise re-derive the rest of the chain for each note.
  void CutTiesWithin(const CMidiTrack* track);

  // The chain of notes that performance groups made from one note.
  CMidiNote* GetPrevGenerated() const { return m_prevGenerated; }
  CMidiNote* GetNextGenerated() const { return m_nextGenerated; }
  void SetPrevGenerated(CMidiNote* note);
  void SetNextGenerated(CMidiNote* note);

  // The groups that hold the note, in the order they took it. Each change
  // also does the group's half of the link.
  bool HasGroups() const { return !m_groups.empty(); }
  const std::vector<CMidiNoteGroup*>& GetGroups() const { return m_groups; }
  bool AddToGroup(CMidiNoteGroup* group);
  bool RemoveFromGroup(CMidiNoteGroup* group);
  // Whether the group acts on the note: an ornament yields to an ornament or
  // style that took the note before it (a glissando only to a style).
  bool IsGroupActive(const CMidiNoteGroup* group) const;
  // Every group has its measures rebuilt.
  void RefreshGroups();
  // The groups follow the note into its new measure.
  bool AttachToMeasure(CMidiMeasure* measure) override;
  // A note that goes leaves its groups while it still knows its measure.
  bool DetachFromMeasure(CMidiMeasure* measure, bool destroy) override;

 protected:
  void ReleaseOwnUse() override;
  void AddOwnUse() override;

 private:
  // The note, and with wholeChain every note tied to it either way.
  template <class TStore>
  void ForTiedChain(bool wholeChain, TStore&& store);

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
