#pragma once
// The score document, headless: what the model reaches through it. The
// application's document window class grows from this one.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "app/document/PaletteState.h"
#include "score/file/ZidLoadResult.h"
#include "score/model/ObjectIds.h"

class CDrumStyle;
class CEditTransaction;
class CMidi;
class CMidiInstrumentSet;
class CMidiUpdateHint;
class CMidiView;
class CScore;
class CUndoHistory;
class IAutosaveTick;
class IPropertiesOwner;

class CVarentolio4Doc {
 public:
  CVarentolio4Doc();
  CVarentolio4Doc(const CVarentolio4Doc&) = delete;
  CVarentolio4Doc& operator=(const CVarentolio4Doc&) = delete;
  virtual ~CVarentolio4Doc();

  // The object-id counter shared by every object of the document: incremented
  // first, the new value is the id.
  uint32_t* GetIdCounter() { return &m_objectIdCounter; }
  uint32_t NewObjectId() { return NextObjectId(m_objectIdCounter); }

  // The document owns its score and the score's MIDI twin.
  CScore* GetScore() const { return m_score.get(); }
  void SetScore(std::unique_ptr<CScore> score);
  // True when the document has a score that it owns.
  bool HasScore() const;
  CMidi* GetMidi() const { return m_midi.get(); }
  void SetMidi(std::unique_ptr<CMidi> midi);
  // Every instrument of the document's MIDI model.
  CMidiInstrumentSet& GetInstrumentSet() { return *m_instrumentSet; }

  // Tells every MIDI view of the document but the sender, then the playback
  // console, of a change of the MIDI model (update codes in
  // midi/MidiHints.h). A document without windows has no views to tell.
  virtual void UpdateMidiViews(void* sender, int code, CMidiUpdateHint* hint);
  // A recording goes into the record target's track.
  bool HasActiveMidiView() const { return HasRecordTarget(); }
  // True when the document has a MIDI model that it owns.
  bool HasMidi() const;

  // The per-track views that receive a recording (the second one takes the
  // keys above the split key), and how the recording runs.
  bool HasRecordTarget() const { return m_pRecordTarget != nullptr; }
  CMidiView* m_pRecordTarget = nullptr;
  CMidiView* m_pRecordTarget2 = nullptr;
  int32_t m_nSplitKey = 0;
  uint8_t m_bDrumKitRecording = 0;
  uint8_t m_bStepRecording = 0;
  uint8_t m_bNewTrackRecording = 0;
  // Both targets, the split key and the three recording bytes cleared.
  void ClearRecordTargets();
  // The recorder calls it however a recording ends (Stop, the end of the
  // range, a MIDI stop from the input, its last target gone): the document
  // takes in what was recorded and is disarmed. A document without windows
  // has nothing to take in.
  virtual void FinishRecording() {}

  // How the document came to be: by a recognition, with the view's steps
  // after it done, or from the recovery file.
  uint8_t m_bMadeByRecognition = 0;
  uint8_t m_bAfterRecognitionDone = 0;
  uint8_t m_bOpenedFromRecovery = 0;

  // False while the document is being made, opened or copied: the views'
  // timers that act on a finished document wait meanwhile.
  bool IsReady() const { return m_ready; }
  // Clears the ready flag for as long as it lives and then writes back the
  // value it found, also when an exception leaves the operation.
  class CReadyRestorer {
   public:
    explicit CReadyRestorer(CVarentolio4Doc& document) : m_document(document), m_kept(document.m_ready) {
      document.m_ready = false;
    }
    ~CReadyRestorer() { m_document.m_ready = m_kept; }
    CReadyRestorer(const CReadyRestorer&) = delete;
    CReadyRestorer& operator=(const CReadyRestorer&) = delete;

   private:
    CVarentolio4Doc& m_document;
    bool m_kept;
  };

  // The automatic-drum style of the document: empty until a drum-pattern
  // document takes the application's current style.
  CDrumStyle& GetDrumStyle() const { return *m_drumStyle; }
  void SetDrumStyle(std::shared_ptr<CDrumStyle> style);

  // The history records what the document's transaction executes.
  CUndoHistory& GetUndoHistory() { return *m_undoHistory; }
  CEditTransaction& GetTransaction() { return *m_transaction; }

  // The document's own option sets, saved inside its score file. Declared by
  // the constructor, the score-level options taking the values that the
  // application's settings file keeps under their ids. SetProperties
  // replaces them (null leaves the document without options).
  IPropertiesOwner* GetProperties() const { return m_properties.get(); }
  void SetProperties(std::unique_ptr<IPropertiesOwner> properties);
  // The property set with its dialog layout: text symbols, the score-level
  // pages, playback. A document left without options gets a store of its
  // own that reads no settings file.
  void DeclareDocumentOptions();
  CPaletteState& GetPaletteState() { return m_paletteState; }
  // The palettes insert rehearsal marks of the style of option 8224 (1:
  // the style flag set) and show its faces; the selected tool's cursor is
  // chosen again.
  void ApplyRehearsalMarkStyle();
  // The "Swing playback" and "Randomizer" commands: toggle their option (one
  // of the two below), bring the MIDI twin's playback styles in line and
  // update the views. They need the score and its MIDI twin.
  static constexpr int32_t kSwingOption = 8322;
  static constexpr int32_t kRandomizerOption = 8323;
  bool CanTogglePlaybackStyle() const { return HasScore() && m_midi && m_properties; }
  [[nodiscard]] bool TogglePlaybackStyle(int32_t option);
  // The swing style exists while its option is on, and so does the
  // randomizer, with the ranges the options give.
  void ApplyPlaybackStyles();

  // Opens a score file into a new score that then replaces the document's
  // score and MIDI twin (the undo history is emptied). When the open fails
  // the document keeps everything it had.
  [[nodiscard]] bool OnOpenDocument(const std::string& path);
  // The two halves of it: the reading, which touches nothing but the
  // document's id counter and may run on a job's worker; and the taking of
  // what it read, on the user-interface thread. TakeLoadedScore answers
  // false when LoadScoreFile failed.
  [[nodiscard]] bool LoadScoreFile(const std::string& path);
  [[nodiscard]] bool TakeLoadedScore(const std::string& path);
  // How the last open ended, and where a damaged file broke off.
  const TLoadResult& GetOpenResult() const { return m_openResult; }
  // The text the last open leaves for the user: why it failed, or a warning
  // about a score that opened; 0 for none.
  long GetOpenMessageId() const { return m_openMessageId; }
  // Writes the score as a score file; false, with the file that was there
  // kept, when it cannot be written whole.
  [[nodiscard]] bool OnSaveDocument(const std::string& path);
  // As OnSaveDocument, with the text for the user when it fails: why the
  // file could not be written, or that a MIDI document holds no score.
  [[nodiscard]] bool SaveDocumentFile(const std::string& path, std::string& why);

  IAutosaveTick* GetAutosave() const { return m_autosave.get(); }
  void SetAutosave(std::unique_ptr<IAutosaveTick> autosave);

  // Whether an edit was recorded, undone or redone since the document was
  // opened or last saved: closing it then offers to save it.
  bool IsEdited() const { return m_edited; }
  void SetEdited(bool edited) { m_edited = edited; }

  // Set while a long job changes the document on its worker: its views
  // neither paint nor test points against the score meanwhile.
  bool IsBusy() const { return m_busy; }
  void SetBusy(bool busy) { m_busy = busy; }

 private:
  // The settings set: the measure-number appearance to restore.
  void DeclareDocumentSettings();
  // The loaded score becomes the document's, with a new MIDI twin.
  void TakeOpenedScore(std::unique_ptr<CScore> score, const std::string& path);

  uint32_t m_objectIdCounter = 0;
  std::atomic<bool> m_busy{false};
  bool m_edited = false;
  bool m_ready = true;
  std::shared_ptr<CDrumStyle> m_drumStyle;
  // What LoadScoreFile read, until TakeLoadedScore takes it.
  std::unique_ptr<CScore> m_loadedScore;
  TLoadResult m_openResult;
  long m_openMessageId = 0;
  // Instruments outlive the score and the MIDI model, whose staves and
  // events refer to them.
  std::unique_ptr<CMidiInstrumentSet> m_instrumentSet;
  std::unique_ptr<CScore> m_score;
  std::unique_ptr<CMidi> m_midi;
  std::unique_ptr<IAutosaveTick> m_autosave;
  std::unique_ptr<IPropertiesOwner> m_properties;
  CPaletteState m_paletteState;
  // Declared last so that they go first: recorded steps may refer to the
  // score and the MIDI model.
  std::unique_ptr<CUndoHistory> m_undoHistory;
  std::unique_ptr<CEditTransaction> m_transaction;
};
