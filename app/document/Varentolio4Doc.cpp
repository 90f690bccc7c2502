#include "app/document/Varentolio4Doc.h"

#include <filesystem>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "editing/undo/AutosaveTick.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "instruments/drums/DrumStyle.h"
#include "midi/Midi.h"
#include "midi/MidiBuilder.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "platform/strings/StringTable.h"
#include "score/file/ScoreSave.h"
#include "score/file/ZidReader.h"
#include "score/model/Part.h"
#include "score/model/Score.h"

namespace {

// Application settings: the last score file and its folder.
constexpr int32_t kLastFileSetting = 265;
constexpr int32_t kLastFolderSetting = 266;
constexpr long kStringNoScoreToSave = 9186;

}  // namespace

CVarentolio4Doc::CVarentolio4Doc()
    : m_drumStyle(std::make_shared<CDrumStyle>()),
      m_instrumentSet(std::make_unique<CMidiInstrumentSet>(this)),
      m_undoHistory(std::make_unique<CUndoHistory>()),
      m_transaction(std::make_unique<CEditTransaction>(this, m_undoHistory.get(), &m_objectIdCounter)) {
  m_undoHistory->SetDocument(this);
  // The application's settings file holds the starting values of the
  // score-level options; without an application nothing is stored.
  IPropertiesOwner* app = GetAppSettings();
  m_properties = std::make_unique<IPropertiesOwner>(app ? app->GetRegistry() : nullptr);
  DeclareDocumentOptions();
  DeclareDocumentSettings();
}

CVarentolio4Doc::~CVarentolio4Doc() {
  // A note preview may still sound on an instrument of this document, which
  // goes with the document. Asked while the model still stands, since the
  // instruments find their model through it (without one, they have none).
  if (IMidiPlaybackEngine* engine = GetMidiPlaybackEngine()) engine->ForgetInstrumentsOf(m_midi.get());
  // The score goes while the document it reads from still stands: taking its
  // chunks apart lays out what they leave, which reads the document's options.
  m_midi.reset();
  m_score.reset();
}

void CVarentolio4Doc::SetScore(std::unique_ptr<CScore> score) {
  m_score = std::move(score);
  if (m_score) m_score->SetDocument(this);
}

bool CVarentolio4Doc::HasScore() const { return m_score && m_score->GetDocument() == this; }

bool CVarentolio4Doc::HasMidi() const { return m_midi && m_midi->GetDocument() == this; }

void CVarentolio4Doc::ClearRecordTargets() {
  m_pRecordTarget = nullptr;
  m_pRecordTarget2 = nullptr;
  m_nSplitKey = 0;
  m_bDrumKitRecording = 0;
  m_bStepRecording = 0;
  m_bNewTrackRecording = 0;
}

void CVarentolio4Doc::SetDrumStyle(std::shared_ptr<CDrumStyle> style) {
  m_drumStyle = style ? std::move(style) : std::make_shared<CDrumStyle>();
}

void CVarentolio4Doc::SetMidi(std::unique_ptr<CMidi> midi) {
  m_midi = std::move(midi);
  // A score's instruments get their channels as soon as its twin stands,
  // whatever channels a file kept for them: each its own while channels
  // last, shown so in the playback console before anything plays. A MIDI
  // file's channels are its own and stay.
  if (m_midi && m_midi->GetScore() && m_instrumentSet) {
    m_instrumentSet->MarkAllForCheck();
    (void)m_midi->CheckInstrumentChannels();  // a model already playing keeps its channels
  }
}

void CVarentolio4Doc::SetAutosave(std::unique_ptr<IAutosaveTick> autosave) { m_autosave = std::move(autosave); }

void CVarentolio4Doc::SetProperties(std::unique_ptr<IPropertiesOwner> properties) {
  m_properties = std::move(properties);
}

void CVarentolio4Doc::UpdateMidiViews(void* sender, int code, CMidiUpdateHint* hint) {
  (void)sender;
  (void)code;
  (void)hint;
}

bool CVarentolio4Doc::OnOpenDocument(const std::string& path) {
  return LoadScoreFile(path) && TakeLoadedScore(path);
}

bool CVarentolio4Doc::LoadScoreFile(const std::string& path) {
  m_openMessageId = 0;
  m_loadedScore.reset();
  CZidReader reader(path);
  m_openResult = reader.LoadFile();
  if (!m_openResult.Ok()) return false;
  auto score = std::make_unique<CScore>();
  m_openResult = score->LoadZidFile(this, reader);
  m_openMessageId = ZidLoadMessageId(m_openResult.status);
  if (!m_openResult.Ok()) return false;
  m_loadedScore = std::move(score);
  return true;
}

bool CVarentolio4Doc::TakeLoadedScore(const std::string& path) {
  if (!m_loadedScore) return false;
  TakeOpenedScore(std::move(m_loadedScore), path);
  if (!m_score->CheckImageAssociations()) m_openMessageId = kStringInvalidImageAssociations;
  return true;
}

void CVarentolio4Doc::TakeOpenedScore(std::unique_ptr<CScore> score, const std::string& path) {
  // Recorded steps and the twin refer to the score they were made for.
  m_undoHistory->DeleteAll();
  m_midi.reset();
  SetScore(std::move(score));
  IPropertiesOwner* settings = GetAppSettings();
  // The last file and folder are remembered only where those settings are
  // declared; a store without them simply does not remember.
  if (settings) (void)settings->SetSettingString(kLastFileSetting, path);
  auto midi = std::make_unique<CMidi>();
  midi->AttachToScore(m_score.get());
  SetMidi(std::move(midi));
  // The options may ask for swing or the randomizer from the start.
  ApplyPlaybackStyles();
  m_score->UpdateAllSystemManagers();
  // A folder that cannot be remembered only costs the next dialog its start.
  if (settings) (void)settings->SetSettingString(kLastFolderSetting, std::filesystem::path(path).parent_path().string());
}

bool CVarentolio4Doc::OnSaveDocument(const std::string& path) {
  std::string why;
  return SaveDocumentFile(path, why);
}

bool CVarentolio4Doc::SaveDocumentFile(const std::string& path, std::string& why) {
  // A document opened from a MIDI file has only its MIDI model, and the
  // program writes score files alone.
  if (!m_score) {
    why = LoadString(kStringNoScoreToSave);
    return false;
  }
  return SaveScoreFile(*m_score, path, why);
}
