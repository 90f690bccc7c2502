#pragma once
// The program's one MIDI clipboard. A copy is a MIDI document in miniature:
// its own root with one part, the copied bars with their metres, one track
// for each copied track, clones of the selected events and clones of the
// instruments they play on. Erasing and cutting delete the selected events
// of a part; pasting makes room in a part, maps tracks and instruments and
// copies the events in. The selection is the kept mark of the events.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "editing/undo/EditLevel.h"

class CEditTransaction;
class CMidi;
class CMidiInstrument;
class CMidiInstrumentSet;
class CMidiMeasure;
class CMidiNote;
class CMidiPart;
class CMidiTrack;
class CMidiTrackEvent;

enum EMidiPasteMode : int {
  kPasteMerge = 0,
  kPasteOverwrite = 1,
  kPasteInsert = 2,
};

class CMidiClipboard {
 public:
  // The clipboard every MIDI document shares.
  static CMidiClipboard& Instance();

  CMidiClipboard();
  CMidiClipboard(const CMidiClipboard&) = delete;
  CMidiClipboard& operator=(const CMidiClipboard&) = delete;
  ~CMidiClipboard();

  // True unless a copy with at least one bar is held.
  bool IsEmpty() const;
  // The selected events of the part's marked bars and tracks; false, with
  // the former content kept, when no bar holds a selected event.
  bool Copy(CMidiPart* part);
  // Deletes the selected events in one step; an automatic program change and
  // the end of a track stay.
  bool Erase(CMidiPart* part);
  bool Cut(CMidiPart* part);
  // Pastes count times from the tick, the clipboard's tracks after the first
  // going to the target's tracks from firstTrack on (all to one with
  // oneTrack; to new tracks with newTracks), merging, overwriting or
  // inserting by the mode, in one step. False, with the part unchanged, for
  // an empty clipboard or a part that cannot make room.
  bool Paste(CMidiPart* target, int count, int32_t tick, int firstTrack, int mode, bool oneTrack, bool newTracks);
  // The measures the last erase, cut or merging paste changed, by bar and,
  // within a bar, from the last track up.
  const std::vector<CMidiMeasure*>& GetChangedMeasures() const { return m_changedMeasures; }

  CMidi* GetContent() const { return m_content.get(); }
  int32_t GetFirstTrackIndex() const { return m_firstTrackIndex; }
  int32_t GetStartTick() const { return m_startTick; }
  int32_t GetLength() const { return m_length; }

 private:
  // The document's transaction and, for a score part, a local one for the
  // notes, both opened with the label and closed (or aborted) together.
  class TTransactions {
   public:
    TTransactions(CMidiClipboard& clipboard, CMidiPart* part, uint32_t label);
    TTransactions(const TTransactions&) = delete;
    TTransactions& operator=(const TTransactions&) = delete;
    ~TTransactions();
    void Abort();

   private:
    CMidiClipboard& m_clipboard;
    std::optional<CEditLevel> m_documentLevel;
    std::unique_ptr<CEditTransaction> m_local;
    std::optional<CEditLevel> m_localLevel;
  };

  bool CopyEvents(CMidiTrack* target, CMidiTrack* source, int32_t firstBar, int32_t lastBar);
  void ComputeRange();
  bool ErasePart(CMidiPart* part);
  bool PastePart(CMidiPart* target, int count, int32_t tick, int firstTrack, int mode, bool oneTrack,
                 bool newTracks);
  void MapTargetTracks(CMidiPart* target, int firstTrack, bool oneTrack, bool newTracks);
  void MapInstruments(CMidiPart* target);
  void OverwriteRange(int32_t from, int32_t length);
  void ShiftFrom(CMidiPart* target, int32_t from, int32_t length);
  void CollectMergeMeasures(CMidiPart* target, int32_t from, int32_t to);
  void CopyInto(int32_t at);
  // A copy of the part of the note's chain from the tick on, in the bar at
  // the tick.
  void CopyTail(CMidiNote* head, int32_t tick, int32_t length);
  void SortChangedMeasures();

  // Owned: the content's events play on the instruments, so the content goes
  // first.
  std::unique_ptr<CMidiInstrumentSet> m_instruments;
  std::unique_ptr<CMidi> m_content;
  std::map<CMidiInstrument*, CMidiInstrument*> m_instrumentMap;
  std::map<CMidiTrack*, CMidiTrack*> m_trackMap;
  // The voice slot of the score staff each copied instrument played on.
  std::map<const CMidiInstrument*, int> m_voiceSlots;
  int32_t m_firstTrackIndex = 0;
  int32_t m_startTick = 0;
  int32_t m_length = 0;
  // Set while a paste or a cut runs and null otherwise: pointers, since each
  // run binds them to the transactions of its own part.
  CEditTransaction* m_documentTransaction = nullptr;
  CEditTransaction* m_noteTransaction = nullptr;
  std::vector<CMidiMeasure*> m_changedMeasures;
};
