#pragma once
// Gives every note of a MIDI measure one of the four voices of a staff before
// it is written as notation: notes that start and end together share a
// voice, overlapping notes take the next free one, and the later notes of a
// chord move to voices that stay idle over the chord's whole span. When no
// voice allowed is free, an overlapping note shares a sounding voice that
// does not sound its key: the writer then cuts the notes of that voice
// where any of them starts or ends and ties the pieces, so nothing is lost.
// A note finds no voice only when every voice allowed sounds its key.

#include <cstdint>
#include <map>
#include <vector>

class CMidiMeasure;
class CMidiNote;
class CMidiTrack;
class CMidiTrackEvent;

class CMidiVoiceAssigner {
 public:
  static constexpr int kVoices = 4;

  // maxVoice: the highest voice a note may take, 0 to 3.
  explicit CMidiVoiceAssigner(int maxVoice);

  // Every measure of the track, each starting with all voices free.
  void AssignVoicesOfTrack(const CMidiTrack& track);
  void AssignVoicesOfMeasure(CMidiMeasure& measure);

  // Which voices the last measure gave notes.
  bool IsVoiceUsed(int voice) const { return voice >= 0 && voice < kVoices && m_used[voice]; }

 private:
  struct TChordGroup {
    int32_t end = 0;
    int voice = -1;
    std::vector<CMidiNote*> notes;
    // How many of the notes sound each pitch: a chord of many notes looks
    // its pitch up rather than going over them all for each new note.
    std::map<int32_t, int32_t> pitches;
  };
  struct TStartGroup {
    int32_t time = 0;
    std::vector<TChordGroup> chords;
  };
  struct TStatistics {
    int32_t time = 0;
    int32_t notes = 0;
    int32_t perVoice[kVoices] = {};
    int sounding = 0;
    bool free[kVoices] = {};
    int freeCount = 0;
    int excess = 0;
  };

  // With one voice a key struck again while it sounds cuts the note that
  // sounds where the new one strikes, as a player's key would; true when any
  // note was cut.
  bool CutRestruckNotes(const std::vector<CMidiTrackEvent*>& events);
  // A note held over the barline whose key is struck again on the barline
  // ends there; true when any did.
  static bool EndNotesRestruckOnBarline(const std::vector<CMidiTrackEvent*>& events);
  void NoteOn(CMidiNote& note);
  void NoteOff(const CMidiNote& note, int32_t time);
  TChordGroup& GroupOf(const CMidiNote& note);
  TStatistics& StatisticsAt(int32_t time);
  int TakeFreeVoice();
  // The lowest voice allowed that does not sound the key, or -1.
  int VoiceWithoutKey(int32_t key) const;
  void SumStatistics();
  void Spread();

  int m_maxVoice;
  // Notes sounding in each voice, and of each key.
  int32_t m_busy[kVoices] = {};
  uint16_t m_keys[kVoices][128] = {};
  bool m_used[kVoices] = {};
  std::vector<TStartGroup> m_groups;
  std::vector<TStatistics> m_statistics;
};
