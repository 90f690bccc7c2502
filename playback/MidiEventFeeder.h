#pragma once
// Keeps the timer library's play buffer filled from the walk over the
// model's events, ahead of the clock; remembers what it put, and applies the
// records the library reports as played: the parts' positions, tempo and
// mixer changes, and the highlight of the notes that sound. It handles the
// end of the play range, looping, the jumps of repeats, overlapping notes of
// one pitch, and the follow mode in which the position follows the pointer.

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "midi/MidiEventPos.h"
#include "playback/timer/TimerLibraryExports.h"

class CMidi;
class CMidiFlatIterator;
class CMidiNote;
class CMidiPlayerEngine;
class CMidiTrack;
class CMidiTrackEvent;
class CTimerLibraryBinding;

class CMidiEventFeeder {
 public:
  static constexpr int32_t kBufferCapacity = 4096;
  // Channels 0 to 15 by 128 pitches.
  static constexpr size_t kNoteEndCount = 2048;

  CMidiEventFeeder(CMidiPlayerEngine* player, CTimerLibraryBinding& library);
  ~CMidiEventFeeder();
  CMidiEventFeeder(const CMidiEventFeeder&) = delete;
  CMidiEventFeeder& operator=(const CMidiEventFeeder&) = delete;

  void Reset();
  void Start();
  // Fills again when the library ran out; false when nothing is left.
  bool Continue();
  void FollowStep(int32_t time);
  // The library played records up to the one with this cookie.
  void OnTaken(uint32_t cookie);
  // 1 forward, 0 backward.
  int GetDirection() const;
  void OnTrackAdded(CMidiTrack* track);
  void OnTrackRemoved(const CMidiTrack* track);
  void OnEventRemoved(const CMidiTrackEvent* event);
  void OnModelGone(const CMidi* model);

  TBufferHandle GetBuffer() const { return m_buffer; }
  int32_t GetFollowPos() const { return m_followPos; }
  size_t GetPendingCount() const { return m_pending.size(); }
  size_t GetSoundingCount() const { return m_sounding.size(); }

 private:
  // A record put with a cookie: the key is the cookie the library hands back.
  struct TPending {
    uint32_t key;
    TMidiEventPos pos;
  };

  CMidi* Model() const;
  void CreateIterator(bool byModelTime, int32_t time);
  bool FillScore();
  bool FillFollow();
  bool EndPartNotes(int32_t time, const TMidiEventPos& marker);
  bool Loop(int32_t at);
  // A play that starts after program changes starts with the program each
  // of their channels has there; the records go at the given record time.
  void PutProgramsInForce(int32_t playTime, uint32_t recordTime);
  // The channel allocator takes the program change's program.
  void TakeProgram(const CMidiTrackEvent* event);
  // Appends the position and puts the record with its key as the first (and,
  // when asked, the second) cookie.
  void PutPending(const TMidiEventPos& pos, uint32_t time, uint32_t forward, uint32_t backward, bool bothCookies);
  void Put(uint32_t time, uint32_t forward, uint32_t backward, uint32_t cookie, uint32_t cookie2);
  bool IsFull() const;
  void ApplyTaken(const TMidiEventPos& pos);
  void ClearSounding();
  void ResetPartNotes();
  void ZeroNoteEnds();
  // The slot of the note's channel and pitch; null for a note without a
  // channel of the table.
  int32_t* NoteEndSlot(const CMidiNote* note);
  // Decides what a fresh event does to the note tables; false when it must
  // not be sent.
  bool RecordNote(CMidiTrackEvent* event);
  bool ContinuesTie(const CMidiTrackEvent* event, bool playedBarCounts) const;
  bool IsPlayable(const CMidiTrackEvent* event) const;
  // Forgets the positions of the event, or of every event of the track.
  void Unlink(const CMidiTrackEvent* event, const CMidiTrack* track);

  CMidiPlayerEngine* m_player;
  CTimerLibraryBinding& m_library;
  TBufferHandle m_buffer = 0;
  std::list<TPending> m_pending;
  uint32_t m_nextKey = 1;
  std::vector<TMidiEventPos> m_sounding;
  std::unique_ptr<CMidiFlatIterator> m_iterator;
  bool m_iteratorHasOrders = false;
  // The step at which the walk's current position is taken next: 1 when it
  // was not handled yet, above 1 when the buffer filled in the middle of its
  // messages, 0 when it is done (the next fill steps on).
  int32_t m_pendingStep = 0;
  std::vector<std::vector<CMidiNote*>> m_partNotes;
  int32_t m_followPos = 0;
  int32_t m_followMin = 0;
  int32_t m_followMax = 0;
  std::vector<int32_t> m_noteEnds;
};
