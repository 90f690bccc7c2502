#pragma once
// Turns a MIDI document into notation: a new score with one part per MIDI
// part, one staff per MIDI track and one bar column per MIDI bar, written on
// a progress job. The document command sets the converter up, hands it the
// MIDI model and the dialog's options, and the new score document runs it.

#include <cstdint>
#include <string>
#include <vector>

#include "app/progress/JobProgress.h"
#include "import/midi/MidiMeasureWriter.h"
#include "import/midi/MidiToScoreOptions.h"

class CEditTransaction;
class CMeasure;
class CMidi;
class CMidiInstrument;
class CMidiMeasure;
class CMidiPart;
class CMidiTrack;
class CPart;
class CProgressTask;
class CScore;
class CStaff;
class CVarentolio4Doc;

// Runs the MIDI model's one-time preparation for notation unless it ran
// already, and with byChannel gives every channel of a track its own track.
void PrepareMidiForNotation(CMidi& midi, bool byChannel);

class CMidiToScoreConverter {
 public:
  CMidiToScoreConverter() = default;
  CMidiToScoreConverter(const CMidiToScoreConverter&) = delete;
  CMidiToScoreConverter& operator=(const CMidiToScoreConverter&) = delete;
  ~CMidiToScoreConverter();

  // Makes this the converter in progress, which the new score document finds.
  void Setup();
  void Cleanup();
  static CMidiToScoreConverter* GetCurrent();

  CMidi* GetMidi() const { return m_midi; }
  void SetMidi(CMidi* midi) { m_midi = midi; }
  const TMidiToScoreOptions& GetOptions() const { return m_options; }
  void SetOptions(const TMidiToScoreOptions& options) { m_options = options; }

  // Converts the MIDI model into the document's score on a progress job;
  // 1 on success, 0 on failure or cancel. The instrument settings that the
  // channel allocator hears are applied afterwards on the calling thread.
  int32_t Run(CVarentolio4Doc& document);
  // The job itself: every MIDI part into a new part of the score. A cancel
  // stops after the current measure and takes the parts made so far away
  // again.
  int32_t Convert(CJobProgress task, CScore& score);
  void ApplyInstrumentSettings();
  // What became of the notes of the file in the last conversion.
  const TMidiNotesWritten& GetNotesWritten() const { return m_written; }
  // Why the last conversion was refused before any work; empty otherwise.
  const std::string& GetRefusal() const { return m_refusal; }

 private:
  // What a track's staff and instrument take once the job is over: the
  // percussion channel, the voices' program, or a template's sound value.
  struct TDeferredVoices {
    CStaff* staff = nullptr;
    CMidiInstrument* instrument = nullptr;
    bool percussion = false;
    int program = -1;
    int32_t sound = 0;
  };

  static int32_t Worker(CProgressTask& task, void* data);
  // A part of more bars than a score can save is refused before the work.
  bool RefuseOversizedParts();
  // So is a bar whose metre no time signature of a score can hold: its file
  // would open in another metre.
  bool RefuseUnkeptMetres();
  CPart* CreatePart(CScore& score);
  bool ConvertPart(CMidiPart& source, CPart& part);
  void WriteColumns(CMidiPart& source, CPart& part);
  void WriteTempoMarks(CPart& part);
  CStaff* ConvertTrack(CMidiTrack& track, CStaff& staff);
  // The clefs by the measures' average keys; keysUsed gathers every key the
  // track plays.
  void WriteClefs(CMidiTrack& track, CStaff& staff, bool percussion, int32_t transposition, bool keysUsed[256]);
  // The program changes inside the track sound from the staff: each becomes
  // a program-change chunk at its time.
  void WriteProgramChanges(const CMidiMeasure& source, CMeasure& target);
  void ReleaseAppliedOperations();
  // A cancelled job leaves no part behind: the parts after the first count
  // go, and with them what waited for their staves.
  void DiscardPartsSince(int count);

  CMidi* m_midi = nullptr;
  TMidiToScoreOptions m_options;
  bool m_setUp = false;
  // Set while a job runs.
  CScore* m_score = nullptr;
  CJobProgress m_task;
  // A pointer, since each job binds it to the transaction it is given.
  CEditTransaction* m_transaction = nullptr;
  std::vector<TDeferredVoices> m_deferred;
  TMidiNotesWritten m_written;
  std::string m_refusal;
};
