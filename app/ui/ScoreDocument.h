#pragma once
// The document of the score and MIDI templates: the score document itself,
// the framework's document and the model's in one object. What it becomes is
// decided when it is made: a new document takes the application's request
// bits (a new score from the New Score dialog or the drum template, a MIDI
// conversion, the recovery file, an empty MIDI or drum-pattern document); an
// opened one the reader of its file's extension; a copy the score of
// another. It opens its MIDI views, binds the playback console and turns a
// MIDI document into a new score document. Its transport plays, pauses,
// rewinds and records its MIDI model; its recording switches arm the
// recording targets, and its playback settings shape how the score plays.

#include <wx/docview.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "app/document/Varentolio4Doc.h"
#include "app/ui/bars/DocumentTransport.h"
#include "platform/hooks/ProgramHook.h"

class CMidiConsoleViewProxy;
class CMultiProgressTask;
class CRecogList;
class CMidiPart;
class CMidiTrack;
class CMidiView;
class CPart;
class CSystemTemplates;
class CTrackRecordTargetStandIn;
struct TNewScoreInfo;

struct TMidiEditPassParams;

// The pass parameters of the MIDI-to-score command: grid a of the note
// starts, grid b of the ends or lengths; the resolution is a third of the
// finer grid, at least 1.
TMidiEditPassParams MakeMidiToScorePassParams(int32_t gridA, int32_t gridB, bool tuplets, int32_t noteLength);
// The pass parameters that put a recording on the snap grid: lengths to the
// nearest line for a score, lengthened for a MIDI document; the resolution a
// third of the grid, at least 1.
TMidiEditPassParams MakeRecordingPassParams(int32_t grid, bool intoScore);

class CScoreDocument : public wxDocument, public CVarentolio4Doc, public IDocumentTransport {
 public:
  // The recording modes of the recorder.
  enum : int { kRecordMidi = 0, kRecordDrumKit = 1, kRecordStep = 2 };
  // Every key goes to the one target (or to the second one's upper range).
  static constexpr int32_t kAllKeys = 128;
  // Update codes the document sends.
  static constexpr int kHintPlayPositionReset = 12;
  static constexpr int kHintPlaybackState = 13;
  // The request bits of the application that a new document reads.
  static constexpr uint32_t kRequestRecognize = 0x1;
  static constexpr uint32_t kRequestConvertMidi = 0x2;
  static constexpr uint32_t kRequestRecovery = 0x10000;
  static constexpr uint32_t kRequestNewMidi = 0x20000;
  static constexpr uint32_t kRequestRecordView = 0x40000;
  static constexpr uint32_t kRequestDrumScore = 0x100000;
  static constexpr uint32_t kRequestDrumPattern = 0x200000;
  static constexpr uint32_t kRequestJukebox = 0x400;

  CScoreDocument();
  ~CScoreDocument() override;

  CVarentolio4Doc& GetDoc() { return *this; }

  // By the request bits (see above); false, the document then going, when
  // what was asked for could not be made or was cancelled.
  bool OnNewDocument() override;
  // By the lower-cased extension: "mid", "midi" and "rmi" as a MIDI file,
  // "zid" as a score file on a progress job, "nif" as NIFF, "xml" as
  // MusicXML; anything else fails without a message.
  bool OnOpenDocument(const wxString& path) override;
  // Playback stops and rewinds first; the console's proxy leaves.
  bool OnCloseDocument() override;
  bool DeleteAllViews() override;
  bool DoSaveDocument(const wxString& path) override;
  // An edit made, undone or redone in the score counts as a change to
  // save, as the toolkit's own flag does; both clear once saved or opened.
  bool IsModified() const override;
  void Modify(bool modified) override;
  // A score imported from another program's file is saved as a score file
  // of a name the user confirms, offered as the file's name ending in
  // ".zid": the file it came from is never written over.
  bool Save() override;
  bool SaveAs() override;
  // Asks as AskToSaveModified does.
  bool OnSaveModified() override;
  // A document that has nothing left but the console's proxy closes.
  void OnChangedViewList() override;

  // A copy of the source's score (only the part, when one is given) with
  // the source's options and a MIDI twin; false, with the document left
  // without a score, when it cannot be made.
  [[nodiscard]] bool InitAsCopy(CScoreDocument& source, const CPart* part);
  // A new score becomes the document's at once and is built from the
  // description: 1 when that worked, else 0 (the score stays).
  int CreateScoreFromInfo(const CSystemTemplates& templates, const TNewScoreInfo& info);
  // The creation modes of a new document.
  bool NewFromRecoveryFile();
  bool NewMidiDocument(bool recordView);
  bool NewDrumPatternDocument();
  int NewFromMidiConversion();

  // Opens a MIDI view of the kind (0 per-track, 1 event list, 2 overview) in
  // a frame of its own and gives it its part or track; null when the kind
  // has no template or the frame cannot be made.
  CMidiView* OpenMidiView(int kind, CMidiPart* part, CMidiTrack* track);
  // Shows the console for this document's model (rebinding, never closing
  // it), or has the active document close or rebind it.
  void ShowPlaybackConsole(bool show);
  // Every MIDI view but the sender, then the console when it shows this
  // document's model.
  void UpdateMidiViews(void* sender, int code, CMidiUpdateHint* hint) override;
  // The document has a MIDI model and the jukebox does not play.
  bool IsPlayable() const;

  // The transport (also the main window's and the mini console's). Without
  // a MIDI model each does nothing. Play finishes a recording, pauses a
  // playing model (the next Play goes on from there), starts an armed
  // recording or plays; Stop finishes a recording or stops and resets the
  // sound; Rewind stops and makes the next Play start at the range start.
  void OnPlay() override;
  void OnStop() override;
  void OnRewind() override;
  // Arms the recording through the new-track dialog, or disarms it.
  void OnRecord() override;
  // The playback window exists, the timer library is loaded and a MIDI
  // input device is enabled; CanPlayOut needs no input.
  bool CanRecord() const override;
  bool CanPlayOut() const;
  bool HasMidi() const override { return CVarentolio4Doc::HasMidi(); }
  bool IsPlaying() const override;
  // Recording for the model, or armed.
  bool IsRecording() const override;

  void OnRecordNewTrack();
  void OnRecordDrumKit();
  void OnStepRecording();
  void OnPlayRange();
  void OnDefaultTempo();
  void OnVoices();
  void OnDrumTrackPattern();
  void OnMetronomeDialog();
  // The drum track needs percussion that something plays.
  bool CanCreateDrumTrack() const;

  // The recorded notes quantised to the record target's snap grid and, in
  // a score, written into their staves, as one undo step; the document is
  // disarmed. Also when the recorder ends the recording on its own; a
  // call while one runs (the recorder ending under it) does nothing.
  void FinishRecording() override;
  // A negative voice keeps the voice the recorder chose for the track.
  void StartRecording(CMidiTrack* track1, int32_t voice1, CMidiTrack* track2, int32_t voice2, int32_t splitKey);
  void StartDrumKitRecording(CMidiTrack* track, int32_t voice);
  void StartPlaybackUnlessJukebox();
  // A MIDI document: a model with no score of its own as its twin.
  bool CanConvertToScore() const;

  void OnPlaybackConsole();
  void OnNewMidiView();
  void OnOpenOverview();
  void OnOpenPianoRoll();
  void OnOpenEventList();
  void OnMidiToScore();
  void OnShowScoreOrConvert();

  // The console's proxy leaves the document's view list; the document is
  // not told, since the one who calls is the console or the document.
  void DetachConsoleProxy(CMidiConsoleViewProxy& proxy);

  // Numbers the document's windows 1, 2, ... when there are several, 0 when
  // there is one, and sets their titles again.
  void UpdateFrameCounts();
  // The text the view's window adds after its title, " : " before it (the
  // MIDI views name their part or track so); an empty text clears it.
  void SetViewTitleSuffix(wxView* view, const std::string& text);

  // The recognition that a new document runs for the recognise request:
  // installed by the recognition commands; without it the request fails.
  using RecognitionRunner = std::function<int(CScoreDocument&)>;
  static CProgramHook<RecognitionRunner>& RecognitionRunnerHook();

  // The recognise request: the pages from the Begin Recognition dialog,
  // recognised into the document's new score. Nonzero when a score was
  // recognised and set up; a cancelled dialog clears the request bits.
  int NewFromRecognition();
  // The dialog's pages, each loaded, the largest page widened by those of
  // sensible resolution; null when the user cancelled.
  std::unique_ptr<CRecogList> PreparePageList();
  // The pages recognised on one worker a processor under the progress
  // window; the score laid out for the view, named after the first entry
  // and placed in the folder of the last documents. Nonzero on success.
  int RecognisePageList(std::unique_ptr<CRecogList> pages);
  // The job the progress task runs on its worker thread.
  static int32_t RunRecognitionJob(CMultiProgressTask& task, void* data);
  // What the last recognition found (systems, pages, largest and smallest
  // system), as the system report shows it.
  using TRecognitionSummary = std::array<int32_t, 8>;
  const TRecognitionSummary& GetRecognitionSummary() const { return m_recognitionSummary; }

 private:
  int CreateByRequest(uint32_t& flags);
  int NewScoreFromDialog();
  int NewDrumScore(uint32_t& flags);
  void SetUpNewScore();
  // The tail of every creation: the MIDI twin, the palettes' places, the
  // score's pages.
  void FinishNewDocument();
  [[nodiscard]] bool OpenByExtension(const std::string& path);
  [[nodiscard]] bool OpenMidiFile(const std::string& path);
  [[nodiscard]] bool OpenScoreFile(const std::string& path);
  [[nodiscard]] bool OpenImport(const std::string& path);
  // Opened from a file that is not a score file and not saved since.
  bool m_imported = false;
  void RunMidiViewDialog(int kind);
  void BindPlaybackCommands();
  // Update 13 to the mini console and the playback console.
  void NotifyRecordingState();
  // The undo name of the recording armed now: MIDI input, the drum kit or
  // step time.
  uint32_t RecordingUndoLabel() const;
  // A per-track view on the track, as a recording's target (slot 0 the
  // first, 1 the second); without a per-track view to open, the document's
  // own stand-in of the slot takes the track. Null without a track.
  CMidiView* OpenRecordView(CMidiTrack* track, size_t slot);
  // A track or part about to go takes the recording armed on it away:
  // Play must not record into a track that is gone.
  void DisarmForRemovedTrack(int code, const CMidiUpdateHint* hint);
  // The two record views share the client area, the second above.
  void TileRecordViews();
  void ToggleStyleOption(int32_t option);
  void TitleUntitled();
  // The recognised score's name and place: the path when no file has it,
  // else the document stays untitled so that its first save asks.
  void NameRecognisedScore(const std::string& title);

  TRecognitionSummary m_recognitionSummary{0, 0, 0, 0, 0, 0x7fffffff, 0, 0};
  // The record targets when no per-track view opens.
  std::array<std::unique_ptr<CTrackRecordTargetStandIn>, 2> m_recordStandIns;
  // Set while FinishRecording runs: the recorder's end under it calls again.
  bool m_finishingRecording = false;

  wxDECLARE_DYNAMIC_CLASS(CScoreDocument);
};
